// Group selection in the food list: family, proximity and single food bits, and the
// threshold controls that show only for proximity.

#include "pooledit/foodselection.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <utility>
#include <vector>

#include "model/appstate.h"
#include "pooledit/pooleditor.h"
#include "pooledit/selectionslider.h"
#include "pooledit/sliders.h"
#include "support/appfixture.h"
#include "support/listchecks.h"
#include "support/poolbuilder.h"

namespace vmfm {
namespace {

class FoodSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = &app.open();
        window->findChild<QTimer*>(QStringLiteral("tmrMultiTask"))->stop();
        editor = window->poolEditor.get();
        combo = editor->foodSelection->comboFoodGroup;
        state = &window->state();
        app.dialogs.clear();
    }
    void TearDown() override { EXPECT_EQ(app.dialogs.pending(), 0u); }

    QListWidget* list() const { return editor->lstPoolFood; }
    void open(const std::vector<FoodBit>& food) {
        PoolRecord pool = test::MakePool(0, 0);
        pool.food = food;
        pool.foodCount = static_cast<int>(food.size());
        state->GlobalPool = pool;
        state->poolLoaded = true;
        list()->clear();
        editor->populateFoodList();
    }
    void userToggles(int i) { test::ToggleByKeyboard(list(), i); }
    std::vector<int> checkedRows() const { return test::CheckedRows(list()); }
    std::vector<QWidget*> thresholdControls() const {
        return {window->findChild<QLabel*>(QStringLiteral("lblFoodThreshold")),
                window->findChild<QLineEdit*>(QStringLiteral("txtFoodThreshold")),
                window->findChild<QScrollBar*>(QStringLiteral("scrollFoodThreshold"))};
    }

    test::AppFixture app;
    frmVmFile* window = nullptr;
    PoolEditor* editor = nullptr;
    QComboBox* combo = nullptr;
    AppState* state = nullptr;
};

TEST_F(FoodSelectionTest, TheThresholdControlsShowOnlyForProximity) {
    ASSERT_EQ(window->findChild<QComboBox*>(QStringLiteral("comboFoodGroup")), combo);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Select Individual Food Bits"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Select by  Family"));
    EXPECT_EQ(combo->itemText(2), QStringLiteral("Select by Proximity"));
    EXPECT_EQ(combo->currentIndex(), 1);  // chosen at start-up
    for (int choice : {1, 2, 0, 2, 1}) {
        SCOPED_TRACE(choice);
        combo->setCurrentIndex(choice);
        for (QWidget* control : thresholdControls()) {
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(!control->isHidden(), choice == 2) << control->objectName().toStdString();
        }
    }
}

TEST_F(FoodSelectionTest, ByFamilyChecksAndClearsTheWholeFamily) {
    open({test::MakeFood(1, 0, 0), test::MakeFood(2, 10, 0), test::MakeFood(1, 3000, 3000),
          test::MakeFood(3, 0, 0), test::MakeFood(1, -50, 20)});
    userToggles(0);
    EXPECT_EQ(checkedRows(), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_FALSE(state->busyFlag);
    // The sliders follow: x -50 .. 3000.
    EXPECT_EQ(editor->sliders->SliderFoodWidth->value(), 3050);
    userToggles(2);
    EXPECT_EQ(checkedRows(), std::vector<int>{});
    EXPECT_FALSE(state->openPoolModified);
}

TEST_F(FoodSelectionTest, AMouseClickOnACheckBoxActsOnTheClickedFoodBit) {
    open({test::MakeFood(1, 0, 0), test::MakeFood(2, 10, 0), test::MakeFood(1, 30, 30)});
    window->selectTab(4);
    window->show();
    list()->setCurrentRow(1);
    QCoreApplication::processEvents();
    test::ClickCheckBox(list(), 2);
    EXPECT_EQ(list()->currentRow(), 2);
    EXPECT_EQ(checkedRows(), (std::vector<int>{0, 2}));
}

TEST_F(FoodSelectionTest, IndividualChangesOnlyTheClickedFoodBit) {
    open({test::MakeFood(1, 0, 0), test::MakeFood(1, 0, 0)});
    combo->setCurrentIndex(0);
    userToggles(1);
    EXPECT_EQ(checkedRows(), std::vector<int>{1});
}

// With T = 90 the limit is a tenth of the pool's diagonal, about 1131: in x and in distance.
TEST_F(FoodSelectionTest, ByProximityTakesTheFoodBitsWithinTheLimit) {
    open({test::MakeFood(0, 0, 0), test::MakeFood(1, 1000, 0), test::MakeFood(2, 1200, 0),
          test::MakeFood(3, 0, 1100), test::MakeFood(4, 0, 1200), test::MakeFood(5, 700, -700),
          test::MakeFood(0, 900, 900)});
    combo->setCurrentIndex(2);
    window->findChild<QScrollBar*>(QStringLiteral("scrollFoodThreshold"))->setValue(900);
    ASSERT_EQ(state->foodThreshold, 90.0f);
    userToggles(0);
    // 1200 in x is beyond it; 1200 in y or 900, 900 pass the x test but not the distance.
    EXPECT_EQ(checkedRows(), (std::vector<int>{0, 1, 3, 5}));

    // T = 100: the limit is 0, only the food bit itself (and one on the very same spot).
    open({test::MakeFood(0, 5, 5), test::MakeFood(0, 5, 5), test::MakeFood(0, 5.5f, 5)});
    window->findChild<QScrollBar*>(QStringLiteral("scrollFoodThreshold"))->setValue(1000);
    userToggles(0);
    EXPECT_EQ(checkedRows(), (std::vector<int>{0, 1}));
}

TEST(FoodProximity, LimitAndDistanceRule) {
    EXPECT_EQ(FoodProximityLimit(100), 0.0);
    EXPECT_EQ(FoodProximityLimit(0), 11313.7);
    EXPECT_EQ(FoodProximityLimit(90), static_cast<double>(0.1f) * 11313.7);
    const FoodBit i = test::MakeFood(0, 0, 0);
    EXPECT_TRUE(FoodNear(i, i, 0));
    EXPECT_TRUE(FoodNear(test::MakeFood(0, 3, 4), i, 5));
    EXPECT_FALSE(FoodNear(test::MakeFood(0, 3, 4.001f), i, 5));
    EXPECT_FALSE(FoodNear(test::MakeFood(0, 0, 4000), i, 3999));
    // The whole pool at T = 0, all but the last hundredth to its very corners.
    EXPECT_TRUE(FoodNear(test::MakeFood(0, 3999.99f, 3999.99f), test::MakeFood(0, -3999.99f, -3999.99f),
                         FoodProximityLimit(0)));
}

// While busyFlag is set a check takes no family along, but the box still shows and hides
// the threshold controls.
TEST_F(FoodSelectionTest, BusyStopsTheItemCheckButNotTheBox) {
    open({test::MakeFood(1, 0, 0), test::MakeFood(1, 0, 0)});
    state->busyFlag = true;
    userToggles(1);
    EXPECT_EQ(checkedRows(), std::vector<int>{1});
    EXPECT_TRUE(state->busyFlag);
    combo->setCurrentIndex(2);
    for (QWidget* control : thresholdControls()) EXPECT_FALSE(control->isHidden());
    state->busyFlag = false;
}

TEST_F(FoodSelectionTest, ACheckWithoutACurrentItemChangesNothingElse) {
    open({test::MakeFood(1, 0, 0), test::MakeFood(1, 0, 0)});
    list()->setCurrentRow(-1);
    list()->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(checkedRows(), std::vector<int>{1});
    EXPECT_FALSE(state->busyFlag);
    userToggles(0);  // the window still reacts: the family follows the new check
    EXPECT_EQ(checkedRows(), (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace vmfm
