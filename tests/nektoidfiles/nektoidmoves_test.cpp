/*
 * Plays a user who moves or deletes list entries: rows are selected, dialog answers are queued, a
 * menu action or a direct call runs, and the outcome is checked. The dialogs open while the action
 * runs, so their answers must be queued before it, in the order the dialogs come. Results are read
 * from places that have to agree: the files on disk, the lines of the list, and the state's
 * parallel vectors of paths, genes and changed flags. Whether files go and whether entries go are
 * separate decisions, and the tests combine them.
 */
#include "nektoidfiles/nektoidmoves.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QFile>
#include <QLabel>

#include "nektoidfiles/geneeditor.h"
#include "nektoidfixture.h"

namespace vmfm {
namespace {

using test::GenesFromSeed;

class NektoidMovesTest : public test::NektoidFilesTest {
protected:
    // Four files s0 .. s3 in "src", loaded; the field then names "dst".
    void SetUp() override {
        NektoidFilesTest::SetUp();
        // File s0 gets seed 1, s1 seed 2 and so on, so holds(in(dst, 2), 3) means that s2 arrived
        // with its own genes.
        src = folderOf(QStringLiteral("s"),
                       {GenesFromSeed(1), GenesFromSeed(2), GenesFromSeed(3), GenesFromSeed(4)});
        dst = folder(QStringLiteral("dst"));
        load(src);
        groupAll();
        room->groups->comboSpeciateNektoidGroup->setCurrentIndex(0);
        // Set after load(src), so that the target differs from the loaded folder. A test that
        // wants the same-folder questions sets the field back to src.
        setNektoidField(dst);
        w->selectTab(5);  // the Selection menu's items for this list are enabled on its tab
    }
    QString in(const QString& dir, int i) const { return dir + QStringLiteral("/s%1.dna").arg(i); }
    // Existence is tested first, so a missing file gives false and is not read. Comparing genes as
    // well tells a moved file from another one that has the same name.
    bool holds(const QString& path, int seed) const {
        return QFile::exists(path) &&
               test::GenesOfFile(path) == GenesFromSeed(static_cast<std::uint32_t>(seed));
    }
    // Queues the closing message and has to come after the other expectations of a run, because
    // the summary is shown last.
    void expectSummary(const QString& text) { app.dialogs.expectMessage(text); }
    // Compares the whole text of the last dialog, whereas the queued expectations also accept a
    // fragment such as "move the 2 selected".
    void checkSummary(const QString& text) {
        EXPECT_EQ(app.dialogs.last().text, text);
        EXPECT_EQ(app.dialogs.last().title, QStringLiteral("Done"));
    }
    QString src, dst;
};

// Yes to the opening question moves the files and also takes their entries off the list; No would
// move the files and keep the entries.
TEST_F(NektoidMovesTest, MovingThreeFilesUnlistsThem) {
    select({0, 1, 2});
    app.dialogs.expectMessage(
        QStringLiteral("You are about to move the 3 selected nektoid files to a new location."), Answer::Yes);
    expectSummary(QStringLiteral("Moved 3 files. "));
    w->mSelectNektoidMove->trigger();
    EXPECT_EQ(app.dialogs.shown().at(0).title, QStringLiteral("Moving Nektoid Files"));
    EXPECT_EQ(app.dialogs.shown().at(0).buttons, Buttons::YesNoCancel);
    checkSummary(QStringLiteral("Moved 3 files. "));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(holds(in(dst, i), i + 1));
        EXPECT_FALSE(QFile::exists(in(src, i)));
    }
    EXPECT_EQ(lines(), QStringList{QStringLiteral("s3.dna")});
    ASSERT_EQ(state->nektoidFileCount(), 1);
    // The vectors shrink together: s3 was at index 3 and is now at index 0 of both paths and
    // genes.
    EXPECT_EQ(state->nektoidFilePaths[0], in(src, 3).toStdString());
    EXPECT_EQ(state->nektoidFileGenes[0], GenesFromSeed(4));
    EXPECT_TRUE(state->nektoidFilesLoaded);
    EXPECT_FALSE(state->busyFlag);
}

TEST_F(NektoidMovesTest, MovingWithNoKeepsTheEntriesWithTheirOldPathsAndOffersToSaveChanges) {
    select({1, 2});
    // Changes the genes in memory while the file on disk still holds seed 2. Finding seed 50 in
    // dst later therefore proves that the save came before the move.
    state->nektoidFileGenes[1] = GenesFromSeed(50);
    state->nektoidFileChanged[1] = true;
    // No does not call off the move. It keeps the entries listed, which is why four entries remain
    // below.
    app.dialogs.expectMessage(QStringLiteral("move the 2 selected"), Answer::No);
    app.dialogs.expectMessage(
        in(src, 1) + QStringLiteral(" has changed.\n\nChanges to this nektoid will not be reflected in the "
                                    "moved file unless saved now.\n\nSave changes to this file now?"),
        Answer::Yes);
    expectSummary(QStringLiteral("Moved 2 files. "));
    w->mSelectNektoidMove->trigger();
    EXPECT_EQ(app.dialogs.shown().at(1).title, QStringLiteral("File Has Changed"));
    EXPECT_TRUE(holds(in(dst, 1), 50));  // saved before it was moved
    EXPECT_TRUE(holds(in(dst, 2), 3));
    EXPECT_EQ(state->nektoidFileCount(), 4);
    // The entry keeps the path it was loaded from; it is not pointed at the file's new place.
    EXPECT_EQ(state->nektoidFilePaths[1], in(src, 1).toStdString());
    // The successful save cleared the flag.
    EXPECT_FALSE(state->nektoidFileChanged[1]);
}

// With the field naming the loaded folder, the files would land where they already are, so a
// question comes first. After No one file dialog settles the folder: s0 becomes dst/first.dna, and
// s2 follows to dst/s2.dna under its own name without a second dialog.
TEST_F(NektoidMovesTest, ADirectoryConflictAnsweredNoSendsTheRestWhereTheFirstWent) {
    setNektoidField(src);
    select({0, 2});
    app.dialogs.expectMessage(QStringLiteral("move the 2 selected"), Answer::Yes);
    app.dialogs.expectMessage(
        QStringLiteral("Loaded nektoid archive and currently selected nektoid archive are the same."),
        Answer::No);
    app.dialogs.expectFile(dst + QStringLiteral("/first.dna"));
    expectSummary(QStringLiteral("Moved 2 files. "));
    w->mSelectNektoidMove->trigger();
    const auto& shown = app.dialogs.shown();
    EXPECT_EQ(shown.at(1).title, QStringLiteral("Directory Conflict"));
    // An assertion that stops the test, since the request fields read next belong to a file
    // dialog.
    ASSERT_EQ(shown.at(2).kind, test::ScriptedDialogs::Kind::File);
    EXPECT_TRUE(shown.at(2).request.save);
    EXPECT_EQ(shown.at(2).request.title, QStringLiteral("Move s0.dna to:"));
    EXPECT_EQ(shown.at(2).request.folder, src);
    EXPECT_TRUE(holds(dst + QStringLiteral("/first.dna"), 1));
    EXPECT_TRUE(holds(in(dst, 2), 3));
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("s1.dna"), QStringLiteral("s3.dna")}));
}

// With one entry there is no "Directory Conflict" question, because there is no rest to send after
// the first; the file dialog opens straight away.
TEST_F(NektoidMovesTest, ASingleEntryMovedIntoItsOwnFolderAsksWhereTo) {
    setNektoidField(src);
    select({3});
    app.dialogs.expectMessage(QStringLiteral("move the 1 selected"), Answer::Yes);
    app.dialogs.expectFile(dst + QStringLiteral("/s3.dna"));
    expectSummary(QStringLiteral("Moved 1 file. "));
    w->mSelectNektoidMove->trigger();
    EXPECT_TRUE(holds(in(dst, 3), 4));
    EXPECT_FALSE(QFile::exists(in(src, 3)));

    // Cancelling the dialog skips the file.
    select({0});
    app.dialogs.expectMessage(QStringLiteral("move the 1 selected"), Answer::No);
    // An empty path is how a cancelled file dialog answers.
    app.dialogs.expectFile(QString());
    // A skipped file counts neither as moved nor as an error, so with nothing else selected the
    // summary reports that nothing was done.
    expectSummary(QStringLiteral("No files moved, deleted, or copied."));
    setNektoidField(src);
    w->mSelectNektoidMove->trigger();
    EXPECT_TRUE(holds(in(src, 0), 1));
}

// Covers two answers to the overwrite question: Cancel skips that file and goes on with the next,
// and No asks for another name. Yes, which overwrites, is used in the tests of the self-copy and
// the failed copy.
TEST_F(NektoidMovesTest, ANameConflictCancelledKeepsBothFiles) {
    // Seeds 99 and 98 belong to no source file, so an overwritten target would show up in the
    // checks below.
    test::WriteGenes(in(dst, 0), GenesFromSeed(99));
    test::WriteGenes(in(dst, 1), GenesFromSeed(98));
    select({0, 1});
    app.dialogs.expectMessage(QStringLiteral("move the 2 selected"), Answer::No);
    app.dialogs.expectMessage(in(dst, 0) + QStringLiteral(" already exists.  Overwrite existing file?"),
                              Answer::Cancel);
    // The second conflict: No asks for another name, which is free.
    app.dialogs.expectMessage(in(dst, 1) + QStringLiteral(" already exists."), Answer::No);
    app.dialogs.expectFile(dst + QStringLiteral("/other.dna"));
    // Two were selected, but s0 was skipped, so the count is 1.
    expectSummary(QStringLiteral("Moved 1 file. "));
    w->mSelectNektoidMove->trigger();
    EXPECT_EQ(app.dialogs.shown().at(1).title, QStringLiteral("Filename Conflict"));
    EXPECT_TRUE(holds(in(src, 0), 1));
    EXPECT_TRUE(holds(in(dst, 0), 99));
    EXPECT_TRUE(holds(in(dst, 1), 98));
    EXPECT_TRUE(holds(dst + QStringLiteral("/other.dna"), 2));
    EXPECT_FALSE(QFile::exists(in(src, 1)));
}

TEST_F(NektoidMovesTest, ACopyOntoItselfIsNeverDeletedAndCountsAsCopied) {
    // "link" is another name of the source folder: moving s0 there copies the file onto itself.
    const QString link = app.path(QStringLiteral("link"));
    // The two paths differ as text but lead to the same files, so comparing path strings would not
    // reveal that source and target are one file.
    ASSERT_TRUE(QFile::link(src, link));
    setNektoidField(src);
    select({0, 1, 2});
    app.dialogs.expectMessage(QStringLiteral("move the 3 selected"), Answer::Yes);
    // Yes keeps the conflict unresolved for the whole selection, so a file dialog comes for each
    // of the three files; No would have asked once.
    app.dialogs.expectMessage(QStringLiteral("Loaded nektoid archive and currently selected"), Answer::Yes);
    app.dialogs.expectFile(link + QStringLiteral("/s0.dna"));
    // The question comes because link/s0.dna leads to src/s0.dna, which exists.
    app.dialogs.expectMessage(QStringLiteral(" already exists.  Overwrite existing file?"), Answer::Yes);
    app.dialogs.expectFile(in(dst, 1));
    app.dialogs.expectFile(in(dst, 2));
    // The three selected files split into one copied and two moved: s0 is not deleted after its
    // copy, so it does not count as moved.
    expectSummary(QStringLiteral("Copied 1 file. Moved 2 files. "));
    w->mSelectNektoidMove->trigger();
    checkSummary(QStringLiteral("Copied 1 file. Moved 2 files. "));
    // Deleting the source here would have removed the one file that both names share.
    EXPECT_TRUE(holds(in(src, 0), 1));
    EXPECT_TRUE(holds(in(dst, 1), 2) && holds(in(dst, 2), 3));
}

TEST_F(NektoidMovesTest, ACopyThatFailsIsReportedAndTheSourceStays) {
    test::WriteGenes(in(dst, 2), GenesFromSeed(97));
    // Read-only makes the overwrite fail although the user agreed to it, and still lets the check
    // below read the file.
    ASSERT_EQ(::chmod(in(dst, 2).toLocal8Bit().constData(), 0444), 0);
    ASSERT_TRUE(QFile::remove(in(src, 1)));  // gone before the move
    select({1, 2});
    app.dialogs.expectMessage(QStringLiteral("move the 2 selected"), Answer::Yes);
    // This question and the error after it are both about s2. The missing s1 opens no dialog of
    // its own and appears just in the summary.
    app.dialogs.expectMessage(QStringLiteral(" already exists."), Answer::Yes);
    app.dialogs.expectMessage(QStringLiteral("Error #"));
    expectSummary(QStringLiteral("One of the selected source files was not found. Encountered 1 error. "));
    w->mSelectNektoidMove->trigger();
    // Index 2 is the error box, after the opening question at 0 and the overwrite question at 1.
    EXPECT_EQ(app.dialogs.shown().at(2).title,
              QStringLiteral("Velmorra File Manager - Delete or Move Selected Nektoid Files"));
    // A source is removed after a successful copy, so the failed one leaves s2 in place.
    EXPECT_TRUE(holds(in(src, 2), 3));
    EXPECT_TRUE(holds(in(dst, 2), 97));
}

// No to the first question means that the files are to go too, not just the entries. No to the
// second does not stop the deletion either: the second run below gives the same two answers and
// the files go. It is the warning about changes that decides here.
TEST_F(NektoidMovesTest, DeletingWithAChangedEntryWarnsFirstAndNoLeavesEverything) {
    select({0, 1, 2});
    state->nektoidFileChanged[1] = true;
    app.dialogs.expectMessage(QStringLiteral("You are about to delete the 3 selected entries"), Answer::No);
    app.dialogs.expectMessage(QStringLiteral("You have chosen to delete the 3 nektoid files"), Answer::No);
    // The number counts the changed entries in the selection, 1 of 3, not the files to be deleted.
    app.dialogs.expectMessage(QStringLiteral("Changes to 1 nektoids will be lost.\n\nAre you sure"),
                              Answer::No);
    w->mSelectNektoidDelete->trigger();
    EXPECT_EQ(app.dialogs.shown().at(0).title, QStringLiteral("Delete Entries Only"));
    EXPECT_EQ(app.dialogs.shown().at(1).title, QStringLiteral("Velmorra File Manager"));
    EXPECT_EQ(app.dialogs.shown().at(2).title, QStringLiteral("Warning!"));
    EXPECT_EQ(state->nektoidFileCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(holds(in(src, i), i + 1));

    // The refused run left the selection and the changed flag as they were, so the same questions
    // come again without a new select().
    app.dialogs.expectMessage(QStringLiteral("You are about to delete"), Answer::No);
    app.dialogs.expectMessage(QStringLiteral("You have chosen to delete"), Answer::No);
    app.dialogs.expectMessage(QStringLiteral("Changes to 1 nektoids"), Answer::Yes);
    expectSummary(QStringLiteral("Deleted 3 files. "));
    w->mSelectNektoidDelete->trigger();
    EXPECT_EQ(fileNames(src), QStringList{QStringLiteral("s3.dna")});
    EXPECT_EQ(lines(), QStringList{QStringLiteral("s3.dna")});
    // The editor follows: nothing is selected any more.
    EXPECT_TRUE(room->geneEditor->lblGeneRange->text().contains(QStringLiteral("Select nektoids")));
}

// Yes to the first question limits the command to the list. With several changed entries the save
// question is put once for all of them, and No to it must be confirmed by a second question before
// the changes are dropped.
TEST_F(NektoidMovesTest, RemovingEntriesOnlyCanDiscardEveryChangeAtOnce) {
    select({0, 1, 2});
    for (int i : {0, 1, 2}) state->nektoidFileChanged[static_cast<std::size_t>(i)] = true;
    app.dialogs.expectMessage(QStringLiteral("You are about to delete the 3 selected entries"), Answer::Yes);
    app.dialogs.expectMessage(QStringLiteral("Save changes to all 3 altered nektoids?"), Answer::No);
    app.dialogs.expectMessage(QStringLiteral("Do you wish to discard the changes to all 3 altered nektoids?"),
                              Answer::Yes);
    // The summary counts files, so three removed entries do not appear in it.
    expectSummary(QStringLiteral("No files moved, deleted, or copied."));
    w->mSelectNektoidDelete->trigger();
    EXPECT_EQ(app.dialogs.shown().at(2).title, QStringLiteral("Don't Save Any Changes"));
    EXPECT_EQ(lines(), QStringList{QStringLiteral("s3.dna")});
    // The flags leave with their entries; the one left is that of s3, which was not changed.
    EXPECT_EQ(state->nektoidFileChanged, std::vector<bool>{false});
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(holds(in(src, i), i + 1));
}

// A single changed entry gets a question that names its file, in place of the one that covers all
// changes.
TEST_F(NektoidMovesTest, RemovingOneChangedEntryAsksToSaveIt) {
    select({2});
    state->nektoidFileGenes[2] = GenesFromSeed(60);
    state->nektoidFileChanged[2] = true;
    app.dialogs.expectMessage(QStringLiteral("You are about to delete the 1 selected"), Answer::Yes);
    app.dialogs.expectMessage(
        in(src, 2) + QStringLiteral(" has changed.\n\nChanges to this nektoid will be lost if not "
                                    "saved now.  Save file now?"),
        Answer::Yes);
    expectSummary(QStringLiteral("No files moved, deleted, or copied."));
    w->mSelectNektoidDelete->trigger();
    // The new genes were written to the file, which stays in its folder because just the entry was
    // removed.
    EXPECT_TRUE(holds(in(src, 2), 60));
}

// The user asked to save the changes before the entry leaves the list or its file moves; when
// that save fails, neither happens: the changes would otherwise be gone, or the file moved
// without them.
TEST_F(NektoidMovesTest, AnEntryWhoseSaveFailsStaysListedWithItsChangesAndItsFileStaysPut) {
    state->nektoidFileGenes[1] = GenesFromSeed(50);
    state->nektoidFileChanged[1] = true;
    // Removing a file needs write permission on its folder, not on the file. The move could thus
    // still take s1 away, and what keeps it is the failed save.
    ASSERT_EQ(::chmod(in(src, 1).toLocal8Bit().constData(), 0444), 0);  // the folder stays writable
    select({1, 2});
    app.dialogs.expectMessage(QStringLiteral("You are about to delete the 2 selected entries"), Answer::Yes);
    app.dialogs.expectMessage(in(src, 1) + QStringLiteral(" has changed."), Answer::Yes);
    app.dialogs.expectMessage(QStringLiteral("Error saving ") + in(src, 1));
    expectSummary(QStringLiteral("No files moved, deleted, or copied."));
    w->mSelectNektoidDelete->trigger();
    // The failure holds back its own entry alone: s2 was selected too and has left the list.
    EXPECT_EQ(lines(),
              (QStringList{QStringLiteral("s0.dna"), QStringLiteral("s1.dna"), QStringLiteral("s3.dna")}));
    EXPECT_EQ(state->nektoidFileGenes[1], GenesFromSeed(50));
    // The flags now stand for s0, s1 and s3, so s1 is still at index 1 and still marked as
    // changed.
    EXPECT_EQ(state->nektoidFileChanged, (std::vector<bool>{false, true, false}));

    // Moved with s3 and unlisted: s1 stays where it is, listed and changed.
    select({1, 2});
    // Row 2 is s3 by now, since s2 left the list in the first part.
    app.dialogs.expectMessage(QStringLiteral("move the 2 selected"), Answer::Yes);
    app.dialogs.expectMessage(in(src, 1) + QStringLiteral(" has changed."), Answer::Yes);
    app.dialogs.expectMessage(QStringLiteral("Error saving ") + in(src, 1));
    expectSummary(QStringLiteral("Moved 1 file. "));
    w->mSelectNektoidMove->trigger();
    // Seed 2 is the content from before the change, so the failed save did not damage the file.
    EXPECT_TRUE(holds(in(src, 1), 2));
    EXPECT_FALSE(QFile::exists(in(dst, 1)));
    EXPECT_TRUE(holds(in(dst, 3), 4));
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("s0.dna"), QStringLiteral("s1.dna")}));
    EXPECT_EQ(state->nektoidFileGenes[1], GenesFromSeed(50));
    EXPECT_TRUE(state->nektoidFileChanged[1]);
    // The flag must be down after a run with a failed save too, not just after a smooth one.
    EXPECT_FALSE(state->busyFlag);
}

TEST_F(NektoidMovesTest, RemovingEveryEntryEmptiesTheListAndForgetsTheLoad) {
    select({0, 1, 2, 3});
    expectSummary(QStringLiteral("No files moved, deleted, or copied."));
    // Called directly with these arguments, the entries go without any confirming question; the
    // summary is the one dialog expected.
    room->moves->moveSelectedNektoidFiles(true, false, false);
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(state->nektoidFileCount(), 0);
    // An emptied list counts as not loaded, which is what the next call reports.
    EXPECT_FALSE(state->nektoidFilesLoaded);

    app.dialogs.expectMessage(QStringLiteral("No Nektoid Files Loaded"));
    room->moves->moveSelectedNektoidFiles();
    app.dialogs.expectMessage(QStringLiteral("Nothing Selected"));
    w->mSelectNektoidDelete->trigger();
}

// The command does not stop at an empty selection: it asks about 0 files and then reports that no
// source was found. Yes would unlist the moved entries, but there are none, so four stay.
TEST_F(NektoidMovesTest, WithNothingSelectedNoSourceFileIsFound) {
    app.dialogs.expectMessage(QStringLiteral("move the 0 selected"), Answer::Yes);
    expectSummary(QStringLiteral("None of the selected source files could be found. "));
    w->mSelectNektoidMove->trigger();
    EXPECT_EQ(state->nektoidFileCount(), 4);
}

TEST_F(NektoidMovesTest, InvertAndSwitch) {
    select({1, 3});
    // The current row is set apart from the checked ones to show that inverting changes the checks
    // and leaves the current row alone.
    list()->setCurrentRow(2);
    w->mSelectNektoidInvert->trigger();
    // Of the rows 0 to 3, those that were not checked before: {1, 3} turns into {0, 2}.
    EXPECT_EQ(checkedRows(), (std::vector<int>{0, 2}));
    EXPECT_EQ(list()->currentRow(), 2);
    EXPECT_FALSE(list()->isHidden());
    EXPECT_TRUE(
        room->geneEditor->lblGeneRange->text().contains(QStringLiteral("within the selected nektoids")));
    // Leaves the list's tab first, so that the switch back to tab 5 can be seen.
    w->selectTab(1);
    w->mSelectSwitchNektoid->trigger();
    EXPECT_EQ(w->selectedTab(), 5);
}

}  // namespace
}  // namespace vmfm
