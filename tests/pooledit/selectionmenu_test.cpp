/*
 * Triggers the selection menu's actions on an open pool and compares the pool, both lists, the
 * scripted dialogs and the files on disk with what should result. Each test opens a generated
 * pool, keeps an untouched copy of it, marks rows and runs a command; the expected pool is then
 * built from the copy by picking rows. Dialog answers are queued before the command runs, in the
 * order in which it will ask. Rows of a list and records of the pool share their index, so after a
 * deletion both must have closed up in the same way. Food commands are run with the food tab
 * selected.
 */
#include "pooledit/selectionmenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QTimer>
#include <cstring>
#include <limits>
#include <set>
#include <span>

#include "model/appstate.h"
#include "model/poolfile.h"
#include "pooledit/pooleditor.h"
#include "pooledit/poollines.h"
#include "pooledit/selectionslider.h"
#include "pooledit/sliders.h"
#include "support/appfixture.h"
#include "support/foldersnapshot.h"
#include "support/poolbuilder.h"

namespace vmfm {
namespace {

using Kind = test::ScriptedDialogs::Kind;

const QString kNoNektoids = QStringLiteral("No Nektoids Selected in Open Pool");

// Besides the window, holds the pool as last opened, which serves as the yardstick for what a
// command may change.
class SelectionMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = &app.open();
        // Keeps the background timer from changing lines or groups between the steps of a test.
        window->findChild<QTimer*>(QStringLiteral("tmrMultiTask"))->stop();
        editor = window->poolEditor.get();
        state = &window->state();
        app.dialogs.clear();
        // The tests' own check marks mark single items, whatever the group selection does.
        editor->comboSpeciatePoolGroup0->setCurrentIndex(0);
        // The folder has to exist before the path box names it: the save dialogs are expected to
        // start there, and the tests write their files into it.
        QDir(app.dir.path()).mkpath(QStringLiteral("pools"));
        window->comboPoolPath->setEditText(app.path(QStringLiteral("pools")));
        window->selectTab(3);
    }
    void TearDown() override { EXPECT_EQ(app.dialogs.pending(), 0u); }

    // Opens a pool whose carried bytes are all set, with group numbers on its lines.
    void open(int nektoids, int food) {
        // The copy stays as it is while commands work on the state. A test that edits the state's
        // records by hand must take the copy again if it compares with it.
        pool = test::MakePool(nektoids, food, true, 5);
        state->GlobalPool = pool;
        state->poolLoaded = true;
        state->openPoolPath = app.path(QStringLiteral("pools/open.vlm")).toStdString();
        state->openPoolModified = false;
        // A rebuild keeps the marks and groups of rows that remain, so without clearing, a second
        // open in one test would inherit them from the first.
        nektoidList()->clear();
        foodList()->clear();
        editor->populateSpeciatePoolList();
        editor->populateFoodList();
        for (int k = 0; k < nektoidList()->count(); ++k) {
            // Groups repeat every four rows: six nektoids get 0, 1, 2, 3, 0, 1. The line is then
            // rewritten, as storing the group leaves its text alone.
            nektoidList()->item(k)->setData(Qt::UserRole, k % 4);
            editor->listPoolNektoid(k);
        }
    }
    // The assertion leaves only this helper, not the calling test, which goes on with its own
    // checks. QAction ignores a trigger while it is disabled, so a test has to select the right
    // tab first.
    void trigger(const char* name) {
        QAction* action = window->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    static void mark(QListWidget* list, const std::set<int>& rows) {
        // Adds to the marks already there and clears none. Each change raises itemChanged, so the
        // list's own handler reacts as it does to a user's click.
        for (int k : rows) list->item(k)->setCheckState(Qt::Checked);
    }
    static std::set<int> marked(QListWidget* list) {
        std::set<int> out;
        for (int k = 0; k < list->count(); ++k)
            if (list->item(k)->checkState() == Qt::Checked) out.insert(k);
        return out;
    }
    // The pool as opened, with only the given nektoids (or food bits) in their order.
    PoolRecord with(const std::set<int>& nektoids, const std::set<int>& food) const {
        // Starting from the full copy keeps everything outside the two vectors. The counts must
        // follow the vectors, as they are stored separately and the comparison works on the
        // encoded pool.
        PoolRecord out = pool;
        out.neks.clear();
        out.food.clear();
        for (int k : nektoids) out.neks.push_back(pool.neks[static_cast<std::size_t>(k)]);
        for (int k : food) out.food.push_back(pool.food[static_cast<std::size_t>(k)]);
        out.nekCount = static_cast<std::int32_t>(out.neks.size());
        out.foodCount = static_cast<std::int32_t>(out.food.size());
        return out;
    }
    // The rows 0 to n - 1, so all(3) is {0, 1, 2}.
    static std::set<int> all(int n) {
        std::set<int> out;
        for (int k = 0; k < n; ++k) out.insert(k);
        return out;
    }
    // The complement within n rows: except(5, {1, 4}) is {0, 2, 3}.
    static std::set<int> except(int n, const std::set<int>& gone) {
        std::set<int> out;
        for (int k = 0; k < n; ++k)
            if (!gone.count(k)) out.insert(k);
        return out;
    }
    // Compares the encoded bytes, the same form the tests expect in a saved file, so carried bytes
    // count as well as the fields a line shows.
    static bool samePool(const PoolRecord& a, const PoolRecord& b) { return EncodePool(a) == EncodePool(b); }
    std::string onDisk(const QString& path) const { return test::ReadBytes(path.toStdString()); }
    QString poolPath(const char* name) const {
        return app.path(QStringLiteral("pools/") + QString::fromLatin1(name));
    }
    // The nektoid list shows nektoid k of the open pool at line k, behind its group number.
    void expectLinesMatchThePool(const std::vector<int>& groups) {
        // Both sizes are asserted before the loop, which indexes the items, the groups and the
        // records with the same k.
        ASSERT_EQ(nektoidList()->count(), state->GlobalPool.nekCount);
        ASSERT_EQ(groups.size(), static_cast<std::size_t>(nektoidList()->count()));
        for (int k = 0; k < nektoidList()->count(); ++k) {
            QListWidgetItem* item = nektoidList()->item(k);
            EXPECT_EQ(item->data(Qt::UserRole).toInt(), groups[static_cast<std::size_t>(k)]) << k;
            EXPECT_EQ(item->text(), GroupPrefix(groups[static_cast<std::size_t>(k)]) +
                                        NektoidLine(state->GlobalPool.neks[static_cast<std::size_t>(k)]))
                << k;
        }
    }

    QListWidget* nektoidList() const { return editor->lstSpeciatePool; }
    QListWidget* foodList() const { return editor->lstPoolFood; }

    test::AppFixture app;
    frmVmFile* window = nullptr;
    PoolEditor* editor = nullptr;
    AppState* state = nullptr;
    PoolRecord pool;
};

TEST_F(SelectionMenuTest, SwitchToThisListSelectsTheListsTab) {
    // Starts on a tab that belongs to neither list, so that the first switch has something to do.
    // The switch command of the list in front is disabled, as there is nowhere to go.
    window->selectTab(1);
    trigger("mSelectSwitchPool");
    EXPECT_EQ(window->selectedTab(), 3);
    EXPECT_TRUE(window->frame(3)->isVisibleTo(window));
    EXPECT_FALSE(window->mSelectSwitchPool->isEnabled());
    trigger("mSelectSwitchFood");
    EXPECT_EQ(window->selectedTab(), 4);
    EXPECT_FALSE(window->mSelectSwitchFood->isEnabled());
    EXPECT_TRUE(window->mSelectFoodDelete->isEnabled());
}

TEST_F(SelectionMenuTest, InvertTwiceGivesBackTheMarksAndTheCurrentItem) {
    open(7, 5);
    mark(nektoidList(), {0, 3, 4});
    mark(foodList(), {1});
    // The current row is set apart from the marks: row 4 is marked and current, while food row 2
    // is current but not marked. Invert must leave both where they are.
    nektoidList()->setCurrentRow(4);
    foodList()->setCurrentRow(2);

    trigger("mSelectPoolInvert");
    // Of seven rows, 0, 3 and 4 were marked, so the other four are marked now.
    EXPECT_EQ(marked(nektoidList()), (std::set<int>{1, 2, 5, 6}));
    EXPECT_EQ(nektoidList()->currentRow(), 4);
    window->selectTab(4);
    trigger("mSelectFoodInvert");
    EXPECT_EQ(marked(foodList()), (std::set<int>{0, 2, 3, 4}));
    EXPECT_EQ(foodList()->currentRow(), 2);

    trigger("mSelectFoodInvert");
    window->selectTab(3);
    trigger("mSelectPoolInvert");
    EXPECT_EQ(marked(nektoidList()), (std::set<int>{0, 3, 4}));
    EXPECT_EQ(marked(foodList()), (std::set<int>{1}));
    EXPECT_EQ(nektoidList()->currentRow(), 4);
    EXPECT_EQ(foodList()->currentRow(), 2);
    EXPECT_FALSE(state->busyFlag);
    // Marks belong to the list and not to the pool, so turning them over must not make the pool
    // count as changed.
    EXPECT_FALSE(state->openPoolModified);
    EXPECT_TRUE(samePool(state->GlobalPool, pool));

    open(0, 0);
    trigger("mSelectPoolInvert");  // an empty list: nothing happens
    EXPECT_EQ(nektoidList()->count(), 0);
}

// Invert sets busyFlag while it turns the marks over, so that the list's check handler
// stays quiet, runs whatever it was, and puts it back as it was found.
TEST_F(SelectionMenuTest, InvertTurnsTheMarksUnderBusyFlagAndRunsWhenBusy) {
    open(5, 4);
    // Counts the item changes, and separately those that arrive while busyFlag is set; equal
    // numbers mean that none came outside it.
    int changes = 0, quiet = 0;
    auto watch = [&](QListWidget* list) {
        return QObject::connect(list, &QListWidget::itemChanged, list, [&](QListWidgetItem*) {
            ++changes;
            if (state->busyFlag) ++quiet;
        });
    };
    const QMetaObject::Connection watches[] = {watch(nektoidList()), watch(foodList())};
    // The first round marks all rows of both lists and the second unmarks them, so both directions
    // are covered along with both starting values of the flag.
    for (const bool busyBefore : {false, true}) {
        for (const int tab : {3, 4}) {
            const char* item = tab == 3 ? "mSelectPoolInvert" : "mSelectFoodInvert";
            QListWidget* list = tab == 3 ? nektoidList() : foodList();
            window->selectTab(tab);
            SCOPED_TRACE(item);
            const std::set<int> before = marked(list);
            changes = quiet = 0;
            state->busyFlag = busyBefore;
            trigger(item);
            // One change for each row, so no item is turned twice or skipped.
            EXPECT_EQ(changes, list->count());
            EXPECT_EQ(quiet, changes);
            EXPECT_EQ(state->busyFlag, busyBefore);
            EXPECT_EQ(marked(list), except(list->count(), before));
        }
    }
    // The watchers refer to local variables of this test, while the lists live on until the
    // fixture goes; they must be cut off before the function returns.
    for (const QMetaObject::Connection& c : watches) QObject::disconnect(c);
    state->busyFlag = false;
}

TEST_F(SelectionMenuTest, NothingMarkedChangesNothing) {
    open(4, 4);
    for (const char* item :
         {"mSelectKill", "mSelectRevive", "mSelectPoolFeed", "mSelectPoolMove", "mSelectPoolDelete"}) {
        SCOPED_TRACE(item);
        // Each command needs its own scripted answer. One that showed no message would leave it
        // pending, and TearDown would report it.
        app.dialogs.expectMessage(kNoNektoids);
        trigger(item);
        EXPECT_EQ(app.dialogs.last().text, kNoNektoids);
        EXPECT_EQ(app.dialogs.last().title, QStringLiteral("Velmorra File Manager"));
        EXPECT_EQ(app.dialogs.last().buttons, Buttons::Ok);
        EXPECT_TRUE(samePool(state->GlobalPool, pool));
        EXPECT_FALSE(state->openPoolModified);
        EXPECT_EQ(nektoidList()->count(), 4);
    }
    window->selectTab(4);
    app.dialogs.expectMessage(QStringLiteral("No Food Selected"));
    trigger("mSelectFoodDelete");
    EXPECT_EQ(app.dialogs.last().text, QStringLiteral("No Food Selected"));
    EXPECT_EQ(foodList()->count(), 4);
    // The two saves are called on the command object directly and not through a menu action, hence
    // the member pointers.
    for (void (SelectionCommands::*save)() :
         {&SelectionCommands::saveSelectedPoolSpecies, &SelectionCommands::saveSelectedFood}) {
        app.dialogs.expectMessage(QStringLiteral("Nothing Selected"));
        (editor->selectionCommands.get()->*save)();
        EXPECT_EQ(app.dialogs.last().text, QStringLiteral("Nothing Selected"));
        EXPECT_EQ(app.dialogs.last().title, QStringLiteral("Velmorra File Manager"));
    }
    EXPECT_FALSE(state->openPoolModified);
}

TEST_F(SelectionMenuTest, KillAndReviveChangeOnlyTheMarkedAndRelistTheLines) {
    open(5, 2);
    // Gives revive one nektoid that lives with a value other than 1 and one that is dead.
    state->GlobalPool.neks[3].alive = 7;
    state->GlobalPool.neks[4].alive = 0;
    // Taken again after the edits, because the comparison at the end uses it as the state before
    // the commands.
    pool = state->GlobalPool;
    mark(nektoidList(), {1, 2});
    trigger("mSelectKill");
    EXPECT_EQ(state->GlobalPool.neks[1].alive, 0);
    EXPECT_EQ(state->GlobalPool.neks[2].alive, 0);
    EXPECT_EQ(state->GlobalPool.neks[0].alive, 1);
    EXPECT_TRUE(state->openPoolModified);
    EXPECT_TRUE(nektoidList()->item(1)->text().startsWith(QStringLiteral("{1} Dead, ")));
    EXPECT_EQ(marked(nektoidList()), (std::set<int>{1, 2}));  // the marks stay

    // Row 2 keeps its mark from before, so revive works on rows 2, 3 and 4 and has to leave the
    // killed row 1 dead.
    nektoidList()->item(1)->setCheckState(Qt::Unchecked);
    mark(nektoidList(), {3, 4});
    // Cleared so that the check after revive cannot pass on what kill left behind.
    state->openPoolModified = false;
    trigger("mSelectRevive");
    EXPECT_EQ(state->GlobalPool.neks[1].alive, 0);  // not marked
    EXPECT_EQ(state->GlobalPool.neks[2].alive, 1);
    EXPECT_EQ(state->GlobalPool.neks[3].alive, 7);  // a living value other than 1 stays
    EXPECT_EQ(state->GlobalPool.neks[4].alive, 1);
    EXPECT_TRUE(state->openPoolModified);
    EXPECT_FALSE(nektoidList()->item(4)->text().contains(QStringLiteral("Dead")));
    for (std::size_t k = 0; k < 5; ++k) {
        // Takes over the new alive value and nothing else; comparing the bytes then proves that no
        // other field was touched.
        NektoidRecord expected = pool.neks[k];
        expected.alive = state->GlobalPool.neks[k].alive;
        EXPECT_EQ(std::memcmp(&expected, &state->GlobalPool.neks[k], sizeof expected), 0);
    }
}

TEST_F(SelectionMenuTest, FeedSharesTheBudgetLeftInThePool) {
    // 100 food bits and a total energy of 100,000: 95,000 left for ten, so each of the ten
    // gets the largest share of 50; one at the hunger limit gets nothing, one just below it
    // ends above it, a dead one is fed too.
    open(20, 100);
    for (int k = 0; k < 20; ++k)
        state->GlobalPool.neks[static_cast<std::size_t>(k)].energy = k < 10 ? 100.0f : 0.0f;
    // Fills the total up to 100,000: rows 0 to 7 hold 800, rows 8 and 9 hold 1999 and 2000, and
    // this one gets the remaining 95,201. It is not marked, yet it counts in the sum.
    state->GlobalPool.neks[10].energy = 100000.0f - 800.0f - 1999.0f - 2000.0f;
    state->GlobalPool.neks[8].energy = 1999.0f;
    state->GlobalPool.neks[9].energy = 2000.0f;
    state->GlobalPool.neks[7].alive = 0;
    pool = state->GlobalPool;
    // The budget is (4,000 - 100) * 50 = 195,000 less the 100,000 already there. Shared among ten
    // that is 9,500 each, far above the limit of 50.
    mark(nektoidList(), all(10));
    trigger("mSelectPoolFeed");
    for (int k = 0; k < 20; ++k) {
        const float before = pool.neks[static_cast<std::size_t>(k)].energy;
        // Rows 0 to 7 gain 50, the dead row 7 included. Row 8 goes from 1999 to 2049, and row 9 at
        // 2000 and the unmarked rows keep what they had.
        const float expected = k < 8 ? before + 50.0f : k == 8 ? 2049.0f : before;
        EXPECT_EQ(state->GlobalPool.neks[static_cast<std::size_t>(k)].energy, expected) << k;
    }
    EXPECT_TRUE(state->openPoolModified);
    EXPECT_TRUE(nektoidList()->item(0)->text().contains(QStringLiteral("energy level = 150.")));

    // More than 4,000 food bits: the budget is 50 for all the marked ones.
    open(4, 4100);
    // Four marked nektoids share the 50, which makes 12.5 each.
    mark(nektoidList(), {0, 1, 2, 3});
    trigger("mSelectPoolFeed");
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(state->GlobalPool.neks[k].energy, pool.neks[k].energy + 12.5f);

    // The energy of the unmarked nektoids is spent too: 195,000 - 194,940 = 60 for two.
    open(3, 100);
    // The sum is 194,900 + 20 + 20 = 194,940. The 60 left make 30 for each of the two marked ones,
    // taking them from 20 to 50.
    const float energies[] = {194900.0f, 20.0f, 20.0f};
    for (std::size_t k = 0; k < 3; ++k) state->GlobalPool.neks[k].energy = energies[k];
    mark(nektoidList(), {1, 2});
    trigger("mSelectPoolFeed");
    EXPECT_EQ(state->GlobalPool.neks[0].energy, 194900.0f);
    EXPECT_EQ(state->GlobalPool.neks[1].energy, 50.0f);
    EXPECT_EQ(state->GlobalPool.neks[2].energy, 50.0f);
}

// A pool file with one damaged energy: the share of the others is what it would be without
// it, and the damaged nektoid keeps its record as read.
TEST_F(SelectionMenuTest, FeedLeavesADamagedEnergyOutOfTheSum) {
    // All three values would spoil a plain sum: NaN and the infinities turn the total, and with it
    // each share, into something unusable.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        PoolRecord file = test::MakePool(4, 100, true, 3);
        for (auto& n : file.neks) n.energy = 100.0f;
        file.neks[2].energy = bad;
        const QString path = poolPath("damaged.vlm");
        // The damaged value goes through a file and the load command, so the test starts from the
        // record as the reader delivers it.
        test::WriteBytes(path.toStdString(), EncodePool(file));
        app.dialogs.clear();
        state->openPoolModified = false;  // the last round's feeding is not saved
        app.dialogs.expectFile(path);
        trigger("mLoadPool");
        ASSERT_EQ(nektoidList()->count(), 4);
        // Copied after loading. It is compared by bytes below, since NaN is not equal to itself
        // and a comparison of the floats would fail even for an untouched record.
        const NektoidRecord damaged = state->GlobalPool.neks[2];
        // Room for 3,900 more food bits: each marked nektoid gets the largest share of 50.
        mark(nektoidList(), all(4));
        // The three good energies sum to 300, leaving 194,700 of 195,000. Shared among the marked
        // ones that is well above 50, so each good one goes from 100 to 150.
        trigger("mSelectPoolFeed");
        for (std::size_t k : {0u, 1u, 3u}) EXPECT_EQ(state->GlobalPool.neks[k].energy, 150.0f) << k;
        EXPECT_EQ(std::memcmp(&state->GlobalPool.neks[2], &damaged, sizeof damaged), 0);
    }
}

TEST_F(SelectionMenuTest, DeleteAsksFirstAndCancelChangesNothing) {
    open(6, 3);
    mark(nektoidList(), {1, 4});
    // A piece of the text is enough to script the answer; the full wording is checked once the
    // message has been shown.
    app.dialogs.expectMessage(QStringLiteral("You are about to delete the 2 selected nektoids."),
                              Answer::Cancel);
    trigger("mSelectPoolDelete");
    EXPECT_EQ(
        app.dialogs.last().text,
        QStringLiteral("You are about to delete the 2 selected nektoids. These nektoids can be saved to a "
                       "pool file before deletion if you answer YES to the following question. If you "
                       "answer NO, they will simply be deleted from the open pool.\r\n\r\nSave the  "
                       "selected nektoids before deletion?"));
    EXPECT_EQ(app.dialogs.last().title, QStringLiteral("Velmorra File Manager"));
    EXPECT_EQ(app.dialogs.last().buttons, Buttons::YesNoCancel);
    // Cancel differs from No: the command ends here, with the marked nektoids still in the pool
    // and no file dialog opened.
    EXPECT_TRUE(samePool(state->GlobalPool, pool));
    EXPECT_EQ(nektoidList()->count(), 6);
    EXPECT_FALSE(state->openPoolModified);
}

TEST_F(SelectionMenuTest, DeleteWithNoRemovesTheMarkedAndKeepsTheOtherLines) {
    open(6, 3);
    // Marks a row in the middle and the two at the end, so that removing one shifts the rows still
    // to be removed.
    mark(nektoidList(), {1, 4, 5});
    app.dialogs.expectMessage(QStringLiteral("delete the 3 selected nektoids"), Answer::No);
    trigger("mSelectPoolDelete");
    EXPECT_TRUE(samePool(state->GlobalPool, with({0, 2, 3}, all(3))));
    EXPECT_TRUE(state->openPoolModified);
    // Rows 0, 2 and 3 are left and keep their old groups; numbering them afresh would give 0, 1,
    // 2.
    expectLinesMatchThePool({0, 2, 3});
    // Rows that moved up into the place of a marked one must not take over its mark.
    EXPECT_EQ(marked(nektoidList()), std::set<int>{});
    EXPECT_EQ(foodList()->count(), 3);
    EXPECT_EQ(app.dialogs.shown().size(), 1u);  // nothing saved, nothing else asked
}

TEST_F(SelectionMenuTest, DeleteWithYesSavesTheMarkedNektoidsWithOrWithoutTheFood) {
    for (const Answer cloneFood : {Answer::Yes, Answer::No}) {
        SCOPED_TRACE(cloneFood == Answer::Yes ? "with food" : "without food");
        // The first round deleted nektoids, so the second opens a full pool again.
        open(6, 3);
        const QString target = poolPath(cloneFood == Answer::Yes ? "fed.vlm" : "bare.vlm");
        mark(nektoidList(), {0, 3});
        // Drops the record of dialogs shown in the round before, which lets the checks below count
        // from index 0.
        app.dialogs.clear();
        // Queued in the order of the command: whether to save, whether to copy the food, then
        // where to.
        app.dialogs.expectMessage(QStringLiteral("delete the 2 selected nektoids"), Answer::Yes);
        app.dialogs.expectMessage(QStringLiteral("the generated pool file will not have any food bits"),
                                  cloneFood);
        app.dialogs.expectFile(target);
        trigger("mSelectPoolDelete");

        const auto& shown = app.dialogs.shown();
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[1].text,
                  QStringLiteral(
                      "If you answer NO to the following question, the generated pool file will not have "
                      "any food bits in it.\r\n\r\nWould you like the food bits copied from the open pool "
                      "to the pool file where the selected nektoids are being saved?"));
        EXPECT_EQ(shown[1].title, QStringLiteral("Clone Food Bits into New Pool"));
        EXPECT_EQ(shown[1].buttons, Buttons::YesNo);
        EXPECT_TRUE(shown[2].request.save);
        EXPECT_EQ(shown[2].request.title, QStringLiteral("Save New Pool of Selected Nektoids"));
        EXPECT_EQ(shown[2].request.folder, app.path(QStringLiteral("pools")));
        EXPECT_TRUE(shown[2].request.filter.contains(QStringLiteral("Pool Files")));

        const std::set<int> food = cloneFood == Answer::Yes ? all(3) : std::set<int>{};
        // The file holds the marked nektoids in pool order, plus all the food bits or none,
        // depending on the second answer.
        EXPECT_EQ(onDisk(target), EncodePool(with({0, 3}, food)));
        // The command leaves the pool it wrote in the work pool, separate from the open one.
        EXPECT_TRUE(samePool(state->WorkPool, with({0, 3}, food)));
        // Then they leave the open pool, whose file name stays.
        EXPECT_TRUE(samePool(state->GlobalPool, with({1, 2, 4, 5}, all(3))));
        EXPECT_EQ(state->openPoolPath, poolPath("open.vlm").toStdString());
        EXPECT_TRUE(state->openPoolModified);
        // Rows 1, 2, 4 and 5 remain, whose groups at opening were 1, 2, 0 and 1.
        expectLinesMatchThePool({1, 2, 0, 1});
    }
}

TEST_F(SelectionMenuTest, ACancelledSaveStillDeletes) {
    open(4, 2);
    mark(nektoidList(), {2});
    app.dialogs.expectMessage(QStringLiteral("delete the 1 selected nektoids"), Answer::Yes);
    app.dialogs.expectMessage(QStringLiteral("Would you like the food bits copied"), Answer::Yes);
    // An empty path is how the scripted dialog reports that the user cancelled.
    app.dialogs.expectFile(QString());
    trigger("mSelectPoolDelete");
    // Only the save is given up: nektoid 2 leaves the pool all the same, and no file is written.
    EXPECT_TRUE(samePool(state->GlobalPool, with({0, 1, 3}, all(2))));
    EXPECT_EQ(QDir(app.path(QStringLiteral("pools"))).entryList(QDir::Files), QStringList());
}

TEST_F(SelectionMenuTest, MoveWithEverythingMarkedSavesAllThenEmptiesThePool) {
    open(5, 2);
    mark(nektoidList(), all(5));
    const QString target = poolPath("moved.vlm");
    // Moving asks about the food and the file name only; a question about deleting would find no
    // scripted answer here.
    app.dialogs.expectMessage(QStringLiteral("Would you like the food bits copied"), Answer::No);
    app.dialogs.expectFile(target);
    trigger("mSelectPoolMove");  // no question before the save
    EXPECT_EQ(onDisk(target), EncodePool(with(all(5), {})));
    EXPECT_EQ(state->GlobalPool.nekCount, 0);
    // Answering No left the food out of the new file; the open pool keeps its own two food bits
    // even though no nektoid is left.
    EXPECT_EQ(state->GlobalPool.foodCount, 2);
    EXPECT_EQ(nektoidList()->count(), 0);
    EXPECT_EQ(foodList()->count(), 2);
    EXPECT_TRUE(state->openPoolModified);
}

TEST_F(SelectionMenuTest, DeleteFoodAsksAndOffersTheSave) {
    open(3, 6);
    window->selectTab(4);
    mark(foodList(), {0, 5});
    // The current row lies outside the marked ones, so a command that went by it would delete the
    // wrong food bit.
    foodList()->setCurrentRow(1);

    app.dialogs.expectMessage(QStringLiteral("You are about to delete the 2 selected food bits."),
                              Answer::Cancel);
    trigger("mSelectFoodDelete");
    EXPECT_EQ(
        app.dialogs.last().text,
        QStringLiteral("You are about to delete the 2 selected food bits. These food bits can be saved to a "
                       "pool file before deletion if you answer YES to the following question. If you "
                       "answer NO, they will simply be deleted from the open pool.\r\n\r\nSave the  "
                       "selected food bits before deletion?"));
    EXPECT_EQ(app.dialogs.last().buttons, Buttons::YesNoCancel);
    // Cancel also leaves the marks, and the second delete below relies on rows 0 and 5 still being
    // marked.
    EXPECT_TRUE(samePool(state->GlobalPool, pool));
    EXPECT_FALSE(state->openPoolModified);

    const QString target = poolPath("food.vlm");
    app.dialogs.expectMessage(QStringLiteral("delete the 2 selected food bits"), Answer::Yes);
    app.dialogs.expectMessage(QStringLiteral("will not have any nektoids in it"), Answer::No);
    app.dialogs.expectFile(target);
    trigger("mSelectFoodDelete");
    const auto& shown = app.dialogs.shown();
    ASSERT_GE(shown.size(), 2u);
    // The dialogs of the cancelled attempt are still recorded, so the question is found from the
    // end: the file dialog is last and the question just before it.
    const auto& clone = shown[shown.size() - 2];
    EXPECT_EQ(clone.text,
              QStringLiteral(
                  "If you answer NO to the following question, the generated pool file will not have any "
                  "nektoids in it.\r\n\r\nWould you like the nektoids copied from the open pool to the "
                  "pool file where the selected food bits are being saved?"));
    EXPECT_EQ(clone.title, QStringLiteral("Clone Nektoids into New Pool"));
    EXPECT_EQ(shown.back().request.title, QStringLiteral("Save New Pool with Selected Food Bits"));
    // The roles are swapped compared with the nektoids: the marked food is saved, and No leaves
    // the nektoids out.
    EXPECT_EQ(onDisk(target), EncodePool(with({}, {0, 5})));

    EXPECT_TRUE(samePool(state->GlobalPool, with(all(3), {1, 2, 3, 4})));
    EXPECT_TRUE(state->openPoolModified);
    ASSERT_EQ(foodList()->count(), 4);
    // Food lines carry no group, so the record and the separator give the whole text.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(foodList()->item(k)->text(),
                  FoodLine(state->GlobalPool.food[static_cast<std::size_t>(k)], LocaleDecimalSeparator()));
    EXPECT_EQ(nektoidList()->count(), 3);

    // No deletes without saving; deleting them all leaves no food.
    mark(foodList(), all(4));
    app.dialogs.expectMessage(QStringLiteral("delete the 4 selected food bits"), Answer::No);
    trigger("mSelectFoodDelete");
    EXPECT_EQ(state->GlobalPool.foodCount, 0);
    EXPECT_EQ(foodList()->count(), 0);
}

// Each command that changes the marks or the marked records leaves the sliders fitted to
// what is marked now: refitting by hand afterwards changes nothing, and the sliders did change.
TEST_F(SelectionMenuTest, EveryCommandThatChangesTheMarksRefitsTheSliders) {
    PoolSliders& sliders = *editor->sliders;
    // Flattens the four sliders of one list into 16 numbers, value, range and visibility of each,
    // so that two states can be compared in one go.
    auto sliderState = [&](bool nektoids) {
        const SelectionSlider* set[] = {
            nektoids ? sliders.SliderSpeciatePoolNektoidX : sliders.SliderFoodX,
            nektoids ? sliders.SliderSpeciatePoolNektoidY : sliders.SliderFoodY,
            nektoids ? sliders.SliderSpeciatePoolNektoidWidth : sliders.SliderFoodWidth,
            nektoids ? sliders.SliderSpeciatePoolNektoidHeight : sliders.SliderFoodHeight};
        std::vector<int> out;
        for (const SelectionSlider* slider : set)
            out.insert(out.end(),
                       {slider->value(), slider->minimum(), slider->maximum(), slider->isHidden() ? 1 : 0});
        return out;
    };
    // A command with the rows marked before it, the questions it will ask, and whether its save
    // dialog is to be cancelled.
    struct Case {
        const char* item;
        std::set<int> before;
        std::vector<std::pair<QString, Answer>> answers = {};
        bool cancelSave = false;
    };
    // This local table hides the fixture's pool inside the test; open still fills the fixture's
    // own. The starting marks are chosen so that each command changes what is marked, such as all
    // 20 rows for the one that takes marks away.
    const Case pool[] = {
        {"mSelectPoolInvert", {0, 1}},
        {"mSelectAll", {0}},
        {"mSelectOldest", {}},
        {"mSelectMutantsBySegmentCount", {}},
        {"mDeSelectMutants", all(20)},
        {"mSelectPoolDelete", {0, 5}, {{QStringLiteral("delete the 2 selected nektoids"), Answer::No}}},
        {"mSelectPoolMove", {3}, {{QStringLiteral("Would you like the food bits copied"), Answer::No}}, true},
    };
    const Case food[] = {
        {"mSelectFoodInvert", {0}},
        {"mSelectFoodDelete", {1, 2}, {{QStringLiteral("delete the 2 selected food bits"), Answer::No}}},
    };
    for (const bool nektoids : {true, false}) {
        // The tables differ in length and so in type; as spans, both fit the one conditional
        // expression.
        for (const Case& c : nektoids ? std::span<const Case>(pool) : std::span<const Case>(food)) {
            SCOPED_TRACE(c.item);
            open(20, 6);
            // The last two nektoids are a minority by their number of segments.
            for (int k = 0; k < 20; ++k)
                test::SetBody(state->GlobalPool.neks[static_cast<std::size_t>(k)],
                              std::vector<int>(k < 18 ? 4 : 3, 0));
            window->selectTab(nektoids ? 3 : 4);
            QListWidget* list = nektoids ? nektoidList() : foodList();
            mark(list, c.before);
            // Fits the sliders by hand to the starting marks, which gives a known state to compare
            // with.
            if (nektoids)
                sliders.setSpeciatePoolSliders();
            else
                sliders.setFoodSliders();
            const std::vector<int> fitted = sliderState(nektoids);

            for (const auto& [text, answer] : c.answers) app.dialogs.expectMessage(text, answer);
            // The move goes on to delete after a cancelled save, so the marks change without a
            // file being written.
            if (c.cancelSave) app.dialogs.expectFile(QString());
            trigger(c.item);
            // Must be read before the sliders are refitted by hand below, or it could not tell
            // whether the command had done it.
            const std::vector<int> after = sliderState(nektoids);
            if (nektoids)
                sliders.setSpeciatePoolSliders();
            else
                sliders.setFoodSliders();
            EXPECT_EQ(after, sliderState(nektoids));
            // Without this check, a command that left both marks and sliders alone would pass the
            // one above.
            EXPECT_NE(after, fitted);
        }
    }
}

TEST_F(SelectionMenuTest, SavingASelectionLeavesTheOpenPoolAsItWas) {
    open(4, 3);
    // Set beforehand, because the new file holds a selection and not the open pool: saving it must
    // not make earlier changes count as saved.
    state->openPoolModified = true;
    mark(nektoidList(), {1});
    const QString target = poolPath("one.vlm");
    app.dialogs.expectMessage(QStringLiteral("Would you like the food bits copied"), Answer::Yes);
    app.dialogs.expectFile(target);
    editor->selectionCommands->saveSelectedPoolSpecies();
    EXPECT_EQ(onDisk(target), EncodePool(with({1}, all(3))));
    EXPECT_TRUE(samePool(state->GlobalPool, pool));
    // The open pool keeps its own file name and does not take that of the file just written.
    EXPECT_EQ(state->openPoolPath, poolPath("open.vlm").toStdString());
    EXPECT_TRUE(state->openPoolModified);
    EXPECT_EQ(nektoidList()->count(), 4);
}

// The saves of the marked nektoids and of the marked food bits ask before a file there is
// replaced; No goes back to the dialog, and a typed name gets the pool file extension.
TEST_F(SelectionMenuTest, SavingASelectionAsksBeforeReplacingAFile) {
    // Which list the marks are in, and a part of the question about copying the other kind.
    struct Case {
        bool food;
        const char* clone;
    };
    const Case cases[] = {{false, "Would you like the food bits copied"},
                          {true, "Would you like the nektoids copied"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.food);
        open(4, 3);
        QListWidget* list = c.food ? foodList() : nektoidList();
        mark(list, {2});
        const QString there = poolPath("there.vlm");
        test::WriteBytes(there.toStdString(), std::string("someone's pool"));
        const QString typed = poolPath("picked");
        // Taken after the existing file is written, so that only what the save itself does counts
        // as a change.
        const test::FolderSnapshot before(app.dir.path());
        app.dialogs.clear();
        app.dialogs.expectMessage(QString::fromLatin1(c.clone), Answer::No);
        // The first choice hits the existing file and is refused, which brings the dialog up again
        // for the second, free name.
        app.dialogs.expectFile(there);
        app.dialogs.expectMessage(there + QStringLiteral(" already exists.  Do you want to replace it?"),
                                  Answer::No);
        app.dialogs.expectFile(typed);
        if (c.food)
            editor->selectionCommands->saveSelectedFood();
        else
            editor->selectionCommands->saveSelectedPoolSpecies();
        EXPECT_EQ(onDisk(there), "someone's pool");
        PoolRecord saved = c.food ? with({}, {2}) : with({2}, {});
        EXPECT_EQ(onDisk(typed + QStringLiteral(".vlm")), EncodePool(saved));
        // One changed path in the whole application folder: the existing file is untouched and no
        // temporary file stays behind.
        EXPECT_EQ(test::FolderSnapshot(app.dir.path()).changedSince(before), "pools/picked.vlm");
        // Both rounds use the same typed name. If the file stayed, the second would be asked about
        // replacing it, a question that is not scripted.
        QFile::remove(typed + QStringLiteral(".vlm"));
    }
}

}  // namespace
}  // namespace vmfm
