// The position and spread sliders of both editor tabs, driven through the real sliders.

#include "pooledit/sliders.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "model/appstate.h"
#include "model/poolfile.h"
#include "pooledit/pooleditor.h"
#include "pooledit/selectionslider.h"
#include "support/appfixture.h"
#include "support/foldersnapshot.h"
#include "support/poolbuilder.h"

namespace vmfm {
namespace {

class SlidersTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = &app.open();
        window->findChild<QTimer*>(QStringLiteral("tmrMultiTask"))->stop();
        editor = window->poolEditor.get();
        sliders = editor->sliders.get();
        state = &window->state();
        app.dialogs.clear();
    }
    void TearDown() override { EXPECT_EQ(app.dialogs.pending(), 0u); }

    // Opens a pool of nektoids at the given x positions (y = 10 x k) and lists it.
    void openNektoids(const std::vector<float>& xs) {
        PoolRecord pool = test::MakePool(0, 0);
        for (std::size_t k = 0; k < xs.size(); ++k)
            pool.neks.push_back(test::MakeNektoid(static_cast<int>(k), 1u + static_cast<std::uint32_t>(k), 3,
                                                  xs[k], 10.0f * static_cast<float>(k)));
        pool.nekCount = static_cast<int>(xs.size());
        openPool(pool);
    }
    void openFood(const std::vector<std::pair<float, float>>& positions) {
        PoolRecord pool = test::MakePool(0, 0);
        for (const auto& [x, y] : positions) pool.food.push_back(test::MakeFood(1, x, y));
        pool.foodCount = static_cast<int>(positions.size());
        openPool(pool);
    }
    void openPool(const PoolRecord& pool) {
        state->GlobalPool = pool;
        state->poolLoaded = true;
        state->openPoolModified = false;
        editor->lstSpeciatePool->clear();
        editor->lstPoolFood->clear();
        editor->populateSpeciatePoolList();
        editor->populateFoodList();
    }
    // Check marks as a user would set them, then the fitting every selection change calls.
    void checkNektoids(std::initializer_list<int> rows) {
        {
            BusyGuard busy(*state);
            for (int k : rows) editor->lstSpeciatePool->item(k)->setCheckState(Qt::Checked);
        }
        sliders->setSpeciatePoolSliders();
    }
    void checkFood(std::initializer_list<int> rows) {
        {
            BusyGuard busy(*state);
            for (int k : rows) editor->lstPoolFood->item(k)->setCheckState(Qt::Checked);
        }
        sliders->setFoodSliders();
    }
    const NektoidRecord& nek(int k) const { return state->GlobalPool.neks[static_cast<std::size_t>(k)]; }

    test::AppFixture app;
    frmVmFile* window = nullptr;
    PoolEditor* editor = nullptr;
    PoolSliders* sliders = nullptr;
    AppState* state = nullptr;
};

TEST_F(SlidersTest, ControlsCarryTheirNamesAndCaptions) {
    const char* const names[] = {"SpeciatePoolNektoidX",
                                 "SpeciatePoolNektoidY",
                                 "SpeciatePoolNektoidWidth",
                                 "SpeciatePoolNektoidHeight",
                                 "FoodX",
                                 "FoodY",
                                 "FoodWidth",
                                 "FoodHeight"};
    const char* const captions[] = {"X", "Y", "Width", "Height"};
    for (int k = 0; k < 8; ++k) {
        const QString name = QString::fromLatin1(names[k]);
        SCOPED_TRACE(name.toStdString());
        auto* slider = window->findChild<SelectionSlider*>(QStringLiteral("Slider") + name);
        auto* label = window->findChild<QLabel*>(QStringLiteral("lbl") + name);
        ASSERT_NE(slider, nullptr);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromLatin1(captions[k % 4]));
        EXPECT_EQ(slider->parentWidget(), static_cast<QWidget*>(window->frame(k < 4 ? 3 : 4)));
        EXPECT_EQ(slider->pageStep(), 5);
        EXPECT_EQ(slider->singleStep(), 1);
        EXPECT_EQ(slider->tickInterval(), 400);
        EXPECT_EQ(slider->minimum(), k % 4 < 2 ? -4000 : 20);
        EXPECT_EQ(slider->maximum(), k % 4 < 2 ? 4000 : 8000);
    }
}

TEST_F(SlidersTest, MovingShiftsTheSelectedNektoidsWithTheirBodies) {
    openNektoids({0, 100, 400, 50});
    // Segments beyond the count keep their points.
    state->GlobalPool.neks[0].segments[3].points[0] = {1234.0f, 5678.0f};
    const NektoidRecord before0 = nek(0), before3 = nek(3);
    checkNektoids({0, 1, 2});
    EXPECT_EQ(sliders->SliderSpeciatePoolNektoidX->value(), 200);

    sliders->SliderSpeciatePoolNektoidX->setValue(1000);

    EXPECT_EQ(nek(0).x, 800.0f);
    EXPECT_EQ(nek(1).x, 900.0f);
    EXPECT_EQ(nek(2).x, 1200.0f);
    EXPECT_EQ(nek(0).prevX, before0.prevX + 800.0f);
    for (int s = 0; s < 3; ++s)
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(nek(0).segments[s].points[p].x, before0.segments[s].points[p].x + 800.0f);
            EXPECT_EQ(nek(0).segments[s].points[p].y, before0.segments[s].points[p].y);
        }
    EXPECT_EQ(nek(0).segments[3].points[0].x, 1234.0f);
    EXPECT_EQ(nek(0).y, before0.y);
    EXPECT_EQ(nek(3).x, before3.x);  // not selected
    EXPECT_TRUE(editor->lstSpeciatePool->item(2)->text().contains(QStringLiteral("@ 1200X, 20Y")));
    EXPECT_EQ(editor->lstSpeciatePool->item(2)->checkState(), Qt::Checked);
    EXPECT_TRUE(state->openPoolModified);  // an edit: loading or closing asks first
    EXPECT_FALSE(state->busyFlag);

    // Y moves y, prevY and the points' y the same way.
    sliders->SliderSpeciatePoolNektoidY->setValue(-990);  // centre 10 -> -990
    EXPECT_EQ(nek(0).y, -1000.0f);
    EXPECT_EQ(nek(2).y, -980.0f);
    EXPECT_EQ(nek(0).prevY, before0.prevY - 1000.0f);
    EXPECT_EQ(nek(0).segments[2].points[3].y, before0.segments[2].points[3].y - 1000.0f);
    EXPECT_EQ(nek(0).x, 800.0f);
}

TEST_F(SlidersTest, SpreadingScalesPositionsAboutTheCentreAndMovesBodiesRigidly) {
    openNektoids({0, 100, 400});
    const NektoidRecord before = nek(0);
    checkNektoids({0, 1, 2});
    EXPECT_EQ(sliders->SliderSpeciatePoolNektoidWidth->value(), 400);

    sliders->SliderSpeciatePoolNektoidWidth->setValue(800);

    EXPECT_EQ(nek(0).x, -200.0f);
    EXPECT_EQ(nek(1).x, 0.0f);
    EXPECT_EQ(nek(2).x, 600.0f);
    // The body keeps its size: every point moves by the nektoid's own shift.
    EXPECT_EQ(nek(0).segments[1].points[2].x - nek(0).segments[1].points[0].x,
              before.segments[1].points[2].x - before.segments[1].points[0].x);
    EXPECT_EQ(nek(0).segments[1].points[0].x, before.segments[1].points[0].x - 200.0f);
    // Refitted: the width maximum is twice the distance from centre 200 to the edge 4000.
    EXPECT_EQ(sliders->SliderSpeciatePoolNektoidWidth->maximum(), 7600);
    EXPECT_EQ(sliders->SliderSpeciatePoolNektoidX->minimum(), -3600);
    EXPECT_EQ(sliders->SliderSpeciatePoolNektoidX->maximum(), 3600);
    EXPECT_TRUE(editor->lstSpeciatePool->item(0)->text().contains(QStringLiteral("@ -200X")));
    EXPECT_TRUE(state->openPoolModified);

    // Height spreads y: 0, 10, 20 to an extent of 100 about 10.
    sliders->SliderSpeciatePoolNektoidHeight->setValue(100);
    EXPECT_EQ(nek(0).y, -40.0f);
    EXPECT_EQ(nek(1).y, 10.0f);
    EXPECT_EQ(nek(2).y, 60.0f);
}

// The fitting for several selections: ranges, tick spacing, values and what is shown.
TEST_F(SlidersTest, FittingFollowsTheSelection) {
    struct Case {
        const char* name;
        std::vector<float> xs;  // nektoids; y = 10 x k
        std::vector<int> checked;
        int xMin, xMax, xValue, widthMax, widthValue;
        bool xShown, widthShown;
    };
    const Case cases[] = {
        // Nothing: the box stays 4000 .. -4000, so X spans -8000 .. 8000; Width hidden.
        {"nothing", {0, 100}, {}, -8000, 8000, 0, 8000, 20, true, false},
        // One item: X spans the pool and shows its position.
        {"one", {0, 1234}, {1}, -4000, 4000, 1234, 5532, 20, true, false},
        // A box touching the edge at 4000: centre 3500, nearer edge 500 away.
        {"edge", {3000, 4000}, {0, 1}, -3500, 3500, 3500, 1000, 1000, true, true},
        // Centred at 0: the whole pool.
        {"centred", {-300, 300}, {0, 1}, -3700, 3700, 0, 8000, 600, true, true},
        // Wider than 7980: X has less than 20 of play and is hidden.
        {"wide", {-3995, 3995}, {0, 1}, -5, 5, 0, 8000, 7990, false, true},
        // Beyond the pool: clamped to its edges.
        {"beyond", {-5000, 4500}, {0, 1}, 0, 0, 0, 8000, 8000, false, true},
        // Within 10 of the edge: the width maximum is refused and stays minimum + 1.
        {"nearEdge", {3990, 3998}, {0, 1}, -3996, 3996, 3994, 21, 20, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openNektoids(c.xs);
        {
            BusyGuard busy(*state);
            for (int k : c.checked) editor->lstSpeciatePool->item(k)->setCheckState(Qt::Checked);
        }
        const PoolRecord before = state->GlobalPool;
        state->busyFlag = false;
        sliders->setSpeciatePoolSliders();
        EXPECT_FALSE(state->busyFlag);
        SelectionSlider* x = sliders->SliderSpeciatePoolNektoidX;
        SelectionSlider* width = sliders->SliderSpeciatePoolNektoidWidth;
        EXPECT_EQ(x->minimum(), c.xMin);
        EXPECT_EQ(x->maximum(), c.xMax);
        EXPECT_EQ(x->value(), c.xValue);
        EXPECT_EQ(x->tickInterval(), static_cast<int>(std::nearbyint((c.xMax - c.xMin) / 20.0)));
        EXPECT_EQ(width->minimum(), 20);
        EXPECT_EQ(width->maximum(), c.widthMax);
        EXPECT_EQ(width->value(), c.widthValue);
        EXPECT_EQ(width->tickInterval(), static_cast<int>(std::nearbyint((c.widthMax - 20) / 20.0)));
        EXPECT_EQ(!x->isHidden(), c.xShown);
        EXPECT_EQ(!sliders->lblSpeciatePoolNektoidX->isHidden(), c.xShown);
        EXPECT_EQ(!width->isHidden(), c.widthShown);
        EXPECT_EQ(!sliders->lblSpeciatePoolNektoidWidth->isHidden(), c.widthShown);
        // The fitting itself moves nothing.
        for (int k = 0; k < state->GlobalPool.nekCount; ++k) EXPECT_EQ(nek(k).x, before.neks[k].x);
        // y: 0 .. 10 (k) for two items; one item or none hides Height.
        EXPECT_EQ(!sliders->SliderSpeciatePoolNektoidHeight->isHidden(), false);
    }
}

// Width is shown from an extent of 19 (w + 1 >= 20), its caption from 20.
TEST_F(SlidersTest, WidthAndItsCaptionAppearAtTheirOwnExtents) {
    openNektoids({0, 19});
    checkNektoids({0, 1});
    EXPECT_FALSE(sliders->SliderSpeciatePoolNektoidWidth->isHidden());
    EXPECT_TRUE(sliders->lblSpeciatePoolNektoidWidth->isHidden());
    openNektoids({0, 20});
    checkNektoids({0, 1});
    EXPECT_FALSE(sliders->lblSpeciatePoolNektoidWidth->isHidden());
    openNektoids({0, 18});
    checkNektoids({0, 1});
    EXPECT_TRUE(sliders->SliderSpeciatePoolNektoidWidth->isHidden());
}

TEST_F(SlidersTest, WithNothingSelectedNoSliderMovesAnything) {
    openNektoids({0, 100, 400});
    const PoolRecord before = state->GlobalPool;
    sliders->setSpeciatePoolSliders();
    sliders->SliderSpeciatePoolNektoidX->setValue(3000);
    sliders->SliderSpeciatePoolNektoidY->setValue(-3000);
    sliders->SliderSpeciatePoolNektoidWidth->setValue(5000);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(nek(k).x, before.neks[k].x);
        EXPECT_EQ(nek(k).y, before.neks[k].y);
    }
    EXPECT_FALSE(state->openPoolModified);
}

TEST_F(SlidersTest, OneSelectedNektoidMovesButDoesNotSpread) {
    openNektoids({100, 200});
    checkNektoids({1});
    EXPECT_TRUE(sliders->SliderSpeciatePoolNektoidWidth->isHidden());
    EXPECT_TRUE(sliders->SliderSpeciatePoolNektoidHeight->isHidden());
    EXPECT_EQ(sliders->SliderSpeciatePoolNektoidY->value(), 10);
    sliders->SliderSpeciatePoolNektoidX->setValue(-2500);
    EXPECT_EQ(nek(1).x, -2500.0f);
    EXPECT_EQ(nek(0).x, 100.0f);
    EXPECT_TRUE(state->openPoolModified);
    // A spread of a zero extent changes nothing, and is no edit.
    state->openPoolModified = false;
    sliders->SliderSpeciatePoolNektoidWidth->setValue(500);
    EXPECT_EQ(nek(1).x, -2500.0f);
    EXPECT_FALSE(state->openPoolModified);
}

TEST_F(SlidersTest, HandlersDoNothingWhileBusy) {
    openNektoids({0, 100});
    checkNektoids({0, 1});
    state->busyFlag = true;
    sliders->SliderSpeciatePoolNektoidX->setValue(2000);
    sliders->SliderSpeciatePoolNektoidWidth->setValue(2000);
    EXPECT_EQ(nek(0).x, 0.0f);
    EXPECT_EQ(nek(1).x, 100.0f);
    EXPECT_FALSE(state->openPoolModified);
    state->busyFlag = false;
}

TEST_F(SlidersTest, FoodSlidersMoveAndSpreadTheSelectedFoodBits) {
    openFood({{0, 0}, {100, 50}, {400, 100}, {-700, -700}});
    checkFood({0, 1, 2});
    EXPECT_EQ(sliders->SliderFoodX->value(), 200);
    EXPECT_EQ(sliders->SliderFoodY->value(), 50);
    EXPECT_EQ(sliders->SliderFoodWidth->value(), 400);
    EXPECT_EQ(sliders->SliderFoodHeight->value(), 100);
    const auto food = [this](int k) { return state->GlobalPool.food[static_cast<std::size_t>(k)]; };

    sliders->SliderFoodX->setValue(1000);
    EXPECT_EQ(food(0).x, 800.0f);
    EXPECT_EQ(food(2).x, 1200.0f);
    EXPECT_EQ(food(0).y, 0.0f);
    sliders->SliderFoodWidth->setValue(800);  // about centre 1000
    EXPECT_EQ(food(0).x, 600.0f);
    EXPECT_EQ(food(1).x, 800.0f);
    EXPECT_EQ(food(2).x, 1400.0f);
    EXPECT_EQ(sliders->SliderFoodX->value(), 1000);  // refitted
    sliders->SliderFoodY->setValue(-50);
    EXPECT_EQ(food(1).y, -50.0f);
    sliders->SliderFoodHeight->setValue(300);
    EXPECT_EQ(food(0).y, -200.0f);
    EXPECT_EQ(food(2).y, 100.0f);
    EXPECT_EQ(food(3).x, -700.0f);  // not selected
    EXPECT_EQ(food(3).y, -700.0f);
    EXPECT_TRUE(editor->lstPoolFood->item(2)->text().contains(QStringLiteral("1400X")));
    EXPECT_TRUE(state->openPoolModified);
}

// A move with the sliders is an edit like any other: loading another pool asks first, and
// Yes saves the moved pool over its file, which is the only file that changes.
TEST_F(SlidersTest, AMoveIsNotDroppedWithoutTheQuestion) {
    ASSERT_TRUE(QDir(app.dir.path()).mkpath(QStringLiteral("pools")));
    const QString path = app.path(QStringLiteral("pools/moved.vlm"));
    test::WriteBytes(path.toStdString(), EncodePool(test::MakePool(3, 2)));
    window->comboPoolPath->setEditText(app.path(QStringLiteral("pools")));
    app.dialogs.expectFile(path);
    window->findChild<QAction*>(QStringLiteral("mLoadPool"))->trigger();
    ASSERT_EQ(editor->lstSpeciatePool->count(), 3);
    app.dialogs.clear();
    checkNektoids({0, 1});
    const float centre = static_cast<float>(sliders->SliderSpeciatePoolNektoidX->value());
    const test::FolderSnapshot before(app.dir.path());

    sliders->SliderSpeciatePoolNektoidX->setValue(static_cast<int>(centre) + 300);
    EXPECT_TRUE(state->openPoolModified);
    const std::string moved = EncodePool(state->GlobalPool);

    app.dialogs.expectMessage(QStringLiteral("Save changes before opening another file?"), Answer::Yes);
    app.dialogs.expectFile(QString());
    window->findChild<QAction*>(QStringLiteral("mLoadPool"))->trigger();
    EXPECT_EQ(app.dialogs.shown().front().title, QStringLiteral("File Has Changed"));
    EXPECT_EQ(test::ReadBytes(path.toStdString()), moved);
    EXPECT_EQ(test::FolderSnapshot(app.dir.path()).changedSince(before), "pools/moved.vlm");
}

// A position that is no finite number is left out of the centre and the extent the sliders
// show and work from; the damaged record keeps every byte as read, the others move as if it
// were not selected.
TEST_F(SlidersTest, ADamagedPositionMovesNothingElse) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float bad : {inf, -inf, nan}) {
        SCOPED_TRACE(bad);
        openNektoids({0, bad, 400});
        state->GlobalPool.neks[1].y = bad;
        editor->lstSpeciatePool->clear();
        editor->populateSpeciatePoolList();
        const NektoidRecord damaged = nek(1);
        checkNektoids({0, 1, 2});
        EXPECT_EQ(sliders->SliderSpeciatePoolNektoidX->value(), 200);
        EXPECT_EQ(sliders->SliderSpeciatePoolNektoidWidth->value(), 400);
        EXPECT_EQ(sliders->SliderSpeciatePoolNektoidY->value(), 10);  // y of 0 and 20

        sliders->SliderSpeciatePoolNektoidX->setValue(1000);
        EXPECT_EQ(nek(0).x, 800.0f);
        EXPECT_EQ(nek(2).x, 1200.0f);
        sliders->SliderSpeciatePoolNektoidWidth->setValue(800);
        EXPECT_EQ(nek(0).x, 600.0f);
        EXPECT_EQ(nek(2).x, 1400.0f);
        sliders->SliderSpeciatePoolNektoidHeight->setValue(40);
        EXPECT_EQ(nek(0).y, -10.0f);
        EXPECT_EQ(nek(2).y, 30.0f);
        EXPECT_EQ(std::memcmp(&nek(1), &damaged, sizeof damaged), 0);
        EXPECT_TRUE(std::isfinite(nek(0).prevX) && std::isfinite(nek(2).segments[0].points[0].x));

        openFood({{0, 0}, {bad, bad}, {400, 100}});
        const FoodBit food = state->GlobalPool.food[1];
        checkFood({0, 1, 2});
        EXPECT_EQ(sliders->SliderFoodX->value(), 200);
        sliders->SliderFoodX->setValue(-1000);
        sliders->SliderFoodHeight->setValue(200);
        EXPECT_EQ(state->GlobalPool.food[0].x, -1200.0f);
        EXPECT_EQ(state->GlobalPool.food[2].x, -800.0f);
        EXPECT_EQ(state->GlobalPool.food[0].y, -50.0f);
        EXPECT_EQ(std::memcmp(&state->GlobalPool.food[1], &food, sizeof food), 0);
    }
}

// A user dragging the thumb moves the selection once, when the thumb is let go.
TEST_F(SlidersTest, DraggingTheThumbMovesOnRelease) {
    openNektoids({0, 100});
    checkNektoids({0, 1});
    window->selectTab(3);
    window->show();
    SelectionSlider* x = sliders->SliderSpeciatePoolNektoidX;
    x->setSliderDown(true);
    x->setSliderPosition(2050);
    EXPECT_EQ(nek(0).x, 0.0f);  // not while dragging
    x->setSliderDown(false);
    EXPECT_EQ(nek(0).x, 2000.0f);
    EXPECT_EQ(nek(1).x, 2100.0f);
}

// A slider hidden by the fitting while it has the focus gets it back when shown again.
TEST_F(SlidersTest, AHiddenSliderTakesTheFocusBackWhenShownAgain) {
    openNektoids({0, 100});
    window->selectTab(3);
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    checkNektoids({0, 1});
    SelectionSlider* width = sliders->SliderSpeciatePoolNektoidWidth;
    width->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(width->hasFocus());
    {
        BusyGuard busy(*state);
        editor->lstSpeciatePool->item(1)->setCheckState(Qt::Unchecked);
    }
    sliders->setSpeciatePoolSliders();
    ASSERT_TRUE(width->isHidden());
    EXPECT_FALSE(width->hasFocus());
    checkNektoids({1});
    EXPECT_FALSE(width->isHidden());
    EXPECT_TRUE(width->hasFocus());
}

// Width and Height hidden together while Width has the focus: Height takes the focus from
// Width only to lose it at once, and the focus still goes back to Width, not to Height.
TEST_F(SlidersTest, TheFocusGoesBackToTheSliderThatHadItWhenTwoAreHiddenTogether) {
    openNektoids({0, 100, 400});  // y 0 .. 20: Height shown as well
    window->selectTab(3);
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    checkNektoids({0, 1, 2});
    SelectionSlider* width = sliders->SliderSpeciatePoolNektoidWidth;
    SelectionSlider* height = sliders->SliderSpeciatePoolNektoidHeight;
    ASSERT_FALSE(height->isHidden());
    width->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(width->hasFocus());
    {
        BusyGuard busy(*state);
        editor->lstSpeciatePool->item(0)->setCheckState(Qt::Unchecked);
        editor->lstSpeciatePool->item(1)->setCheckState(Qt::Unchecked);
    }
    sliders->setSpeciatePoolSliders();
    ASSERT_TRUE(width->isHidden());
    ASSERT_TRUE(height->isHidden());
    checkNektoids({0, 1});
    ASSERT_FALSE(height->isHidden());
    EXPECT_TRUE(width->hasFocus());
    EXPECT_FALSE(height->hasFocus());
}

}  // namespace
}  // namespace vmfm
