// The tab strip, its frames and the menus that follow it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>

#include "support/appfixture.h"

namespace vmfm::test {
namespace {

QStringList L(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items) out << QString::fromLatin1(item);
    return out;
}

const char* const kSelectionItems[] = {"mSelectSwitchFood",
                                       "mSelectFoodInvert",
                                       "mSelectFoodDelete",
                                       "mSelectSwitchPool",
                                       "mSelectPoolInvert",
                                       "mSelectKill",
                                       "mSelectRevive",
                                       "mSelectPoolFeed",
                                       "mSelectPoolMove",
                                       "mSelectPoolDelete",
                                       "mSelect",
                                       "mSelectSwitchNektoid",
                                       "mSelectNektoidInvert",
                                       "mSelectNektoidMove",
                                       "mSelectNektoidDelete"};

class TabsMenusTest : public ::testing::Test {
protected:
    AppFixture app;
    frmVmFile* window = nullptr;
    void SetUp() override { window = &app.open(); }
    void TearDown() override { EXPECT_EQ(app.dialogs.pending(), 0u); }

    QAction* action(const char* name) const {
        // Submenus share their name with their menu action.
        for (QAction* a : window->findChildren<QAction*>(QString::fromLatin1(name))) return a;
        for (QMenu* m : window->findChildren<QMenu*>(QString::fromLatin1(name))) return m->menuAction();
        return nullptr;
    }
    QStringList enabledSelectionItems() const {
        QStringList out;
        for (const char* name : kSelectionItems) {
            QAction* a = action(name);
            EXPECT_NE(a, nullptr) << name;
            if (a && a->isEnabled()) out << QString::fromLatin1(name);
        }
        return out;
    }
    QList<int> shownFrames() const {
        QList<int> out;
        for (int k = 0; k < 9; ++k)
            if (!window->frame(k)->isHidden()) out << k;
        return out;
    }
};

TEST_F(TabsMenusTest, CaptionsAreTheProgramsOwn) {
    const QStringList tabs = L({"Archive", "Startup Pool", "Edit Nektoids in Pool File",
                                "Edit Food in Pool File", "Edit Nektoid Files", "Create Series"});
    ASSERT_EQ(window->tabStrip()->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i) EXPECT_EQ(window->tabStrip()->tabText(i), tabs[i]);

    const QStringList frames =
        L({"Directory Paths", "File archive operations, to backup or retreive Velmorra files.",
           "Generate Startup Pool", "Categorize and Process Nektoids in a Pool File", "Manipulate Food",
           "Edit Nektoid Files", "Evolve a Series of Pools", "TabFrame 7", "TabFrame 8"});
    for (int k = 0; k < 9; ++k) EXPECT_EQ(window->frame(k)->title(), frames[k]);

    QStringList bar;
    for (QAction* a : window->menuBar()->actions()) bar << a->text();
    EXPECT_EQ(bar, L({"&File", "&Mode", "&Selection", "&Options", "&Help"}));

    const std::pair<const char*, const char*> items[] = {
        {"mArchive", "&Archive"},
        {"mStartup", "Make Startup Pool"},
        {"mSpeciatePool", "Edit &Pool File Nektoids"},
        {"mEditFood", "Edit Food within Pool File"},
        {"mSpeciateNeks", "Edit &Nektoid Files"},
        {"mEnable", "Enable &All Menu Items"},
        {"mQuickSpec", "&Quick Speciate"},
        {"mHelpWelcome", "&Welcome"},
        {"mHelpHelp", "&Getting Started"},
        {"mHelpAbout", "&About Velmorra File Manager"},
        {"mHelpArchive", "&Archive"},
        {"mHelpArchiveHelp", "&Help"},
        {"mHelpArchiveAbout", "&About"},
        {"mHelpSpeciate", "&Speciate"},
        {"mHelpSpeciateHelp", "&Help"},
        {"mSelectFood", "&Food in Pool File"},
        {"mSelectPool", "Nektoids in &Pool File"},
        {"mSelectNektoid", "in Nektoid &Archive"},
        {"mSelect", "Select"},
        {"mSelectSwitchFood", "Switch to &this list"},
        {"mSelectFoodInvert", "&Invert Selection"},
        {"mSelectFoodDelete", "&Delete Selected Food"},
        {"mSelectSwitchPool", "Switch to &this list"},
        {"mSelectPoolInvert", "&Invert Selection"},
        {"mSelectKill", "&Kill Selected Nektoids"},
        {"mSelectRevive", "&Revive Selected Nektoids"},
        {"mSelectPoolFeed", "&Feed Selected Nektoids"},
        {"mSelectPoolMove", "&Move Selected Nektoids"},
        {"mSelectPoolDelete", "&Delete Selected Nektoids"},
        {"mSelectSwitchNektoid", "Switch to &this list"},
        {"mSelectNektoidInvert", "&Invert Selection"},
        {"mSelectNektoidMove", "&Move Selected Nektoid Files"},
        {"mSelectNektoidDelete", "&Delete Selected Nektoid Files"},
    };
    for (const auto& [name, caption] : items) {
        QAction* a = action(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->text(), QString::fromLatin1(caption)) << name;
    }
    // The Mode menu has no item for tab 6.
    EXPECT_EQ(window->mMode->actions().size(), 5);

    auto names = [](QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions()) out << a->objectName();
        return out;
    };
    EXPECT_EQ(names(window->mMode),
              L({"mArchive", "mStartup", "mSpeciatePool", "mEditFood", "mSpeciateNeks"}));
    EXPECT_EQ(names(window->mHelp),
              L({"mHelpWelcome", "mHelpHelp", "mHelpAbout", "mHelpArchive", "mHelpSpeciate"}));
    EXPECT_EQ(names(window->mHelpArchive), L({"mHelpArchiveHelp", "mHelpArchiveAbout"}));
}

TEST_F(TabsMenusTest, EachTabShowsItsFrameAndThePathsFrame) {
    // Start-up ran the click once: the first tab and the paths frame.
    EXPECT_EQ(shownFrames(), (QList<int>{0, 1}));
    // Mode items and code alike select a tab and run the click.
    const std::pair<QAction*, int> mode[] = {{window->mSpeciatePool, 3},
                                             {window->mEditFood, 4},
                                             {window->mSpeciateNeks, 5},
                                             {window->mStartup, 2},
                                             {window->mArchive, 1}};
    for (const auto& [item, tab] : mode) {
        item->trigger();
        EXPECT_EQ(window->selectedTab(), tab);
        EXPECT_EQ(shownFrames(), (QList<int>{0, tab}));
    }
    window->selectTab(6);
    EXPECT_EQ(shownFrames(), (QList<int>{0, 6}));
    // Frames 7 and 8 have no tab and stay hidden even when shown by hand before a click.
    window->frame(7)->show();
    window->frame(8)->show();
    window->selectTab(2);
    EXPECT_EQ(shownFrames(), (QList<int>{0, 2}));
}

TEST_F(TabsMenusTest, UpdateMenuFollowsTheSelectedTab) {
    const QStringList switches = L({"mSelectSwitchFood", "mSelectSwitchPool", "mSelectSwitchNektoid"});
    struct Row {
        int tab;
        QStringList enabled;
    };
    const Row rows[] = {
        {1, switches},
        {2, switches},
        {3, L({"mSelectSwitchFood", "mSelectPoolInvert", "mSelectKill", "mSelectRevive", "mSelectPoolFeed",
               "mSelectPoolMove", "mSelectPoolDelete", "mSelect", "mSelectSwitchNektoid"})},
        {4, L({"mSelectFoodInvert", "mSelectFoodDelete", "mSelectSwitchPool", "mSelectSwitchNektoid"})},
        {5, L({"mSelectSwitchFood", "mSelectSwitchPool", "mSelectNektoidInvert", "mSelectNektoidMove",
               "mSelectNektoidDelete"})},
        {6, switches},
    };
    QStringList all;
    for (const char* name : kSelectionItems) all << QString::fromLatin1(name);

    for (const Row& row : rows) {
        SCOPED_TRACE(row.tab);
        window->selectTab(row.tab);
        EXPECT_EQ(enabledSelectionItems(), row.enabled);
        window->mEnable->trigger();  // mark on: everything enabled whatever the tab
        EXPECT_TRUE(window->mEnable->isChecked());
        EXPECT_EQ(enabledSelectionItems(), all);
        window->mEnable->trigger();  // and off again
        EXPECT_FALSE(window->mEnable->isChecked());
        EXPECT_EQ(enabledSelectionItems(), row.enabled);
    }
    // With the mark on, a tab change keeps everything enabled.
    window->mEnable->trigger();
    window->selectTab(4);
    EXPECT_EQ(enabledSelectionItems(), all);
}

}  // namespace
}  // namespace vmfm::test

namespace vmfm::test {
namespace {

class KeyboardTest : public TabsMenusTest {
protected:
    bool ready() {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }
    // The controls Tab visits from the tab strip until it comes back to it.
    QStringList tabChain() {
        window->tabStrip()->setFocus();
        QApplication::processEvents();
        QStringList chain;
        for (int k = 0; k < 100; ++k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* at = QApplication::focusWidget();
            if (!at || at == window->tabStrip()) break;
            // An editable combo box takes the focus in its text field.
            if (at->objectName().isEmpty() && at->parentWidget()) at = at->parentWidget();
            chain << at->objectName();
        }
        return chain;
    }
    // The control with the focus; an editable combo box is named by itself, not its text field.
    static QString focused() {
        QWidget* at = QApplication::focusWidget();
        if (at && at->objectName().isEmpty() && at->parentWidget()) at = at->parentWidget();
        return at ? at->objectName() : QString();
    }
    void focus(const char* name) {
        QWidget* control = window->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        control->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(focused(), QString::fromLatin1(name));
    }
    void clickTab(int tab) {
        QTabBar* strip = window->tabStrip();
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(tab - 1).center());
        QApplication::processEvents();
        ASSERT_EQ(window->selectedTab(), tab);
    }
};

TEST_F(KeyboardTest, TabFollowsTheReadingOrderOfEachTab) {
    ASSERT_TRUE(ready());
    const QStringList paths = L({"cmdVelmorraPath", "comboVelmorraPath", "cmdNektoidPath", "comboNektoidPath",
                                 "cmdPoolPath", "comboPoolPath"});
    const struct {
        int tab;
        QStringList controls;
    } cases[] = {
        // A group of option buttons is one stop (the arrow keys move inside it); the gene's
        // scroll bars are disabled while no file is loaded.
        {1, L({"lstArchive", "cmdLstArchiveAll", "cmdLstArchiveAllNek", "cmdLstArchiveAllPool",
               "cmdCopyToArchive", "chkDeleteOriginal", "chkAutoName", "chkNowName", "cmdReplaceFromArchive",
               "chkAutoBackup"})},
        {2, L({"txtSeedNumber", "cmdRewSeed", "cmdDecSeed", "cmdZeroSeed", "cmdIncSeed", "cmdFfSeed",
               "cmdNewStartupPool", "cmdStartupRnd", "optPoolType0", "optNekPlace0", "optFoodPlace0",
               "optWallPlace0", "chkStartupSplitPool", "chkStartupExtraNektoids", "chkStartupExtraFood"})},
        // The criteria after the first come into the chain as they are shown.
        {3, L({"lstSpeciatePool", "comboSpeciatePoolGroup0", "comboSpeciatePoolBool0",
               "comboSpeciatePoolGroup1", "comboSpeciatePoolBool1", "comboSpeciatePoolGroup2",
               "txtPoolSpeciesThreshold", "comboSpeciatePoolBool2", "comboSpeciatePoolGroup3",
               "SliderSpeciatePoolNektoidX", "SliderSpeciatePoolNektoidY", "SliderSpeciatePoolNektoidWidth",
               "SliderSpeciatePoolNektoidHeight"})},
        {4, L({"lstPoolFood", "comboFoodGroup", "SliderFoodX", "SliderFoodY", "SliderFoodWidth",
               "SliderFoodHeight"})},
        {5, L({"lstSpeciateNektoids", "comboSpeciateNektoidGroup", "comboNektoidSpeciesThreshold",
               "cmdDecGene", "txtGene", "cmdIncGene"})},
        {6, L({"sliderTimeDelay", "chkPlague", "chkGetSuc", "chkBranchingSeries", "optionCreateSeriesPrompt",
               "cmdCreateSeriesNow"})},
    };
    // The whole chain of criteria on the nektoid tab.
    for (const char* name : {"comboSpeciatePoolBool0", "comboSpeciatePoolGroup1", "comboSpeciatePoolBool1",
                             "comboSpeciatePoolGroup2", "comboSpeciatePoolBool2", "comboSpeciatePoolGroup3"})
        window->findChild<QWidget*>(QString::fromLatin1(name))->setVisible(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        window->selectTab(c.tab);
        // Entering an empty list offers to fill it.
        if (c.tab == 3 || c.tab == 4) app.dialogs.expectFile({});
        if (c.tab == 5) {
            app.dialogs.expectMessage(QStringLiteral("Error reading "));
            app.dialogs.expectMessage(QStringLiteral("Nothing to load."));
        }
        const QStringList got = tabChain();
        QApplication::processEvents();  // the Open dialog of an empty pool list comes after the focus
        EXPECT_EQ(app.dialogs.pending(), 0u);
        EXPECT_EQ(got.join(QLatin1Char(' ')).toStdString(),
                  (c.controls + paths).join(QLatin1Char(' ')).toStdString());
    }
}

TEST_F(KeyboardTest, CtrlTabAndCtrlPageKeysSwitchTabsRoundTheStrip) {
    ASSERT_TRUE(ready());
    const struct {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int to;
    } cases[] = {
        {1, Qt::Key_Tab, Qt::ControlModifier, 2},
        {6, Qt::Key_Tab, Qt::ControlModifier, 1},
        {3, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2},
        {1, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 6},
        {4, Qt::Key_PageDown, Qt::ControlModifier, 5},
        {5, Qt::Key_PageUp, Qt::ControlModifier, 4},
        {1, Qt::Key_PageUp, Qt::ControlModifier, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        window->selectTab(c.from);
        // From inside the tab, where the keys are typed: the list, not the strip.
        QWidget* inside = window->frame(c.from)->findChildren<QWidget*>().value(0);
        ASSERT_NE(inside, nullptr);
        QTest::keyClick(inside, c.key, c.modifiers);
        EXPECT_EQ(window->selectedTab(), c.to);
        EXPECT_TRUE(window->frame(c.to)->isVisible());
    }
}

// The folder fields stay on every tab: switching tabs from one leaves the typing there.
TEST_F(KeyboardTest, SwitchingTabsFromAFolderFieldKeepsTheFocusInIt) {
    ASSERT_TRUE(ready());
    window->selectTab(1);
    QWidget* field = window->comboNektoidPath;
    field->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_PageDown}) {
        QTest::keyClick(field, key, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), field) << window->selectedTab();
    }
    EXPECT_EQ(window->selectedTab(), 3);
}

// Focus inside the tab that goes would be hidden with it; it goes to the first control of the
// tab that comes, whichever control of the old tab had it. Focus on the strip stays there.
TEST_F(KeyboardTest, SwitchingTabsFromInsideATabPutsTheFocusOnTheNewTabsFirstControl) {
    ASSERT_TRUE(ready());
    const char* const first[] = {"",
                                 "lstArchive",
                                 "txtSeedNumber",
                                 "lstSpeciatePool",
                                 "lstPoolFood",
                                 "lstSpeciateNektoids",
                                 "sliderTimeDelay"};
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int to;
    } steps[] = {
        {Qt::Key_Tab, ctrl, 2},          {Qt::Key_Tab, ctrl, 3},          {Qt::Key_PageDown, ctrl, 4},
        {Qt::Key_Tab, ctrl, 5},          {Qt::Key_PageDown, ctrl, 6},     {Qt::Key_Tab, ctrl, 1},
        {Qt::Key_Backtab, ctrlShift, 6}, {Qt::Key_PageUp, ctrl, 5},       {Qt::Key_Backtab, ctrlShift, 4},
        {Qt::Key_PageUp, ctrl, 3},       {Qt::Key_Backtab, ctrlShift, 2}, {Qt::Key_PageUp, ctrl, 1},
    };
    window->selectTab(1);
    focus("chkAutoBackup");
    // Each key is typed where the one before left the focus. An empty list the switch lands in
    // does not open its load dialog (an unexpected prompt fails the test).
    for (const auto& step : steps) {
        SCOPED_TRACE(step.to);
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        QApplication::processEvents();
        ASSERT_EQ(window->selectedTab(), step.to);
        EXPECT_EQ(focused().toStdString(), first[step.to]);
    }
    // From the last control of a tab, not only its first.
    window->selectTab(2);
    focus("chkStartupExtraFood");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, ctrlShift);
    QApplication::processEvents();
    EXPECT_EQ(focused().toStdString(), first[1]);

    focus("TabStrip1");
    for (const int to : {2, 3}) {
        QTest::keyClick(window->tabStrip(), Qt::Key_Tab, ctrl);
        QApplication::processEvents();
        ASSERT_EQ(window->selectedTab(), to);
        EXPECT_EQ(focused().toStdString(), "TabStrip1");
    }
}

// A control that a tab switch took the focus from does not take it back when its tab comes
// again: the focus goes to that tab's first control, and where the user put it meanwhile it stays.
TEST_F(KeyboardTest, AControlLeftByATabSwitchDoesNotTakeTheFocusBackLater) {
    ASSERT_TRUE(ready());
    window->selectTab(3);
    focus("SliderSpeciatePoolNektoidX");
    clickTab(1);
    EXPECT_EQ(focused().toStdString(), "lstArchive");
    clickTab(3);
    EXPECT_EQ(focused().toStdString(), "lstSpeciatePool");

    focus("SliderSpeciatePoolNektoidY");
    clickTab(4);
    EXPECT_EQ(focused().toStdString(), "lstPoolFood");
    focus("comboPoolPath");
    clickTab(3);
    EXPECT_EQ(focused().toStdString(), "comboPoolPath");
    clickTab(4);
    clickTab(3);
    EXPECT_EQ(focused().toStdString(), "comboPoolPath");
}

}  // namespace
}  // namespace vmfm::test
