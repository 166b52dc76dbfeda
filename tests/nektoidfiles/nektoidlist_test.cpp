/*
 * Checks the list of nektoid files from loading through grouping to saving, by way of the window,
 * its menu actions and a queue of expected dialogs. A load fills parallel vectors of paths, genes
 * and changed flags. With more than one file the list then stays disabled until the grouping has
 * run, so tests that need finished lines call load() and then groupAll(). The save tests replace
 * genes in memory and set the changed flags by hand, then compare the files on disk with those
 * genes. Closing the window offers the entries with the same flags.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "nektoidfiles/geneeditor.h"
#include "nektoidfixture.h"

namespace vmfm {
namespace {

using test::GenesAgreeing;
using test::GenesFromSeed;

class NektoidListTest : public test::NektoidFilesTest {};

TEST_F(NektoidListTest, TabControlsMenuAndStartValues) {
    QGroupBox* tab = w->frame(5);
    auto* criterion = tab->findChild<QComboBox*>(QStringLiteral("comboSpeciateNektoidGroup"));
    auto* bar = tab->findChild<QScrollBar*>(QStringLiteral("scrollNektoidSpeciesThreshold"));
    auto* field = tab->findChild<QComboBox*>(QStringLiteral("comboNektoidSpeciesThreshold"));
    // Fatal on failure, since the pointers are dereferenced below.
    ASSERT_TRUE(criterion && bar && field);
    ASSERT_TRUE(tab->findChild<QListWidget*>(QStringLiteral("lstSpeciateNektoids")));
    auto* progress = tab->findChild<QProgressBar*>(QStringLiteral("nektoidProgressBar1"));
    ASSERT_TRUE(progress);
    EXPECT_TRUE(progress->isHidden());

    EXPECT_EQ(criterion->count(), 7);
    EXPECT_EQ(criterion->itemText(0), QStringLiteral("Click selects individual nektoid."));
    EXPECT_EQ(criterion->itemText(6), QStringLiteral("Click selects nektoids of similar mass."));
    EXPECT_EQ(criterion->currentIndex(), 2);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 1000);
    // The bar counts in tenths of a percent: 965 is the 96.5% in the field and the 96.5 in the
    // state, and a page step of 5 moves by half a percent.
    EXPECT_EQ(bar->value(), 965);
    EXPECT_EQ(bar->pageStep(), 5);
    EXPECT_EQ(field->currentText(), QStringLiteral("96.5%"));
    ASSERT_EQ(field->count(), 21);
    EXPECT_EQ(field->itemText(0), QStringLiteral("5"));
    EXPECT_EQ(field->itemText(16), QStringLiteral("92"));
    EXPECT_EQ(field->itemText(20), QStringLiteral("100"));
    EXPECT_EQ(tab->findChild<QLabel*>(QStringLiteral("lblNektoidThreshold"))->text(),
              QStringLiteral("Similarity Threshold"));
    auto* per = tab->findChild<QLabel*>(QStringLiteral("lblNekPer"));
    EXPECT_EQ(per->text(), QStringLiteral("%"));
    EXPECT_EQ(per->toolTip(), QStringLiteral("Click here to calculate Species Threshold range"));
    EXPECT_FLOAT_EQ(state->nektoidSpeciesThreshold, 96.5f);
    EXPECT_FALSE(state->nektoidFilesLoaded);
    EXPECT_FALSE(state->nektoidThresholdEdited);

    auto* menu = w->findChild<QMenu*>(QStringLiteral("mFileNektoid"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), QStringLiteral("&Nektoid Files"));
    // Object name and caption are joined into one string, so a single comparison covers the order
    // of the actions as well as both texts.
    QStringList items;
    for (QAction* a : menu->actions()) items << a->objectName() + QLatin1Char('=') + a->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("mLoadNektoid=&Load Nektoid Files"),
                                  QStringLiteral("mImportNektoids=&Import Nektoids from Pool File"),
                                  QStringLiteral("mSaveSelectedNektoids=&Save Selected Nektoid Files"),
                                  QStringLiteral("mSaveNektoid=&Save Changed Nektoid Files")}));
}

TEST_F(NektoidListTest, LoadsTheFolderDnaFilesInNameOrderAndGroupsThem) {
    const QString dir = folder(QStringLiteral("Neks"));
    const GeneSequence a = GenesFromSeed(1), b = GenesFromSeed(2);
    // The extension counts in upper or lower case, but it has to be the last one, so d.dna.bak is
    // left out below. b.DNA is derived from the genes of A.dna and c.Dna comes from another seed,
    // which leads to the groups 0, 0 and 1.
    test::WriteGenes(dir + QStringLiteral("/b.DNA"), GenesAgreeing(a, 990, 1000));
    test::WriteGenes(dir + QStringLiteral("/A.dna"), a);
    test::WriteGenes(dir + QStringLiteral("/c.Dna"), b);
    test::WriteGenes(dir + QStringLiteral("/d.dna.bak"), b);
    test::WriteGenes(dir + QStringLiteral("/notes.txt"), b);
    QDir().mkpath(dir + QStringLiteral("/e.dna"));  // a folder, not a file

    // The field's design folder does not exist here.
    app.dialogs.expectMessage(QStringLiteral("Error reading "));
    // With no entries from an earlier load, the reading error is followed by this second message.
    app.dialogs.expectMessage(QStringLiteral("Nothing to load."));
    room->mLoadNektoid->trigger();
    EXPECT_FALSE(state->nektoidFilesLoaded);
    // Forgets the dialogs of the failed load, so the check at the end of the test speaks for the
    // good load alone.
    app.dialogs.clear();

    setNektoidField(dir);
    room->mLoadNektoid->trigger();
    EXPECT_EQ(state->nektoidArchiveFolder, dir.toStdString());
    ASSERT_EQ(state->nektoidFileCount(), 3);
    EXPECT_EQ(state->nektoidFilePaths[0], (dir + QStringLiteral("/A.dna")).toStdString());
    EXPECT_EQ(state->nektoidFilePaths[2], (dir + QStringLiteral("/c.Dna")).toStdString());
    EXPECT_EQ(state->nektoidFileGenes[0], a);
    EXPECT_EQ(state->nektoidFileGenes[2], b);
    EXPECT_EQ(state->nektoidFileChanged, std::vector<bool>(3, false));
    EXPECT_TRUE(state->nektoidFilesLoaded);
    EXPECT_EQ(lines(),
              (QStringList{QStringLiteral("A.dna"), QStringLiteral("b.DNA"), QStringLiteral("c.Dna")}));
    // -1 marks an entry that has no group yet, and the lines carry no prefix until the grouping
    // has run.
    EXPECT_EQ(groupNumbers(), (std::vector<int>{-1, -1, -1}));
    // Extended species waits for the grouping.
    EXPECT_TRUE(state->nektoidSpeciationPending);
    EXPECT_FALSE(list()->isEnabled());

    groupAll();
    EXPECT_TRUE(list()->isEnabled());
    EXPECT_EQ(groupNumbers(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("{0}, A.dna"), QStringLiteral("{0}, b.DNA"),
                                    QStringLiteral("{1}, c.Dna")}));
    EXPECT_TRUE(app.dialogs.shown().empty());
}

// A prefix is of use only if there are at least two groups and one of them holds more than one
// file. Of three files, one group or three groups give plain names, while two groups give {0}, {1}
// and {0}.
TEST_F(NektoidListTest, RewriteAddsPrefixesOnlyBetweenOneGroupAndOneGroupPerFile) {
    const GeneSequence a = GenesFromSeed(1);
    struct Case {
        const char* what;
        std::vector<GeneSequence> genes;
        QStringList lines;
    };
    const Case cases[] = {
        {"all alike", {a, a, a}, QStringLiteral("x0.dna x1.dna x2.dna").split(QLatin1Char(' '))},
        {"all apart",
         {GenesFromSeed(1), GenesFromSeed(2), GenesFromSeed(3)},
         QStringLiteral("x0.dna x1.dna x2.dna").split(QLatin1Char(' '))},
        {"two groups",
         {a, GenesFromSeed(9), a},
         QStringLiteral("{0}, x0.dna|{1}, x1.dna|{0}, x2.dna").split(QLatin1Char('|'))},
    };
    // Numbers the folders, so that no case finds the files of the one before.
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lines that carry earlier prefixes lose them whatever the outcome.
        const QString dir = folder(QStringLiteral("case%1").arg(k++));
        for (std::size_t i = 0; i < c.genes.size(); ++i)
            test::WriteGenes(dir + QStringLiteral("/x%1.dna").arg(i), c.genes[i]);
        load(dir);
        // The texts are changed after the load and before the grouping, because the grouping is
        // what rewrites them.
        list()->item(0)->setText(QStringLiteral("{7}, x0.dna"));
        // An opening brace alone is no complete prefix, yet the line has to come out right all the
        // same.
        list()->item(1)->setText(QStringLiteral("{x1.dna"));
        groupAll();
        EXPECT_EQ(lines(), c.lines);
    }
}

TEST_F(NektoidListTest, OneFileIsShownAtOnceWithoutGrouping) {
    const QString dir = folderOf(QStringLiteral("one"), {GenesFromSeed(4)});
    // Hidden on purpose: no grouping follows the load of a single file, so the load itself has to
    // bring the list back.
    list()->setVisible(false);
    load(dir);
    EXPECT_EQ(lines(), QStringList{QStringLiteral("one0.dna")});
    EXPECT_FALSE(state->nektoidSpeciationPending);
    EXPECT_TRUE(list()->isEnabled());
    // isHidden() reports the list's own setting, while isVisible() would also depend on the
    // widgets around it being shown.
    EXPECT_FALSE(list()->isHidden());
    // Grouping a list of one entry is allowed and leaves its line as it is.
    room->speciateNektoidList();
    EXPECT_EQ(lines(), QStringList{QStringLiteral("one0.dna")});
}

TEST_F(NektoidListTest, ShortAndLongFilesLoadTheirFirstThousandBytesAndSaveExactlyAThousand) {
    const QString dir = folder(QStringLiteral("sizes"));
    // One byte too few and 200 too many for the 1000 genes of an entry.
    std::vector<unsigned char> shortFile(999), longFile(1200);
    // The pattern runs from 1 to 251 and never gives 0, so the 0 expected at gene 999 cannot come
    // from the file's own bytes.
    for (std::size_t i = 0; i < shortFile.size(); ++i) shortFile[i] = static_cast<unsigned char>(i % 251 + 1);
    for (std::size_t i = 0; i < longFile.size(); ++i) longFile[i] = static_cast<unsigned char>(i % 7 + 1);
    test::WriteBytes(dir + QStringLiteral("/long.dna"), longFile);
    test::WriteBytes(dir + QStringLiteral("/short.dna"), shortFile);
    load(dir);
    ASSERT_EQ(state->nektoidFileCount(), 2);
    // long.dna sorts before short.dna, so it is entry 0.
    const GeneSequence& fromLong = state->nektoidFileGenes[0];
    const GeneSequence& fromShort = state->nektoidFileGenes[1];
    // std::equal walks the whole first range, so the shorter one has to stand first: 1000 genes
    // against 1200 bytes here, 999 bytes against 1000 genes on the next line.
    EXPECT_TRUE(std::equal(fromLong.begin(), fromLong.end(), longFile.begin()));
    EXPECT_TRUE(std::equal(shortFile.begin(), shortFile.end(), fromShort.begin()));
    EXPECT_EQ(fromShort[999], 0);

    for (int i = 0; i < 2; ++i) {
        const QString path = QString::fromStdString(state->nektoidFilePaths[static_cast<std::size_t>(i)]);
        // Saving to the same path cuts long.dna from 1200 to 1000 bytes and makes short.dna grow
        // by one.
        ASSERT_TRUE(room->saveNektoidFile(path, i));
        const auto written = test::ReadBytes(path);
        ASSERT_EQ(written.size(), 1000u);
        EXPECT_TRUE(std::equal(written.begin(), written.end(),
                               state->nektoidFileGenes[static_cast<std::size_t>(i)].begin()));
    }
    EXPECT_FALSE(room->saveNektoidFile(QString(), 0));  // no name, no message
    EXPECT_TRUE(app.dialogs.shown().empty());
}

TEST_F(NektoidListTest, AFileThatIsNoDnaFileIsReportedAndLeftOut) {
    const QString dir = folderOf(QStringLiteral("mixed"), {GenesFromSeed(1), GenesFromSeed(2)});
    // A file of 65537 bytes is refused, while the 1200 bytes of the test before were accepted and
    // cut. In name order huge.dna comes first, so the load has to go on after the error.
    test::WriteBytes(dir + QStringLiteral("/huge.dna"), std::vector<unsigned char>(64 * 1024 + 1, 7));
    app.dialogs.expectMessage(QStringLiteral("Error opening huge.dna, error: "));
    load(dir);
    EXPECT_EQ(app.dialogs.last().title, QStringLiteral("Velmorra File Manager - Load Nektoid Files"));
    ASSERT_EQ(state->nektoidFileCount(), 2);
    // A refused file must leave no extra element in one of the vectors, or an index would no
    // longer mean the same entry in the others.
    EXPECT_EQ(state->nektoidFileGenes.size(), 2u);
    EXPECT_EQ(state->nektoidFileChanged.size(), 2u);
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("mixed0.dna"), QStringLiteral("mixed1.dna")}));
    // A null override cursor means that none is left set on the application, even though the load
    // met an error.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(NektoidListTest, AMissingFolderIsReportedAndTheEntriesBeforeStay) {
    const QString dir = folderOf(QStringLiteral("first"), {GenesFromSeed(1), GenesFromSeed(2)});
    load(dir);
    groupAll();
    // Stands for an unsaved edit, which a failed load must not lose.
    state->nektoidFileChanged[1] = true;

    const QString missing = app.path(QStringLiteral("nowhere"));
    app.dialogs.expectMessage(QStringLiteral("Error reading ") + missing + QStringLiteral(", error: "));
    load(missing);
    // This title belongs to the reading error, so no "Nothing to load." came after it: the list
    // still has entries.
    EXPECT_EQ(app.dialogs.last().title, QStringLiteral("Velmorra File Manager - Load Nektoid Files"));
    EXPECT_EQ(state->nektoidFileCount(), 2);
    EXPECT_TRUE(state->nektoidFileChanged[1]);
    // Two files in two groups, so the names stay without prefixes.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("first0.dna"), QStringLiteral("first1.dna")}));
}

TEST_F(NektoidListTest, AFolderWithoutDnaFilesLeavesTheFlagClearAndTheNextFocusTriesAgain) {
    const QString empty = folder(QStringLiteral("empty"));
    test::WriteBytes(empty + QStringLiteral("/readme.txt"), {1, 2, 3});
    setNektoidField(empty);
    // Keyboard focus reaches the list only in an active window, so the window is shown and waited
    // for first.
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->selectTab(5);

    // Two rounds, because a load that found nothing leaves the flag clear, and entering the list
    // again then has to try once more.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        app.dialogs.expectMessage(QStringLiteral("Nothing to load.  Try a different Nektoid Archive path."));
        // Setting the focus on a widget that already has it sends no event, so the focus is moved
        // away first.
        w->setFocus(Qt::OtherFocusReason);
        list()->setFocus(Qt::MouseFocusReason);
        // Polls while events are handled, so a load that starts only after the focus change is
        // still seen.
        QTRY_COMPARE(app.dialogs.pending(), 0u);
        EXPECT_EQ(app.dialogs.last().title, QStringLiteral("Velmorra File Manager"));
        EXPECT_FALSE(state->nektoidFilesLoaded);
        EXPECT_EQ(list()->count(), 0);
    }
    // Focus that only comes back when a box closes does not load again.
    w->setFocus(Qt::OtherFocusReason);
    list()->setFocus(Qt::ActiveWindowFocusReason);
    // Gives a load that was started after all the time to run; no answer is queued for its dialog.
    QTest::qWait(20);

    // With DNA files there, the next focus loads them, and the editor shows its first hint.
    test::WriteGenes(empty + QStringLiteral("/n.dna"), GenesFromSeed(3));
    w->setFocus(Qt::OtherFocusReason);
    // Entering by the Tab key starts a load just as the mouse does.
    list()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(state->nektoidFilesLoaded);
    EXPECT_EQ(lines(), QStringList{QStringLiteral("n.dna")});
    QTRY_COMPARE(
        room->geneEditor->lblGeneRange->text(),
        QStringLiteral("\nSelect nektoids in the list on the left, and a gene number above this text."));
}

// Invert Selection hides the list, and a load disables it for its grouping: each time the
// keyboard focus comes back to the list (instead of staying on the criterion box, where the next
// arrow key would change the criterion), and focus given back is no user entering the list, so
// it starts no load of its own.
TEST_F(NektoidListTest, TheFocusComesBackToTheListAfterInvertAndLoadAndStartsNoLoad) {
    const QString dir = folder(QStringLiteral("later"));
    setNektoidField(dir);
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->selectTab(5);
    app.dialogs.expectMessage(QStringLiteral("Nothing to load.  Try a different Nektoid Archive path."));
    // The one load attempt in this test that is started by focus. Its message is the single dialog
    // counted below.
    list()->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(app.dialogs.pending(), 0u);
    ASSERT_TRUE(list()->hasFocus());
    w->mSelectNektoidInvert->trigger();
    EXPECT_TRUE(list()->hasFocus());
    // Lets a load set off by the returning focus come up before the dialogs are counted.
    QTest::qWait(20);
    EXPECT_EQ(app.dialogs.shown().size(), 1u);  // no second "Nothing to load"

    // f0 and f1 share their genes and f2 differs. More than one file is needed, since a single one
    // would be shown without disabling the list.
    for (std::uint32_t k = 0; k < 3; ++k)
        test::WriteGenes(dir + QStringLiteral("/f%1.dna").arg(k), GenesFromSeed(k < 2 ? 1 : 2));
    room->mLoadNektoid->trigger();
    ASSERT_FALSE(list()->isEnabled());
    // Qt takes the focus away from a widget that gets disabled, so the list has to be given it
    // back once the grouping is done.
    EXPECT_FALSE(list()->hasFocus());
    groupAll();
    EXPECT_TRUE(list()->hasFocus());
    w->mSelectNektoidInvert->trigger();
    // Nothing was checked before, so inverting checks all three rows.
    EXPECT_EQ(checkedRows(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(list()->hasFocus());
    // The key goes to whichever widget has the focus. On the criterion box it would move the index
    // from 2 to 3.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(room->groups->comboSpeciateNektoidGroup->currentIndex(), 2);
}

// ---- saving -------------------------------------------------------------------------------

class NektoidSaveTest : public test::NektoidFilesTest {
protected:
    // Four loaded files; `changed` of them marked changed with new genes.
    void loadFour(std::initializer_list<int> changed) {
        dir = folderOf(QStringLiteral("s"),
                       {GenesFromSeed(1), GenesFromSeed(2), GenesFromSeed(3), GenesFromSeed(4)});
        load(dir);
        // Grouping comes first, so the list is enabled and the new genes play no part in the
        // groups.
        groupAll();
        for (int i : changed) {
            // The files hold seeds 1 to 4 and the new genes come from 100 + i, so memory and disk
            // differ for a changed entry until it is saved.
            state->nektoidFileGenes[static_cast<std::size_t>(i)] =
                GenesFromSeed(100 + static_cast<std::uint32_t>(i));
            state->nektoidFileChanged[static_cast<std::size_t>(i)] = true;
        }
    }
    QString path(int i) const { return dir + QStringLiteral("/s%1.dna").arg(i); }
    // True once entry i was saved with the genes from loadFour(): for entry 3 the file then holds
    // seed 103 in place of 4.
    bool onDisk(int i) const {
        return test::GenesOfFile(path(i)) == GenesFromSeed(100 + static_cast<std::uint32_t>(i));
    }
    QString dir;
};

TEST_F(NektoidSaveTest, TwoChangedEntriesAreAskedOneByOne) {
    loadFour({1, 3});
    app.dialogs.expectMessage(path(1) + QStringLiteral(" has changed.\n\nSave file now?"), Answer::Yes);
    // No keeps the entry out of the count and its flag set, so the summary names one file and
    // entry 3 stays changed.
    app.dialogs.expectMessage(path(3) + QStringLiteral(" has changed.\n\nSave file now?"), Answer::No);
    app.dialogs.expectMessage(QStringLiteral("Saved 1 file. "));
    room->mSaveNektoid->trigger();
    const auto& shown = app.dialogs.shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Save Changed Nektoid"));
    EXPECT_EQ(shown[0].buttons, Buttons::YesNo);
    // Expected messages may give just part of a text, so the full text is compared here to show
    // that nothing about errors follows.
    EXPECT_EQ(shown[2].text, QStringLiteral("Saved 1 file. "));
    EXPECT_EQ(shown[2].title, QStringLiteral("Done"));
    EXPECT_TRUE(onDisk(1));
    EXPECT_FALSE(onDisk(3));
    EXPECT_EQ(state->nektoidFileChanged, (std::vector<bool>{false, false, false, true}));
}

TEST_F(NektoidSaveTest, ThreeChangedEntriesAreFirstAskedAsAGroup) {
    loadFour({0, 1, 2});
    // Three changed files get one question for all of them, while two, as in the test before, are
    // asked for singly.
    app.dialogs.expectMessage(QStringLiteral("Save changes to all 3 altered nektoids?"), Answer::Yes);
    app.dialogs.expectMessage(QStringLiteral("Saved 3 files. "));
    room->mSaveNektoid->trigger();
    EXPECT_EQ(app.dialogs.shown().at(0).title, QStringLiteral("Save All Changes"));
    EXPECT_TRUE(onDisk(0) && onDisk(1) && onDisk(2));
    EXPECT_EQ(state->nektoidFileChanged, std::vector<bool>(4, false));

    // Now nothing is changed: nothing is asked, and no summary.
    app.dialogs.clear();
    room->mSaveNektoid->trigger();
    EXPECT_TRUE(app.dialogs.shown().empty());
}

TEST_F(NektoidSaveTest, NoToTheGroupQuestionAsksWhetherToSaveNothingThenFileByFile) {
    loadFour({0, 1, 2});
    app.dialogs.expectMessage(QStringLiteral("Save changes to all 3"), Answer::No);
    // The question is put in the negative: No means that something is to be saved after all, so
    // the files are then asked for one by one.
    app.dialogs.expectMessage(QStringLiteral("Do you wish not to save any changes at this time?"),
                              Answer::No);
    app.dialogs.expectMessage(path(0), Answer::No);
    app.dialogs.expectMessage(path(1), Answer::No);
    app.dialogs.expectMessage(path(2), Answer::No);
    // Declining every file still ends with a summary.
    app.dialogs.expectMessage(QStringLiteral("No files saved."));
    room->mSaveNektoid->trigger();
    EXPECT_EQ(app.dialogs.shown().at(1).title, QStringLiteral("Don't Save Any Changes"));

    app.dialogs.expectMessage(QStringLiteral("Save changes to all 3"), Answer::No);
    // Yes ends the action at once, with no question per file and no summary, and the flags stay
    // set for a later save.
    app.dialogs.expectMessage(QStringLiteral("Do you wish not to save any changes"), Answer::Yes);
    room->mSaveNektoid->trigger();
    EXPECT_EQ(state->nektoidFileChanged, (std::vector<bool>{true, true, true, false}));
}

TEST_F(NektoidSaveTest, SelectedFilesAreAskedForEvenWhenUnchanged) {
    loadFour({2});
    select({0, 2});
    // Entry 0 is unchanged, so its question lacks the words "has changed"; being selected is
    // enough for it to be offered.
    app.dialogs.expectMessage(path(0) + QStringLiteral("\n\nSave file now?"), Answer::Yes);
    app.dialogs.expectMessage(path(2) + QStringLiteral(" has changed.\n\nSave file now?"), Answer::Yes);
    app.dialogs.expectMessage(QStringLiteral("Saved 2 files. "));
    room->mSaveSelectedNektoids->trigger();
    EXPECT_EQ(app.dialogs.shown().at(0).title, QStringLiteral("Save Nektoid"));
    EXPECT_TRUE(onDisk(2));

    // Three selected: the group question of the selection.
    select({0, 1, 3});
    // Rows 0 and 2 are still selected from before, so together with 0, 1 and 3 the question counts
    // four: rows 0 to 3.
    app.dialogs.expectMessage(QStringLiteral("Save all 4 selected nektoids?"), Answer::No);
    app.dialogs.expectMessage(QStringLiteral("Do you wish not to save any nektoids at this time?"),
                              Answer::Yes);
    room->mSaveSelectedNektoids->trigger();
    EXPECT_EQ(app.dialogs.last().title, QStringLiteral("Don't Save Any Changes"));
}

TEST_F(NektoidSaveTest, AFailedSaveIsAnErrorAndTheEntryStaysChangedWithItsFileIntact) {
    loadFour({0, 1});
    const auto before = test::ReadBytes(path(1));
    // The file loses its write permission while its folder stays writable, as the save of entry 0
    // shows, so the refusal has to come from the file itself.
    ASSERT_EQ(::chmod(path(1).toLocal8Bit().constData(), 0444), 0);
    app.dialogs.expectMessage(path(0), Answer::Yes);
    app.dialogs.expectMessage(path(1), Answer::Yes);
    app.dialogs.expectMessage(QStringLiteral("Error saving ") + path(1) + QStringLiteral(", error: "));
    app.dialogs.expectMessage(QStringLiteral("Saved 1 file. Encountered 1 error. "));
    room->mSaveNektoid->trigger();
    EXPECT_EQ(app.dialogs.shown().at(2).title, QStringLiteral("Velmorra File Manager - Save DNA File"));
    // Only the entry that reached the disk loses its flag, so entry 1 can be offered again.
    EXPECT_EQ(state->nektoidFileChanged, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(test::ReadBytes(path(1)), before);
    EXPECT_EQ(fileNames(dir).size(), 4u);  // no temporary file left behind
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(NektoidSaveTest, ClosingOffersTheChangedFilesAfterThePool) {
    loadFour({0, 1, 3});
    // Three changed: No to the group question, Yes to the warning closes without saving.
    app.dialogs.expectMessage(QStringLiteral("Save changes to all 3 altered nektoids?"), Answer::No);
    // At closing the second question carries a warning, unlike the one of the save action, because
    // what is not saved now goes with the window.
    app.dialogs.expectMessage(
        QStringLiteral(
            "Do you wish not to save any of the 3 changed nektoid files?\n\nWARNING: If you answer YES, all "
            "changes to the loaded nektoid files will be lost!"),
        Answer::Yes);
    // close() returns true if the window accepted the closing. Two dialogs in all mean that
    // neither a question per file nor a summary came up.
    EXPECT_TRUE(w->close());
    EXPECT_EQ(app.dialogs.shown().size(), 2u);
    EXPECT_FALSE(onDisk(0));
}

// Changes the user chose to save at closing and that could not be saved would be lost with the
// window: it stays open, and closing again asks again.
TEST_F(NektoidSaveTest, ClosingWithAFailedSaveKeepsTheWindowOpen) {
    loadFour({1});
    // Without write permission the save that the user agrees to must fail.
    ASSERT_EQ(::chmod(path(1).toLocal8Bit().constData(), 0444), 0);
    app.dialogs.expectMessage(path(1) + QStringLiteral(" has changed."), Answer::Yes);
    app.dialogs.expectMessage(QStringLiteral("Error saving ") + path(1));
    app.dialogs.expectMessage(QStringLiteral("Encountered 1 error. "));
    // close() returns false when the window refuses its close event.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(state->nektoidFileChanged[1]);

    // Declining is a choice and not a failure, so the window may close now, although entry 1 is
    // still unsaved.
    app.dialogs.expectMessage(path(1) + QStringLiteral(" has changed."), Answer::No);
    app.dialogs.expectMessage(QStringLiteral("No files saved."));
    EXPECT_TRUE(w->close());
}

TEST_F(NektoidSaveTest, ClosingWithTwoChangedFilesAsksForEach) {
    loadFour({2, 3});
    // Two files are asked for singly at closing too, without the group question and its warning,
    // and both are written before the window goes.
    app.dialogs.expectMessage(path(2) + QStringLiteral(" has changed."), Answer::Yes);
    app.dialogs.expectMessage(path(3) + QStringLiteral(" has changed."), Answer::Yes);
    app.dialogs.expectMessage(QStringLiteral("Saved 2 files. "));
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(onDisk(2) && onDisk(3));
}

}  // namespace
}  // namespace vmfm
