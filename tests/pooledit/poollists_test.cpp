/*
 * Drives the two pool lists of a real window: tests fill the open pool in the application state,
 * ask the editor to rebuild the lists, then read the items back. The group number of a nektoid
 * line lives in the item's user role and its mark in the check state, so a rebuild has to carry
 * both over by row. The other tests cover the rewriting of single lines, the silence of item
 * signals during a rebuild, and the width the lists give their lines. Widths depend on layout, so
 * those tests show the window and process events before measuring.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>

#include "model/appstate.h"
#include "pooledit/pooleditor.h"
#include "pooledit/poollines.h"
#include "support/appfixture.h"
#include "support/poolbuilder.h"

namespace vmfm {
namespace {

// Opens a fresh window for each test and keeps shortcuts to its editor and state.
class PoolListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = &app.open();
        window->findChild<QTimer*>(QStringLiteral("tmrMultiTask"))->stop();  // no grouping behind our back
        editor = window->poolEditor.get();
        state = &window->state();
        // Forgets what opening the window did with the scripted dialogs, so each test starts from
        // an empty script.
        app.dialogs.clear();
    }
    // A dialog that a test scripted but the code did not open is still pending here and fails the
    // test.
    void TearDown() override { EXPECT_EQ(app.dialogs.pending(), 0u); }

    QListWidget* nektoids() const { return editor->lstSpeciatePool; }
    QListWidget* food() const { return editor->lstPoolFood; }

    // Holds the window that the plain pointers below refer into; SetUp fills them, and nothing
    // here deletes them.
    test::AppFixture app;
    frmVmFile* window = nullptr;
    PoolEditor* editor = nullptr;
    AppState* state = nullptr;
};

TEST_F(PoolListsTest, ControlsCarryTheirNames) {
    EXPECT_EQ(window->findChild<QListWidget*>(QStringLiteral("lstSpeciatePool")), nektoids());
    EXPECT_EQ(window->findChild<QListWidget*>(QStringLiteral("lstPoolFood")), food());
    QComboBox* group0 = window->findChild<QComboBox*>(QStringLiteral("comboSpeciatePoolGroup0"));
    // Stops the test on a missing combo box, since the checks below dereference it.
    ASSERT_NE(group0, nullptr);
    EXPECT_EQ(nektoids()->parentWidget(), static_cast<QWidget*>(window->frame(3)));
    EXPECT_EQ(food()->parentWidget(), static_cast<QWidget*>(window->frame(4)));
    ASSERT_EQ(group0->count(), 28);
    EXPECT_EQ(group0->itemText(0), QStringLiteral("Select individual nektoids."));
    EXPECT_EQ(group0->itemText(2), QStringLiteral("extended species."));
    EXPECT_EQ(group0->itemText(13), QStringLiteral("same total segemt lenth or higher."));
    EXPECT_EQ(group0->itemText(27), QStringLiteral("same number of segments."));
    EXPECT_EQ(group0->currentIndex(), 1);  // "local species." at start
}

TEST_F(PoolListsTest, RebuildKeepsTheMarksAndGroupsOfTheItemsThatRemain) {
    // Fresh lines start without group and mark (-1, unchecked). The loop then gives rows the
    // groups 0, 1, 2, 0, ... and checks the odd ones, so neighbouring rows differ and a shift by
    // one row would show.
    state->GlobalPool = test::MakePool(10, 10);
    editor->populateSpeciatePoolList();
    editor->populateFoodList();
    ASSERT_EQ(nektoids()->count(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(nektoids()->item(i)->data(Qt::UserRole).toInt(), -1);
        EXPECT_EQ(nektoids()->item(i)->checkState(), Qt::Unchecked);
        EXPECT_TRUE(nektoids()->item(i)->flags() & Qt::ItemIsUserCheckable);
        nektoids()->item(i)->setData(Qt::UserRole, i % 3);
        const Qt::CheckState mark = i % 2 ? Qt::Checked : Qt::Unchecked;
        nektoids()->item(i)->setCheckState(mark);
        food()->item(i)->setCheckState(mark);
    }

    // Fewer records than before: rows 0 to 3 stay with groups 0, 1, 2, 0 and marks on 1 and 3,
    // while rows 4 to 9 go. The text must come from the new pool although group and mark come from
    // the old items.
    state->GlobalPool = test::MakePool(4, 4, false, 77);
    editor->populateSpeciatePoolList();
    editor->populateFoodList();

    ASSERT_EQ(nektoids()->count(), 4);
    ASSERT_EQ(food()->count(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Qt::CheckState mark = i % 2 ? Qt::Checked : Qt::Unchecked;
        EXPECT_EQ(nektoids()->item(i)->checkState(), mark);
        EXPECT_EQ(food()->item(i)->checkState(), mark);
        EXPECT_EQ(nektoids()->item(i)->data(Qt::UserRole).toInt(), i % 3);
        EXPECT_EQ(nektoids()->item(i)->text(), GroupPrefix(i % 3) + NektoidLine(state->GlobalPool.neks[i]));
        EXPECT_EQ(food()->item(i)->text(), FoodLine(state->GlobalPool.food[i], LocaleDecimalSeparator()));
    }
    EXPECT_TRUE(nektoids()->item(0)->text().startsWith(QStringLiteral("{0} ")));

    // Only the counts drop to zero; the vectors still hold four records each. The lists must
    // therefore go by the counts and not by the vector sizes.
    state->GlobalPool.nekCount = 0;
    state->GlobalPool.foodCount = 0;
    editor->populateSpeciatePoolList();
    editor->populateFoodList();
    EXPECT_EQ(nektoids()->count(), 0);
    EXPECT_EQ(food()->count(), 0);
}

// The grouping rewrites single lines: a group number shows in front, -1 shows nothing, and
// busyFlag is as it was before.
TEST_F(PoolListsTest, SingleLineRewriteTakesTheGroupPrefix) {
    state->GlobalPool = test::MakePool(3, 0);
    editor->populateSpeciatePoolList();
    // Storing the group does not by itself rewrite the text. The rewrite below has to pick up both
    // this group and the changed number in the record.
    nektoids()->item(1)->setData(Qt::UserRole, 12);
    state->GlobalPool.neks[1].number = 99;

    // The flag is tried with both values, because a rewrite that simply cleared it at the end
    // would pass with false alone.
    state->busyFlag = false;
    editor->listPoolNektoid(1);
    EXPECT_FALSE(state->busyFlag);
    EXPECT_EQ(nektoids()->item(1)->text(), QStringLiteral("{12} ") + NektoidLine(state->GlobalPool.neks[1]));
    EXPECT_TRUE(nektoids()->item(1)->text().contains(QStringLiteral("#99")));

    state->busyFlag = true;
    editor->listPoolNektoid(0);
    EXPECT_TRUE(state->busyFlag);
    EXPECT_EQ(nektoids()->item(0)->text(), NektoidLine(state->GlobalPool.neks[0]));
}

// A rebuild does not fire one item-change per line at the lists' check handlers.
TEST_F(PoolListsTest, RebuildRaisesNoItemChanges) {
    state->GlobalPool = test::MakePool(50, 50);
    // The spies are in place before the first fill, so adding new lines and rewriting existing
    // ones are both covered.
    QSignalSpy nektoidChanges(nektoids(), &QListWidget::itemChanged);
    QSignalSpy foodChanges(food(), &QListWidget::itemChanged);
    editor->populateSpeciatePoolList();
    editor->populateFoodList();
    state->GlobalPool.neks[3].age = 5;
    editor->populateSpeciatePoolList();
    EXPECT_EQ(nektoidChanges.count(), 0);
    EXPECT_EQ(foodChanges.count(), 0);
    // The changed age shows that the second rebuild did rewrite the line and was not silent for
    // lack of work. The list must also come out with painting and signals switched on again.
    EXPECT_TRUE(nektoids()->item(3)->text().contains(QStringLiteral("age=5,")));
    EXPECT_TRUE(nektoids()->updatesEnabled());
    EXPECT_FALSE(nektoids()->signalsBlocked());
}

// The lists size every line from one of them (the last); a longer line must still be drawn
// whole, not cut to that width.
TEST_F(PoolListsTest, ALongLineIsNotCutToTheWidthOfAShortOne) {
    state->GlobalPool = test::MakePool(2, 0);
    // These fields make row 0 much longer than row 1, which is the last line and so the one the
    // size could be taken from.
    state->GlobalPool.neks[0].maternalOffspring = 12345;
    state->GlobalPool.neks[0].paternalOffspring = 6789;
    state->GlobalPool.neks[0].mealsEaten = 4321;
    state->GlobalPool.neks[0].energy = -1234.567f;
    // The long food line comes first and the short one last, for the same reason as with the
    // nektoids.
    state->GlobalPool.food = {test::MakeFood(255, -3999.999f, -1234.567f), test::MakeFood(0, 0, 0)};
    state->GlobalPool.foodCount = 2;
    window->show();
    for (QListWidget* list : {nektoids(), food()}) {
        SCOPED_TRACE(list->objectName().toStdString());
        // Puts the list on the visible tab, so that it is laid out before its item rectangles are
        // read.
        window->selectTab(list == food() ? 4 : 3);
        list->resize(120, 200);  // narrower than either line
        editor->populateSpeciatePoolList();
        editor->populateFoodList();
        // Gives Qt the chance to run the layout it postpones until control returns to the event
        // loop.
        QCoreApplication::processEvents();
        const QString longer = list->item(0)->text(), shorter = list->item(1)->text();
        ASSERT_GT(longer.size(), shorter.size());
        const int needed = list->fontMetrics().horizontalAdvance(longer);
        // The row's rectangle may exceed the visible width; it must hold the full text even though
        // the list is only 120 wide.
        EXPECT_GE(list->visualItemRect(list->item(0)).width(), needed);
    }
}

// Lines are as wide as the widest line the list holds, not as a made-up widest line: a list
// just wide enough for that line and its check box shows no horizontal scroll bar, and a
// line rewritten longer in place (as the grouping does when it puts the group number in front)
// widens them all.
TEST_F(PoolListsTest, LinesAreAsWideAsTheWidestRealLine) {
    state->GlobalPool = test::MakePool(6, 6);
    window->show();
    // The scroll range is what does not fit, so adding the visible width gives the total: a
    // maximum of 80 with a viewport of 120 means 200. With nothing to scroll it is just the
    // viewport width.
    auto contentWidth = [](QListWidget* list) {
        return list->horizontalScrollBar()->maximum() + list->viewport()->width();
    };
    for (QListWidget* list : {nektoids(), food()}) {
        SCOPED_TRACE(list->objectName().toStdString());
        window->selectTab(list == food() ? 4 : 3);
        editor->populateSpeciatePoolList();
        editor->populateFoodList();
        int widest = 0, widestRow = 0;
        for (int i = 0; i < list->count(); ++i) {
            const int w = list->fontMetrics().horizontalAdvance(list->item(i)->text());
            if (w > widest) widest = w, widestRow = i;
        }
        // The widest line alone in a plain list of the same style is what every line needs.
        QListWidget plain;
        // Font, flags and check state are copied because each affects the size hint; without the
        // check box the reference would come out too narrow.
        plain.setFont(list->font());
        auto* item = new QListWidgetItem(list->item(widestRow)->text(), &plain);
        item->setFlags(list->item(widestRow)->flags());
        item->setCheckState(Qt::Unchecked);
        EXPECT_EQ(list->sizeHintForColumn(0), plain.sizeHintForColumn(0));

        // What the list needs beyond its viewport. Adding it to the wanted line width makes the
        // viewport itself exactly that wide.
        const int frame = list->width() - list->viewport()->width();
        list->resize(frame + plain.sizeHintForColumn(0), list->height());
        QCoreApplication::processEvents();
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
        // Half the text width forces scrolling, and the range must still reach the end of the
        // widest line.
        list->resize(frame + widest / 2, list->height());
        QCoreApplication::processEvents();
        EXPECT_GE(contentWidth(list), widest);
    }

    window->selectTab(3);
    QListWidget* list = nektoids();
    const QString longer =
        QStringLiteral("{1234567} ") + list->item(2)->text() + QStringLiteral(" and more text");
    // Changes the text directly, with no rebuild afterwards, so the list itself has to notice that
    // its widest line has grown.
    list->item(2)->setText(longer);
    QCoreApplication::processEvents();
    EXPECT_GE(contentWidth(list), list->fontMetrics().horizontalAdvance(longer));
}

}  // namespace
}  // namespace vmfm
