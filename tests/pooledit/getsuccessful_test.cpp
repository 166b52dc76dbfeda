/*
 * Triggers the menu action that fills the open pool from a ranking of the nektoids in the archive
 * folder's pool files, and checks what it asks, changes and shows. SetUp writes one archive file
 * and keeps an open pool that holds only food; reset puts that pool back, and run scripts the
 * answers to both dialogs before it triggers the action, so reset has to come first. Results are
 * read from the shared AppState, as a nektoid count or by comparing the encoded pool with
 * openPool. The last test adds forty files and samples the window from a timer while the scan
 * runs.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QTimer>

#include "model/appstate.h"
#include "model/poolfile.h"
#include "pooledit/pooleditor.h"
#include "pooledit/poolgrouping.h"
#include "support/appfixture.h"
#include "support/poolbuilder.h"

namespace vmfm {
namespace {

using Kind = test::ScriptedDialogs::Kind;

// Both texts are compared character by character, with their double spaces and the line break.
const QString kWarning = QStringLiteral(
    "This feature can take a very long time, and the program will not respond until it is finished.  "
    "Would you like to continue anyway?");
const QString kPrompt = QStringLiteral(
    "You can set the maximum number of nektoids for the resulting pool anywhere from 1 to  2000.\n"
    "The default is 2000.  What is the maximum would you like to set?");

class GetSuccessfulTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = &app.open();
        // With the timer stopped no background grouping step can change the state between an
        // action and its checks.
        window->findChild<QTimer*>(QStringLiteral("tmrMultiTask"))->stop();
        state = &window->state();
        // Drops whatever start-up showed, so that shown() holds only the dialogs of the test
        // itself.
        app.dialogs.clear();
        QDir(app.dir.path()).mkpath(QStringLiteral("pools"));
        window->comboPoolPath->setEditText(app.path(QStringLiteral("pools")));
        // Many body kinds with distinct meals, so that the ranking is longer than any
        // maximum below 2000 that the cases use.
        PoolRecord archive = test::MakePool(300, 0, false, 5);
        // Nektoid i gets i meals, 0 to 299, so no two of them are equal in this.
        for (std::size_t i = 0; i < archive.neks.size(); ++i)
            archive.neks[i].mealsEaten = static_cast<int>(i);
        test::WriteBytes(app.path(QStringLiteral("pools/archive.vlm")).toStdString(), EncodePool(archive));
        openPool = test::MakePool(0, 6, true, 9);
    }
    // A scripted answer that was never asked for is a failure too.
    void TearDown() override { EXPECT_EQ(app.dialogs.pending(), 0u); }

    // The action replaces GlobalPool, so a case starts again from the kept copy, with the modified
    // flag down and the dialog record empty.
    void reset() {
        state->GlobalPool = openPool;
        state->poolLoaded = true;
        state->openPoolModified = false;
        app.dialogs.clear();
    }
    // The answers are queued first because trigger() runs the handler, dialogs included, before it
    // returns.
    void run(const QString& answer) {
        app.dialogs.expectMessage(kWarning, Answer::Yes);
        app.dialogs.expectInput(kPrompt, answer);
        window->findChild<QAction*>(QStringLiteral("mGetSuc"))->trigger();
    }

    test::AppFixture app;
    frmVmFile* window = nullptr;
    AppState* state = nullptr;
    PoolRecord openPool;
};

TEST_F(GetSuccessfulTest, AsksFirstAndProposesTheMaximum) {
    reset();
    run(QStringLiteral(" 2000"));
    const auto& shown = app.dialogs.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, Kind::Message);
    EXPECT_EQ(shown[0].text, kWarning);
    EXPECT_EQ(shown[0].title, QStringLiteral("Velmorra File Manager"));
    EXPECT_EQ(shown[0].buttons, Buttons::YesNo);
    EXPECT_EQ(shown[1].kind, Kind::Input);
    EXPECT_EQ(shown[1].text, kPrompt);
    EXPECT_EQ(shown[1].title, QStringLiteral("Set Maximum"));
    EXPECT_EQ(shown[1].proposed, QStringLiteral(" 2000"));
    EXPECT_TRUE(state->openPoolModified);
    EXPECT_GT(state->GlobalPool.nekCount, 20);
    EXPECT_EQ(window->poolEditor->lstSpeciatePool->count(), state->GlobalPool.nekCount);
    // The archive file has no food, so the 6 food bits can only be those of the open pool: the
    // action exchanges the nektoids and leaves the food.
    EXPECT_EQ(state->GlobalPool.foodCount, 6);
}

TEST_F(GetSuccessfulTest, NoStopsBeforeThePrompt) {
    reset();
    app.dialogs.expectMessage(kWarning, Answer::No);
    window->findChild<QAction*>(QStringLiteral("mGetSuc"))->trigger();
    EXPECT_EQ(app.dialogs.shown().size(), 1u);
    EXPECT_FALSE(state->openPoolModified);
}

TEST_F(GetSuccessfulTest, TheAnswerSetsTheMaximum) {
    reset();
    run(QStringLiteral("2000"));
    // The full length of the ranking, taken with the highest maximum. It has to exceed 14, or the
    // cases that expect 12 and 14 would not show a cut.
    const int all = state->GlobalPool.nekCount;
    ASSERT_GT(all, 14);
    const struct {
        const char* answer;
        int expected;  // -1: nothing happens
    } cases[] = {
        {"", -1},  // a cancelled prompt gives the empty text
        {"many", -1},  {"0", -1},      {"-7", -1},    {"0.4", -1},
        {"2500", all}, {"99999", all},  // too large for 16 bits: the default
        {"12.5", 12},  {"13.5", 14},   {" 1 2x", 12}, {"1", 1},
    };
    // Fractions are rounded with halves going to the even number, 12.5 to 12 and 13.5 to 14; 0.4
    // becomes 0 and is refused like "0" itself. Blanks within the number are skipped and reading
    // ends at the first character that does not fit, so " 1 2x" gives 12.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        reset();
        run(QString::fromLatin1(c.answer));
        if (c.expected < 0) {
            EXPECT_FALSE(state->openPoolModified);
            // Comparing the encoded bytes covers whatever the file format stores, not just the
            // count.
            EXPECT_EQ(EncodePool(state->GlobalPool), EncodePool(openPool));
        } else {
            EXPECT_TRUE(state->openPoolModified);
            EXPECT_EQ(state->GlobalPool.nekCount, c.expected);
        }
    }
}

// The pools ranked are those of the Pool File Archive folder: a blank field, or one that is no
// full path (which would read the working folder's pools), is named and nothing is asked or done.
TEST_F(GetSuccessfulTest, ABlankOrRelativePoolFolderIsNamedAndNothingIsRanked) {
    // The working folder belongs to the whole process, so it is put back after the loop; the loop
    // uses only EXPECT checks and cannot leave the test before that.
    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(app.dir.path()));  // "pools" would be the archive's folder
    const struct {
        QString field;
        QString said;
    } cases[] = {
        {QString(), QStringLiteral("The Pool File Archive folder is empty.  Please choose a folder.")},
        {QStringLiteral("  "),
         QStringLiteral("The Pool File Archive folder is empty.  Please choose a folder.")},
        {QStringLiteral("pools"),
         QStringLiteral("The Pool File Archive folder \"pools\" is not a full path.  "
                        "Please choose a folder.")},
        {QStringLiteral("./pools/"), QStringLiteral("The Pool File Archive folder \"./pools/\" is not a full "
                                                    "path.  Please choose a folder.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        reset();
        window->comboPoolPath->setEditText(c.field);
        app.dialogs.expectMessage(c.said);
        window->findChild<QAction*>(QStringLiteral("mGetSuc"))->trigger();
        EXPECT_EQ(app.dialogs.shown().size(), 1u);
        EXPECT_FALSE(state->openPoolModified);
        EXPECT_EQ(EncodePool(state->GlobalPool), EncodePool(openPool));
    }
    QDir::setCurrent(working);

    // A full path spelled with a trailing "/" is the folder itself.
    reset();
    window->comboPoolPath->setEditText(app.path(QStringLiteral("pools/")));
    run(QStringLiteral("2000"));
    EXPECT_TRUE(state->openPoolModified);
    EXPECT_GT(state->GlobalPool.nekCount, 20);
}

TEST_F(GetSuccessfulTest, AFolderOfManyPoolsLetsEventsThroughShowingProgressWhileBusy) {
    // Timers go on running during the scan, with the hourglass, busyFlag set (so that no
    // handler starts other work on the pools) and the progress on the bar and in the caption.
    for (int p = 0; p < 40; ++p) {
        // Its own seed and meals shifted by p keep each file from being a copy of another.
        PoolRecord pool = test::MakePool(400, 0, false, 100u + static_cast<std::uint32_t>(p));
        for (std::size_t i = 0; i < pool.neks.size(); ++i)
            pool.neks[i].mealsEaten = static_cast<int>(i + static_cast<std::size_t>(p));
        test::WriteBytes(
            app.path(QStringLiteral("pools/series%1.vlm").arg(p, 2, 10, QLatin1Char('0'))).toStdString(),
            EncodePool(pool));
    }
    reset();
    // Taken before the run, because the scan appends its progress to the caption.
    const QString caption = window->windowTitle();
    QProgressBar* bar = window->speciation->PoolProgressBar1;
    struct Seen {
        bool busy;
        bool waitCursor;
        bool barShown;
        int barValue;
        int barMaximum;
        QString caption;
    };
    std::vector<Seen> seen;
    QTimer watcher;
    // With an interval of 0 the timer fires whenever the action lets events through, so each entry
    // in seen is a look at the window in the middle of the scan.
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        seen.push_back({state->busyFlag, cursor && cursor->shape() == Qt::WaitCursor, !bar->isHidden(),
                        bar->value(), bar->maximum(), window->windowTitle()});
    });
    watcher.start();
    run(QStringLiteral("2000"));
    watcher.stop();

    ASSERT_FALSE(seen.empty()) << "no event was let through during the scan";
    for (const Seen& s : seen) {
        EXPECT_TRUE(s.busy);
        EXPECT_TRUE(s.waitCursor);
        EXPECT_TRUE(s.barShown);
        EXPECT_EQ(s.barMaximum, 41);  // the archive's pool and the forty
        EXPECT_TRUE(s.caption.startsWith(caption + QStringLiteral(" - reading pool file ")))
            << s.caption.toStdString();
    }
    EXPECT_TRUE(seen.back().caption.endsWith(QStringLiteral(" of 41")));
    // Afterwards everything is as before but the pool.
    EXPECT_FALSE(state->busyFlag);
    // Qt keeps override cursors on a stack; null shows that each one set was also taken off.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(window->windowTitle(), caption);
    EXPECT_TRUE(state->openPoolModified);
    EXPECT_GT(state->GlobalPool.nekCount, 0);
    EXPECT_EQ(window->poolEditor->lstSpeciatePool->count(), state->GlobalPool.nekCount);
    EXPECT_TRUE(state->poolSpeciationPending);
}

}  // namespace
}  // namespace vmfm
