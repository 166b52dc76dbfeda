// The series loop with the stand-in simulator on a real X display and a fast clock: the
// parents it takes, the files it writes, the buttons, the waits for a late or missing window,
// the retries after an extinct run, and its failures. Every test ends with the editor free
// again (busyFlag clear) and leaves no stand-in running.

#include "series/seriesloop.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "model/poolfile.h"
#include "pooledit/pooleditor.h"
#include "pooledit/selectionslider.h"
#include "series/seriesfixture.h"
#include "series/seriestab.h"
#include "support/poolbuilder.h"

namespace vmfm::test {
namespace {

class SeriesLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        VMFM_NEEDS_DISPLAY();
        f.open();
        // Stopped so that its timeouts do not fall into a scripted run; what happens during a
        // series then comes from the series, the clock's tick and the test's driver.
        f.window->findChild<QTimer*>(QStringLiteral("tmrMultiTask"))->stop();
        // Borrowed from the window, which owns the tab: valid only as long as f.window is.
        tab = f.window->seriesTab.get();
        // As short as one tick of SeriesClock. At 20 clock seconds per 500 ticks a tick is 0.04 s,
        // so little clock time passes between two looks of the loop.
        tab->loop().pollMilliseconds = 2;
        // 7 clock seconds are 175 ticks of 0.04 s, about a third of a second of real time per run.
        tab->sliderTimeDelay->setValue(7);
        // The series tab has to be the one shown: a Stop clicked while another tab is shown does
        // not end the series.
        f.window->selectTab(6);
        velmorra = f.path(QStringLiteral("Velmorra"));
        InstallStandin(velmorra);
        f.window->comboVelmorraPath->setEditText(velmorra);
        QDir().mkpath(f.path(QStringLiteral("pools")));
        // The path the file dialog answers with. writePool, written and readPool derive each
        // parent's and offspring's path from it by suffix; the empty suffix stands for the start
        // pool itself.
        series = f.path(QStringLiteral("pools/pool_.vlm"));
        // The 20 seconds are what a run adds to the clock in the pool's header. A test that writes
        // settings again names run_seconds again, since its call replaces these.
        WriteStandinSettings(f.dir.path(), {{"run_seconds", "20"}});
    }
    // Runs after a SetUp that left early as well; the window is then null and there is nothing to
    // check.
    void TearDown() override {
        if (!f.window) return;
        EXPECT_FALSE(f.watch.holdTimedOut) << "the stand-in's window never came";
        EXPECT_FALSE(f.window->state().busyFlag);
        EXPECT_FALSE(tab->running());
        // isHidden() and not isVisible(): most tests never show the main window, and a child of an
        // unshown window is not visible whatever its own state. isHidden() tells only whether the
        // button itself was hidden.
        EXPECT_FALSE(tab->cmdCreateSeriesNow->isHidden());
        EXPECT_TRUE(tab->cmdCreateSeriesStop->isHidden());
        // Nothing the series started is left running, but a Velmorra that would not close.
        EXPECT_EQ(f.simulator.runningChildren().size(), leftRunning);
    }

    void writePool(const QString& suffix, const PoolRecord& pool) {
        WriteBytes(SeriesTab::SuffixedPoolPath(series, suffix).toStdString(), EncodePool(pool));
    }
    bool written(const QString& suffix) const {
        return QFileInfo::exists(SeriesTab::SuffixedPoolPath(series, suffix));
    }
    // Decodes into a record of its own, so looking at a result does not touch the pool open in the
    // window.
    PoolRecord readPool(const QString& suffix) {
        PoolRecord pool;
        const std::string bytes = ReadBytes(SeriesTab::SuffixedPoolPath(series, suffix).toStdString());
        DecodePool(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), pool, 4, 5);
        return pool;
    }
    // The lines add up over all series of a test, so a count of "start" also covers an earlier
    // series, unless the test removes the log file in between.
    QStringList log() const { return StandinLog(f.dir.path()); }
    // A run is on: the slider shows its progress (runs longer than the slider's minimum).
    bool inRun() const { return tab->sliderTimeDelay->selLength() > 0; }
    // Velmorra's window is open.
    bool windowOpen() const {
        const QStringList lines = log();
        return lines.count(QStringLiteral("open")) > lines.count(QStringLiteral("close"));
    }
    void setOption(const char* name, bool on) {
        QAction* item = f.window->findChild<QAction*>(QString::fromLatin1(name));
        // Ends only this helper when the action is missing, not the test that called it; the name
        // in the message tells which option it was.
        ASSERT_NE(item, nullptr) << name;
        item->setChecked(on);
    }

    // Starts the series on the start pool; `drive` is called every few milliseconds while it
    // runs. A series that has not ended after `limitMs` is stopped and fails the test.
    void runSeries(const std::function<void()>& drive, int limitMs = 20000,
                   const std::function<void()>& thenExpect = {}) {
        // Queued before the click, because the dialog comes up inside it. The dialogs of
        // thenExpect are queued behind it, in the order in which the series shows them.
        f.dialogs.expectFile(series);
        if (thenExpect) thenExpect();
        // Real time and not the series' clock, which can stand still while the window is awaited
        // and would then never reach the limit.
        QElapsedTimer real;
        real.start();
        QTimer driver;
        driver.setInterval(3);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (real.elapsed() > limitMs) {
                ADD_FAILURE() << "the series did not end";
                // Brings the series tab to the front first, as a test may have left another one
                // shown and the Stop would then not be obeyed.
                f.window->selectTab(6);
                tab->cmdCreateSeriesStop->click();
                return;
            }
            drive();
        });
        // Started before the click, which returns only when the series is over. The ticks arrive
        // while the series lets events through, so `drive` runs nested inside the series, and the
        // locals it captures are still alive.
        driver.start();
        tab->cmdCreateSeriesNow->click();
        driver.stop();
    }
    // Stops the series (with the tab shown) once `done` holds.
    void runUntil(const std::function<bool()>& done, int limitMs = 20000) {
        runSeries(
            [&] {
                // click() works on a hidden button too, so the check keeps Stop from being pressed
                // again while the series is still winding up after the first press.
                if (!tab->cmdCreateSeriesStop->isHidden() && done()) tab->cmdCreateSeriesStop->click();
            },
            limitMs);
    }

    // Declared before `tab`, which points into its window.
    SeriesFixture f;
    SeriesTab* tab = nullptr;
    QString velmorra, series;
    std::size_t leftRunning = 0;
};

TEST_F(SeriesLoopTest, ABranchingSeriesWritesZeroThenDoubleZeroAndOne) {
    writePool(QString(), MakePool(12, 30));
    // Watches for 1 because it is the last of the three to appear; 0 and 00 must be there by then.
    runUntil([&] { return written(QStringLiteral("1")); });
    EXPECT_TRUE(written(QStringLiteral("0")));
    EXPECT_TRUE(written(QStringLiteral("00")));
    EXPECT_FALSE(written(QStringLiteral("10")));  // parent 1 was stopped: nothing written for it
    EXPECT_FALSE(written(QStringLiteral("2")));
    // Offspring 0 is the start pool after one run: 20 seconds older.
    EXPECT_EQ(readPool(QStringLiteral("0")).header.clock, MakePool(12, 30).header.clock + 20);
    // A lower bound: the driver looks only every 3 ms, so one more Velmorra may have started
    // before Stop was pressed.
    EXPECT_GE(log().filter(QStringLiteral("start")).size(), 3);
    // The progress shown on the slider is taken away at the end. inRun() reads the same selection,
    // so a leftover would look like a run still going on.
    EXPECT_FALSE(tab->sliderTimeDelay->selectRange());
    EXPECT_EQ(tab->sliderTimeDelay->selLength(), 0);
}

TEST_F(SeriesLoopTest, ContinueModeSkipsTheParentsWhoseOffspringAreThere) {
    // Each parent up to 3 has its offspring, as 3 has 30, so 4 is the first one with nothing
    // written after it.
    for (const char* s : {"", "0", "00", "1", "10", "2", "20", "3", "30"})
        writePool(QString::fromLatin1(s), MakePool(12, 30));
    // 9 nektoids instead of 12: the "read" line in the log then tells which pool Velmorra was
    // given.
    writePool(QStringLiteral("4"), MakePool(9, 30));
    runUntil([&] { return written(QStringLiteral("40")); });
    EXPECT_TRUE(log().contains(QStringLiteral("read 9")));
    EXPECT_EQ(log().filter(QStringLiteral("start")).size() >= 1, true);
    EXPECT_FALSE(log().contains(QStringLiteral("read 12")));  // no earlier parent ran
}

TEST_F(SeriesLoopTest, StopWithTheTabShownWritesNothingForThatParent) {
    writePool(QString(), MakePool(12, 30));
    // 500 clock seconds take 12500 ticks, about 25 s of real time and more than the 20 s limit of
    // runSeries. The run therefore cannot end by its time, only by what the test does.
    tab->sliderTimeDelay->setValue(500);
    runUntil([&] { return inRun(); });
    EXPECT_FALSE(written(QStringLiteral("0")));
    EXPECT_TRUE(log().contains(QStringLiteral("close")));  // Velmorra was closed
    EXPECT_TRUE(f.simulator.runningChildren().empty());
}

TEST_F(SeriesLoopTest, CreateSeriesNowShownByStopStartsNoSecondSeriesInsideTheFirst) {
    // Stop shows the button at once; the series still has to close Velmorra.
    writePool(QString(), MakePool(12, 30));
    tab->sliderTimeDelay->setValue(500);
    bool clicked = false;
    runSeries([&] {
        if (clicked || !inRun()) return;
        clicked = true;
        // This runs inside the first series, whose click has not returned yet. The next click is
        // therefore a start nested in a running series, which must be refused until that one has
        // closed Velmorra.
        tab->cmdCreateSeriesStop->click();
        ASSERT_FALSE(tab->cmdCreateSeriesNow->isHidden());
        tab->cmdCreateSeriesNow->click();  // no second "Select Pool File"
        EXPECT_TRUE(tab->running());
    });
    EXPECT_TRUE(clicked);
    // The one dialog is the first series' file selection. A second series would have asked for a
    // file again.
    EXPECT_EQ(f.dialogs.shown().size(), 1u);
    EXPECT_EQ(log().filter(QStringLiteral("start")).size(), 1);
    EXPECT_FALSE(written(QStringLiteral("0")));
}

TEST_F(SeriesLoopTest, StopWithAnotherTabShownLetsTheSeriesGoOn) {
    writePool(QString(), MakePool(12, 30));
    bool stopped = false;
    runSeries([&] {
        if (!stopped && windowOpen()) {
            // The tab changes in the same callback as the click, so the series does not get to act
            // in between: when it next looks, Stop has been pressed but another tab is shown.
            tab->cmdCreateSeriesStop->click();
            f.window->selectTab(1);
            stopped = true;
        }
        // Stop is not pressed a second time. The earlier press still stands, and showing the
        // series tab again is enough for it to take effect.
        if (stopped && written(QStringLiteral("00"))) f.window->selectTab(6);
    });
    EXPECT_TRUE(written(QStringLiteral("0")));
    EXPECT_TRUE(written(QStringLiteral("00")));
}

TEST_F(SeriesLoopTest, SaveAndContinueTakesTheResultAsIfTheTimeWereUp) {
    writePool(QString(), MakePool(12, 30));
    tab->sliderTimeDelay->setValue(500);
    bool pressed = false;
    runSeries([&] {
        if (!pressed && inRun()) {
            // With 500 seconds on the slider the run is far from over, so a file 0 can only come
            // from this button.
            tab->cmdCreateSeriesNext->click();
            pressed = true;
        }
        if (written(QStringLiteral("0"))) tab->cmdCreateSeriesStop->click();
    });
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(written(QStringLiteral("0")));
}

TEST_F(SeriesLoopTest, RestartRunsTheSameParentAgain) {
    writePool(QString(), MakePool(12, 30));
    tab->sliderTimeDelay->setValue(500);
    int restarts = 0;
    runSeries([&] {
        const int starts = static_cast<int>(log().filter(QStringLiteral("start")).size());
        // Allows one restart per start: with one start and no restart it presses, then waits until
        // the log has a second start before pressing again. The third start is left for Stop.
        if (inRun() && restarts < starts && restarts < 2) {
            tab->cmdCreateSeriesRestart->click();
            ++restarts;
            // Clears the old run's progress by hand, so that inRun() holds again only once the
            // series shows new progress. Otherwise the next press could come before the new run is
            // on.
            tab->sliderTimeDelay->setSelLength(0);
        }
        if (starts >= 3 && inRun()) tab->cmdCreateSeriesStop->click();
    });
    EXPECT_EQ(restarts, 2);
    EXPECT_FALSE(written(QStringLiteral("0")));  // the result is taken, but the parent runs again
    EXPECT_EQ(log().filter(QStringLiteral("start")).size(), 3);
}

TEST_F(SeriesLoopTest, AWindowThatOpensLateIsWaitedFor) {
    // The window opens 12 seconds after the start: the probing (10 seconds) ends without it,
    // the first fixed wait runs, and the window is found at its end, 7 seconds after the run
    // began; the run goes on and its result is taken.
    WriteStandinSettings(f.dir.path(), {{"run_seconds", "20"}, {"open_when_file", "velmorra-standin.open"}});
    // The clock runs for 12 seconds and then stands still until the window is there. That lies
    // after the 10 seconds of probing and inside the 7 second wait that follows.
    f.watch.holdAfter = 12;
    f.watch.trigger = f.path(QStringLiteral("velmorra-standin.open"));
    writePool(QString(), MakePool(12, 30));
    runUntil([&] { return written(QStringLiteral("0")); });
    EXPECT_TRUE(written(QStringLiteral("0")));
    ASSERT_FALSE(f.watch.firstSeenAfter.empty());
    // 10 seconds of probing and 7 of the first wait make 17. A window seen earlier would mean that
    // the wait was broken off or that the probing had gone on.
    EXPECT_GT(f.watch.firstSeenAfter[0], 17.0);
}

TEST_F(SeriesLoopTest, ARunOverMidnightLastsItsTime) {
    // The time of day is 86397 at the start and falls back to 0 three seconds later, so a plain
    // difference of two readings turns negative in the middle of the run.
    f.clock.start = 86400.0f - 3.0f;
    writePool(QString(), MakePool(12, 30));
    runUntil([&] { return written(QStringLiteral("0")); });
    ASSERT_FALSE(f.watch.closedAfter.empty());
    // closedAfter is measured with seconds(), which keeps counting over midnight, so it gives the
    // true length of the run.
    EXPECT_GT(f.watch.closedAfter[0], 7.0);  // the slider's 7 seconds, not 3
}

TEST_F(SeriesLoopTest, AWindowNeverFoundEndsTheSeries) {
    WriteStandinSettings(f.dir.path(), {{"never_open", "1"}, {"lifetime_seconds", "20"}});
    writePool(QString(), MakePool(12, 30));
    // With the hold on, the clock would stand still for up to 15 s of real time and holdTimedOut
    // would then fail the test in TearDown.
    f.watch.holdForWindow = false;
    // Each tick is now worth 0.4 s, ten times the usual.
    f.clock.rate = 200;  // nothing to wait for in real time
    runSeries([] {});
    EXPECT_FALSE(written(QStringLiteral("0")));
    EXPECT_EQ(log().filter(QStringLiteral("start")).size(), 1);
}

TEST_F(SeriesLoopTest, AVelmorraFolderWithoutVelmorraEndsTheSeriesWithBothMessages) {
    writePool(QString(), MakePool(12, 30));
    // The path is a full one, so it passes the check of the field and the failure comes only when
    // Velmorra is to be started.
    f.window->comboVelmorraPath->setEditText(f.path(QStringLiteral("nowhere")));
    f.clock.rate = 200;
    runSeries([] {}, 20000,
              [&] {
                  f.dialogs.expectMessage(
                      QStringLiteral("Unable to start Velmorra.  Please select the correct Velmorra path "
                                     "and try again. ") +
                      f.path(QStringLiteral("nowhere/Velmorra.exe")));
                  f.dialogs.expectMessage(
                      QStringLiteral("Velmorra could not be found at the specified location.  Please "
                                     "select the correct Velmorra program path in the field provided."));
              });
    EXPECT_FALSE(written(QStringLiteral("0")));
    // The pool to run was handed over in the program's own folder.
    EXPECT_TRUE(QFileInfo::exists(f.path(QStringLiteral("recent_pool_version_4.vlm"))));
}

TEST_F(SeriesLoopTest, ABlankOrRelativeVelmorraFieldIsNamedAndNothingIsAskedOrHandedOver) {
    writePool(QString(), MakePool(12, 30));
    const struct {
        const char* field;
        const char* message;
    } cases[] = {
        {"  ", "The Velmorra folder is empty.  Please choose a folder."},
        {"Velmorra", "The Velmorra folder \"Velmorra\" is not a full path.  Please choose a folder."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        f.window->comboVelmorraPath->setEditText(QString::fromLatin1(c.field));
        f.dialogs.expectMessage(QString::fromLatin1(c.message));
        // Clicked directly and not through runSeries, which would queue a file selection. Here the
        // message has to come before any file is asked for, and a file dialog would find nothing
        // scripted.
        tab->cmdCreateSeriesNow->click();
        // The message was really shown: nothing is left waiting in the script.
        EXPECT_EQ(f.dialogs.pending(), 0u);
        EXPECT_FALSE(tab->cmdCreateSeriesNow->isHidden());
        EXPECT_TRUE(tab->cmdCreateSeriesStop->isHidden());
        EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral("recent_pool_version_4.vlm"))));
        EXPECT_TRUE(log().isEmpty());
    }
}

TEST_F(SeriesLoopTest, AWindowsVelmorraWithoutWineEndsTheSeriesSayingWineIsMissing) {
    // Velmorra is there: the messages that ask for another folder would point the wrong way.
    const QString windowsFolder = f.path(QStringLiteral("WindowsVelmorra"));
    QDir().mkpath(windowsFolder);
    const QString exe = QDir(windowsFolder).filePath(QStringLiteral("Velmorra4.exe"));
    // The length is given because the text holds a zero byte: built from the bare literal, the
    // string would end after three bytes. The leading MZ marks a Windows program.
    WriteBytes(exe.toStdString(), std::string("MZ\x90\0", 4));
    f.window->comboVelmorraPath->setEditText(windowsFolder);
    const QString emptyBin = f.path(QStringLiteral("bin"));
    QDir().mkpath(emptyBin);
    // Copied into a string, since the pointer from getenv() may no longer be good after setenv().
    const std::string keep = std::getenv("PATH") ? std::getenv("PATH") : "";
    // With an empty folder as the whole search path no wine can be found, even on a machine that
    // has it installed.
    setenv("PATH", emptyBin.toLocal8Bit().constData(), 1);
    writePool(QString(), MakePool(12, 30));
    f.clock.rate = 200;
    runSeries([] {}, 20000, [&] {
        f.dialogs.expectMessage(QStringLiteral("Wine is needed to run Velmorra and is not installed.  Please "
                                               "install wine and try again. ") +
                                exe);
    });
    // The environment belongs to the whole test process, so it is put back before the checks and
    // for the tests that follow.
    setenv("PATH", keep.c_str(), 1);
    EXPECT_FALSE(written(QStringLiteral("0")));
    for (const auto& shown : f.dialogs.shown())
        EXPECT_FALSE(shown.text.contains(QStringLiteral("could not be found")));
}

TEST_F(SeriesLoopTest, AnExchangeFileThatCannotBeWrittenEndsTheSeriesBeforeVelmorraStarts) {
    // Velmorra would run what the file still holds, and that would be written as the
    // parent's offspring.
    const QString exchange = f.path(QStringLiteral("recent_pool_version_4.vlm"));
    // Something older for Velmorra to find: 3 nektoids, where the parent has 12.
    WriteBytes(exchange.toStdString(), EncodePool(MakePool(3, 3)));
    // Without write permission the series cannot replace the old pool, though it can still be
    // read.
    QFile::setPermissions(exchange, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    writePool(QString(), MakePool(12, 30));
    runSeries([] {}, 20000, [&] { f.dialogs.expectMessage(QStringLiteral("Error saving ") + exchange); });
    EXPECT_TRUE(log().isEmpty());  // Velmorra never started
    EXPECT_FALSE(written(QStringLiteral("0")));
}

TEST_F(SeriesLoopTest, AnExtinctRunIsRetriedWithTwoCopiesOfTheParent) {
    setOption("mCloneWhenExtinct", true);
    setOption("mSeriesExtinction", false);
    WriteStandinSettings(f.dir.path(), {{"run_seconds", "20"}, {"extinct", "1"}});
    writePool(QString(), MakePool(10, 30));
    bool revived = false;
    runUntil([&] {
        // "write 0" is the first run's extinct result. The settings are changed only then, so the
        // first run dies out and a retry can survive; without the change no offspring would ever
        // be written.
        if (!revived && log().contains(QStringLiteral("write 0"))) {
            WriteStandinSettings(f.dir.path(), {{"run_seconds", "20"}});
            revived = true;
        }
        return written(QStringLiteral("0"));
    });
    const QStringList reads = log().filter(QStringLiteral("read"));
    // An ASSERT, because the next lines index into the list.
    ASSERT_GE(reads.size(), 2);
    EXPECT_EQ(reads[0], QStringLiteral("read 10"));
    // 20 is twice the 10 of the first run: the parent's own nektoids and one copy of each.
    EXPECT_EQ(reads[1], QStringLiteral("read 20"));  // the parent and its clone
    EXPECT_GT(readPool(QStringLiteral("0")).nekCount, 0);
}

TEST_F(SeriesLoopTest, WithExtinctionAllowedAndNoCloningAnExtinctResultIsWrittenToo) {
    setOption("mSeriesExtinction", true);
    setOption("mCloneWhenExtinct", false);
    WriteStandinSettings(f.dir.path(), {{"run_seconds", "20"}, {"extinct", "1"}});
    writePool(QString(), MakePool(12, 30));
    // Parent 0 is then the extinct pool: the question, answered No.
    runSeries([] {}, 20000,
              [&] { f.dialogs.expectMessage(QStringLiteral("Continue the series"), Answer::No); });
    ASSERT_TRUE(written(QStringLiteral("0")));
    EXPECT_EQ(readPool(QStringLiteral("0")).nekCount, 0);
    EXPECT_TRUE(f.dialogs.last().text.startsWith(SeriesTab::SuffixedPoolPath(series, QStringLiteral("0"))));
    // The question about parent 0 came before another Velmorra was started, and No ended the
    // series there, so no driver has to press Stop.
    EXPECT_EQ(log().filter(QStringLiteral("start")).size(), 1);
}

TEST_F(SeriesLoopTest, GetSuccessfulFillsAnEmptyParentFromTheSeriesFolderAndLeavesTheOpenPoolAlone) {
    // A pool open in the editor, its list showing its five nektoids.
    WriteBytes(f.file(QStringLiteral("open.vlm")), EncodePool(MakePool(5, 10)));
    f.dialogs.expectFile(f.path(QStringLiteral("open.vlm")));
    f.window->poolEditor->initiateLoadPoolFile();
    // The starting point the checks at the end are compared with; without it they could pass on a
    // pool that was never loaded.
    ASSERT_EQ(f.window->state().GlobalPool.nekCount, 5);
    ASSERT_EQ(f.window->poolEditor->lstSpeciatePool->count(), 5);

    tab->chkGetSuc->setChecked(true);
    setOption("mSeriesExtinction", false);
    // No nektoids but food: with extinction not allowed, the nektoids have to come from the other
    // pool in the folder.
    writePool(QString(), MakePool(0, 30));
    WriteBytes(f.file(QStringLiteral("pools/other.vlm")), EncodePool(MakePool(12, 30, false, 40)));
    // The folder's scan lets events through, busy, its progress in the caption.
    const QString caption = f.window->windowTitle();
    int scanEvents = 0;
    bool busyInScan = true;
    QTimer watcher;
    // An interval of 0 fires whenever events are let through, so the watcher gets its turn even in
    // a short scan.
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!f.window->windowTitle().startsWith(caption + QStringLiteral(" - reading pool file "))) return;
        ++scanEvents;
        // Stays true only if the editor was busy at each look. It starts out true, so it proves
        // something only together with scanEvents being above 0.
        busyInScan = busyInScan && f.window->state().busyFlag;
    });
    watcher.start();
    runUntil([&] { return !log().filter(QStringLiteral("read")).isEmpty(); });
    watcher.stop();
    const QStringList reads = log().filter(QStringLiteral("read"));
    ASSERT_FALSE(reads.isEmpty());
    EXPECT_NE(reads[0], QStringLiteral("read 0"));  // Velmorra ran the nektoids collected
    EXPECT_GT(scanEvents, 0);
    EXPECT_TRUE(busyInScan);
    EXPECT_EQ(f.window->windowTitle(), caption);

    const AppState& state = f.window->state();
    // The series worked on pools of its own: the open one still has its 5 nektoids, its list, its
    // path and no unsaved change.
    EXPECT_EQ(state.GlobalPool.nekCount, 5);
    EXPECT_EQ(f.window->poolEditor->lstSpeciatePool->count(), 5);
    EXPECT_FALSE(state.openPoolModified);
    EXPECT_EQ(state.openPoolPath, f.file(QStringLiteral("open.vlm")));
}

TEST_F(SeriesLoopTest, AfterAnExtinctRunGetSuccessfulDrawsTwoHundredAndTheParentIsAddedOnce) {
    tab->chkGetSuc->setChecked(true);
    setOption("mCloneWhenExtinct", false);
    setOption("mSeriesExtinction", false);
    WriteStandinSettings(f.dir.path(), {{"run_seconds", "20"}, {"extinct", "1"}});
    writePool(QString(), MakePool(12, 30));
    WriteBytes(f.file(QStringLiteral("pools/other.vlm")), EncodePool(MakePool(12, 30, false, 40)));
    // Both runs end extinct and such a result is not taken here, so 0 never appears and the second
    // "read" has to serve as the sign to stop.
    runUntil([&] { return log().filter(QStringLiteral("read")).size() >= 2; });
    const QStringList reads = log().filter(QStringLiteral("read"));
    ASSERT_GE(reads.size(), 2);
    EXPECT_EQ(reads[0], QStringLiteral("read 12"));
    // 200 drawn from the series folder's most successful, then the parent's 12 for the retry.
    EXPECT_EQ(reads[1], QStringLiteral("read 212"));
    EXPECT_FALSE(written(QStringLiteral("0")));
}

TEST_F(SeriesLoopTest, AnEmptyStartPoolCannotBeLoaded) {
    setOption("mSeriesExtinction", false);
    writePool(QString(), MakePool(0, 30));
    // Neither cloning nor collecting helps an empty parent here, and with extinction not allowed
    // this is an error, not the message about extinct life.
    runSeries([] {}, 20000, [&] { f.dialogs.expectMessage(QStringLiteral("Unable to Load Nektoids.")); });
    EXPECT_TRUE(log().isEmpty());  // Velmorra never started
}

TEST_F(SeriesLoopTest, AnExtinctParentWithExtinctionAllowedEndsAPlainSeriesWithItsMessage) {
    setOption("mSeriesExtinction", true);
    tab->chkBranchingSeries->setChecked(false);
    writePool(QString(), MakePool(0, 30));
    runSeries([] {}, 20000, [&] { f.dialogs.expectMessage(QStringLiteral("All animate life")); });
    // The script matches only a part of a message, so the whole text, with the path in front, is
    // compared here.
    EXPECT_EQ(
        f.dialogs.last().text,
        series + QStringLiteral("\n\nAll animate life is extinct in this pool. There are no nektoids to "
                                "load."));
    EXPECT_EQ(f.dialogs.last().title, QStringLiteral("Velmorra File Manager"));
    EXPECT_EQ(f.dialogs.last().buttons, Buttons::Ok);
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(SeriesLoopTest, AnExtinctParentInABranchingSeriesAsksWhetherToGoOn) {
    setOption("mSeriesExtinction", true);
    const QString question = QStringLiteral(
        "\n\nAll animate life in is extinct this pool. There are no nektoids to load. Continue "
        "the series anyway?");
    writePool(QString(), MakePool(0, 30));
    runSeries([] {}, 20000,
              [&] { f.dialogs.expectMessage(QStringLiteral("Continue the series"), Answer::No); });
    EXPECT_EQ(f.dialogs.last().text, series + question);
    EXPECT_EQ(f.dialogs.last().buttons, Buttons::YesNo);
    // A third dialog would mean that the series had gone on after the No.
    EXPECT_EQ(f.dialogs.shown().size(), 2u);  // the start dialog and the question: No ends it

    // Yes goes on with the next parent, 0, whose file is not there.
    f.dialogs.clear();
    runSeries([] {}, 20000,
              [&] {
                  f.dialogs.expectMessage(QStringLiteral("Continue the series"), Answer::Yes);
                  f.dialogs.expectMessage(QStringLiteral("Nothing to Load"));
              });
    EXPECT_TRUE(log().isEmpty());
    EXPECT_FALSE(written(QStringLiteral("0")));
}

TEST_F(SeriesLoopTest, AParentWithoutFoodWhoseStartPoolHasNoneEither) {
    // 12 nektoids and no food. The parent is the start pool itself, so looking there for food
    // finds none either.
    writePool(QString(), MakePool(12, 0));
    runSeries([] {}, 20000, [&] { f.dialogs.expectMessage(QStringLiteral("Error Loading Food.")); });
    EXPECT_EQ(f.dialogs.last().text, QStringLiteral("Error Loading Food."));
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(SeriesLoopTest, AMissingStartPoolIsNothingToLoad) {
    runSeries([] {}, 20000, [&] { f.dialogs.expectMessage(QStringLiteral("Nothing to Load")); });
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(SeriesLoopTest, ClosingTheWindowEndsTheSeriesFirst) {
    writePool(QString(), MakePool(12, 30));
    tab->sliderTimeDelay->setValue(500);
    // Shown here, unlike in most tests, so that the check for an invisible window at the end means
    // that it was closed.
    f.window->show();
    bool asked = false;
    runSeries([&] {
        // Asked once only: the driver keeps ticking while the window waits for the series, and
        // would otherwise close it again at each tick.
        if (!asked && inRun()) {
            asked = true;
            f.window->close();
        }
    });
    EXPECT_TRUE(asked);
    EXPECT_TRUE(log().contains(QStringLiteral("close")));
    EXPECT_FALSE(written(QStringLiteral("0")));  // the run was cut short: nothing taken from it
    EXPECT_FALSE(f.window->isVisible());
    EXPECT_TRUE(f.simulator.runningChildren().empty());
}

// ---- a Velmorra that does not close ------------------------------------------------------

TEST_F(SeriesLoopTest, AVelmorraThatIgnoresClosesGivesNoResultAndNoSecondIsStartedBesideIt) {
    WriteStandinSettings(f.dir.path(),
                         {{"run_seconds", "20"}, {"ignore_close", "1000"}, {"lifetime_seconds", "120"}});
    writePool(QString(), MakePool(12, 30));
    const QString stopped = QStringLiteral("Velmorra did not close.  The series has been stopped.");
    runSeries([] {}, 20000, [&] { f.dialogs.expectMessage(stopped); });
    ASSERT_EQ(log().filter(QStringLiteral("start")).size(), 1);
    // The first line is "start " and the process id; skipping those 6 characters leaves the id.
    const QString pid = log().first().mid(6);
    EXPECT_EQ(f.dialogs.last().text, stopped + QStringLiteral("\n\nVelmorra is still running as process ") +
                                         pid + QStringLiteral(": ") + velmorra +
                                         QStringLiteral("/Velmorra4.exe"));
    EXPECT_FALSE(written(QStringLiteral("0")));
    const auto asked = log().count(QStringLiteral("close ignored"));
    EXPECT_GE(asked, 2);
    // The requests are limited by kCloseRounds; the lower bound of 2 shows that one refusal is not
    // the end of it.
    EXPECT_LE(asked, kCloseRounds);
    // It still runs, as the message says: the only process of the series left.
    EXPECT_EQ(f.simulator.runningChildren(), std::vector<std::int32_t>{pid.toInt()});
    // Tells TearDown to expect this one process.
    leftRunning = 1;

    // A new series hands it no pool and starts no Velmorra beside it.
    const QString exchange = f.path(QStringLiteral("recent_pool_version_4.vlm"));
    // Kept to show that the second series does not even write its pool: the Velmorra still running
    // could read it or save over it.
    const std::string handedOver = ReadBytes(exchange.toStdString());
    f.dialogs.clear();
    runSeries([] {}, 20000, [&] { f.dialogs.expectMessage(stopped); });
    EXPECT_EQ(log().filter(QStringLiteral("start")).size(), 1);
    EXPECT_EQ(ReadBytes(exchange.toStdString()), handedOver);
    EXPECT_EQ(f.simulator.runningChildren().size(), 1u);
}

TEST_F(SeriesLoopTest, ALateSaveWithinTheCloseWaitIsTheResultOneAfterItIsNone) {
    // Velmorra saves only once the test says so, and the next would read its pool late (as under
    // wine): a save that comes after the wait ran out must not become anyone's result.
    const QString saveNow = f.path(QStringLiteral("velmorra-standin.save"));
    const QString exchange = f.path(QStringLiteral("recent_pool_version_4.vlm"));
    const QByteArray trigger = saveNow.toLocal8Bit();
    WriteStandinSettings(f.dir.path(), {{"run_seconds", "20"},
                                        {"save_when_file", trigger.constData()},
                                        {"read_delay_ms", "700"},
                                        {"lifetime_seconds", "120"}});
    const PoolRecord start = MakePool(12, 30);
    writePool(QString(), start);
    struct Case {
        const char* name;
        double saveAfter;  // clock seconds after the close request; < 0: after the series ended
    };
    for (const Case c : {Case{"within the wait", 5.0}, Case{"after it", -1.0}}) {
        SCOPED_TRACE(c.name);
        // Each case starts clean. A save file left from the first would let the second Velmorra
        // save at once, an old offspring 0 would look like a new result, and old close times would
        // set askedAt too early.
        QFile::remove(saveNow);
        QFile::remove(SeriesTab::SuffixedPoolPath(series, QStringLiteral("0")));
        QFile::remove(f.path(QStringLiteral("velmorra-standin.log")));
        f.dialogs.clear();
        f.watch.closedAfter.clear();
        double askedAt = -1;
        auto save = [&] {
            QFile file(saveNow);
            file.open(QIODevice::WriteOnly);
        };
        runSeries(
            [&] {
                // Taken once, at the first tick after the close request; the 5 seconds of the
                // first case count from here.
                if (askedAt < 0 && !f.watch.closedAfter.empty()) askedAt = f.clock.seconds();
                if (c.saveAfter >= 0 && askedAt >= 0 && f.clock.seconds() > askedAt + c.saveAfter &&
                    !QFileInfo::exists(saveNow))
                    save();
                // Today's fault: the next Velmorra started beside the first.
                if (log().filter(QStringLiteral("start")).size() > 1 && !QFileInfo::exists(saveNow)) save();
                if (written(QStringLiteral("0"))) tab->cmdCreateSeriesStop->click();
            },
            20000,
            [&] {
                // Only the late case ends with this message; in the other one Velmorra saves and
                // closes in time.
                if (c.saveAfter < 0)
                    f.dialogs.expectMessage(
                        QStringLiteral("Velmorra did not close.  The series has been stopped."));
            });
        if (c.saveAfter >= 0) {
            ASSERT_TRUE(written(QStringLiteral("0")));
            // 20 seconds older than the start pool: the late save itself was taken and not the
            // pool that had been handed over.
            EXPECT_EQ(readPool(QStringLiteral("0")).header.clock, start.header.clock + 20);
            continue;
        }
        EXPECT_EQ(log().filter(QStringLiteral("start")).size(), 1);
        EXPECT_FALSE(written(QStringLiteral("0")));
        // Its save comes now: it lands in the exchange file, and nobody takes it.
        save();
        QElapsedTimer t;
        t.start();
        while (!f.simulator.runningChildren().empty() && t.elapsed() < 10000) QTest::qWait(10);
        EXPECT_TRUE(f.simulator.runningChildren().empty());
        // The save did take place, so the missing offspring below means that it was refused and
        // not that it never came.
        EXPECT_EQ(log().filter(QStringLiteral("write")).size(), 1);
        EXPECT_FALSE(written(QStringLiteral("0")));
    }
}

// ---- closing the main window -------------------------------------------------------------

TEST_F(SeriesLoopTest, ClosingTheWindowWithAVelmorraThatIgnoresClosesWaitsAboutThirtySecondsAndNamesIt) {
    WriteStandinSettings(f.dir.path(),
                         {{"run_seconds", "20"}, {"ignore_close", "1000"}, {"lifetime_seconds", "120"}});
    writePool(QString(), MakePool(12, 30));
    tab->sliderTimeDelay->setValue(500);
    f.window->show();
    double closedAt = -1;
    runSeries(
        [&] {
            if (closedAt >= 0 || !inRun()) return;
            // Read before close(), as the time that passes from here on is what the test measures.
            closedAt = f.clock.seconds();
            f.window->close();
        },
        20000,
        [&] {
            // Only the beginning is expected here, since the process id is not known before the
            // start; it is checked further down.
            f.dialogs.expectMessage(
                QStringLiteral("Velmorra did not close.\n\nVelmorra is still running as process "));
        });
    ASSERT_GE(closedAt, 0);
    const double waited = f.clock.seconds() - closedAt;
    // The bounds leave 5 seconds on each side of the 30. At 0.04 s per tick the whole wait is
    // about 750 ticks, some 1.5 s of real time.
    EXPECT_GT(waited, 25.0);  // it was given its time
    EXPECT_LT(waited, 35.0);
    EXPECT_FALSE(f.window->isVisible());
    EXPECT_FALSE(written(QStringLiteral("0")));
    EXPECT_LE(log().count(QStringLiteral("close ignored")), kCloseRounds);
    const QString pid = log().first().mid(6);
    EXPECT_TRUE(f.dialogs.last().text.contains(QStringLiteral("process ") + pid + QStringLiteral(": ")));
    EXPECT_EQ(f.simulator.runningChildren(), std::vector<std::int32_t>{pid.toInt()});
    leftRunning = 1;
}

TEST_F(SeriesLoopTest, ClosingTheWindowBeforeVelmorraShowsItsWindowWaitsForItAndClosesIt) {
    // Left running, it would save into the exchange file whenever it is closed.
    WriteStandinSettings(f.dir.path(), {{"run_seconds", "20"}, {"open_when_file", "velmorra-standin.open"}});
    // The window may open only 5 clock seconds after the start, while the test closes the main
    // window as soon as the log shows the start.
    f.watch.holdAfter = 5;
    f.watch.trigger = f.path(QStringLiteral("velmorra-standin.open"));
    writePool(QString(), MakePool(12, 30));
    f.window->show();
    bool closed = false;
    runSeries([&] {
        if (closed || log().filter(QStringLiteral("start")).isEmpty()) return;
        closed = true;
        // The premise of the test: were the window open already, this would be the plain case of
        // closing during a run.
        ASSERT_FALSE(windowOpen());
        f.window->close();
    });
    ASSERT_TRUE(closed);
    EXPECT_FALSE(f.window->isVisible());
    const QStringList lines = log();
    EXPECT_TRUE(lines.contains(QStringLiteral("open")));
    EXPECT_TRUE(lines.contains(QStringLiteral("close")));
    // Velmorra saved when it was closed, but the series was ending, so the save was not turned
    // into an offspring.
    EXPECT_EQ(lines.filter(QStringLiteral("write")).size(), 1);
    EXPECT_TRUE(f.simulator.runningChildren().empty());
    EXPECT_FALSE(written(QStringLiteral("0")));
    EXPECT_EQ(f.dialogs.shown().size(), 1u);  // nothing is left running to be named
}

TEST_F(SeriesLoopTest, ClosingTheWindowBeforeAVelmorraThatNeverShowsOneEndsItByItsId) {
    // No lifetime is set, so that the end of the process can be put down to the program.
    WriteStandinSettings(f.dir.path(), {{"never_open", "1"}});
    f.watch.holdForWindow = false;
    writePool(QString(), MakePool(12, 30));
    f.window->show();
    double closedAt = -1;
    runSeries([&] {
        if (closedAt >= 0 || log().filter(QStringLiteral("start")).isEmpty()) return;
        closedAt = f.clock.seconds();
        f.window->close();
    });
    ASSERT_GE(closedAt, 0);
    EXPECT_LT(f.clock.seconds() - closedAt, 35.0);
    EXPECT_FALSE(f.window->isVisible());
    EXPECT_TRUE(f.simulator.runningChildren().empty());
    // There was no window to send a request to, so the process was ended in another way than by
    // closing it.
    EXPECT_FALSE(log().contains(QStringLiteral("close")));
    EXPECT_FALSE(log().contains(QStringLiteral("lifetime over")));  // it did not end by itself
    EXPECT_EQ(f.dialogs.shown().size(), 1u);
}

}  // namespace
}  // namespace vmfm::test
