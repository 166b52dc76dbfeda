#include "series/vmrun.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <string_view>
#include <thread>

#include "model/paths.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

namespace vmfm {

VmRun::VmRun(Simulator& simulator, Dialogs& dialogs, std::function<QString()> velmorraFolder,
             QString appFolder, Clock* clock)
    : simulator_(simulator),
      dialogs_(dialogs),
      velmorraFolder_(std::move(velmorraFolder)),
      appFolder_(std::move(appFolder)),
      clock_(clock) {}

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
            simProgram_ = path;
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
    // Each class once: this runs at every look of the waits for Velmorra, and each class asked
    // goes over the whole window list.
    const auto started = [](std::string_view className) {
        return std::find(kStartedWindowClasses.begin(), kStartedWindowClasses.end(), className) !=
               kStartedWindowClasses.end();
    };
    for (const char* className : kStartedWindowClasses)
        if (const SimWindow w = simulator_.findWindowOf(className, processId)) return w;
    for (const char* className : kVelmorraWindowClasses)
        if (!started(className))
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
    if (const SimWindow w = FindProcessWindow(processId)) {
        rememberedWindow_ = w;
        windowShownBy_ = processId;
    }
    return rememberedWindow_;
}

bool VmRun::CloseSimulation(SimWindow window, float seconds) {
    if (window == 0) return CloseProcessWindows(simProcessId_, seconds);
    // A window remembered from the run may have closed, and X hands its id to the next
    // window made: only a window of a process started here and still running is asked.
    // Otherwise the window has gone (Velmorra closed from outside may still be ending): the
    // wait is for the process started last.
    const std::int32_t owner = simulator_.windowProcessId(window);
    if (owner == 0 || !simulator_.isOwnProcess(owner)) return CloseProcessWindows(simProcessId_, seconds);
    simulator_.closeWindow(window);
    lastApiResult_ = 0;
    windowShownBy_ = owner;
    return closeAndWait(owner, window, seconds);
}

bool VmRun::CloseProcessWindows(std::int32_t processId, float seconds) {
    return closeAndWait(processId, 0, seconds);
}

bool VmRun::closeAndWait(std::int32_t processId, SimWindow asked, float seconds) {
    // Once the process has ended its id may be another program's, and so may its windows.
    if (!simulator_.isOwnProcess(processId)) return true;
    if (seconds < 0) seconds = closeTimeoutSeconds;
    // Velmorra saves its pool when it handles the request and ends soon after: the wait is for
    // the process, so that its file is complete. A window that stays open (its program asking
    // a question of its own) is asked again now and then.
    const float start = now();
    const float again = seconds / static_cast<float>(kCloseRounds);
    int requests = asked != 0 ? 1 : 0;
    while (simulator_.isOwnProcess(processId) && since(start) <= seconds) {
        const SimWindow w = requests < kCloseRounds ? FindProcessWindow(processId) : 0;
        if (w != 0) {
            windowShownBy_ = processId;
            if (w != asked || since(start) >= again * static_cast<float>(requests)) {
                simulator_.closeWindow(w);
                lastApiResult_ = 0;
                asked = w;
                ++requests;
            }
        }
        pause();
    }
    if (simulator_.isOwnProcess(processId) && windowShownBy_ != processId &&
        simulator_.endProcess(processId)) {
        // It never showed a window: it has not run its pool, so nothing of it is lost. A
        // killed process ends at once; the bound is for the machine's sake.
        const float killed = now();
        while (simulator_.isOwnProcess(processId) && since(killed) <= 5.0f) pause();
    }
    return !simulator_.isOwnProcess(processId);
}

QString VmRun::stillRunningText() const {
    return QStringLiteral("Velmorra is still running as process %1: %2")
        .arg(simProcessId_)
        .arg(QString::fromStdString(simProgram_));
}

float VmRun::now() const {
    if (clock_) return clock_->secondsSinceMidnight();
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - started_).count();
}

float VmRun::since(float start) const {
    return SecondsBetween(start, now());
}

void VmRun::pause() const {
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMilliseconds));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(pollMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace vmfm
