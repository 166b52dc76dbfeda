#pragma once
// Starting Velmorra, finding the main window of the started process and closing it: the
// operations the series runs Velmorra with. One instance lives as long as the main window.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "platform/simulator.h"

namespace vmfm {

class Dialogs;

// Executable names, tried in this order.
inline const std::array<const char*, 5> kVelmorraExecutables = {
    "Velmorra5.1.exe", "Velmorra5.exe", "Velmorra4.1.exe", "Velmorra4.exe", "Velmorra.exe"};
// The class names of Velmorra's main window (versions 4 and 4.1), searched in this order.
// Under wine a window's class is its executable's file name in lower case.
inline const std::array<const char*, 4> kVelmorraWindowClasses = {"velmorra.exe", "velmorra4.exe",
                                                                  "velmorra41.exe", "velmorra4.1.exe"};
// The window classes of the executables started here: under wine a window's class is the
// started file's name in lower case. A window of one of these (or of the known classes) that
// the process owns is its window, whatever window is active.
inline const std::array<const char*, 5> kStartedWindowClasses = {
    "velmorra5.1.exe", "velmorra5.exe", "velmorra4.1.exe", "velmorra4.exe", "velmorra.exe"};
// Most windows CloseProcessWindows asks to close before it gives up.
constexpr int kCloseRounds = 10;

class VmRun {
public:
    // velmorraFolder gives the text of the Velmorra folder field when it is needed; appFolder
    // is the program's own folder, Velmorra's working folder.
    VmRun(Simulator& simulator, Dialogs& dialogs, std::function<QString()> velmorraFolder, QString appFolder);

    // Starts the first of the executables that can be started; its process id, 0 (after a
    // message) when none could.
    std::int32_t StartSimulation();
    // True when the last StartSimulation started nothing and one of the executables was a
    // Windows program that wine was needed for; its message said so.
    bool wineMissing() const { return wineMissing_; }
    // The window last found for the process; process id 0 forgets it and gives 0.
    SimWindow FindSimulationWindow(std::int32_t processId);
    // Closes the window and waits until it has handled that; window 0 closes the windows of
    // the process started last. Only windows of a process started here that is still
    // running are ever closed.
    void CloseSimulation(SimWindow window);
    void CloseProcessWindows(std::int32_t processId);
    // A top-level window of the process, 0 when none is found.
    SimWindow FindProcessWindow(std::int32_t processId);

    std::int32_t simProcessId() const { return simProcessId_; }
    Simulator& simulator() { return simulator_; }

private:
    Simulator& simulator_;
    Dialogs& dialogs_;
    std::function<QString()> velmorraFolder_;
    QString appFolder_;
    std::int32_t simProcessId_ = 0;
    std::int32_t lastApiResult_ = 0;
    SimWindow rememberedWindow_ = 0;
    bool wineMissing_ = false;
};

}  // namespace vmfm
