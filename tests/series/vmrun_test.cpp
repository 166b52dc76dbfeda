// Starting, finding and closing Velmorra: the walk over the windows on a fake window list,
// and the whole round with the stand-in simulator on a real X display.

#include "series/vmrun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <map>
#include <set>

#include "model/poolfile.h"
#include "platform/clock.h"
#include "support/poolbuilder.h"
#include "support/recordinghost.h"
#include "support/scripteddialogs.h"
#include "support/standin.h"

namespace vmfm::test {
namespace {

// A window list in z-order, topmost first, and processes that start when their path is known.
class FakeSimulator : public Simulator {
public:
    struct Window {
        SimWindow id;
        std::int32_t pid;
        std::string className;
    };
    std::vector<Window> windows;
    SimWindow active = 0;
    std::set<std::string> startable;
    std::set<std::string> needWine;  // Windows programs that wine cannot start
    bool wineFailed = false;
    std::set<std::int32_t> running;  // started here and not ended
    std::vector<std::string> attempts;
    std::vector<std::string> workingFolders;
    std::vector<SimWindow> closes;
    std::set<SimWindow> stubborn;  // ignore close requests
    int steps = 0;                 // nextWindow calls

    std::int32_t createProcess(const std::string& program, const std::string& workingFolder) override {
        attempts.push_back(program);
        workingFolders.push_back(workingFolder);
        wineFailed = needWine.count(program) > 0;
        if (!startable.count(program)) return 0;
        running.insert(4242);
        return 4242;
    }
    SimWindow activeWindow() override { return active; }
    SimWindow findWindow(const std::string& className) override {
        for (const Window& w : windows)
            if (w.className == className) return w.id;
        return 0;
    }
    SimWindow findWindowOf(const std::string& className, std::int32_t pid) override {
        for (const Window& w : windows)
            if (w.className == className && w.pid == pid) return w.id;
        return 0;
    }
    bool wineMissing() override { return wineFailed; }
    std::int32_t windowProcessId(SimWindow window) override {
        for (const Window& w : windows)
            if (w.id == window) return w.pid;
        return 0;
    }
    SimWindow nextWindow(SimWindow window) override {
        ++steps;
        for (std::size_t i = 0; i + 1 < windows.size(); ++i)
            if (windows[i].id == window) return windows[i + 1].id;
        return 0;
    }
    void closeWindow(SimWindow window) override {
        closes.push_back(window);
        if (stubborn.count(window)) return;
        const std::int32_t pid = windowProcessId(window);
        windows.erase(
            std::remove_if(windows.begin(), windows.end(), [&](const Window& w) { return w.id == window; }),
            windows.end());
        // A process ends once its last window has closed.
        if (std::none_of(windows.begin(), windows.end(), [&](const Window& w) { return w.pid == pid; }))
            running.erase(pid);
    }
    std::string unavailableReason() override { return {}; }
    bool isOwnProcess(std::int32_t pid) override { return running.count(pid) > 0; }
    bool endProcess(std::int32_t pid) override {
        ended.push_back(pid);
        return running.erase(pid) > 0;
    }
    std::vector<std::int32_t> ended;  // by endProcess
};

// Moves on by a hundredth of a second at every look, so that a wait lasts a set number of looks.
class SteppingClock : public Clock {
public:
    float secondsSinceMidnight() override { return seconds += 0.01f; }
    QDateTime now() override { return {}; }
    float seconds = 1000.0f;
};

struct RunFixture {
    FakeSimulator simulator;
    ScriptedDialogs dialogs;
    SteppingClock clock;
    QString folder = QStringLiteral("/opt/velmorra");
    VmRun run{simulator, dialogs, [this] { return folder; }, QStringLiteral("/home/user/vmfm"), &clock};
    RunFixture() { run.pollMilliseconds = 0; }
};

TEST(StartSimulation, TriesTheFiveNamesInOrderAndNamesTheLastWhenAllFail) {
    RunFixture f;
    f.dialogs.expectMessage(
        QStringLiteral("Unable to start Velmorra.  Please select the correct Velmorra path and try again. "
                       "/opt/velmorra/Velmorra.exe"));
    EXPECT_EQ(f.run.StartSimulation(), 0);
    EXPECT_EQ(f.simulator.attempts,
              (std::vector<std::string>{"/opt/velmorra/Velmorra5.1.exe", "/opt/velmorra/Velmorra5.exe",
                                        "/opt/velmorra/Velmorra4.1.exe", "/opt/velmorra/Velmorra4.exe",
                                        "/opt/velmorra/Velmorra.exe"}));
    EXPECT_EQ(f.dialogs.last().title, QStringLiteral("Velmorra File Manager"));
    EXPECT_EQ(f.run.simProcessId(), 0);
}

TEST(StartSimulation, TheFirstThatStartsEndsTheSearchInTheProgramsOwnFolder) {
    RunFixture f;
    f.simulator.startable = {"/opt/velmorra/Velmorra4.exe", "/opt/velmorra/Velmorra.exe"};
    EXPECT_EQ(f.run.StartSimulation(), 4242);
    EXPECT_EQ(f.simulator.attempts.size(), 4u);
    EXPECT_EQ(f.simulator.workingFolders.back(), "/home/user/vmfm");
    EXPECT_EQ(f.run.simProcessId(), 4242);
    EXPECT_TRUE(f.dialogs.shown().empty());
}

TEST(StartSimulation, AWindowsProgramThatWineCannotStartSaysWineIsMissing) {
    struct Case {
        const char* name;
        std::set<std::string> needWine;
        QString message;
    };
    const Case cases[] = {
        {"Velmorra4.exe there, no wine",
         {"/opt/velmorra/Velmorra4.exe", "/opt/velmorra/Velmorra.exe"},
         QStringLiteral("Wine is needed to run Velmorra and is not installed.  Please install wine and try "
                        "again. /opt/velmorra/Velmorra4.exe")},
        {"no Velmorra in the folder",
         {},
         QStringLiteral("Unable to start Velmorra.  Please select the correct Velmorra path and try again. "
                        "/opt/velmorra/Velmorra.exe")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunFixture f;
        f.simulator.needWine = c.needWine;
        f.dialogs.expectMessage(c.message);
        EXPECT_EQ(f.run.StartSimulation(), 0);
        EXPECT_EQ(f.simulator.attempts.size(), 5u);
        EXPECT_EQ(f.run.wineMissing(), !c.needWine.empty());
        ASSERT_EQ(f.dialogs.shown().size(), 1u);
        EXPECT_EQ(f.dialogs.last().text, c.message);
    }
    // A later start that succeeds clears it.
    RunFixture f;
    f.simulator.needWine = {"/opt/velmorra/Velmorra5.1.exe"};
    f.dialogs.expectMessage(QStringLiteral("Wine is needed"));
    EXPECT_EQ(f.run.StartSimulation(), 0);
    EXPECT_TRUE(f.run.wineMissing());
    f.simulator.needWine.clear();
    f.simulator.startable = {"/opt/velmorra/Velmorra5.1.exe"};
    EXPECT_EQ(f.run.StartSimulation(), 4242);
    EXPECT_FALSE(f.run.wineMissing());
}

TEST(StartSimulation, WithoutWineOnThePathTheRealLayerTellsAWindowsProgramApart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString velmorra = dir.filePath(QStringLiteral("Velmorra"));
    const QString emptyBin = dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(velmorra);
    QDir().mkpath(emptyBin);
    const QString exe = QDir(velmorra).filePath(QStringLiteral("Velmorra4.exe"));
    WriteBytes(exe.toStdString(), std::string("MZ\x90\0", 4));
    const char* savedPath = std::getenv("PATH");
    const std::string keep = savedPath ? savedPath : "";
    setenv("PATH", emptyBin.toLocal8Bit().constData(), 1);
    {
        X11Simulator simulator;
        EXPECT_EQ(simulator.createProcess(exe.toStdString(), dir.path().toStdString()), 0);
        EXPECT_TRUE(simulator.wineMissing());
        EXPECT_EQ(simulator.createProcess(QDir(velmorra).filePath(QStringLiteral("Velmorra.exe")).toStdString(),
                                          dir.path().toStdString()),
                  0);
        EXPECT_FALSE(simulator.wineMissing());  // not there at all

        ScriptedDialogs dialogs;
        VmRun run(simulator, dialogs, [&] { return velmorra; }, dir.path());
        dialogs.expectMessage(QStringLiteral("Wine is needed to run Velmorra and is not installed.  Please "
                                             "install wine and try again. ") +
                              exe);
        EXPECT_EQ(run.StartSimulation(), 0);
        EXPECT_TRUE(simulator.runningChildren().empty());
    }
    if (savedPath)
        setenv("PATH", keep.c_str(), 1);
    else
        unsetenv("PATH");
}

TEST(FindProcessWindow, WalksDownFromTheStartWindowAndNeverWraps) {
    struct Case {
        const char* name;
        std::vector<FakeSimulator::Window> windows;  // topmost first
        SimWindow active;
        SimWindow expected;
    };
    const Case cases[] = {
        {"no active window, no known class", {{1, 7, "other"}, {2, 42, "other"}}, 0, 0},
        {"the known class is the process's", {{1, 7, "other"}, {2, 42, "velmorra4.exe"}}, 0, 2},
        {"below the known class", {{1, 7, "velmorra4.exe"}, {2, 8, "x"}, {3, 42, "x"}}, 0, 3},
        {"above the known class", {{1, 42, "x"}, {2, 7, "velmorra4.exe"}, {3, 8, "x"}}, 0, 0},
        {"below the active window", {{1, 7, "x"}, {2, 8, "x"}, {3, 42, "x"}}, 2, 3},
        {"a later class name wins over an earlier one",
         {{1, 7, "velmorra.exe"}, {2, 42, "x"}, {3, 8, "velmorra4.1.exe"}, {4, 9, "x"}},
         0,
         0},
        {"the later class's window is the start",
         {{1, 7, "velmorra.exe"}, {2, 8, "velmorra4.1.exe"}, {3, 42, "x"}},
         0,
         3},
        {"a known class wins over the active window", {{1, 42, "x"}, {2, 7, "velmorra41.exe"}}, 1, 0},
        // The window of every executable started is found by its class and its process.
        {"no window manager: nothing active, no known class", {{1, 7, "x"}, {2, 42, "velmorra5.1.exe"}}, 0, 2},
        {"velmorra5.exe below another process's window of its class",
         {{1, 7, "velmorra5.exe"}, {2, 42, "velmorra5.exe"}},
         0,
         2},
        {"above a known class of another process", {{1, 42, "velmorra5.exe"}, {2, 7, "velmorra4.exe"}}, 0, 1},
        {"above the active window", {{1, 42, "velmorra4.1.exe"}, {2, 7, "x"}}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunFixture f;
        f.simulator.windows = c.windows;
        f.simulator.active = c.active;
        EXPECT_EQ(f.run.FindProcessWindow(42), c.expected);
        EXPECT_LE(f.simulator.steps, static_cast<int>(c.windows.size()));
    }
}

TEST(FindProcessWindow, NoProcessMatchesWindowsWhoseProcessIsUnknown) {
    RunFixture f;
    f.simulator.windows = {{1, 0, "velmorra4.exe"}};
    EXPECT_EQ(f.run.FindProcessWindow(0), 0u);
}

TEST(FindSimulationWindow, KeepsTheWindowFoundUntilAskedWithProcessZero) {
    RunFixture f;
    EXPECT_EQ(f.run.FindSimulationWindow(42), 0u);
    f.simulator.windows = {{5, 42, "velmorra4.exe"}};
    EXPECT_EQ(f.run.FindSimulationWindow(42), 5u);
    f.simulator.windows.clear();  // closed by the user
    EXPECT_EQ(f.run.FindSimulationWindow(42), 5u);
    EXPECT_EQ(f.run.FindSimulationWindow(0), 0u);
    EXPECT_EQ(f.run.FindSimulationWindow(42), 0u);
    f.simulator.windows = {{6, 42, "velmorra4.exe"}};
    EXPECT_EQ(f.run.FindSimulationWindow(42), 6u);
}

TEST(CloseSimulation, WindowZeroClosesEveryWindowOfTheLastProcessAndWaitsForItsEnd) {
    RunFixture f;
    f.simulator.startable = {"/opt/velmorra/Velmorra5.1.exe"};
    ASSERT_EQ(f.run.StartSimulation(), 4242);
    f.simulator.windows = {{1, 7, "velmorra4.exe"}, {2, 4242, "x"}, {3, 8, "x"}, {4, 4242, "x"}};
    EXPECT_TRUE(f.run.CloseSimulation(0));
    EXPECT_EQ(f.simulator.closes, (std::vector<SimWindow>{2, 4}));
    EXPECT_EQ(f.simulator.windows.size(), 2u);
    EXPECT_FALSE(f.run.simulationRunning());
    EXPECT_TRUE(f.simulator.ended.empty());
}

TEST(CloseSimulation, AWindowThatStaysOpenIsAskedTenTimesWithinTheWaitWhichThenRunsOut) {
    // Once for a window given, once for window 0: either way the wait is one close timeout.
    for (const SimWindow given : {SimWindow{4}, SimWindow{0}}) {
        SCOPED_TRACE(given);
        RunFixture f;
        f.simulator.startable = {"/opt/velmorra/Velmorra5.1.exe"};
        ASSERT_EQ(f.run.StartSimulation(), 4242);
        f.simulator.windows = {{4, 4242, "velmorra4.exe"}};
        f.simulator.stubborn = {4};
        const float start = f.clock.seconds;
        EXPECT_FALSE(f.run.CloseSimulation(given));
        EXPECT_EQ(f.simulator.closes.size(), static_cast<std::size_t>(kCloseRounds));
        EXPECT_NEAR(f.clock.seconds - start, f.run.closeTimeoutSeconds, 1.0f);
        // It showed its window, so it may have run its pool: it is left running, and named.
        EXPECT_TRUE(f.simulator.ended.empty());
        EXPECT_TRUE(f.run.simulationRunning());
        EXPECT_EQ(f.run.stillRunningText(),
                  QStringLiteral("Velmorra is still running as process 4242: /opt/velmorra/Velmorra5.1.exe"));

        // A shorter wait, as at shut-down, asks as often within its time.
        f.simulator.closes.clear();
        const float again = f.clock.seconds;
        EXPECT_FALSE(f.run.CloseSimulation(given, 3.0f));
        EXPECT_NEAR(f.clock.seconds - again, 3.0f, 0.5f);
        EXPECT_EQ(f.simulator.closes.size(), static_cast<std::size_t>(kCloseRounds));
    }
}

TEST(CloseSimulation, AVelmorraThatNeverShowsAWindowIsWaitedForThenEndedByItsId) {
    RunFixture f;
    f.simulator.startable = {"/opt/velmorra/Velmorra5.1.exe"};
    ASSERT_EQ(f.run.StartSimulation(), 4242);
    const float start = f.clock.seconds;
    EXPECT_TRUE(f.run.CloseSimulation(0));
    EXPECT_NEAR(f.clock.seconds - start, f.run.closeTimeoutSeconds, 1.0f);
    EXPECT_EQ(f.simulator.ended, (std::vector<std::int32_t>{4242}));
    EXPECT_TRUE(f.simulator.closes.empty());

    // One whose window was found during the run is never ended that way, even when its window
    // has gone (it is saving, or asking a question).
    RunFixture g;
    g.simulator.startable = {"/opt/velmorra/Velmorra5.1.exe"};
    ASSERT_EQ(g.run.StartSimulation(), 4242);
    g.simulator.windows = {{4, 4242, "velmorra4.exe"}};
    ASSERT_EQ(g.run.FindSimulationWindow(4242), 4u);
    g.simulator.windows.clear();
    EXPECT_FALSE(g.run.CloseSimulation(0));
    EXPECT_TRUE(g.simulator.ended.empty());
}

TEST(CloseSimulation, OnlyWindowsOfARunningProcessStartedHereAreClosed) {
    // Window ids and process ids are reused once their owner has gone: a window remembered
    // from a run, or one of the last process's id, may by then be another program's.
    struct Case {
        const char* name;
        bool started;            // Velmorra was started (as process 4242)
        bool ended;              // and has ended since
        SimWindow window;        // what CloseSimulation is given
        std::int32_t windowPid;  // owner of window 9 at that time
        bool closed;
    };
    const Case cases[] = {
        {"Velmorra's own window", true, false, 9, 4242, true},
        {"its id taken by another program", true, false, 9, 77, false},
        {"Velmorra ended, its process id reused", true, true, 9, 4242, false},
        {"window 0 while Velmorra runs", true, false, 0, 4242, true},
        {"window 0 after Velmorra ended, its process id reused", true, true, 0, 4242, false},
        {"window 0 before any start", false, false, 0, 0, false},
        {"a window without a known process", true, false, 9, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunFixture f;
        if (c.started) {
            f.simulator.startable = {"/opt/velmorra/Velmorra5.1.exe"};
            ASSERT_EQ(f.run.StartSimulation(), 4242);
        }
        if (c.ended) f.simulator.running.clear();
        f.simulator.windows = {{9, c.windowPid, "velmorra4.exe"}};
        f.run.CloseSimulation(c.window);
        EXPECT_EQ(f.simulator.closes.size(), c.closed ? 1u : 0u);
    }
}

// ---- the stand-in on a real display ------------------------------------------------------

class StandinRun : public ::testing::Test {
protected:
    void SetUp() override {
        VMFM_NEEDS_DISPLAY();
        ASSERT_TRUE(dir.isValid());
        velmorra = dir.filePath(QStringLiteral("Velmorra"));
        app = dir.filePath(QStringLiteral("vmfm"));
        QDir().mkpath(app);
        runner = std::make_unique<VmRun>(
            simulator, dialogs, [this] { return velmorra; }, app);
    }
    std::string exchange() const {
        return QDir(app).filePath(QStringLiteral("recent_pool_version_4.vlm")).toStdString();
    }
    SimWindow waitForWindow(std::int32_t pid, int limitMs = 10000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < limitMs) {
            if (const SimWindow w = run().FindSimulationWindow(pid)) return w;
            QTest::qWait(10);
        }
        return 0;
    }

    QTemporaryDir dir;
    QString velmorra, app;
    X11Simulator simulator;
    EndStandins ender{simulator};
    ScriptedDialogs dialogs;
    std::unique_ptr<VmRun> runner;
    VmRun& run() { return *runner; }
};

TEST_F(StandinRun, StartedFoundAndClosedItSavesItsAdvancedPool) {
    InstallStandin(velmorra);
    WriteStandinSettings(app, {{"run_seconds", "30"}});
    const PoolRecord before = MakePool(40, 10);
    WriteBytes(exchange(), EncodePool(before));

    const std::int32_t pid = run().StartSimulation();
    ASSERT_GT(pid, 0);
    const SimWindow window = waitForWindow(pid);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(simulator.windowProcessId(window), pid);

    EXPECT_TRUE(simulator.isOwnProcess(pid));
    EXPECT_FALSE(simulator.isOwnProcess(static_cast<std::int32_t>(getpid())));
    run().CloseSimulation(run().FindSimulationWindow(pid));
    EXPECT_TRUE(simulator.processEnded(pid));
    EXPECT_FALSE(simulator.isOwnProcess(pid));  // reaped: its id may be another's now
    EXPECT_EQ(StandinLog(app).first(),
              QStringLiteral("start %1").arg(pid));  // it ran in the program's folder

    PoolRecord after;
    const std::string bytes = ReadBytes(exchange());
    ASSERT_EQ(DecodePool(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), after, 4, 5),
              PoolDecode::Ok);
    EXPECT_EQ(after.header.clock, before.header.clock + 30);
    EXPECT_EQ(after.neks[0].age, before.neks[0].age + 30);
    EXPECT_GT(after.nekCount, before.nekCount);  // births

    // The window found is remembered after it closed, until process 0 forgets it.
    EXPECT_EQ(run().FindSimulationWindow(pid), window);
    EXPECT_EQ(run().FindSimulationWindow(0), 0u);
    EXPECT_EQ(run().FindSimulationWindow(pid), 0u);
}

TEST_F(StandinRun, AWindowThatIgnoresTheRequestIsAskedAgainWithinTheWait) {
    InstallStandin(velmorra);
    WriteStandinSettings(app, {{"ignore_close", "2"}});
    WriteBytes(exchange(), EncodePool(MakePool(3, 3)));
    run().closeTimeoutSeconds = 20;  // asked every 2 s
    const std::int32_t pid = run().StartSimulation();
    ASSERT_NE(waitForWindow(pid), 0u);
    EXPECT_TRUE(run().CloseSimulation(0));
    EXPECT_TRUE(simulator.processEnded(pid));
    const QStringList log = StandinLog(app);
    EXPECT_EQ(log.count(QStringLiteral("close ignored")), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("close")));
    EXPECT_EQ(log.filter(QStringLiteral("write")).size(), 1);
}

TEST_F(StandinRun, OneThatNeverShowsItsWindowIsEndedByItsIdAtTheEndOfTheWait) {
    InstallStandin(velmorra);
    WriteStandinSettings(app, {{"never_open", "1"}});
    WriteBytes(exchange(), EncodePool(MakePool(3, 3)));
    const std::int32_t pid = run().StartSimulation();
    ASSERT_GT(pid, 0);
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(run().CloseSimulation(0, 1.0f));
    EXPECT_GE(t.elapsed(), 900);  // it was given the time to show one
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)));
    EXPECT_FALSE(StandinLog(app).contains(QStringLiteral("close")));
    EXPECT_TRUE(simulator.runningChildren().empty());
}

TEST_F(StandinRun, AVelmorraThatEndsByItselfLaterIsReapedWhileTheProgramWaitsForEvents) {
    // One that never showed a window is left to run after its series; it must not stay a
    // zombie until the program ends.
    InstallStandin(velmorra);
    WriteStandinSettings(app, {{"never_open", "1"}, {"lifetime_seconds", "1"}});
    const std::int32_t pid = run().StartSimulation();
    ASSERT_GT(pid, 0);
    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    QElapsedTimer t;
    t.start();
    // Only events: no call into the layer, which would reap it on the way.
    while (QFileInfo::exists(proc) && t.elapsed() < 15000) QTest::qWait(20);
    EXPECT_FALSE(QFileInfo::exists(proc));
    EXPECT_TRUE(StandinLog(app).contains(QStringLiteral("lifetime over")));
}

TEST_F(StandinRun, OnlyFullPathsOfExecutableFilesAreStarted) {
    // A file that is not executable, a folder of the name, and a relative folder.
    QDir().mkpath(velmorra);
    QFile plain(QDir(velmorra).filePath(QStringLiteral("Velmorra5.1.exe")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("#!/bin/sh\n");
    plain.close();
    QDir().mkpath(QDir(velmorra).filePath(QStringLiteral("Velmorra5.exe")));
    EXPECT_EQ(
        simulator.createProcess(QDir(velmorra).filePath(QStringLiteral("Velmorra5.1.exe")).toStdString(),
                                app.toStdString()),
        0);
    EXPECT_EQ(simulator.createProcess(QDir(velmorra).filePath(QStringLiteral("Velmorra5.exe")).toStdString(),
                                      app.toStdString()),
              0);
    EXPECT_EQ(simulator.createProcess("Velmorra4.exe", app.toStdString()), 0);

    const QString standin = InstallStandin(velmorra);
    EXPECT_EQ(
        simulator.createProcess(standin.toStdString(), (app + QStringLiteral("/missing")).toStdString()), 0);
    EXPECT_TRUE(simulator.runningChildren().empty());
}

// The Windows stand-in through wine, in a Wine prefix of the test's own. CI installs wine and
// the cross-compiler, so there the path through wine is always run.
#ifdef VMFM_STANDIN_WIN
#define VMFM_NEEDS_WINE() (void)0
#else
#define VMFM_NEEDS_WINE()                                                                  \
    do {                                                                                   \
        if (std::getenv("CI")) FAIL() << "CI must run the path through wine";              \
        GTEST_SKIP() << "needs wine and the MinGW cross-compiler (scripts/test installs them)"; \
    } while (false)
#endif

// A first start in a new prefix sets the prefix up (8 to 10 s measured, more on a loaded
// machine); later starts take about 2 s.
constexpr int kColdWineStartMs = 60000;
constexpr int kWarmWineStartMs = 30000;

TEST_F(StandinRun, AWindowsProgramIsStartedThroughWineFoundAndClosed) {
    VMFM_NEEDS_WINE();
#ifdef VMFM_STANDIN_WIN
    WinePrefix prefix;
    ASSERT_TRUE(prefix.valid());
    QDir().mkpath(velmorra);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VMFM_STANDIN_WIN),
                            QDir(velmorra).filePath(QStringLiteral("Velmorra4.exe"))));
    WriteBytes(exchange(), EncodePool(MakePool(3, 3)));
    const std::int32_t pid = run().StartSimulation();
    ASSERT_GT(pid, 0);
    const SimWindow window = waitForWindow(pid, kColdWineStartMs);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(simulator.windowProcessId(window), pid);
    run().CloseSimulation(window);
    EXPECT_TRUE(simulator.processEnded(pid));
    EXPECT_TRUE(StandinLog(app).contains(QStringLiteral("close")));
    EXPECT_TRUE(StandinLog(app).contains(QStringLiteral("write")));
    // It ran in the test's own prefix, not in ~/.wine.
    EXPECT_TRUE(QFileInfo::exists(QDir(prefix.path()).filePath(QStringLiteral("drive_c"))));
#endif
}

TEST_F(StandinRun, TheWindowOfEveryExecutableNameIsFoundThroughWineByItsProcessAndClass) {
    // Without a window manager (as in CI) no window is active; the window of each name the
    // program starts is found by its process and its class, the started name in lower case.
    VMFM_NEEDS_WINE();
#ifdef VMFM_STANDIN_WIN
    WinePrefix prefix;  // one prefix for all five: only the first start is a cold one
    ASSERT_TRUE(prefix.valid());
    QDir().mkpath(velmorra);
    WriteBytes(exchange(), EncodePool(MakePool(3, 3)));
    int limitMs = kColdWineStartMs;
    for (const char* name : kVelmorraExecutables) {
        SCOPED_TRACE(name);
        const QString exe = QDir(velmorra).filePath(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VMFM_STANDIN_WIN), exe));
        QFile::remove(QDir(app).filePath(QStringLiteral("velmorra-standin.log")));

        const std::int32_t pid = run().StartSimulation();
        ASSERT_GT(pid, 0);
        const SimWindow window = waitForWindow(pid, limitMs);
        limitMs = kWarmWineStartMs;
        ASSERT_NE(window, 0u);
        EXPECT_EQ(simulator.windowProcessId(window), pid);
        EXPECT_EQ(simulator.findWindowOf(QString::fromLatin1(name).toLower().toStdString(), pid), window);
        run().CloseSimulation(window);
        EXPECT_TRUE(simulator.processEnded(pid));
        EXPECT_TRUE(StandinLog(app).contains(QStringLiteral("close")));
        EXPECT_EQ(run().FindSimulationWindow(0), 0u);
        ASSERT_TRUE(QFile::remove(exe));  // the next name is the only one there
    }
#endif
}

TEST(X11SimulatorWithoutDisplay, FindsNothingAndSaysWhy) {
    const char* saved = std::getenv("DISPLAY");
    const std::string keep = saved ? saved : "";
    unsetenv("DISPLAY");
    {
        X11Simulator simulator;
        EXPECT_EQ(simulator.findWindow("velmorra4.exe"), 0u);
        EXPECT_EQ(simulator.activeWindow(), 0u);
        EXPECT_NE(simulator.unavailableReason().find("DISPLAY is not set"), std::string::npos);
    }
    if (saved) setenv("DISPLAY", keep.c_str(), 1);
}

}  // namespace
}  // namespace vmfm::test
