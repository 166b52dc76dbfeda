#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "app/dlgnotification.h"
#include "nektoidfiles/geneeditor.h"
#include "nektoidfixture.h"
#include "pooledit/poolgrouping.h"

namespace vmfm {
namespace {

using test::GenesFromSeed;

// base with the genes from .. to - 1 moved by one, so that it differs there.
GeneSequence ChangedRange(const GeneSequence& base, int from, int to = kGeneCount) {
    GeneSequence g = base;
    for (int i = from; i < to; ++i)
        g[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(base[static_cast<std::size_t>(i)] + 1);
    return g;
}

class NektoidGroupsTest : public test::NektoidFilesTest {
protected:
    NektoidGroups& groups() { return *room->groups; }
    QScrollBar* bar() { return groups().scrollNektoidSpeciesThreshold; }
    QComboBox* field() { return groups().comboNektoidSpeciesThreshold; }
    QComboBox* criterion() { return groups().comboSpeciateNektoidGroup; }
    void ticks(int n) {
        for (int k = 0; k < n; ++k) w->speciation->tmrMultiTask_Timer();
    }
    // Five files compared over all genes: 1 agrees with 0 in 980 genes, 3 with 0 in 985, 1 with
    // 3 in 965; 2 and 4 are apart from every other.
    void loadFive() {
        w->mQuickSpec->setChecked(false);
        state->geneCompareLimit = 1000;
        const GeneSequence a = GenesFromSeed(11);
        load(folderOf(QStringLiteral("f"), {a, ChangedRange(a, 0, 20), GenesFromSeed(12),
                                            ChangedRange(a, 980, 995), GenesFromSeed(13)}));
    }
};

TEST_F(NektoidGroupsTest, TheRealTimerGroupsTheListAndEnablesIt) {
    loadFive();
    ASSERT_FALSE(list()->isEnabled());
    w->speciation->tmrMultiTask->start();
    QTRY_VERIFY_WITH_TIMEOUT(!state->nektoidSpeciationPending, 5000);
    w->speciation->tmrMultiTask->stop();
    EXPECT_TRUE(list()->isEnabled());
    EXPECT_EQ(groupNumbers(), (std::vector<int>{0, 0, 1, 0, 2}));
    EXPECT_EQ(lines()[2], QStringLiteral("{1}, f2.dna"));
}

// A load or an import while a grouping pass spans several slices: the pass starts afresh over
// the new list, rather than going on over entries it never saw.
TEST_F(NektoidGroupsTest, ALoadOrAnImportStartsTheGroupingAfresh) {
    const GeneSequence a = GenesFromSeed(21), b = GenesFromSeed(22), c = GenesFromSeed(23);
    for (bool import : {false, true}) {
        SCOPED_TRACE(import ? "import" : "load");
        loadFive();
        // Each reading of the clock 0.7 seconds on: the slice groups two entries and stops.
        app.clock.step = 0.7f;
        room->speciateNektoidList();
        app.clock.step = 0;
        ASSERT_TRUE(room->grouping().inProgress());
        ASSERT_EQ(room->grouping().nextEntry(), 2);
        app.dialogs.clear();

        std::vector<int> expected;
        if (!import) {
            load(folderOf(QStringLiteral("g"),
                          {a, ChangedRange(a, 0, 5), b, c, ChangedRange(c, 990), GenesFromSeed(24)}));
            expected = {0, 0, 1, 2, 2, 3};
        } else {
            PoolRecord pool = test::MakePool(0, 2);
            pool.neks = {test::MakeNektoid(1, b), test::MakeNektoid(2, ChangedRange(b, 0, 5)),
                         test::MakeNektoid(3, ChangedRange(GenesFromSeed(11), 100, 105))};
            pool.nekCount = 3;
            state->GlobalPool = pool;
            state->openPoolPath = app.path(QStringLiteral("pond.vlm")).toStdString();
            state->poolLoaded = true;
            app.dialogs.expectMessage(QStringLiteral("Would you like to import the nektoids"), Answer::Yes);
            room->mImportNektoids->trigger();
            expected = {0, 0, 1, 0, 2, 3, 3, 0};  // after the five of loadFive
        }
        ASSERT_EQ(list()->count(), static_cast<int>(expected.size()));
        groupAll();
        EXPECT_EQ(groupNumbers(), expected);
        for (const QString& line : lines())
            EXPECT_FALSE(line.startsWith(QStringLiteral("{-1}"))) << line.toStdString();
        EXPECT_TRUE(list()->isEnabled());
        if (dlgNotification* note = w->notificationWindow()) note->close();
    }
}

// The list is hidden while grouping rewrites its lines, which moves the keyboard focus on to
// the next control (the criterion box), where the next keystroke would change the criterion:
// shown again, the list has the focus back.
TEST_F(NektoidGroupsTest, TheListHasTheFocusBackOnceItsLinesAreRewritten) {
    criterion()->setCurrentIndex(0);
    loadFive();
    w->selectTab(5);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ASSERT_TRUE(list()->isEnabled());
    list()->setFocus();
    ASSERT_TRUE(list()->hasFocus());
    ticks(2);
    ASSERT_FALSE(state->nektoidSpeciationPending);
    ASSERT_EQ(groupNumbers(), (std::vector<int>{0, 0, 1, 0, 2}));
    EXPECT_FALSE(list()->isHidden());
    EXPECT_TRUE(list()->hasFocus()) << "focus is on "
                                    << (QApplication::focusWidget()
                                            ? QApplication::focusWidget()->objectName().toStdString()
                                            : std::string("nothing"));
}

TEST_F(NektoidGroupsTest, OnlyTheSecondTickOfACycleGroupsTheFileList) {
    loadFive();
    ticks(1);
    EXPECT_TRUE(state->nektoidSpeciationPending);
    EXPECT_EQ(groupNumbers(), std::vector<int>(5, -1));
    ticks(1);
    EXPECT_FALSE(state->nektoidSpeciationPending);
    EXPECT_EQ(groupNumbers(), (std::vector<int>{0, 0, 1, 0, 2}));
}

// Dialogs that take their time, as a user reading a box does.
class SlowDialogs : public test::ScriptedDialogs {
protected:
    Answer showMessage(const QString& text, const QString& title, Buttons buttons,
                       const BoxLook& look) override {
        QThread::msleep(300);
        return ScriptedDialogs::showMessage(text, title, buttons, look);
    }
};

TEST(TimerStart, NoTickRunsWhileStartUpIsStillUnderWay) {
    QTemporaryDir dir;
    SlowDialogs dialogs;
    test::FakeClock clock;
    test::FakeRandom random;
    Services services{dialogs, clock, random, dir.path(), dir.path(), dir.path()};
    // A settings file too large to read: start-up reports it, and the box stays up a while
    // before the settings' event pump runs.
    QFile ini(dir.filePath(QStringLiteral("vmfm.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ASSERT_TRUE(ini.resize((qint64{64} << 20) + 1));
    ini.close();
    dialogs.expectMessage(QStringLiteral("Error opening "));
    frmVmFile w(services);
    ASSERT_TRUE(w.speciation->tmrMultiTask->isActive());
    w.speciation->tmrMultiTask->stop();

    // The timer's cycle starts with its first tick after start-up: the pool's slice, then the file list's.
    const QString folder = dir.filePath(QStringLiteral("n"));
    QDir().mkpath(folder);
    test::WriteGenes(folder + QStringLiteral("/a.dna"), GenesFromSeed(1));
    test::WriteGenes(folder + QStringLiteral("/b.dna"), GenesFromSeed(2));
    {
        BusyGuard busy(w.state());
        w.comboNektoidPath->setEditText(folder);
    }
    w.nektoidFiles->initiateLoadNektoidArchive();
    w.speciation->tmrMultiTask_Timer();
    EXPECT_TRUE(w.state().nektoidSpeciationPending);
    w.speciation->tmrMultiTask_Timer();
    EXPECT_FALSE(w.state().nektoidSpeciationPending);
}

TEST_F(NektoidGroupsTest, ATypedThresholdIsTakenAtTheFifthTickWhileTheTabShowsAndKeepsItsText) {
    loadFive();
    groupAll();
    w->selectTab(5);
    ticks(6);  // a fresh cycle
    field()->setEditText(QStringLiteral(" 55.5% "));
    EXPECT_TRUE(state->nektoidThresholdEdited);
    field()->lineEdit()->setCursorPosition(3);
    ticks(4);
    EXPECT_EQ(bar()->value(), 965);
    ticks(1);
    EXPECT_EQ(bar()->value(), 555);
    EXPECT_FLOAT_EQ(state->nektoidSpeciesThreshold, 55.5f);
    EXPECT_EQ(field()->currentText(), QStringLiteral(" 55.5% "));
    EXPECT_EQ(field()->lineEdit()->cursorPosition(), 3);
    EXPECT_FALSE(state->nektoidThresholdEdited);
    // Grouping is asked for again with the new threshold.
    EXPECT_TRUE(state->nektoidSpeciationPending);
    EXPECT_FALSE(list()->isEnabled());
}

TEST_F(NektoidGroupsTest, WithTheTabHiddenATypedThresholdWaitsForTheFourthCycle) {
    w->selectTab(1);
    field()->setEditText(QStringLiteral("40"));
    int taken = -1;
    for (int tick = 1; tick <= 24 && taken < 0; ++tick) {
        ticks(1);
        if (bar()->value() == 400) taken = tick;
    }
    // Cycles count down 3, 2, 1, 0: the fourth cycle's fifth tick.
    EXPECT_EQ(taken, 23);
}

TEST_F(NektoidGroupsTest, AValidationMoreThanFiveSecondsAfterTheTypingRunsTheChangeReactionOnceMore) {
    w->selectTab(5);
    field()->setEditText(QStringLiteral("70"));
    app.clock.advance(5.5f);
    ticks(5);
    EXPECT_EQ(bar()->value(), 700);
    EXPECT_EQ(field()->currentText(), QStringLiteral(" 70%"));
}

TEST_F(NektoidGroupsTest, TheBarEchoesIntoTheFieldAndGroupsOnlyOnceAFolderWasLoaded) {
    struct Case {
        int value;
        const char* text;
    };
    for (const Case& c : {Case{250, " 25%"}, Case{5, " .5%"}, Case{1000, " 100%"}, Case{965, " 96.5%"}}) {
        bar()->setValue(c.value);
        EXPECT_EQ(field()->currentText(), QString::fromLatin1(c.text));
        EXPECT_FLOAT_EQ(state->nektoidSpeciesThreshold, c.value / 10.0f);
    }
    EXPECT_FALSE(state->nektoidSpeciationPending);

    loadFive();
    groupAll();
    const QStringList grouped = lines();
    bar()->setValue(0);  // every pair alike: one group
    EXPECT_TRUE(state->nektoidSpeciationPending);
    EXPECT_FALSE(list()->isEnabled());
    EXPECT_EQ(lines(), grouped);  // the old numbers stay until the new pass ends
    groupAll();
    EXPECT_EQ(groupNumbers(), std::vector<int>(5, 0));
    EXPECT_EQ(lines()[0], QStringLiteral("f0.dna"));
}

TEST_F(NektoidGroupsTest, LeavingTheFieldAppliesTheTypedValueAtOnce) {
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->selectTab(5);
    field()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field()->hasFocus());
    field()->lineEdit()->selectAll();
    QTest::keyClicks(field()->lineEdit(), QStringLiteral("42"));
    EXPECT_EQ(bar()->value(), 965);
    room->geneEditor->txtGene->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(bar()->value(), 420);
    EXPECT_EQ(field()->currentText(), QStringLiteral(" 42%"));
}

TEST_F(NektoidGroupsTest, QuickSpeciateRegroupsTheFileListWithTheOtherNumberOfGenes) {
    const GeneSequence a = GenesFromSeed(21);
    load(folderOf(QStringLiteral("q"), {a, ChangedRange(a, 100), GenesFromSeed(22)}));
    groupAll();
    ASSERT_EQ(state->geneCompareLimit, 100);
    EXPECT_EQ(groupNumbers(), (std::vector<int>{0, 0, 1}));

    w->mQuickSpec->trigger();
    EXPECT_EQ(state->geneCompareLimit, 1000);
    EXPECT_EQ(bar()->value(), 965);
    EXPECT_EQ(field()->currentText(), QStringLiteral(" 96.5%"));
    EXPECT_TRUE(state->nektoidSpeciationPending);
    EXPECT_TRUE(state->nektoidThresholdEdited);
    groupAll();
    EXPECT_EQ(groupNumbers(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(lines()[0], QStringLiteral("q0.dna"));  // every file its own group: no prefixes
}

// ---- group selection ----------------------------------------------------------------------

TEST_F(NektoidGroupsTest, AClickSelectsByTheChosenCriterion) {
    loadFive();
    groupAll();
    struct Case {
        int criterion;
        int clicked;
        std::vector<int> checked;
    };
    // At 98% 1 and 3 are each similar to 0, not to each other.
    bar()->setValue(980);
    groupAll();
    const Case cases[] = {
        {0, 1, {1}},
        {1, 1, {0, 1}},     // local species: the entries similar to the clicked one
        {2, 3, {0, 1, 3}},  // extended species: the clicked one's group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criterion);
        criterion()->setCurrentIndex(c.criterion);
        check(c.clicked);
        EXPECT_EQ(checkedRows(), c.checked);
        EXPECT_EQ(list()->currentRow(), c.clicked);
        EXPECT_FALSE(state->busyFlag);
        // Unchecking spreads the same way.
        check(c.clicked, false);
        EXPECT_TRUE(checkedRows().empty());
    }
    // setGeneSliders ran after the click: the editor shows the selected entries.
    criterion()->setCurrentIndex(0);
    check(4);
    EXPECT_TRUE(
        room->geneEditor->lblGeneRange->text().contains(QStringLiteral("within the selected nektoid.")));
}

TEST_F(NektoidGroupsTest, CriteriaWithoutARuleChangeOnlyTheClickedEntryAndSayToDo) {
    loadFive();
    groupAll();
    for (int k = 3; k <= 6; ++k) {
        SCOPED_TRACE(k);
        criterion()->setCurrentIndex(k);
        app.dialogs.expectMessage(QStringLiteral("ToDo"));
        check(0, k % 2 == 1);
        EXPECT_EQ(app.dialogs.last().text, QStringLiteral("ToDo"));
        EXPECT_EQ(app.dialogs.last().title, QStringLiteral("Velmorra File Manager"));
        EXPECT_EQ(checkedRows(), k % 2 == 1 ? std::vector<int>{0} : std::vector<int>{});
    }
}

TEST_F(NektoidGroupsTest, TheCriterionBoxHoldsTheListOnlyForExtendedSpeciesWithGroupingPending) {
    loadFive();
    ASSERT_TRUE(state->nektoidSpeciationPending);
    criterion()->setCurrentIndex(1);
    EXPECT_TRUE(list()->isEnabled());
    criterion()->setCurrentIndex(2);
    EXPECT_FALSE(list()->isEnabled());
    groupAll();
    criterion()->setCurrentIndex(0);
    criterion()->setCurrentIndex(2);
    EXPECT_TRUE(list()->isEnabled());
}

TEST_F(NektoidGroupsTest, TextAndGroupChangesOfALineAreNoClick) {
    loadFive();
    groupAll();
    criterion()->setCurrentIndex(2);
    check(0);
    ASSERT_EQ(checkedRows(), (std::vector<int>{0, 1, 3}));
    list()->item(2)->setText(QStringLiteral("renamed"));
    list()->item(2)->setData(Qt::UserRole, 0);
    EXPECT_EQ(checkedRows(), (std::vector<int>{0, 1, 3}));
}

}  // namespace
}  // namespace vmfm
