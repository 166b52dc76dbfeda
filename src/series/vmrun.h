#pragma once
// Starting Velmorra, finding the main window of the started process and closing it: the
// operations the series runs Velmorra with. One instance lives as long as the main window.

#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/simulator.h"

namespace vmfm {

class Clock;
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
// Most close requests within one wait for Velmorra to end; the same window is asked again
// only after a tenth of the wait.
constexpr int kCloseRounds = 10;

class VmRun {
public:
    // velmorraFolder gives the text of the Velmorra folder field when it is needed; appFolder
    // is the program's own folder, Velmorra's working folder. The waits for Velmorra to end
    // count seconds on clock (a steady clock of its own when none is given).
    VmRun(Simulator& simulator, Dialogs& dialogs, std::function<QString()> velmorraFolder, QString appFolder,
          Clock* clock = nullptr);

    // Starts the first of the executables that can be started; its process id, 0 (after a
    // message) when none could.
    std::int32_t StartSimulation();
    // True when the last StartSimulation started nothing and one of the executables was a
    // Windows program that wine was needed for; its message said so.
    bool wineMissing() const { return wineMissing_; }
    // The window last found for the process; process id 0 forgets it and gives 0.
    SimWindow FindSimulationWindow(std::int32_t processId);
    // Asks the window to close and waits, letting events through, until its process has
    // ended, at most `seconds` (closeTimeoutSeconds when negative); window 0 closes the
    // windows of the process started last. Only windows of a process started here that is
    // still running are ever closed. True when that process is not running any more.
    bool CloseSimulation(SimWindow window, float seconds = -1);
    // The same for every window of the process. One that has never shown a window by the
    // end of the wait has not run its pool yet: it is ended by its process id.
    bool CloseProcessWindows(std::int32_t processId, float seconds = -1);
    // A top-level window of the process, 0 when none is found.
    SimWindow FindProcessWindow(std::int32_t processId);

    std::int32_t simProcessId() const { return simProcessId_; }
    Simulator& simulator() { return simulator_; }
    // True while the Velmorra started last is running.
    bool simulationRunning() { return simulator_.isOwnProcess(simProcessId_); }
    // Names the Velmorra started last: "Velmorra is still running as process <id>: <path>".
    QString stillRunningText() const;

    // Longest wait for Velmorra to end once it has been asked to close.
    float closeTimeoutSeconds = 30.0f;
    // How long each wait lets events through between two looks.
    int pollMilliseconds = 10;

private:
    Simulator& simulator_;
    Dialogs& dialogs_;
    std::function<QString()> velmorraFolder_;
    QString appFolder_;
    // Seconds on the clock, going on counting over midnight.
    float since(float start) const;
    float now() const;
    void pause() const;
    // Waits for the process to end, asking the windows it shows to close; `asked` has been
    // asked already.
    bool closeAndWait(std::int32_t processId, SimWindow asked, float seconds);

    Clock* clock_ = nullptr;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::int32_t simProcessId_ = 0;
    std::string simProgram_;
    std::int32_t lastApiResult_ = 0;
    SimWindow rememberedWindow_ = 0;
    bool wineMissing_ = false;
    // The last process whose window was found.
    std::int32_t windowShownBy_ = 0;
};

}  // namespace vmfm
