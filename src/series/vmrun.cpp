#include "series/vmrun.h"

#include "model/paths.h"
#include "platform/dialogs.h"

namespace vmfm {

VmRun::VmRun(Simulator& simulator, Dialogs& dialogs, std::function<QString()> velmorraFolder,
             QString appFolder)
    : simulator_(simulator),
      dialogs_(dialogs),
      velmorraFolder_(std::move(velmorraFolder)),
      appFolder_(std::move(appFolder)) {}

std::int32_t VmRun::StartSimulation() {
    const std::string folder = velmorraFolder_ ? velmorraFolder_().toStdString() : std::string();
    std::string path;
    std::string needsWine;  // the first Windows program that wine could not start
    wineMissing_ = false;
    for (const char* name : kVelmorraExecutables) {
        path = JoinPath(folder, name);
        const std::int32_t pid = simulator_.createProcess(path, appFolder_.toStdString());
        lastApiResult_ = pid != 0 ? 1 : 0;
        if (lastApiResult_ != 0) {
            simProcessId_ = pid;
            return pid;
        }
        if (needsWine.empty() && simulator_.wineMissing()) needsWine = path;
    }
    if (!needsWine.empty()) {
        // Velmorra is there: asking for another folder would send the user the wrong way.
        wineMissing_ = true;
        dialogs_.message(QStringLiteral("Wine is needed to run Velmorra and is not installed.  Please install "
                                        "wine and try again. ") +
                         QString::fromStdString(needsWine));
        return 0;
    }
    dialogs_.message(
        QStringLiteral("Unable to start Velmorra.  Please select the correct Velmorra path and try "
                       "again. ") +
        QString::fromStdString(path));
    return 0;
}

SimWindow VmRun::FindProcessWindow(std::int32_t processId) {
    // Windows whose process is not known report 0; they never belong to "no process".
    if (processId == 0) return 0;
    auto belongs = [&](SimWindow w) { return w != 0 && simulator_.windowProcessId(w) == processId; };

    SimWindow start = simulator_.activeWindow();
    for (const char* className : kVelmorraWindowClasses)
        if (const SimWindow w = simulator_.findWindow(className)) start = w;
    if (belongs(start)) return start;

    // Without a window manager no window is active, and a window above the start is never
    // walked over: the window of the executable started is looked up by its class and process.
    for (const char* className : kStartedWindowClasses)
        if (const SimWindow w = simulator_.findWindowOf(className, processId)) return w;
    for (const char* className : kVelmorraWindowClasses)
        if (const SimWindow w = simulator_.findWindowOf(className, processId)) return w;

    SimWindow current = start;
    int counter = 0;
    // The counter ends every walk over a list; the step bound also ends one over a cycle.
    for (int steps = 0; steps < 100000; ++steps) {
        if (belongs(current)) return current;
        current = current != 0 ? simulator_.nextWindow(current) : 0;
        if (current == 0) counter += 1;
        if (current == start) counter += 10;
        if (counter > 100) return 0;
    }
    return 0;
}

SimWindow VmRun::FindSimulationWindow(std::int32_t processId) {
    if (processId == 0) {
        rememberedWindow_ = 0;
        return 0;
    }
    if (const SimWindow w = FindProcessWindow(processId)) rememberedWindow_ = w;
    return rememberedWindow_;
}

void VmRun::CloseSimulation(SimWindow window) {
    if (window == 0) {
        CloseProcessWindows(simProcessId_);
        return;
    }
    // A window remembered from the run may have closed, and X hands its id to the next
    // window made: only a window of a process started here and still running is asked.
    const std::int32_t owner = simulator_.windowProcessId(window);
    if (owner != 0 && simulator_.isOwnProcess(owner)) simulator_.closeWindow(window);
}

void VmRun::CloseProcessWindows(std::int32_t processId) {
    // Once the process has ended its id may be another program's, and so may its windows.
    // A window that stays open (its program asking a question of its own) is asked a bounded
    // number of times.
    for (int round = 0; round < kCloseRounds && simulator_.isOwnProcess(processId); ++round) {
        const SimWindow w = FindProcessWindow(processId);
        if (w == 0) return;
        simulator_.closeWindow(w);
        lastApiResult_ = 0;
    }
}

}  // namespace vmfm
