// The Create Series tab: its design, hover help and buttons, and the saving of offspring pools.

#include "series/seriestab.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include "model/poolfile.h"
#include "pooledit/selectionslider.h"
#include "support/appfixture.h"
#include "support/poolbuilder.h"

namespace vmfm::test {
namespace {

// Checks the tab inside a window that the fixture opens, one fixture per case, so that settings
// and files do not carry over between them. The offspring tests put a pool in the window's
// `WorkPool`, call `saveoffspring` with the series path and the parent's suffix, and decode what
// it wrote with `readPool`. Answers to questions and file dialogs are queued before the call that
// brings them up, in the order they will be needed. No test here takes a series past its start
// dialog; the buttons of a running series are shown by hand instead.
struct TabFixture : AppFixture {
    SeriesTab* tab = nullptr;
    TabFixture() {
        open();
        // Several tests process events or wait, and this timer's timeouts would otherwise run in
        // between.
        window->findChild<QTimer*>(QStringLiteral("tmrMultiTask"))->stop();
        // The window owns the tab, so this pointer is good only as long as the window lives.
        tab = window->seriesTab.get();
    }
    // A failed decode is recorded but does not stop the test, because gtest's ASSERT macros need a
    // function returning void. The caller then goes on with whatever the record holds, so the
    // first failure reported is the one to look at.
    PoolRecord readPool(const QString& name) {
        PoolRecord pool;
        const std::string bytes = ReadBytes(path(name).toStdString());
        EXPECT_EQ(DecodePool(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), pool, 4, 5),
                  PoolDecode::Ok)
            << name.toStdString();
        return pool;
    }
    // Follows links: a link that leads nowhere counts as not there, which is why the link test
    // asks `isSymLink` instead.
    bool exists(const QString& name) const { return QFileInfo::exists(path(name)); }
    std::string file(const QString& name) const { return path(name).toStdString(); }
};

// The texts are compared character for character, double spaces included. Visibility is read with
// `isHidden`, the control's own state, since `isVisible` would also depend on the window being
// shown and this tab being in front.
TEST(CreateSeriesTab, DesignValues) {
    TabFixture f;
    SeriesTab& t = *f.tab;
    EXPECT_EQ(t.cmdCreateSeriesNow->parentWidget(), f.window->frame(6));
    EXPECT_EQ(t.cmdCreateSeriesNow->text(), QStringLiteral("Create Series Now"));
    EXPECT_EQ(t.cmdCreateSeriesStop->text(), QStringLiteral("Stop"));
    EXPECT_EQ(t.cmdCreateSeriesRestart->text(), QStringLiteral("Restart Current Pool"));
    EXPECT_EQ(t.cmdCreateSeriesNext->text(), QStringLiteral("Save and Continue"));
    EXPECT_FALSE(t.cmdCreateSeriesNow->isHidden());
    EXPECT_TRUE(t.cmdCreateSeriesStop->isHidden());
    EXPECT_TRUE(t.cmdCreateSeriesRestart->isHidden());
    EXPECT_TRUE(t.cmdCreateSeriesNext->isHidden());
    // The values are seconds: the range ends at 20 minutes and the tick interval of 60 marks whole
    // minutes.
    EXPECT_EQ(t.sliderTimeDelay->minimum(), 7);
    EXPECT_EQ(t.sliderTimeDelay->maximum(), 1200);
    EXPECT_EQ(t.sliderTimeDelay->value(), 500);
    EXPECT_EQ(t.sliderTimeDelay->tickInterval(), 60);
    EXPECT_EQ(t.sliderTimeDelay->toolTip(),
              QStringLiteral("Number of seconds to run each pool in the series."));
    EXPECT_FALSE(t.sliderTimeDelay->selectRange());
    EXPECT_EQ(t.chkPlague->text(), QStringLiteral("Allow Plagues"));
    EXPECT_FALSE(t.chkPlague->isChecked());
    EXPECT_EQ(t.chkGetSuc->text(), QStringLiteral("Upon Extinction - Get Successful Nektoids"));
    EXPECT_FALSE(t.chkGetSuc->isChecked());
    EXPECT_EQ(t.chkBranchingSeries->text(), QStringLiteral("Branching Series"));
    // The offspring tests lean on this default and on the continue option being checked below: the
    // halves and continue-mode tests set neither, so a changed default would alter what they
    // exercise.
    EXPECT_TRUE(t.chkBranchingSeries->isChecked());
    EXPECT_EQ(t.frCreateSeriesExists->title(), QStringLiteral("If the series already exists"));
    EXPECT_EQ(t.optionCreateSeriesPrompt->text(),
              QStringLiteral("Start series from the beginning and prompt before over-writing files."));
    EXPECT_EQ(t.optionContinueSeries->text(),
              QStringLiteral("Continue evolving the series and don't over-write files"));
    EXPECT_EQ(t.optionCreateSeriesOverwrite->text(),
              QStringLiteral("Start series from the beginning and over-write files without asking."));
    EXPECT_TRUE(t.optionContinueSeries->isChecked());
    EXPECT_EQ(t.lblCreateSeriesHelp->text(),
              QStringLiteral("Click the Create Series Now button to evolve a series of pool files."));
    EXPECT_EQ(t.Label1->text(),
              QStringLiteral(
                  "Caution: This is an advanced feature! Once started, the series will be evolved in "
                  "Velmorra, which will be launched and closed as needed automatically.  Keep in mind that "
                  "anything done in the instance of Velmorra that is processing the series will effect the "
                  "series development.  For example, opening a new startup pool will cause that pool to be "
                  "placed in the series at the current location.  It is therefore recommended that you "
                  "leave the nektoids in Velmorra evolve with little or no interference."));
    EXPECT_EQ(f.window->frame(6)->title(), QStringLiteral("Evolve a Series of Pools"));
}

TEST(CreateSeriesTab, HoverHelp) {
    TabFixture f;
    f.window->show();
    f.window->selectTab(6);
    SeriesTab& t = *f.tab;
    struct Case {
        QWidget* control;
        QString help;
    };
    const Case cases[] = {
        {t.cmdCreateSeriesNow,
         QStringLiteral(
             "Click the Create Series Now button to select a pool file and to create a series of pool "
             "files using that pool as a starting point.\nVelmorra will be opened with the selected "
             "file, and periodically will be closed to save the state of the open pool and re-opened "
             "with a pool from the series to continue evolution from that point.")},
        {t.chkBranchingSeries,
         QStringLiteral("If Branching Series is chosen, each pool will generate 1 or 2 offspring pools.  For "
                        "example, pool_24 and pool_230 would be produced when pool_23 reaches it's time "
                        "limit, and pool_990 would be produced when pool_99 reaches it's time limit.  If "
                        "Branching Series is deselected, then each pool will produce a single numerically "
                        "incremented pool upon it's completion.")},
    };
    // The label is read straight after the move, so the help has to change without a hover delay.
    for (const Case& c : cases) {
        QTest::mouseMove(c.control, QPoint(5, 5));
        EXPECT_EQ(t.lblCreateSeriesHelp->text(), c.help);
    }
    // Stop is hidden while no series runs, and a hidden button gets no mouse moves.
    t.cmdCreateSeriesStop->show();
    QTest::mouseMove(t.cmdCreateSeriesStop, QPoint(6, 6));
    EXPECT_EQ(t.lblCreateSeriesHelp->text(),
              QStringLiteral("Click the Stop button to terminate the pool series production."));
}

// The tip that shows: Qt's hover tip or the slider's value beside its thumb.
QLabel* shownTip() {
    // Tips are windows of their own, so they are looked for among the top-level widgets and not
    // under the slider. The visibility test matters because a tip that has been hidden may still
    // exist.
    for (QWidget* w : QApplication::topLevelWidgets())
        if ((w->inherits("QTipLabel") || w->objectName() == QStringLiteral("valueTip")) && w->isVisible())
            return qobject_cast<QLabel*>(w);
    return nullptr;
}
QString tipText() {
    // With no tip the text is empty, so a comparison fails cleanly instead of following a null
    // pointer.
    const QLabel* tip = shownTip();
    return tip ? tip->text() : QString();
}

// The hover tip the slider's own help text gives, as a pointer resting on it asks for it.
void hover(QWidget* w) {
    // Sending the event directly skips the delay Qt puts before a real hover tip, and the slider
    // has handled it by the time `sendEvent` returns.
    QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), w->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(w, &help);
}

// Goes through the slider's states in order: idle, focused, focus lost, dragged. Each part leaves
// no tip showing before the next begins, as a leftover would be taken for the new one.
TEST(CreateSeriesTab, TheRunTimeShowsInSecondsWhileTheSliderIsDraggedOrFocused) {
    TabFixture f;
    f.window->show();
    f.window->selectTab(6);
    f.window->activateWindow();
    // Keyboard focus takes effect only in the active window, so the focus steps below depend on
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    SelectionSlider* slider = f.tab->sliderTimeDelay;
    const QString help = QStringLiteral("Number of seconds to run each pool in the series.");
    // Polls, because Qt hides its hover tip after a short delay and not at once.
    auto tipGone = [] { return QTest::qWaitFor([] { return shownTip() == nullptr; }, 5000); };

    // Neither dragged nor focused: the help text.
    hover(slider);
    ASSERT_NE(shownTip(), nullptr);
    EXPECT_EQ(tipText(), help);
    QToolTip::hideText();
    ASSERT_TRUE(tipGone());

    // Focused: the value, also when the pointer rests on it, and each step of the keys.
    slider->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_NE(shownTip(), nullptr);
    EXPECT_EQ(tipText(), QStringLiteral("500 s"));
    // A help event normally brings up the tool tip text; while focused, the slider must answer it
    // with its value.
    hover(slider);
    EXPECT_EQ(tipText(), QStringLiteral("500 s"));
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(slider->value(), 501);
    ASSERT_NE(shownTip(), nullptr);
    EXPECT_EQ(tipText(), QStringLiteral("501 s"));

    // The pointer leaving the slider, or a key that moves nothing, hides a plain tip: not
    // the value while the slider has the focus.
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(slider->value(), 1200);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(slider, &leave);
    QTest::keyClick(slider, Qt::Key_End);
    // Gives a delayed hide time to happen. Checked at once, the tip would still be showing even if
    // it were about to go.
    QTest::qWait(700);
    ASSERT_NE(shownTip(), nullptr);
    EXPECT_EQ(tipText(), QStringLiteral("1200 s"));

    // Focus elsewhere: the value goes, the help text comes back.
    f.tab->chkPlague->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(tipGone());
    hover(slider);
    EXPECT_EQ(tipText(), help);
    QToolTip::hideText();
    ASSERT_TRUE(tipGone());
    EXPECT_EQ(slider->toolTip(), help);

    // Dragged (the thumb held down without the focus): the position the drag chose, the tip
    // beside the thumb as it moves right.
    slider->clearFocus();
    // With the focus cleared first, only the held thumb can account for the tip that follows.
    slider->setSliderDown(true);
    slider->setSliderPosition(100);
    ASSERT_NE(shownTip(), nullptr);
    EXPECT_EQ(tipText(), QStringLiteral("100 s"));
    const int leftAt = shownTip()->geometry().center().x();
    slider->setSliderPosition(1100);
    ASSERT_NE(shownTip(), nullptr);
    EXPECT_EQ(tipText(), QStringLiteral("1100 s"));
    // From 100 to 1100 is 1000 of the slider's 1193 steps, about 84% of its travel. Asking for
    // more than half the width proves that the tip follows the thumb and leaves room for the
    // thumb's size and the margins.
    EXPECT_GT(shownTip()->geometry().center().x(), leftAt + slider->width() / 2);
    slider->setSliderDown(false);
    EXPECT_EQ(slider->value(), 1100);
    EXPECT_TRUE(tipGone());
}

TEST(CreateSeriesTab, StopOnlyChangesTheButtonsAndTheOtherTwoOnlySetFlags) {
    TabFixture f;
    SeriesTab& t = *f.tab;
    // Puts the buttons as they stand during a series, though none is running, so what changes
    // below comes from the clicks alone.
    for (QPushButton* b : {t.cmdCreateSeriesStop, t.cmdCreateSeriesRestart, t.cmdCreateSeriesNext}) b->show();
    t.cmdCreateSeriesNow->hide();
    t.cmdCreateSeriesRestart->click();
    EXPECT_TRUE(t.seriesRestartRequested);
    EXPECT_FALSE(t.seriesSaveAndContinueRequested);
    t.cmdCreateSeriesNext->click();
    EXPECT_TRUE(t.seriesSaveAndContinueRequested);
    // Neither of the two requests touches the buttons; Stop is still there until it is clicked
    // itself.
    EXPECT_FALSE(t.cmdCreateSeriesStop->isHidden());
    t.cmdCreateSeriesStop->click();
    EXPECT_FALSE(t.cmdCreateSeriesNow->isHidden());
    EXPECT_TRUE(t.cmdCreateSeriesStop->isHidden());
    EXPECT_TRUE(t.cmdCreateSeriesRestart->isHidden());
    EXPECT_TRUE(t.cmdCreateSeriesNext->isHidden());
}

TEST(CreateSeriesTab, CancellingTheStartDialogEndsTheSeriesAtOnce) {
    TabFixture f;
    // An empty file name stands for a cancelled dialog.
    f.dialogs.expectFile(QString());
    f.tab->cmdCreateSeriesNow->click();
    EXPECT_EQ(f.dialogs.last().request.title, QStringLiteral("Select Pool File"));
    // The click returns only once the series has ended, so the buttons, the slider and the busy
    // flag must already be back at rest here.
    EXPECT_FALSE(f.tab->cmdCreateSeriesNow->isHidden());
    EXPECT_TRUE(f.tab->cmdCreateSeriesStop->isHidden());
    EXPECT_FALSE(f.tab->sliderTimeDelay->selectRange());
    EXPECT_FALSE(f.window->state().busyFlag);
}

// ---- offspring ---------------------------------------------------------------------------

TEST(SaveOffspring, OneWholePoolForTheStartPoolAndForSuffixesEndingInNine) {
    // These parents have a single offspring, named by appending 0. The start pool has no number to
    // count up from, and counting up from 9 would give 10, the name parent 1 gets by appending its
    // own 0; 19 and 2 would meet at 20 in the same way.
    for (const char* parent : {"", "9", "19"}) {
        SCOPED_TRACE(parent);
        TabFixture f;
        f.window->state().WorkPool = MakePool(6, 30);
        const QString series = f.path(QStringLiteral("pool_.vlm"));
        f.tab->saveoffspring(series, QString::fromLatin1(parent));
        const QString name = QStringLiteral("pool_") + QString::fromLatin1(parent) + QStringLiteral("0.vlm");
        ASSERT_TRUE(f.exists(name));
        const PoolRecord written = f.readPool(name);
        EXPECT_EQ(written.nekCount, 6);
        EXPECT_EQ(written.foodCount, 30);  // no top-up for a whole pool
        // Rules out a second file under any other number, such as pool_10 for parent 9.
        EXPECT_EQ(QDir(f.dir.path()).entryList(QStringList{QStringLiteral("pool_*")}).size(), 1);
    }
}

// Suffix 23 does not end in 9, so it has two offspring: 230 by appending 0 and 24 by adding one.
TEST(SaveOffspring, ABranchingParentWritesItsTwoHalves) {
    TabFixture f;
    PoolRecord pool = MakePool(6, 30);
    // With the same genes in all six the halves are checked for exactly 3 nektoids; the tests that
    // keep the genes `MakePool` gives ask only for at least 2.
    for (int i = 0; i < 6; ++i) pool.neks[static_cast<std::size_t>(i)].genes = GenesFromPattern({9});
    f.window->state().WorkPool = pool;
    f.tab->saveoffspring(f.path(QStringLiteral("pool_.vlm")), QStringLiteral("23"));
    const PoolRecord part0 = f.readPool(QStringLiteral("pool_230.vlm"));
    const PoolRecord part1 = f.readPool(QStringLiteral("pool_24.vlm"));
    // Asserted, not just expected, because the second nektoid of each half is read next.
    ASSERT_EQ(part0.nekCount, 3);
    ASSERT_EQ(part1.nekCount, 3);
    EXPECT_EQ(part0.neks[1].number, 2);  // 0, 2, 4 and 1, 3, 5
    EXPECT_EQ(part1.neks[1].number, 3);
    // The 30 pieces of food are not shared out: each half is topped up to 100.
    EXPECT_EQ(part0.foodCount, 100);
    EXPECT_EQ(part1.foodCount, 100);
    EXPECT_EQ(part0.trailer.reservedTail, pool.trailer.reservedTail);
    EXPECT_TRUE(f.dialogs.shown().empty());
}

TEST(SaveOffspring, ContinueModeWritesTheWholePoolWhenOneOffspringIsThere) {
    TabFixture f;
    // A pool of one nektoid marks the file as the old one, so the count read back later tells
    // whether it was overwritten.
    WriteBytes(f.file(QStringLiteral("pool_24.vlm")), EncodePool(MakePool(1, 1)));
    f.window->state().WorkPool = MakePool(6, 30);
    f.tab->saveoffspring(f.path(QStringLiteral("pool_.vlm")), QStringLiteral("23"));
    // All 6 and not a half of 3: with only one name free, splitting would lose the nektoids meant
    // for the other.
    EXPECT_EQ(f.readPool(QStringLiteral("pool_230.vlm")).nekCount, 6);
    EXPECT_EQ(f.readPool(QStringLiteral("pool_24.vlm")).nekCount, 1);  // left alone
}

// Four cases, each with its own fixture: overwriting unasked, then Yes, No and Cancel in prompt
// mode, and last a Save dialog that is cancelled.
TEST(SaveOffspring, OverwriteWithoutAskingAndTheQuestionsOtherwise) {
    {
        TabFixture f;
        f.tab->optionCreateSeriesOverwrite->setChecked(true);
        WriteBytes(f.file(QStringLiteral("pool_0.vlm")), EncodePool(MakePool(1, 1)));
        f.window->state().WorkPool = MakePool(6, 30);
        f.tab->saveoffspring(f.path(QStringLiteral("pool_.vlm")), QString());
        EXPECT_EQ(f.readPool(QStringLiteral("pool_0.vlm")).nekCount, 6);
        EXPECT_TRUE(f.dialogs.shown().empty());
    }
    {
        TabFixture f;  // Yes keeps the target
        f.tab->optionCreateSeriesPrompt->setChecked(true);
        WriteBytes(f.file(QStringLiteral("pool_0.vlm")), EncodePool(MakePool(1, 1)));
        f.window->state().WorkPool = MakePool(6, 30);
        f.dialogs.expectMessage(
            QStringLiteral("Would you like to save over ") + f.path(QStringLiteral("pool_0.vlm")),
            Answer::Yes);
        f.tab->saveoffspring(f.path(QStringLiteral("pool_.vlm")), QString());
        // The question numbers the parts from 1, although the first part's file name ends in 0.
        EXPECT_EQ(f.dialogs.last().title, QStringLiteral("Save Split Pool - Part #1"));
        EXPECT_EQ(f.dialogs.last().buttons, Buttons::YesNoCancel);
        EXPECT_EQ(f.readPool(QStringLiteral("pool_0.vlm")).nekCount, 6);
    }
    {
        TabFixture f;  // No asks for another name; Cancel stops before the second part
        f.tab->optionCreateSeriesPrompt->setChecked(true);
        WriteBytes(f.file(QStringLiteral("pool_230.vlm")), EncodePool(MakePool(1, 1)));
        WriteBytes(f.file(QStringLiteral("pool_24.vlm")), EncodePool(MakePool(1, 1)));
        f.window->state().WorkPool = MakePool(6, 30);
        // Queued in the order they come up: the question for part 1, the Save dialog its No leads
        // to, then the question for part 2. The new name is free, so it brings no question of its
        // own.
        f.dialogs.expectMessage(QStringLiteral("Would you like to save over "), Answer::No);
        f.dialogs.expectFile(f.path(QStringLiteral("other.vlm")));
        f.dialogs.expectMessage(QStringLiteral("Would you like to save over "), Answer::Cancel);
        f.tab->saveoffspring(f.path(QStringLiteral("pool_.vlm")), QStringLiteral("23"));
        const auto& shown = f.dialogs.shown();
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[1].request.title, QStringLiteral("Save Split Pool (1) As"));
        EXPECT_TRUE(shown[1].request.save);
        // The Save dialog starts from the refused target, offering its folder and its name.
        EXPECT_EQ(shown[1].request.folder, f.dir.path());
        EXPECT_EQ(shown[1].request.fileName, QStringLiteral("pool_230.vlm"));
        EXPECT_TRUE(shown[1].request.filter.contains(QStringLiteral("Pool Files (*.vlm)")));
        EXPECT_EQ(shown[2].title, QStringLiteral("Save Split Pool - Part #2"));
        // Part 1 went to the new name before part 2 was asked about, so the later Cancel does not
        // undo it.
        EXPECT_GE(f.readPool(QStringLiteral("other.vlm")).nekCount, 2);
        EXPECT_EQ(f.readPool(QStringLiteral("pool_230.vlm")).nekCount, 1);
        EXPECT_EQ(f.readPool(QStringLiteral("pool_24.vlm")).nekCount, 1);
    }
    {
        TabFixture f;  // No, then the Save dialog cancelled: that part is not written; the next is
        f.tab->optionCreateSeriesPrompt->setChecked(true);
        WriteBytes(f.file(QStringLiteral("pool_230.vlm")), EncodePool(MakePool(1, 1)));
        WriteBytes(f.file(QStringLiteral("pool_24.vlm")), EncodePool(MakePool(1, 1)));
        f.window->state().WorkPool = MakePool(6, 30);
        f.dialogs.expectMessage(QStringLiteral("Would you like to save over "), Answer::No);
        // Cancelling this dialog gives up part 1 only, unlike Cancel in the question, which ends
        // the whole save. That is why a question for part 2 is still queued.
        f.dialogs.expectFile(QString());
        f.dialogs.expectMessage(QStringLiteral("Would you like to save over "), Answer::Yes);
        f.tab->saveoffspring(f.path(QStringLiteral("pool_.vlm")), QStringLiteral("23"));
        EXPECT_EQ(f.dialogs.shown().size(), 3u);  // no error for the name not given
        EXPECT_EQ(f.readPool(QStringLiteral("pool_230.vlm")).nekCount, 1);
        EXPECT_GE(f.readPool(QStringLiteral("pool_24.vlm")).nekCount, 2);
        // Still just the two files from before, so the missing name did not lead to a third.
        EXPECT_EQ(QDir(f.dir.path()).entryList(QStringList{QStringLiteral("*.vlm")}).size(), 2);
    }
}

// A link at an offspring's name, even one that leads nowhere, is a file there: the question
// comes, and a Cancel writes nothing, here or where the link leads.
TEST(SaveOffspring, ALinkAtTheNameIsAskedAbout) {
    TabFixture f;
    f.tab->optionCreateSeriesPrompt->setChecked(true);
    // The folder the link points into has to exist; without it a write through the link would
    // fail, and the emptiness check below would prove nothing.
    QDir(f.dir.path()).mkdir(QStringLiteral("elsewhere"));
    // The relative target is resolved from the link's own folder, and kept.vlm is never created,
    // so a plain existence check would report this name as free.
    ASSERT_TRUE(QFile::link(QStringLiteral("elsewhere/kept.vlm"), f.path(QStringLiteral("pool_0.vlm"))));
    f.window->state().WorkPool = MakePool(6, 30);
    f.dialogs.expectMessage(
        QStringLiteral("Would you like to save over ") + f.path(QStringLiteral("pool_0.vlm")),
        Answer::Cancel);
    f.tab->saveoffspring(f.path(QStringLiteral("pool_.vlm")), QString());
    EXPECT_TRUE(QDir(f.path(QStringLiteral("elsewhere"))).isEmpty());
    // The link itself must survive too, not be replaced by an ordinary file.
    EXPECT_TRUE(QFileInfo(f.path(QStringLiteral("pool_0.vlm"))).isSymLink());
}

}  // namespace
}  // namespace vmfm::test
