// The main window's life cycle: start-up, relayout on resize, and closing.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTimer>

#include "app/layoutrecord.h"
#include "support/appfixture.h"

namespace vmfm::test {
namespace {

struct Place {
    double top, left, height, width, font;
};

Place recordOf(const QWidget* w) {
    const auto p = ReadLayoutRecord(LayoutRecordOf(w));
    return {p[0], p[1], p[2], p[3], p[4]};
}

class MainWindowTest : public ::testing::Test {
protected:
    AppFixture app;
    frmVmFile* window = nullptr;

    void SetUp() override {
        window = &app.open();
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override { EXPECT_EQ(app.dialogs.pending(), 0u); }

    void resizeTo(int width, int height) {
        window->resize(width, height);
        QApplication::processEvents();
        ASSERT_EQ(window->size(), QSize(width, height));
    }

    // A few controls at different depths: the tab strip, frames and controls inside frames.
    QList<QWidget*> samples() const {
        return {window->tabStrip(),         window->frame(0),
                window->frame(1),           window->comboPoolPath,
                window->lblArchiveInstruct, window->findChild<QWidget*>(QStringLiteral("Label4"))};
    }

    static void expectPlaced(QWidget* w, double sy, double sx, double f) {
        SCOPED_TRACE(w->objectName().toStdString());
        const Place r = recordOf(w);
        const QRect g = w->geometry();
        EXPECT_NEAR(g.top(), sy * r.top, 1.0);
        EXPECT_NEAR(g.left(), sx * r.left, 1.0);
        EXPECT_NEAR(g.height(), sy * r.height, 1.0);
        EXPECT_NEAR(g.width(), sx * r.width, 1.0);
        EXPECT_DOUBLE_EQ(w->font().pointSizeF(), f * r.font);
    }
};

TEST_F(MainWindowTest, StartsWithCaptionStateAndRecords) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velmorra File Manager - v.3.1.0.1 \u00A9 Pellucor"));
    EXPECT_EQ(window->state().seriesFeedColor, -1);
    EXPECT_EQ(window->state().seriesFeedMode, -1);
    EXPECT_EQ(window->state().seriesGroupMode, -1);
    EXPECT_FALSE(window->state().busyFlag);
    EXPECT_TRUE(window->state().openPoolPath.empty());
    // Quick Speciate carries its mark in the design, so only 100 genes are compared.
    ASSERT_TRUE(window->mQuickSpec->isCheckable());
    EXPECT_TRUE(window->mQuickSpec->isChecked());
    EXPECT_EQ(window->state().geneCompareLimit, 100);

    // The records hold the design geometry, taken before the window was placed.
    EXPECT_EQ(window->initialFormWidth, 800.0f);
    EXPECT_EQ(window->initialFormHeight, 600.0f);
    EXPECT_EQ(LayoutRecordOf(window->frame(0)), QStringLiteral("440\r\n8\r\n128\r\n784\r\n8.25"));
    // Inner parts of controls carry no record.
    for (QWidget* inner : window->comboPoolPath->findChildren<QWidget*>())
        EXPECT_FALSE(inner->property(kLayoutRecordProperty).isValid()) << inner->metaObject()->className();

    // Placed on the screen and not taller than it.
    const QRect area = window->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window->geometry())) << area.width() << "x" << area.height();
}

TEST_F(MainWindowTest, ShrunkToAThirdOfItsHeightScalesVerticallyByPointFour) {
    // The relayout's own floor lies below the least size the window asks for; a window manager
    // need not honour that.
    window->setMinimumSize(0, 0);
    resizeTo(800, 200);
    EXPECT_NEAR(window->FormHeightRatio(), 1.0 / 3.0, 1e-9);
    for (QWidget* w : samples()) expectPlaced(w, 0.4, 1.0, 0.4);
    // Concretely: the paths frame at 0.4 of 440, not a third of it.
    EXPECT_EQ(window->frame(0)->geometry().top(), 176);
}

TEST_F(MainWindowTest, EnlargedTwiceDoublesGeometryButFontsOnlyByOnePointTwo) {
    resizeTo(1600, 1200);
    for (QWidget* w : samples()) expectPlaced(w, 2.0, 2.0, 1.2);
    // Back at the design size everything is where it started: nothing accumulates.
    resizeTo(1000, 700);
    resizeTo(800, 600);
    for (QWidget* w : samples()) expectPlaced(w, 1.0, 1.0, 1.0);
    EXPECT_EQ(window->frame(0)->geometry(), QRect(8, 440, 784, 128));
}

// Whether a control shows its caption, its choices and its indicator whole, and lies inside its
// parent (`room` for the controls of the window's central widget).
::testing::AssertionResult showsWhole(const QWidget* w, QSize room) {
    const QRect g = w->geometry();
    if (g.left() < 0 || g.top() < 0 || g.right() >= room.width() || g.bottom() >= room.height())
        return ::testing::AssertionFailure() << "sticks out of its parent";
    QSize need;
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
        need = w->sizeHint();
    else if (auto* combo = qobject_cast<const QComboBox*>(w);
             combo && !combo->isEditable() && w->metaObject() == &QComboBox::staticMetaObject)
        need = QSize(combo->sizeHint().width(), w->fontMetrics().height());
    else if (auto* label = qobject_cast<const QLabel*>(w); label && !label->wordWrap())
        need = label->sizeHint();
    if (need.width() > g.width() || need.height() > g.height())
        return ::testing::AssertionFailure() << "needs " << need.width() << "x" << need.height() << ", has "
                                             << g.width() << "x" << g.height();
    return ::testing::AssertionSuccess();
}

TEST_F(MainWindowTest, NeitherAtItsDesignSizeNorAtItsLeastSizeIsACaptionOrIndicatorCut) {
    // The criteria of the nektoid tab hold their longest choice ("same segment count.") whole.
    QComboBox* criterion = window->findChild<QComboBox*>(QStringLiteral("comboSpeciatePoolGroup1"));
    ASSERT_NE(criterion, nullptr);
    ASSERT_TRUE(criterion->findText(QStringLiteral("same segment count.")) >= 0);

    const QSize least = window->minimumSize();
    // Small enough for a 1366x768 screen with a panel and a title bar, and not a token value.
    EXPECT_LE(least.width(), 1366);
    EXPECT_LE(least.height(), 768 - 80);
    EXPECT_GE(least.width(), 400);
    EXPECT_GE(least.height(), 280);
    for (const QSize size : {QSize(800, 600), least}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        resizeTo(size.width(), size.height());
        const QSize room = window->centralWidget()->size();
        for (QWidget* w : LayoutControls(window->centralWidget()))
            EXPECT_TRUE(showsWhole(
                w, w->parentWidget() == window->centralWidget() ? room : w->parentWidget()->size()))
                << w->objectName().toStdString();
    }
    // The window goes no smaller, so that the cut layouts of 700x450 and 400x280 never show.
    window->resize(400, 280);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), least);
}

TEST_F(MainWindowTest, ClosesWithoutPromptsWhenNothingChanged) {
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, CancelAtTheShutDownPromptKeepsTheWindowOpen) {
    window->state().openPoolModified = true;
    app.dialogs.expectMessage(QStringLiteral("Save changes to the open pool file?"), Answer::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    // The settings were stored before the question.
    EXPECT_TRUE(QFile::exists(app.path(QStringLiteral("vmfm.ini"))));
}

TEST_F(MainWindowTest, HoverOverTabStripWritesTheWelcomeHint) {
    app.clock.seconds = 4321.5f;
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 10), QPointF(20, 10), QPointF(20, 10), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window->tabStrip(), &move);
    EXPECT_EQ(window->lblArchiveInstruct->text(),
              QStringLiteral(
                  "Welcome to the Velmorra File Manager. Use the tabs at the top of the application window "
                  "to select a group of functions and display their associated interface."));
    EXPECT_EQ(window->state().lastHintTime, 4321.5f);
    EXPECT_EQ(window->lblArchiveInstruct->parentWidget(), window->frame(1));
}

// Start-up lets events through while it reads the settings file; the background timer must not
// tick then, or its cycle would start part-way for whoever drives it next. A message box at
// start-up (a settings file too large to read) shows whether the timer already runs.
class TimerProbeDialogs : public ScriptedDialogs {
public:
    bool timerRanAtMessage = false;
    bool messageSeen = false;

protected:
    Answer showMessage(const QString& text, const QString& title, Buttons buttons,
                       const BoxLook& look) override {
        messageSeen = true;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* timer = top->findChild<QTimer*>(QStringLiteral("tmrMultiTask")))
                timerRanAtMessage = timerRanAtMessage || timer->isActive();
        return ScriptedDialogs::showMessage(text, title, buttons, look);
    }
};

TEST(MainWindowStart, TheBackgroundTimerStartsOnlyWhenStartUpIsOver) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile ini(dir.filePath(QStringLiteral("vmfm.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ASSERT_TRUE(ini.resize(qint64{65} << 20));  // sparse, beyond what a settings file may be
    ini.close();

    TimerProbeDialogs dialogs;
    dialogs.expectMessage(QStringLiteral("Error opening "));
    FakeClock clock;
    FakeRandom random;
    Services services{dialogs, clock, random, dir.path(), dir.path(), dir.path()};
    frmVmFile window(services);
    EXPECT_TRUE(dialogs.messageSeen);
    EXPECT_FALSE(dialogs.timerRanAtMessage);
    auto* timer = window.findChild<QTimer*>(QStringLiteral("tmrMultiTask"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    timer->stop();
}

}  // namespace
}  // namespace vmfm::test
