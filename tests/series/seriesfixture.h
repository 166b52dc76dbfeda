#pragma once
// A main window for series tests: scripted dialogs, a clock that moves on only while the
// program lets events through (so that a run of the slider's minimum lasts moments and a
// loaded machine slows the series down without changing what it does), the program's X11
// simulator layer watched by the test, and a Velmorra folder holding the stand-in simulator.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "app/frmvmfile.h"
#include "platform/clock.h"
#include "platform/simulator.h"
#include "series/vmrun.h"
#include "support/fakes.h"
#include "support/scripteddialogs.h"
#include "support/standin.h"

namespace vmfm::test {

// Each tick of a 2 ms timer adds rate x 2 ms, unless the clock is held. The series waits by
// letting events through, so its waits see the clock move; a stall of the test process does
// not make a wait end early.
class SeriesClock : public Clock {
public:
    double rate = 20.0;  // seconds of this clock per 500 ticks
    float start = 36000.0f;
    // Called at every tick, before the clock moves on.
    std::function<void()> onTick;

    SeriesClock() {
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (onTick) onTick();
            if (!held_) seconds_ += rate * 0.002;
        });
        timer_.start();
    }
    float secondsSinceMidnight() override {
        return static_cast<float>(std::fmod(static_cast<double>(start) + seconds_, 86400.0));
    }
    QDateTime now() override { return QDateTime(QDate(2026, 12, 18), QTime(10, 0, 0)); }

    double seconds() const { return seconds_; }
    void hold() { held_ = true; }
    void release() { held_ = false; }
    bool held() const { return held_; }

private:
    QTimer timer_;
    double seconds_ = 0;
    bool held_ = false;
};

// The program's X11 layer as the series sees it. From each start of the stand-in (or from
// holdAfter clock seconds after it) the clock stands still until the series could find the
// stand-in's window, so that however slowly the stand-in starts, the series' waits for the
// window never run out before it is there. When the hold begins the trigger file, if any, is
// created: a stand-in told to open its window only once that file is there (open_when_file)
// then opens it at that moment of the series.
class WatchedSimulator : public Simulator {
public:
    WatchedSimulator(X11Simulator& inner, SeriesClock& clock, Dialogs& dialogs)
        : inner_(inner), clock_(clock), probe_(inner, dialogs, {}, {}) {
        clock_.onTick = [this] { check(); };
    }
    ~WatchedSimulator() override { clock_.onTick = nullptr; }
    WatchedSimulator(const WatchedSimulator&) = delete;
    WatchedSimulator& operator=(const WatchedSimulator&) = delete;

    bool holdForWindow = true;  // false for a stand-in that never opens one
    double holdAfter = 0;       // clock seconds after the start
    QString trigger;            // created when the hold begins
    bool holdTimedOut = false;  // the window never came within 15 s of real time
    // For each start, the clock seconds until the series first saw the window as the
    // process's; -1 while it has not.
    std::vector<double> firstSeenAfter;
    // For each close request to a window of the last start, the clock seconds since the start.
    std::vector<double> closedAfter;

    std::int32_t createProcess(const std::string& program, const std::string& workingFolder) override {
        if (!trigger.isEmpty()) QFile::remove(trigger);
        const std::int32_t pid = inner_.createProcess(program, workingFolder);
        if (pid != 0) {
            last_ = pid;
            startedAt_ = clock_.seconds();
            firstSeenAfter.push_back(-1);
            if (holdForWindow) watched_ = pid;
        }
        return pid;
    }
    SimWindow activeWindow() override { return inner_.activeWindow(); }
    SimWindow findWindow(const std::string& className) override { return inner_.findWindow(className); }
    SimWindow findWindowOf(const std::string& className, std::int32_t pid) override {
        return inner_.findWindowOf(className, pid);
    }
    std::int32_t windowProcessId(SimWindow window) override {
        const std::int32_t pid = inner_.windowProcessId(window);
        if (pid != 0 && pid == last_ && firstSeenAfter.back() < 0)
            firstSeenAfter.back() = clock_.seconds() - startedAt_;
        return pid;
    }
    SimWindow nextWindow(SimWindow window) override { return inner_.nextWindow(window); }
    void closeWindow(SimWindow window) override {
        if (last_ != 0 && inner_.windowProcessId(window) == last_)
            closedAfter.push_back(clock_.seconds() - startedAt_);
        inner_.closeWindow(window);
    }
    std::string unavailableReason() override { return inner_.unavailableReason(); }
    bool isOwnProcess(std::int32_t pid) override { return inner_.isOwnProcess(pid); }
    bool wineMissing() override { return inner_.wineMissing(); }
    bool endProcess(std::int32_t pid) override { return inner_.endProcess(pid); }

private:
    void check() {
        if (watched_ == 0) return;
        if (!clock_.held()) {
            if (clock_.seconds() < startedAt_ + holdAfter) return;
            clock_.hold();
            heldFor_.start();
            if (!trigger.isEmpty()) {
                QFile file(trigger);
                file.open(QIODevice::WriteOnly);
            }
        }
        const bool done = probe_.FindProcessWindow(watched_) != 0 || inner_.processEnded(watched_);
        if (!done && heldFor_.elapsed() < 15000) return;
        holdTimedOut = !done;
        watched_ = 0;
        clock_.release();
    }

    X11Simulator& inner_;
    SeriesClock& clock_;
    VmRun probe_;  // finds the window as the series does, without being the series' own
    std::int32_t watched_ = 0, last_ = 0;
    double startedAt_ = 0;
    QElapsedTimer heldFor_;
};

struct SeriesFixture {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    SeriesClock clock;
    FakeRandom random;
    X11Simulator simulator;
    EndStandins ender{simulator};
    WatchedSimulator watch{simulator, clock, dialogs};
    Services services{dialogs, clock, random, dir.path(), dir.path(), dir.path(), &watch};
    std::unique_ptr<frmVmFile> window;

    frmVmFile& open() {
        if (!dir.isValid()) throw std::runtime_error("no temporary folder");
        window = std::make_unique<frmVmFile>(services);
        return *window;
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    std::string file(const QString& name) const { return path(name).toStdString(); }
};

}  // namespace vmfm::test
