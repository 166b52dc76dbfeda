/*
 * Drives the species grouping of an open pool through a real main window and checks what a user
 * would see: threshold fields, list lines, progress bar, focus and messages. Most tests build a
 * pool from seeded gene sequences, put it straight into the application state, then call the timer
 * handler by hand, so that each step of its cycle can be checked apart. A threshold change or a
 * rebuilt list marks the grouping as pending; a later tick compares the nektoids and writes a
 * group number into each list item. Dialogs and the clock are scripted fakes, and a dialog answer
 * must be queued before the action that asks for it. The tests that need keyboard focus or the
 * bar's place on screen show the window and wait for it first.
 */
#include "pooledit/poolgrouping.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>

#include "app/dlgnotification.h"
#include "app/frmvmfile.h"
#include "model/appstate.h"
#include "model/grouping.h"
#include "model/poolfile.h"
#include "pooledit/pooleditor.h"
#include "pooledit/poollines.h"
#include "pooledit/thresholds.h"
#include "support/appfixture.h"
#include "support/poolbuilder.h"

namespace vmfm {
namespace {

using test::GenesAgreeing;
using test::GenesFromSeed;

// base with every gene from `from` on changed by `offset` (never equal to base there).
GeneSequence ChangedFrom(const GeneSequence& base, int from, int offset) {
    // The copy keeps genes 0 to from - 1, so the result agrees with base in exactly those. The sum
    // wraps within a byte, which still gives a different value as long as offset is not a multiple
    // of 256. Two results with different offsets agree with each other only up to the smaller of
    // their two starts.
    GeneSequence g = base;
    for (int i = from; i < kGeneCount; ++i)
        g[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(base[static_cast<std::size_t>(i)] + offset);
    return g;
}

// Entry k of the pool gets genes[k], so the positions in a test's braces are also the list rows
// and the indexes of the expected groups.
PoolRecord PoolOf(const std::vector<GeneSequence>& genes) {
    PoolRecord pool = test::MakePool(static_cast<int>(genes.size()), 3);
    for (std::size_t k = 0; k < genes.size(); ++k) pool.neks[k].genes = genes[k];
    return pool;
}

// The room's parts, found by name as a user's test would.
struct Parts {
    frmVmFile* window = nullptr;
    Speciation* room = nullptr;
    Thresholds* thresholds = nullptr;
    AppState* state = nullptr;
    PoolEditor* editor = nullptr;

    // Must run before the other helpers, which use these pointers unchecked. None of them owns
    // anything, so the window has to outlive this object.
    void attach(frmVmFile& w) {
        window = &w;
        room = w.speciation.get();
        thresholds = room->thresholds.get();
        state = &w.state();
        editor = w.poolEditor.get();
        room->tmrMultiTask->stop();  // ticks are driven by hand
    }
    QListWidget* list() const { return editor->lstSpeciatePool; }
    QScrollBar* poolBar() const { return thresholds->scrollPoolSpeciesThreshold; }
    QLineEdit* poolText() const { return thresholds->txtPoolSpeciesThreshold; }
    // Lists a pool as if it had just been loaded from a file.
    void openPool(const PoolRecord& pool) {
        // Writes the state directly instead of going through the menu, so no dialog is asked for.
        // The path is only a name; no file is created under it. The pending flag is what makes the
        // next grouping tick take up the pool.
        state->GlobalPool = pool;
        state->openPoolPath = (window->services().appFolder + QStringLiteral("/open.vlm")).toStdString();
        state->poolLoaded = true;
        list()->clear();
        editor->populateSpeciatePoolList();
        state->poolSpeciationPending = true;
    }
    // Calls the timer's handler directly, so no real time passes and the fake clock stays where
    // the test put it.
    void ticks(int n) {
        for (int k = 0; k < n; ++k) room->tmrMultiTask_Timer();
    }
    // The group number is read from the item's data rather than its text, so it can be checked
    // against the prefix. An entry that has not been grouped holds -1.
    std::vector<int> groups() const {
        std::vector<int> g;
        for (int i = 0; i < list()->count(); ++i) g.push_back(list()->item(i)->data(Qt::UserRole).toInt());
        return g;
    }
    // The text up to the first space: a line that begins "{2} " gives "{2}".
    QString prefixOf(int i) const { return list()->item(i)->text().section(QLatin1Char(' '), 0, 0); }
};

// The window can only be attached in SetUp: app is a member of this class and is constructed after
// the Parts base. GoogleTest makes a new object for each test, so every test starts with a new
// window and a tick count of zero.
class SpeciationTest : public ::testing::Test, public Parts {
protected:
    void SetUp() override {
        attach(app.open());
        // Drops what opening the window may have left in the script, so that the count in TearDown
        // covers the test's own expectations.
        app.dialogs.clear();
    }
    // An answer that was queued but never asked for means that an expected dialog did not appear,
    // so it fails the test.
    void TearDown() override { EXPECT_EQ(app.dialogs.pending(), 0u); }

    test::AppFixture app;
};

// Uses an application of its own instead of the fixture, because attach() stops the timer and this
// test has to see it running.
TEST(SpeciationStart, ControlsTimerAndStartValues) {
    test::AppFixture app;
    frmVmFile& w = app.open();
    QTimer* timer = w.findChild<QTimer*>(QStringLiteral("tmrMultiTask"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 200);
    timer->stop();

    auto* bar = w.findChild<QScrollBar*>(QStringLiteral("scrollPoolSpeciesThreshold"));
    auto* food = w.findChild<QScrollBar*>(QStringLiteral("scrollFoodThreshold"));
    ASSERT_TRUE(bar && food);
    EXPECT_EQ(bar->parentWidget(), static_cast<QWidget*>(w.frame(3)));
    EXPECT_EQ(food->parentWidget(), static_cast<QWidget*>(w.frame(4)));
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 1000);
    // The scroll bars count in tenths of a percent: 444 stands for 44.4 % and the maximum of 1000
    // for 100 %.
    EXPECT_EQ(bar->value(), 444);
    EXPECT_EQ(bar->pageStep(), 5);
    EXPECT_EQ(food->value(), 888);
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("txtPoolSpeciesThreshold"))->text(),
              QStringLiteral("44.4"));
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("txtFoodThreshold"))->text(), QStringLiteral("88.8"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblPoolThreshold"))->text(), QStringLiteral("Threshold"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblFoodThreshold"))->text(), QStringLiteral("Threshold"));
    auto* per = w.findChild<QLabel*>(QStringLiteral("lblPoolPer"));
    ASSERT_NE(per, nullptr);
    EXPECT_EQ(per->text(), QStringLiteral("%"));
    EXPECT_EQ(per->toolTip(), QStringLiteral("Click here to calculate Species Threshold range"));
    auto* progress = w.findChild<QProgressBar*>(QStringLiteral("PoolProgressBar1"));
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isHidden());

    const AppState& s = w.state();
    EXPECT_FLOAT_EQ(s.poolSpeciesThreshold, 44.4f);
    EXPECT_FLOAT_EQ(s.foodThreshold, 88.8f);
    EXPECT_FALSE(s.poolThresholdEdited);
    EXPECT_FALSE(s.foodThresholdEdited);
    EXPECT_TRUE(w.mQuickSpec->isChecked());
    EXPECT_EQ(s.geneCompareLimit, 100);
}

TEST_F(SpeciationTest, TypedThresholdsAreValidatedIntoTheScrollBar) {
    struct Case {
        const char* typed;
        int value;
    };
    // Expected bar values in tenths of a percent. A half goes to the even neighbour: 44.45 gives
    // 444.5 and so 444, 44.55 gives 445.5 and so 446. Numbers above 100 end at the maximum, and so
    // do negative ones, even -0.1. Text without a number gives 0, as does 1e39, which is too large
    // for a float.
    const Case cases[] = {
        {"55.5%", 555},   {" 55.5 ", 555}, {"55.5", 555},  {"44.45", 444}, {"44.55", 446},     {"250", 1000},
        {"no number", 0}, {"-5", 1000},    {"-0.1", 1000}, {"1e39", 0},    {"  12.5 % ", 125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // 300 is none of the expected values, so a validation that did nothing is noticed. It has
        // to come before the text is set, because moving the bar writes its own value into the
        // field.
        poolBar()->setValue(300);
        poolText()->setText(QString::fromLatin1(c.typed));
        EXPECT_TRUE(state->poolThresholdEdited);
        thresholds->validatePoolSpeciesThreshold();
        EXPECT_EQ(poolBar()->value(), c.value);
        EXPECT_FLOAT_EQ(state->poolSpeciesThreshold, c.value / 10.0f);
        EXPECT_EQ(poolText()->text(), QString::fromLatin1(c.typed));  // the typed text stays
        EXPECT_FALSE(state->poolThresholdEdited);
        EXPECT_FALSE(state->busyFlag);
    }
    // The food field follows the same rules.
    thresholds->txtFoodThreshold->setText(QStringLiteral("55.5%"));
    thresholds->validateFoodThreshold();
    EXPECT_EQ(thresholds->scrollFoodThreshold->value(), 555);
    EXPECT_FLOAT_EQ(state->foodThreshold, 55.5f);
    EXPECT_EQ(thresholds->txtFoodThreshold->text(), QStringLiteral("55.5%"));
}

// A validation refused while busy must leave the edited mark standing, since that mark is what
// still records the typed 60. The second call then takes it over as 600.
TEST_F(SpeciationTest, ValidationWaitsWhileBusy) {
    poolText()->setText(QStringLiteral("60"));
    state->busyFlag = true;
    thresholds->validatePoolSpeciesThreshold();
    EXPECT_EQ(poolBar()->value(), 444);
    EXPECT_TRUE(state->poolThresholdEdited);
    state->busyFlag = false;
    thresholds->validatePoolSpeciesThreshold();
    EXPECT_EQ(poolBar()->value(), 600);
}

TEST_F(SpeciationTest, MovingTheScrollBarEchoesTheValueUnlessBusy) {
    // The echo has a leading space and no zero before the point, so 5 becomes " .5". Whole
    // percentages carry no decimals: 250 becomes " 25".
    const std::pair<int, const char*> echoes[] = {
        {250, " 25"}, {444, " 44.4"}, {5, " .5"}, {500, " 50"}, {0, " 0"}};
    for (const auto& [value, text] : echoes) {
        poolBar()->setValue(value);
        EXPECT_EQ(poolText()->text(), QString::fromLatin1(text));
        EXPECT_FLOAT_EQ(state->poolSpeciesThreshold, value / 10.0f);
    }
    thresholds->scrollFoodThreshold->setValue(250);
    EXPECT_EQ(thresholds->txtFoodThreshold->text(), QStringLiteral(" 25"));
    EXPECT_FLOAT_EQ(state->foodThreshold, 25.0f);

    // While busy only the echo is held back: the field keeps " 0" from the last pair above, but
    // the threshold itself still follows the bar to 70.
    state->busyFlag = true;
    poolBar()->setValue(700);
    state->busyFlag = false;
    EXPECT_EQ(poolText()->text(), QStringLiteral(" 0"));
    EXPECT_FLOAT_EQ(state->poolSpeciesThreshold, 70.0f);

    // A dragged thumb changes the threshold once, when it is let go; a step changes it at once.
    poolBar()->setSliderDown(true);
    poolBar()->setSliderPosition(300);
    poolBar()->setSliderPosition(310);
    EXPECT_EQ(poolText()->text(), QStringLiteral(" 0"));
    EXPECT_FLOAT_EQ(state->poolSpeciesThreshold, 70.0f);
    poolBar()->setSliderDown(false);
    EXPECT_EQ(poolText()->text(), QStringLiteral(" 31"));
    EXPECT_FLOAT_EQ(state->poolSpeciesThreshold, 31.0f);
    // One page step is 5, so the bar goes from 310 to 315, which is echoed as 31.5.
    poolBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(poolText()->text(), QStringLiteral(" 31.5"));
}

TEST_F(SpeciationTest, AThresholdChangeRegroupsOnlyWithAPoolOpen) {
    poolBar()->setValue(500);
    EXPECT_FALSE(state->poolSpeciationPending);  // no pool file open

    openPool(PoolOf({GenesFromSeed(1), GenesFromSeed(2)}));
    // The pool is grouped once first, so that the pending flag seen further down can only come
    // from moving the bar.
    room->speciatePoolList();
    ASSERT_FALSE(state->poolSpeciationPending);
    editor->comboSpeciatePoolGroup0->setCurrentIndex(2);  // extended species
    // With extended species chosen the list is disabled as soon as the threshold changes, but the
    // pass itself does not begin until the timer reaches its grouping tick.
    poolBar()->setValue(600);
    EXPECT_TRUE(state->poolSpeciationPending);
    EXPECT_FALSE(list()->isEnabled());
    EXPECT_FALSE(room->poolGrouping().inProgress());
    ticks(1);
    EXPECT_FALSE(state->poolSpeciationPending);
    EXPECT_TRUE(list()->isEnabled());
}

// The tick on which a typed threshold is taken over: the check of its field comes at tick
// 3 (pool) or 4 (food) of a cycle; with its tab hidden, only on the fourth cycle.
TEST_F(SpeciationTest, TheTimerTakesOverATypedThresholdAtItsCheck) {
    struct Case {
        const char* name;
        bool food;
        int tab;
        int tick;  // counted from 1, the timer's first tick
    };
    // A cycle has six ticks. For a hidden tab three whole cycles go by first, so the pool field is
    // read at tick 6 * 3 + 3 = 21 and the food field, one tick later in the cycle, at 22.
    const Case cases[] = {
        {"pool field, its tab shown", false, 3, 3},
        {"pool field, tab hidden", false, 1, 6 * 3 + 3},
        {"food field, its tab shown", true, 4, 4},
        {"food field, tab hidden", true, 3, 6 * 3 + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ticks are counted from the opening of the window, so each case needs a new one; the
        // fixture's own window plays no part here.
        test::AppFixture fresh;
        Parts p;
        p.attach(fresh.open());
        p.window->selectTab(c.tab);
        QLineEdit* text = c.food ? p.thresholds->txtFoodThreshold : p.thresholds->txtPoolSpeciesThreshold;
        QScrollBar* bar =
            c.food ? p.thresholds->scrollFoodThreshold : p.thresholds->scrollPoolSpeciesThreshold;
        text->setText(QStringLiteral("55.5%"));
        // Stopping one tick short and then adding one pins the exact tick: a check that came early
        // would already have moved the bar to 555.
        p.ticks(c.tick - 1);
        EXPECT_NE(bar->value(), 555);
        p.ticks(1);
        EXPECT_EQ(bar->value(), 555);
        EXPECT_FLOAT_EQ(c.food ? p.state->foodThreshold : p.state->poolSpeciesThreshold, 55.5f);
        EXPECT_EQ(text->text(), QStringLiteral("55.5%"));
    }
}

// The text shows which path ran. Validation alone leaves the typed "55.5%" in place, while the
// extra reaction replaces it with the echo " 60". The limit itself is excluded: 5 seconds is not
// enough, 5.01 is.
TEST_F(SpeciationTest, TheExtraChangeReactionComesOnlyAfterMoreThanFiveSeconds) {
    window->selectTab(3);
    poolText()->setText(QStringLiteral("55.5%"));
    app.clock.advance(5.0f);
    ticks(3);  // validated exactly 5 seconds after the change
    EXPECT_EQ(poolBar()->value(), 555);
    EXPECT_EQ(poolText()->text(), QStringLiteral("55.5%"));

    poolText()->setText(QStringLiteral("60%"));
    app.clock.advance(5.01f);
    // Three ticks have gone by, so six more lead to tick 9, the third of the second cycle, where
    // the pool field is checked again.
    ticks(6);  // the next cycle's check
    EXPECT_EQ(poolBar()->value(), 600);
    EXPECT_EQ(poolText()->text(), QStringLiteral(" 60"));  // the reaction ran once more, with its echo
}

TEST_F(SpeciationTest, AOneNektoidPoolIsNeverGrouped) {
    ticks(1);  // the grouping tick has passed
    openPool(PoolOf({GenesFromSeed(1)}));
    // Hidden by hand, so that finding it visible after the tick proves that the tick itself shows
    // the list again.
    list()->setVisible(false);
    ticks(1);
    EXPECT_FALSE(state->poolSpeciationPending);
    EXPECT_FALSE(list()->isHidden());
    EXPECT_TRUE(list()->isEnabled());
    // Two whole cycles, so the grouping tick comes round again and still leaves the single entry
    // at -1 without a prefix.
    ticks(12);
    EXPECT_EQ(groups(), (std::vector<int>{-1}));
    EXPECT_FALSE(list()->item(0)->text().startsWith(QLatin1Char('{')));
}

TEST_F(SpeciationTest, GroupingRewritesEveryLineWithItsGroup) {
    // A ~ C and B ~ C, A and B apart: the first earlier similar entry wins.
    const GeneSequence c = GenesFromSeed(7);
    GeneSequence b = c;
    for (int g = 0; g < 400; ++g)
        b[static_cast<std::size_t>(g)] = static_cast<std::uint8_t>(c[static_cast<std::size_t>(g)] + 1);
    // Over 1000 genes, A and B each agree with C in 600, or 60 %, but with each other only in
    // genes 400 to 599, or 20 %. Over the starting 100 genes B and C would differ everywhere, and
    // C would no longer have two earlier matches to choose from.
    state->geneCompareLimit = 1000;
    // At 44.4 % the first entry opens group 0, B does not match it and opens 1, C matches both and
    // takes 0 from the earlier one, and the unrelated last one opens 2.
    openPool(PoolOf({ChangedFrom(c, 600, 3), b, c, GenesFromSeed(8)}));
    const QString plain = list()->item(3)->text();
    // Disabled by hand to see that the end of the pass enables the list again.
    list()->setEnabled(false);
    ticks(1);
    EXPECT_EQ(groups(), (std::vector<int>{0, 1, 0, 2}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list()->item(i)->text(),
                  GroupPrefix(groups()[static_cast<std::size_t>(i)]) +
                      NektoidLine(state->GlobalPool.neks[static_cast<std::size_t>(i)]));
    EXPECT_EQ(list()->item(3)->text(), QStringLiteral("{2} ") + plain);
    EXPECT_FALSE(state->poolSpeciationPending);
    EXPECT_FALSE(state->busyFlag);
    EXPECT_TRUE(list()->isEnabled());
    EXPECT_FALSE(list()->isHidden());
    EXPECT_TRUE(room->PoolProgressBar1->isHidden());
}

// Records what a widget looked like each time it was shown.
class ShowWatch : public QObject {
public:
    // The bar appears and is hidden again within a single tick, so its look can only be caught
    // while it happens. Qt removes the filter when this object is destroyed, so it may go before
    // the widget does.
    explicit ShowWatch(QWidget* w) : w_(w) { w->installEventFilter(this); }
    std::vector<QRect> places;
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The cast below relies on the watched widget being a progress bar, although the
        // constructor accepts any widget.
        if (watched == w_ && event->type() == QEvent::Show) {
            places.push_back(w_->geometry());
            texts << static_cast<QProgressBar*>(w_)->text();
        }
        // False lets the event go on to the widget, so watching changes nothing about how it is
        // shown.
        return false;
    }

private:
    QWidget* w_;
};

TEST_F(SpeciationTest, TheProgressBarsAreBarsOfTheirOwnHeightOverTheListWithTheirPercentage) {
    QProgressBar* pool = room->PoolProgressBar1;
    auto* files = window->findChild<QProgressBar*>(QStringLiteral("nektoidProgressBar1"));
    auto* fileList = window->findChild<QListWidget*>(QStringLiteral("lstSpeciateNektoids"));
    ASSERT_TRUE(files && fileList);
    ShowWatch watch(pool);
    // Qt sends a child widget its show event only when its parents are visible, so the tab has to
    // be chosen and the window shown before the grouping runs.
    window->selectTab(3);
    window->show();
    window->resize(800, 600);
    QApplication::processEvents();
    openPool(PoolOf({GenesFromSeed(1), GenesFromSeed(2), GenesFromSeed(3)}));
    ticks(1);  // the pass and its rewrite
    ASSERT_EQ(watch.places.size(), 1u);
    EXPECT_TRUE(watch.texts.value(0).endsWith(QLatin1Char('%'))) << watch.texts.value(0).toStdString();
    // At the design size, and after a relayout that doubles the window.
    for (const QSize size : {QSize(800, 600), QSize(1600, 1200)}) {
        window->resize(size);
        QApplication::processEvents();
        SCOPED_TRACE(size.width());
        // The layout grows with the window from a design height of 600, so the factor is 1 for the
        // first size and 2 for the second.
        const double sy = size.height() / 600.0;
        for (const auto& [bar, under] :
             {std::pair<QProgressBar*, QWidget*>{pool, list()}, {files, fileList}}) {
            SCOPED_TRACE(bar->objectName().toStdString());
            // The pool's bar as it showed during the rewrite; the other as it waits.
            const QRect place = bar == pool && size == QSize(800, 600) ? watch.places[0] : bar->geometry();
            const QRect listPlace = under->geometry();
            EXPECT_TRUE(bar->isTextVisible());
            // The upper limit keeps the bar from being stretched over the whole list, with one
            // pixel for rounding; the lower one leaves room for the percentage text.
            EXPECT_LE(place.height(), sy * bar->sizeHint().height() + 1);
            EXPECT_GE(place.height(), bar->fontMetrics().height());
            EXPECT_EQ(place.left(), listPlace.left());
            EXPECT_EQ(place.width(), listPlace.width());
            EXPECT_NEAR(place.center().y(), listPlace.center().y(), 2);
        }
    }
}

// The real 200 ms timer, from a pool loaded through the menu to the grouped list. The list
// had the keyboard focus before; hiding it for the rewrite must not leave the focus on the
// threshold field, where the next keystroke would change the threshold.
TEST(SpeciationTimer, GroupsALoadedPoolAndGivesTheFocusBackToTheList) {
    test::AppFixture app;
    frmVmFile& window = app.open();
    PoolEditor& editor = *window.poolEditor;
    QListWidget* list = editor.lstSpeciatePool;
    window.selectTab(3);
    window.show();
    window.activateWindow();
    // hasFocus() is true only in the active window, so without this wait the focus checks would
    // fail for reasons that have nothing to do with the list.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const GeneSequence a = GenesFromSeed(1), b = GenesFromSeed(2);
    const QString path = app.path(QStringLiteral("grouped.vlm"));
    // The last nektoid differs from b only from gene 990 on. With 100 genes compared at the start
    // the two count as identical, so it joins group 1.
    test::WriteBytes(path.toStdString(), EncodePool(PoolOf({a, b, a, ChangedFrom(b, 990, 1)})));
    app.dialogs.expectFile(path);
    editor.mLoadPool->trigger();
    ASSERT_EQ(list->count(), 4);
    list->setFocus();
    ASSERT_TRUE(list->hasFocus());

    QTimer* timer = window.speciation->tmrMultiTask;
    ASSERT_TRUE(timer->isActive());
    // qWait runs the event loop, which lets the real timer fire. The deadline of 30 seconds turns
    // a grouping that never ends into a failed test instead of a hang.
    QDeadlineTimer deadline(30000);
    while (window.state().poolSpeciationPending && !deadline.hasExpired()) QTest::qWait(20);
    // Stopped before the checks, so that no further tick can change the list or the focus while
    // they read it.
    timer->stop();

    ASSERT_FALSE(window.state().poolSpeciationPending) << "the timer never finished the grouping";
    std::vector<QString> prefixes;
    for (int i = 0; i < 4; ++i) prefixes.push_back(list->item(i)->text().section(QLatin1Char(' '), 0, 0));
    EXPECT_EQ(prefixes, (std::vector<QString>{QStringLiteral("{0}"), QStringLiteral("{1}"),
                                              QStringLiteral("{0}"), QStringLiteral("{1}")}));
    EXPECT_FALSE(list->isHidden());
    EXPECT_TRUE(list->hasFocus()) << "focus is on "
                                  << (QApplication::focusWidget()
                                          ? QApplication::focusWidget()->objectName().toStdString()
                                          : std::string("nothing"));
}

// With "extended species." chosen the list is disabled, not hidden, while a newly loaded pool
// waits for its grouping; the focus it had moves on meanwhile and must come back with it.
TEST(SpeciationTimer, AListDisabledForItsGroupingGetsTheFocusBack) {
    test::AppFixture app;
    frmVmFile& window = app.open();
    window.speciation->tmrMultiTask->stop();
    PoolEditor& editor = *window.poolEditor;
    QListWidget* list = editor.lstSpeciatePool;
    window.selectTab(3);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Chosen before the file is loaded, because this choice decides whether the list is disabled
    // while it waits.
    editor.comboSpeciatePoolGroup0->setCurrentIndex(2);

    const GeneSequence a = GenesFromSeed(1), b = GenesFromSeed(2);
    const QString path = app.path(QStringLiteral("extended.vlm"));
    test::WriteBytes(path.toStdString(), EncodePool(PoolOf({a, b, a, b, a})));
    list->setFocus();
    ASSERT_TRUE(list->hasFocus());
    app.dialogs.expectFile(path);
    editor.mLoadPool->trigger();
    // Qt takes the focus away from a widget that is disabled. Both checks make sure that the focus
    // really was lost; otherwise finding it on the list at the end would prove nothing.
    ASSERT_FALSE(list->isEnabled());
    ASSERT_FALSE(list->hasFocus());
    // Ten cycles of six ticks at most; the loop ends early once the list is enabled again.
    for (int tick = 0; tick < 60 && !list->isEnabled(); ++tick) window.speciation->tmrMultiTask_Timer();
    ASSERT_TRUE(list->isEnabled());
    EXPECT_TRUE(list->hasFocus()) << "focus is on "
                                  << (QApplication::focusWidget()
                                          ? QApplication::focusWidget()->objectName().toStdString()
                                          : std::string("nothing"));
}

TEST_F(SpeciationTest, AListShorterThanThePoolStartsThePassOverUntilItIsRebuilt) {
    openPool(PoolOf({GenesFromSeed(1), GenesFromSeed(2), GenesFromSeed(3)}));
    // takeItem hands the item over to the caller, so it has to be deleted here. The list now has
    // two rows for three nektoids.
    delete list()->takeItem(2);
    // Tried twice, because the mismatch must neither end the pass nor move it on: each time it
    // stands at entry 0, still pending, with the list visible and the busy flag released.
    for (int k = 0; k < 2; ++k) {
        room->speciatePoolList();
        EXPECT_TRUE(state->poolSpeciationPending);
        EXPECT_TRUE(room->poolGrouping().inProgress());
        EXPECT_EQ(room->poolGrouping().nextEntry(), 0);
        EXPECT_FALSE(state->busyFlag);
        EXPECT_FALSE(list()->isHidden());
    }
    editor->populateSpeciatePoolList();
    // With the rows matching the pool again, one call completes the pass. The three sequences are
    // unrelated, so the last one opens group 2.
    room->speciatePoolList();
    EXPECT_FALSE(state->poolSpeciationPending);
    EXPECT_EQ(prefixOf(2), QStringLiteral("{2}"));
}

// Loading a pool, merging one in or Get Successful while a grouping pass spans several slices:
// the pass starts afresh over the rebuilt list, rather than going on over nektoids it never saw
// with the groups of the list from before.
TEST_F(SpeciationTest, ARebuiltListStartsTheGroupingAfresh) {
    state->geneCompareLimit = 1000;
    QDir(app.dir.path()).mkpath(QStringLiteral("pools"));
    window->comboPoolPath->setEditText(app.path(QStringLiteral("pools")));
    auto write = [this](const QString& name, const PoolRecord& pool) {
        const QString path = app.path(QStringLiteral("pools/") + name);
        test::WriteBytes(path.toStdString(), EncodePool(pool));
        return path;
    };
    const QString first =
        write(QStringLiteral("first.vlm"),
              PoolOf({GenesFromSeed(1), GenesFromSeed(2), GenesFromSeed(3), GenesFromSeed(4)}));
    // Near copies a ~ a2 ~ a3 and b ~ b2, c apart.
    const GeneSequence a = GenesFromSeed(31), b = GenesFromSeed(32);
    const QString other =
        write(QStringLiteral("other.vlm"), PoolOf({a, ChangedFrom(a, 995, 1), b, a, ChangedFrom(b, 990, 2),
                                                   GenesFromSeed(33), ChangedFrom(a, 998, 3)}));
    const QString warning = QStringLiteral("This feature can take a very long time");

    struct Case {
        const char* name;
        std::function<void()> rebuild;
        std::vector<int> expected;  // empty: as a fresh pass over the list finds
    };
    // In the loaded pool a, its two near copies and the repeated a share group 0, b and its copy
    // 1, and the unrelated one gets 2. A merge appends the same seven after the four unrelated
    // nektoids of the first pool, so each of these numbers rises by 4.
    const Case cases[] = {
        {"load",
         [&] {
             app.dialogs.expectFile(other);
             editor->mLoadPool->trigger();
         },
         {0, 0, 1, 0, 1, 2, 0}},
        {"merge",
         [&] {
             app.dialogs.expectFile(other);
             editor->mMergePool->trigger();
         },
         {0, 1, 2, 3, 4, 4, 5, 4, 5, 6, 4}},
        {"get successful",
         [&] {
             // The answers are queued in the order in which the action asks: first the warning,
             // then the maximum.
             app.dialogs.expectMessage(warning, Answer::Yes);
             app.dialogs.expectInput(QStringLiteral("What is the maximum"), QStringLiteral("2000"));
             editor->mGetSuc->trigger();
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have left the pool marked as modified; resetting the mark and the
        // script gives each case the same start.
        state->openPoolModified = false;
        app.dialogs.clear();
        app.dialogs.expectFile(first);
        editor->mLoadPool->trigger();
        ASSERT_EQ(list()->count(), 4);
        // Each reading of the clock 0.7 seconds on: the slice groups two nektoids and stops.
        app.clock.step = 0.7f;
        room->speciatePoolList();
        // With the clock standing still again, the slices that follow are not cut short by the
        // time limit.
        app.clock.step = 0;
        // Makes sure that the rebuild really falls in the middle of a pass: two of the four
        // nektoids are done.
        ASSERT_TRUE(room->poolGrouping().inProgress());
        ASSERT_EQ(room->poolGrouping().nextEntry(), 2);

        c.rebuild();
        ASSERT_EQ(app.dialogs.pending(), 0u);
        ASSERT_GT(list()->count(), 4);
        // The loop is bounded, so a pass that keeps starting over fails the next check rather than
        // running forever.
        for (int slice = 0; slice < 10 && state->poolSpeciationPending; ++slice) room->speciatePoolList();
        ASSERT_FALSE(state->poolSpeciationPending);
        // Groups and lines are copied now, because the fresh pass below writes over the same list
        // items.
        const std::vector<int> found = groups();
        QStringList lines;
        for (int i = 0; i < list()->count(); ++i) lines << list()->item(i)->text();

        // A fresh pass over the same list, from the first nektoid on.
        state->poolSpeciationPending = true;
        room->speciatePoolList();
        ASSERT_FALSE(state->poolSpeciationPending);
        EXPECT_EQ(found, groups());
        if (!c.expected.empty()) {
            EXPECT_EQ(found, c.expected);
        }
        for (int i = 0; i < list()->count(); ++i) {
            EXPECT_EQ(lines[i], GroupPrefix(found[static_cast<std::size_t>(i)]) +
                                    NektoidLine(state->GlobalPool.neks[static_cast<std::size_t>(i)]))
                << i;
            // A number below 0 would belong to an entry that the pass never reached.
            EXPECT_GE(found[static_cast<std::size_t>(i)], 0) << i;
        }
        EXPECT_TRUE(list()->isEnabled());
    }
}

TEST_F(SpeciationTest, QuickSpeciateRestartsTheGroupingAndKeepsTheThresholds) {
    const GeneSequence base = GenesFromSeed(4);
    // With 100 genes compared the pair agrees completely; with 1000 it agrees in 100, or 10 %,
    // which is below the threshold of 44.4 %. The comparison length alone therefore decides
    // between one group and two.
    openPool(PoolOf({base, GenesAgreeing(base, 100, 1000, 2)}));  // alike in the first 100 genes only
    ticks(1);
    ASSERT_EQ(groups(), (std::vector<int>{0, 0}));  // 100 compared genes at start

    poolText()->setText(QStringLiteral("44.4"));
    window->mQuickSpec->trigger();
    EXPECT_FALSE(window->mQuickSpec->isChecked());
    EXPECT_EQ(state->geneCompareLimit, 1000);
    EXPECT_EQ(poolBar()->value(), 444);
    EXPECT_FLOAT_EQ(state->poolSpeciesThreshold, 44.4f);
    // The threshold ends where it began, so the space in front of the number is the visible sign
    // that the change reaction ran and echoed the value over the typed text.
    EXPECT_EQ(poolText()->text(), QStringLiteral(" 44.4"));
    EXPECT_TRUE(state->poolSpeciationPending);
    EXPECT_TRUE(state->poolThresholdEdited);
    EXPECT_TRUE(state->nektoidThresholdEdited);
    // A whole cycle is sure to contain the grouping tick, wherever the timer stood before.
    ticks(6);
    EXPECT_EQ(groups(), (std::vector<int>{0, 1}));
    EXPECT_EQ(prefixOf(1), QStringLiteral("{1}"));

    window->mQuickSpec->trigger();
    EXPECT_TRUE(window->mQuickSpec->isChecked());
    EXPECT_EQ(state->geneCompareLimit, 100);
    EXPECT_EQ(poolBar()->value(), 444);
    ticks(6);
    EXPECT_EQ(groups(), (std::vector<int>{0, 0}));
    EXPECT_EQ(prefixOf(1), QStringLiteral("{0}"));
    EXPECT_EQ(poolBar()->value(), 444);
}

TEST_F(SpeciationTest, QuickSpeciateAtTheMinimumStillRunsTheChangeReaction) {
    openPool(PoolOf({GenesFromSeed(1), GenesFromSeed(2)}));
    poolBar()->setValue(0);
    ticks(1);
    ASSERT_FALSE(state->poolSpeciationPending);
    window->mQuickSpec->trigger();
    // A Qt scroll bar reports a change only when its value differs, so setting 0 while it stands
    // at 0 reports nothing. At this position a regrouping that relied on that report alone would
    // be lost.
    EXPECT_EQ(poolBar()->value(), 0);
    EXPECT_TRUE(state->poolSpeciationPending);
}

TEST_F(SpeciationTest, TheRangeSearchReportsTheLowestAndHighestAgreement) {
    const GeneSequence base = GenesFromSeed(3);
    struct Case {
        const char* name;
        std::vector<GeneSequence> genes;
        int limit;
        const char* message;
    };
    // Each case with three nektoids has three pairs. With changes from 655 and from 444 these
    // agree in 655, 444 and again 444 genes of 1000, which gives 44.4 % to 65.5 %. With 45 and 70
    // of 100 genes they give 45, 70 and 45.
    const Case cases[] = {
        {"two identical nektoids",
         {base, base},
         100,
         "Zero range found.  Listed nektoids all match  100% of each other's genetic sequences."},
        {"444 to 655 of 1000",
         {base, ChangedFrom(base, 655, 1), ChangedFrom(base, 444, 2)},
         1000,
         "Range found.  Listed nektoids all match from 44.4% to  65.5% of each other's genetic sequences."},
        {"45 to 70 of 100 genes",
         {base, ChangedFrom(base, 45, 1), ChangedFrom(base, 70, 2)},
         100,
         "Range found.  Listed nektoids all match from 45% to  70% of each other's genetic sequences."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openPool(PoolOf(c.genes));
        state->geneCompareLimit = static_cast<std::int16_t>(c.limit);
        // The encoded bytes stand for the pool's contents, so one comparison afterwards shows
        // whether the search altered what would be saved.
        const std::string poolBefore = EncodePool(state->GlobalPool);
        const std::vector<int> groupsBefore = groups();
        app.dialogs.expectMessage(QString::fromLatin1(c.message));
        // A real click on the percent sign, so the link from the label to the search is tested
        // along with the search.
        QTest::mouseClick(thresholds->lblPoolPer, Qt::LeftButton);
        ASSERT_EQ(app.dialogs.pending(), 0u);
        EXPECT_EQ(app.dialogs.last().text, QString::fromLatin1(c.message));
        EXPECT_EQ(app.dialogs.last().title, QStringLiteral("Velmorra File Manager"));
        EXPECT_EQ(app.dialogs.last().look.icon, Icon::Information);  // a result, not a failure
        EXPECT_TRUE(room->PoolProgressBar1->isHidden());
        EXPECT_EQ(poolBar()->value(), 444);
        // The search read every pair: its progress went all the way; it changed neither the
        // pool nor the groups.
        EXPECT_EQ(room->PoolProgressBar1->maximum(), static_cast<int>(c.genes.size()) - 1);
        // The bar keeps its last value after it is hidden, which makes it possible to see here
        // that the search ran to its end: 2 of 2 for three nektoids.
        EXPECT_EQ(room->PoolProgressBar1->value(), room->PoolProgressBar1->maximum());
        EXPECT_EQ(EncodePool(state->GlobalPool), poolBefore);
        EXPECT_EQ(groups(), groupsBefore);
    }
    // Only the left button clicks; any prompt here would fail the test.
    QTest::mouseClick(thresholds->lblPoolPer, Qt::RightButton);
    QTest::mouseClick(thresholds->lblPoolPer, Qt::MiddleButton);
}

TEST_F(SpeciationTest, TheRangeSearchWithFewerThanTwoNektoidsSaysThereIsNothingToCompare) {
    for (int n : {0, 1}) {
        SCOPED_TRACE(n);
        openPool(test::MakePool(n, 0));
        // A part of the message is enough for the script; the full wording is compared after the
        // call.
        app.dialogs.expectMessage(QStringLiteral("fewer than two nektoids"));
        room->findPoolThresholdRange();
        EXPECT_EQ(
            app.dialogs.last().text,
            QStringLiteral("There are fewer than two nektoids in the pool, so there is nothing to compare."));
    }
}

// A clock that moves on by `step` every time it is read.
class SteppingClock : public test::FakeClock {
public:
    float step = 0;
    // Returns the time from before the step, so with a step of 0.7 the readings are 0, 0.7, 1.4
    // and so on after the starting time.
    float secondsSinceMidnight() override {
        const float t = seconds;
        seconds += step;
        return t;
    }
};

// The order of the members matters. They are initialised from top to bottom, and the window is
// opened from services, which is itself built from the dialogs, clock, random source and folder
// above it. Destruction runs the other way, so the window goes first.
struct SteppingApp {
    QTemporaryDir dir;
    test::ScriptedDialogs dialogs;
    SteppingClock clock;
    test::FakeRandom random;
    Services services{dialogs, clock, random, dir.path(), dir.path(), dir.path()};
    std::unique_ptr<frmVmFile> window = open();

    std::unique_ptr<frmVmFile> open() {
        // This runs while the object is being constructed and returns a value, where a GoogleTest
        // ASSERT cannot be used; the exception fails the test instead.
        if (!dir.isValid()) throw std::runtime_error("no temporary folder");
        return std::make_unique<frmVmFile>(services);
    }
};

TEST(SpeciationNotice, APatienceNoticeWhenASliceGetsLittleDone) {
    struct Case {
        const char* name;
        int criterion;     // comboSpeciatePoolGroup0
        float hintBefore;  // seconds before the slice that a hover hint was written
        bool shown;
    };
    // The notice looks at the clock 2.8 seconds into the slice. A hint written at its start is
    // then 2.8 seconds old and does not hold the notice back. The value -1 puts the hint one
    // second after the start, so it is only 1.8 seconds old and the notice stays away. Local
    // species shows none even with the older hint.
    const Case cases[] = {
        {"extended species, no recent hint", 2, 0.0f, true},
        {"a hint 1.8 seconds before the notice", 2, -1.0f, false},
        {"local species", 1, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SteppingApp app;
        Parts p;
        p.attach(*app.window);
        std::vector<GeneSequence> genes;
        // Two entries done out of 100 is the little progress that the notice depends on.
        for (std::uint32_t k = 0; k < 100; ++k) genes.push_back(GenesFromSeed(k + 1));
        p.openPool(PoolOf(genes));
        p.editor->comboSpeciatePoolGroup0->setCurrentIndex(c.criterion);
        // Each reading 0.7 seconds on: two entries a slice, the notice looks at 2.8 seconds.
        p.state->lastHintTime = app.clock.seconds - c.hintBefore;
        app.clock.step = 0.7f;
        p.room->speciatePoolList();
        // The clock stops here, so the checks that follow cannot move the time on.
        app.clock.step = 0;
        EXPECT_EQ(p.room->poolGrouping().nextEntry(), 2);
        dlgNotification* note = p.window->notificationWindow();
        // The pointer may be null when no notice has been shown, so it is tested before use; the
        // checks on the label run only in the case that expects the notice.
        const bool visible = note && note->isVisible();
        EXPECT_EQ(visible, c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(note->Label1->text().toStdString(), kGroupingPatienceNotice);
        // The wording is written out as well as compared with the constant, so that a change to
        // the constant alone is noticed.
        EXPECT_EQ(note->Label1->text(),
                  QStringLiteral(
                      "Please be patient. Extended species grouping may take several minutes on larger "
                      "velmorras.\n\nAn extended species is any group of entities within a velmorra "
                      "each of which is genetically compatible with at least one other member of the "
                      "group. Genetic comparisons are being done between all possible pairs of nektoids "
                      "to see if their genetic code sequences are close enough to identical to be within "
                      "the selected species boundary threshold."));
        // During an extended species pass the list stays visible but disabled between slices.
        EXPECT_FALSE(p.list()->isEnabled());
        EXPECT_FALSE(p.list()->isHidden());
        EXPECT_EQ(p.room->poolGrouping().noticeFactor(), 16);
    }
}

}  // namespace
}  // namespace vmfm
