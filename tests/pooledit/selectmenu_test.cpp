#include "pooledit/selectmenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <cstring>
#include <set>
#include <string>

#include "model/appstate.h"
#include "pooledit/pooleditor.h"
#include "support/appfixture.h"
#include "support/poolbuilder.h"

namespace vmfm {
namespace {

class SelectMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = &app.open();
        window->findChild<QTimer*>(QStringLiteral("tmrMultiTask"))->stop();
        editor = window->poolEditor.get();
        state = &window->state();
        app.dialogs.clear();
        // The tests' own check marks mark single items, whatever the group selection does.
        editor->comboSpeciatePoolGroup0->setCurrentIndex(0);
        window->selectTab(3);
    }
    void TearDown() override { EXPECT_EQ(app.dialogs.pending(), 0u); }

    void open(const PoolRecord& pool) {
        state->GlobalPool = pool;
        state->poolLoaded = true;
        list()->clear();
        editor->populateSpeciatePoolList();
        editor->populateFoodList();
    }
    void trigger(const char* name) {
        QAction* action = window->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    void mark(std::initializer_list<int> rows) {
        for (int k : rows) list()->item(k)->setCheckState(Qt::Checked);
    }
    std::set<int> marked() const {
        std::set<int> out;
        for (int k = 0; k < list()->count(); ++k)
            if (list()->item(k)->checkState() == Qt::Checked) out.insert(k);
        return out;
    }
    QListWidget* list() const { return editor->lstSpeciatePool; }

    test::AppFixture app;
    frmVmFile* window = nullptr;
    PoolEditor* editor = nullptr;
    AppState* state = nullptr;
};

TEST_F(SelectMenuTest, ItemsAndCaptions) {
    const std::pair<const char*, const char*> items[] = {
        {"mSelectAll", "All"},
        {"mSelectOldest", "Oldest"},
        {"mSelectMostProlithic", "Most Prolithic"},
        {"mSelectMaternal", "Most Maternal"},
        {"mSelectPaternal", "Most Paternal"},
        {"mSelectBiggestEater", "Biggest Eater"},
        {"mSelectHeaviest", "Heaviest"},
        {"mSelectMutants", "Minorities"},
    };
    const QList<QAction*> select = window->mSelect->actions();
    ASSERT_EQ(select.size(), 8);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(select[k]->objectName(), QString::fromLatin1(items[k].first));
        EXPECT_EQ(select[k]->text(), QString::fromLatin1(items[k].second));
    }
    const std::pair<const char*, const char*> minorities[] = {
        {"mSelectMutantsBySegmentCount", "By Number of Segments"},
        {"mSelectMutantsByBranching", "By Branching Order"},
        {"mSelectMutantsByColorOrder", "By Color Order"},
        {"mSelectMutantsByColors", "By Colors"},
    };
    const QList<QAction*> sub = editor->selectMenu->mSelectMutants->actions();
    ASSERT_EQ(sub.size(), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(sub[k]->objectName(), QString::fromLatin1(minorities[k].first));
        EXPECT_EQ(sub[k]->text(), QString::fromLatin1(minorities[k].second));
    }

    // "Deselect Minorities" sits beside "Select", and no tab disables it.
    QAction* deselect = editor->selectMenu->mDeSelectMutants;
    EXPECT_EQ(deselect->text(), QStringLiteral("Deselect Mi&norities"));
    const QList<QAction*> pool = window->mSelectPool->actions();
    ASSERT_TRUE(pool.contains(deselect));
    EXPECT_EQ(pool.indexOf(deselect), pool.indexOf(window->mSelect->menuAction()) + 1);
    window->selectTab(1);
    EXPECT_FALSE(window->mSelect->menuAction()->isEnabled());
    EXPECT_TRUE(deselect->isEnabled());
}

TEST_F(SelectMenuTest, TraitsMarkEveryNektoidWithTheLargestValueAndKeepOtherMarks) {
    struct Case {
        std::string name;
        const char* item;
        std::vector<std::array<int, 4>> traits;  // age, maternal, paternal, meals
        std::vector<float> masses;
        std::set<int> expected;
    };
    const std::vector<Case> cases = {
        {"oldest, a tie",
         "mSelectOldest",
         {{5, 0, 0, 0}, {9, 0, 0, 0}, {3, 0, 0, 0}, {9, 0, 0, 0}},
         {},
         {1, 3}},
        {"most prolithic",
         "mSelectMostProlithic",
         {{0, 1, 1, 0}, {0, 3, 0, 0}, {0, 0, 3, 0}, {0, 2, 0, 0}},
         {},
         {1, 2}},
        // Paternal offspring only: the least negative difference wins.
        {"most maternal, fathers only",
         "mSelectMaternal",
         {{0, 0, 5, 0}, {0, 0, 2, 0}, {0, 0, 7, 0}, {0, 0, 2, 0}},
         {},
         {1, 3}},
        {"most paternal", "mSelectPaternal", {{0, 4, 1, 0}, {0, 1, 1, 0}, {0, 0, 2, 0}}, {}, {2}},
        // The largest difference, -1500, stands after row 0: below the start value it is
        // not marked.
        {"differences below -1000 mark none", "mSelectMaternal", {{0, 0, 2000, 0}, {0, 0, 1500, 0}}, {}, {}},
        {"differences below -1000 mark none, paternal",
         "mSelectPaternal",
         {{0, 2000, 0, 0}, {0, 1500, 0, 0}},
         {},
         {}},
        {"ages below -1 mark none", "mSelectOldest", {{-5, 0, 0, 0}, {-3, 0, 0, 0}}, {}, {}},
        {"biggest eater",
         "mSelectBiggestEater",
         {{0, 0, 0, 0}, {0, 0, 0, 4}, {0, 0, 0, 4}, {0, 0, 0, 1}},
         {},
         {1, 2}},
        {"heaviest", "mSelectHeaviest", {{}, {}, {}, {}}, {1.5f, 2.3f, 2.3f, 0.1f}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PoolRecord pool = test::MakePool(static_cast<int>(c.traits.size()), 0);
        for (std::size_t k = 0; k < c.traits.size(); ++k) {
            NektoidRecord& n = pool.neks[k];
            n.age = c.traits[k][0];
            n.maternalOffspring = c.traits[k][1];
            n.paternalOffspring = c.traits[k][2];
            n.mealsEaten = c.traits[k][3];
            n.mass = k < c.masses.size() ? c.masses[k] : 0.0f;
        }
        open(pool);
        // Row 0 never has the largest value: a mark it had stays.
        mark({0});
        trigger(c.item);
        std::set<int> expected = c.expected;
        expected.insert(0);
        EXPECT_EQ(marked(), expected);
        EXPECT_FALSE(state->busyFlag);
        EXPECT_FALSE(state->openPoolModified);
    }
}

TEST_F(SelectMenuTest, TheFirstMatchOtherThanTheCurrentItemBecomesCurrent) {
    PoolRecord pool = test::MakePool(5, 0);
    for (NektoidRecord& n : pool.neks) n.age = 1;
    pool.neks[2].age = 50;
    open(pool);

    // The only oldest is current: it stays current.
    list()->setCurrentRow(2);
    trigger("mSelectOldest");
    EXPECT_EQ(list()->currentRow(), 2);

    // With a second oldest further down, that one becomes current.
    state->GlobalPool.neks[4].age = 50;
    trigger("mSelectOldest");
    EXPECT_EQ(list()->currentRow(), 4);
    EXPECT_EQ(marked(), (std::set<int>{2, 4}));

    // And with the current item elsewhere, the first match.
    list()->setCurrentRow(0);
    trigger("mSelectOldest");
    EXPECT_EQ(list()->currentRow(), 2);
}

TEST_F(SelectMenuTest, AllMarksEveryItemAndKeepsTheCurrentOne) {
    open(test::MakePool(0, 0));
    trigger("mSelectAll");  // an empty list: nothing to do
    EXPECT_EQ(list()->count(), 0);

    open(test::MakePool(6, 0));
    mark({1});
    list()->setCurrentRow(3);
    trigger("mSelectAll");
    EXPECT_EQ(marked(), (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(list()->currentRow(), 3);
    EXPECT_FALSE(state->busyFlag);
}

// 90 red 4-segment nektoids, 8 red and blue 3-segment ones, 2 red 5-segment ones.
PoolRecord MinorityPool() {
    PoolRecord pool = test::MakePool(100, 3);
    for (int k = 0; k < 100; ++k) {
        NektoidRecord& n = pool.neks[static_cast<std::size_t>(k)];
        if (k < 90)
            test::SetBody(n, {0, 0, 0, 0});
        else if (k < 98)
            test::SetBody(n, {0, 4, 4});
        else
            test::SetBody(n, {0, 0, 0, 0, 0});
    }
    return pool;
}

std::set<int> Range(int from, int to) {
    std::set<int> out;
    for (int k = from; k < to; ++k) out.insert(k);
    return out;
}

TEST_F(SelectMenuTest, MinorityItemsMarkAndUnmarkTheMembersOfRareKinds) {
    const PoolRecord pool = MinorityPool();
    open(pool);
    state->WorkPool = test::MakePool(2, 0);
    mark({5});
    list()->setCurrentRow(7);

    trigger("mSelectMutantsBySegmentCount");
    std::set<int> expected = Range(90, 100);
    expected.insert(5);
    EXPECT_EQ(marked(), expected);
    EXPECT_EQ(list()->currentRow(), 7);
    EXPECT_FALSE(state->busyFlag);
    // The open pool is only looked at; WorkPool holds a copy of it, nobody killed.
    ASSERT_EQ(state->WorkPool.nekCount, 100);
    for (std::size_t k = 0; k < 100; ++k) {
        EXPECT_EQ(std::memcmp(&state->GlobalPool.neks[k], &pool.neks[k], sizeof(NektoidRecord)), 0);
        EXPECT_EQ(std::memcmp(&state->WorkPool.neks[k], &pool.neks[k], sizeof(NektoidRecord)), 0);
    }
    EXPECT_FALSE(state->openPoolModified);

    // By colours only the red-and-blue ones are rare.
    open(pool);
    mark({5});
    trigger("mSelectMutantsByColors");
    expected = Range(90, 98);
    expected.insert(5);
    EXPECT_EQ(marked(), expected);

    // By branching order the kinds are those of the segment counts; by colour order the
    // red-and-blue ones alone.
    open(pool);
    trigger("mSelectMutantsByBranching");
    EXPECT_EQ(marked(), Range(90, 100));
    open(pool);
    trigger("mSelectMutantsByColorOrder");
    EXPECT_EQ(marked(), Range(90, 98));

    // Deselect Minorities takes the marks of every minority member away and leaves the rest.
    open(pool);
    trigger("mSelectAll");
    trigger("mDeSelectMutants");
    EXPECT_EQ(marked(), Range(0, 90));
}

// The commands set busyFlag while they change check marks, so that the list's check handler
// stays quiet, and run whatever it was; it is put back as it was found.
TEST_F(SelectMenuTest, MarksChangeUnderBusyFlagAndTheCommandsRunWhenBusy) {
    PoolRecord pool = MinorityPool();
    for (int k = 0; k < 100; ++k) pool.neks[static_cast<std::size_t>(k)].age = k % 7;
    int changes = 0, quiet = 0;
    const QMetaObject::Connection watch =
        QObject::connect(list(), &QListWidget::itemChanged, list(), [&](QListWidgetItem*) {
            ++changes;
            if (state->busyFlag) ++quiet;
        });
    for (const bool busyBefore : {false, true}) {
        SCOPED_TRACE(busyBefore ? "busy before" : "not busy before");
        for (const char* item :
             {"mSelectAll", "mSelectOldest", "mSelectMutantsBySegmentCount", "mDeSelectMutants"}) {
            SCOPED_TRACE(item);
            open(pool);
            if (std::string(item) == "mDeSelectMutants") mark({90, 95});
            changes = quiet = 0;
            state->busyFlag = busyBefore;
            trigger(item);
            EXPECT_GT(changes, 0);
            EXPECT_EQ(quiet, changes);
            EXPECT_EQ(state->busyFlag, busyBefore);
        }
    }
    QObject::disconnect(watch);
    state->busyFlag = false;
}

// With a group criterion chosen, the marks a command sets by code are its own: the list's
// check handler does not spread them to the current item's group.
TEST_F(SelectMenuTest, AGroupCriterionDoesNotSpreadTheCommandsMarks) {
    const int bySegments =
        editor->comboSpeciatePoolGroup0->findText(QStringLiteral("same number of segments."));
    ASSERT_GT(bySegments, 0);
    PoolRecord pool = MinorityPool();
    pool.neks[40].age = 1000;  // one of the 4-segment kind, like the current item
    for (const char* item : {"mSelectOldest", "mSelectMutantsByColors"}) {
        SCOPED_TRACE(item);
        editor->comboSpeciatePoolGroup0->setCurrentIndex(0);
        open(pool);
        mark({3});
        editor->comboSpeciatePoolGroup0->setCurrentIndex(bySegments);
        list()->setCurrentRow(2);  // unmarked, 4 segments
        trigger(item);
        std::set<int> expected = std::string(item) == "mSelectOldest" ? std::set<int>{40} : Range(90, 98);
        expected.insert(3);
        EXPECT_EQ(marked(), expected);
    }
    editor->comboSpeciatePoolGroup0->setCurrentIndex(0);
}

}  // namespace
}  // namespace vmfm
