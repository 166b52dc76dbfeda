// Replacing the checked pre-named files from the archive, with and without backups.

#include <cerrno>
#include <cstring>

#include "archivefixture.h"
#include "support/foldersnapshot.h"

namespace vmfm::test {
namespace {

// Drives the Replace button of the Archive tab through scripted dialogs and then checks the
// message texts and the files on disk. A test first sets the boxes and the checked rows, then
// queues the dialog answers in the order they will be asked, and only then calls run(), because
// the click goes through the whole replacement before it returns. Afterwards it reads shown() or
// requests() for what was asked and the folders for what was copied. The files written by SetUp
// hold different texts, so reading one back tells which file it came from.
class ArchiveReplaceTest : public ArchiveFixture {
protected:
    // Of the pool names, only Pool_2.VLM is put into the Velmorra folder. That makes row 5 the
    // case with an existing target and the other pool rows cases with none.
    void SetUp() override {
        ArchiveFixture::SetUp();
        write(in(velmorra, QStringLiteral("Pool_2.VLM")), "current pool 2");
        write(in(velmorra, QStringLiteral("Nektoid_1.DNA")), "current nektoid 1");
        write(in(pools, QStringLiteral("Saved.VLM")), "saved pool");
        write(in(nektoids, QStringLiteral("Nektoid_2.DNA")), "archived nektoid 2");
        write(in(nektoids, QStringLiteral("Nektoid_3.DNA")), "archived nektoid 3");
    }
    // The flag check after the click covers the early ways out as well: a blank folder, nothing
    // checked, a refused overwrite and a failed copy must leave the window ready for the next
    // command.
    void run() {
        tab().cmdReplaceFromArchive->click();
        EXPECT_FALSE(window().state().busyFlag);
    }
    // The file dialogs shown, in order.
    std::vector<FileRequest> requests() const {
        // Message boxes are left out, so an index here counts picks only. The same dialog can have
        // a higher index in shown(), where the boxes between the picks count too.
        std::vector<FileRequest> out;
        for (const auto& s : fx.dialogs.shown())
            if (s.kind == ScriptedDialogs::Kind::File) out.push_back(s.request);
        return out;
    }
};

// A blank Velmorra field used to make "/Pool_2.VLM": nothing is asked or copied.
TEST_F(ArchiveReplaceTest, ABlankFolderFieldIsNamedAndNothingIsReplaced) {
    // The last value is the backup box: with 1 the old file goes to the archive first, with 0 the
    // user is asked before it is overwritten.
    setBoxes(0, 1, 1, 1);
    // Rows count from 0 with the four nektoid files first, so 5 is Pool_2.VLM.
    check({5});
    // Taken before the first run and compared after the second, so one comparison covers both
    // refusals.
    const FolderSnapshot before(fx.dir.path().toStdString());
    setFolders(QString(), nektoids, pools);
    fx.dialogs.expectMessage(QStringLiteral("The Velmorra folder is empty.  Please choose a folder."));
    run();
    // Now the Velmorra folder is filled in and the pool archive is blank. The checked row is a
    // pool file, so this is the archive it needs.
    setFolders(velmorra, nektoids, QString());
    fx.dialogs.expectMessage(
        QStringLiteral("The Pool File Archive folder is empty.  Please choose a folder."));
    run();
    // Two entries over both runs means one message each and no file dialog: the folders are
    // checked before a source is asked for.
    EXPECT_EQ(fx.dialogs.shown().size(), 2u);
    EXPECT_EQ(FolderSnapshot(fx.dir.path().toStdString()).changesOutside(before, {}),
              std::vector<std::string>{});
    EXPECT_FALSE(QFile::exists(QStringLiteral("/Pool_2.VLM")));
}

TEST_F(ArchiveReplaceTest, BackupMovesTheOldFileIntoTheArchive) {
    // Takes the first backup number, so the backup made by this run has to move on to
    // Pool_2.1.VLM.
    write(in(pools, QStringLiteral("Pool_2.0.VLM")), "older backup");
    setBoxes(0, 1, 1, 1);
    check({5});
    fx.dialogs.expectFile(in(pools, QStringLiteral("Saved.VLM")));
    fx.dialogs.expectMessage(QStringLiteral("Copied 1 file. "));
    run();
    EXPECT_EQ(summary(), QStringLiteral("Copied 1 file. "));
    // Stops the test here if no dialog was shown, since the next line takes the first element.
    ASSERT_EQ(requests().size(), 1u);
    const FileRequest r = requests()[0];
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.title, QStringLiteral("Copy which file over Pool_2.VLM?"));
    EXPECT_EQ(r.folder, pools);
    EXPECT_EQ(r.fileName, QString());  // the first item gets no suggestion
    EXPECT_EQ(read(in(velmorra, QStringLiteral("Pool_2.VLM"))), QByteArray("saved pool"));
    // The old content is saved under the next free number. The three reads after the copy show
    // that the earlier backup and the picked source keep their own content too.
    EXPECT_EQ(read(in(pools, QStringLiteral("Pool_2.1.VLM"))), QByteArray("current pool 2"));
    EXPECT_EQ(read(in(pools, QStringLiteral("Pool_2.0.VLM"))), QByteArray("older backup"));
    EXPECT_EQ(read(in(pools, QStringLiteral("Saved.VLM"))), QByteArray("saved pool"));
    // findText gives -1 for a missing entry, so this asks that the pool archive folder is in the
    // list of its path box after the run.
    EXPECT_GE(window().comboPoolPath->findText(pools), 0);
}

TEST_F(ArchiveReplaceTest, BackupOfAMissingFileIsNoError) {
    setBoxes(0, 1, 1, 1);
    check({6});  // Pool_3.VLM does not exist
    fx.dialogs.expectFile(in(pools, QStringLiteral("Saved.VLM")));
    fx.dialogs.expectMessage(QStringLiteral("Copied 1 file. "));
    run();
    EXPECT_EQ(read(in(velmorra, QStringLiteral("Pool_3.VLM"))), QByteArray("saved pool"));
    // No backup file may appear for a target that was not there, not even an empty one.
    EXPECT_EQ(entries(pools), names({"Saved.VLM"}));
}

// The same pick is run twice, first refused and then accepted. A refusal counts as nothing copied,
// not as an error.
TEST_F(ArchiveReplaceTest, OverwriteQuestionWithoutBackup) {
    setBoxes(0, 1, 1, 0);
    check({5});
    fx.dialogs.expectFile(in(pools, QStringLiteral("Saved.VLM")));
    fx.dialogs.expectMessage(QStringLiteral("Overwrite this file?"), Answer::No);
    fx.dialogs.expectMessage(QStringLiteral("Nothing copied"));
    run();
    // Index 0 is the file dialog, so 1 is the question. The script above gives only a part of the
    // message, and the full text with the target's path is checked here.
    const auto& q = fx.dialogs.shown()[1];
    EXPECT_EQ(q.text,
              in(velmorra, QStringLiteral("Pool_2.VLM")) + QStringLiteral("\n\nOverwrite this file?"));
    EXPECT_EQ(q.title, QStringLiteral("Overwite Existing File"));
    EXPECT_EQ(q.buttons, Buttons::YesNo);
    EXPECT_EQ(summary(), QStringLiteral("Nothing copied"));
    EXPECT_EQ(read(in(velmorra, QStringLiteral("Pool_2.VLM"))), QByteArray("current pool 2"));

    fx.dialogs.clear();
    fx.dialogs.expectFile(in(pools, QStringLiteral("Saved.VLM")));
    fx.dialogs.expectMessage(QStringLiteral("Overwrite this file?"), Answer::Yes);
    fx.dialogs.expectMessage(QStringLiteral("Copied 1 file. "));
    run();
    EXPECT_EQ(read(in(velmorra, QStringLiteral("Pool_2.VLM"))), QByteArray("saved pool"));
    // Also after the accepted overwrite the archive holds just the source: with the backup box
    // off, the old content is not kept.
    EXPECT_EQ(entries(pools), names({"Saved.VLM"}));
}

TEST_F(ArchiveReplaceTest, NothingCheckedCopiesNothing) {
    // Start-up leaves the rows checked, so they have to be cleared for this case.
    check({});
    fx.dialogs.expectMessage(QStringLiteral("Nothing copied"));
    run();
    EXPECT_EQ(summary(), QStringLiteral("Nothing copied"));
}

TEST_F(ArchiveReplaceTest, MissingSourceAsksAgainOrSkips) {
    setBoxes(0, 1, 1, 0);
    check({4, 6});  // Pool_1.VLM and Pool_3.VLM, neither present
    // Pool_1.VLM takes three dialogs: a missing source, OK to the message, then a source that
    // exists. Pool_3.VLM takes two: a missing source, then Cancel, which skips that file but keeps
    // the copy already made.
    fx.dialogs.expectFile(in(pools, QStringLiteral("Gone.VLM")));
    fx.dialogs.expectMessage(QStringLiteral(" could not be found.  Please select a different source file."),
                             Answer::Ok);
    fx.dialogs.expectFile(in(pools, QStringLiteral("Saved.VLM")));
    fx.dialogs.expectFile(in(pools, QStringLiteral("Gone.VLM")));
    fx.dialogs.expectMessage(QStringLiteral("could not be found"), Answer::Cancel);
    fx.dialogs.expectMessage(QStringLiteral("Copied 1 file. "));
    run();
    const auto& box = fx.dialogs.shown()[1];
    EXPECT_EQ(box.text, in(pools, QStringLiteral("Gone.VLM")) +
                            QStringLiteral(" could not be found.  Please select a different source file."));
    EXPECT_EQ(box.title, QStringLiteral("File Not Found"));
    EXPECT_EQ(box.buttons, Buttons::OkCancel);
    EXPECT_EQ(read(in(velmorra, QStringLiteral("Pool_1.VLM"))), QByteArray("saved pool"));
    EXPECT_FALSE(QFile::exists(in(velmorra, QStringLiteral("Pool_3.VLM"))));
}

TEST_F(ArchiveReplaceTest, SuggestionsFollowThePreviousPick) {
    write(in(pools, QStringLiteral("Pool_1.3.VLM")), "archived pool 1.3");
    write(in(pools, QStringLiteral("Pool_2.3.VLM")), "archived pool 2.3");
    setBoxes(0, 1, 1, 0);
    // Rows 1 and 2 are Nektoid_2.DNA and Nektoid_3.DNA, rows 4 and 5 are Pool_1.VLM and
    // Pool_2.VLM. The nektoid files are asked for first.
    check({1, 2, 4, 5});
    fx.dialogs.expectFile(in(nektoids, QStringLiteral("Nektoid_2.DNA")));
    fx.dialogs.expectFile(in(nektoids, QStringLiteral("Nektoid_3.DNA")));
    fx.dialogs.expectFile(in(pools, QStringLiteral("Pool_1.3.VLM")));
    fx.dialogs.expectFile(in(pools, QStringLiteral("Pool_2.3.VLM")));
    fx.dialogs.expectMessage(QStringLiteral("Overwrite this file?"), Answer::Yes);  // Pool_2.VLM exists
    fx.dialogs.expectMessage(QStringLiteral("Copied 4 files. "));
    run();
    const auto r = requests();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].fileName, QString());
    // Picking Nektoid_2.DNA leads to the suggestion Nektoid_3.DNA: the number goes up by one.
    EXPECT_EQ(r[1].fileName, QStringLiteral("Nektoid_3.DNA"));
    EXPECT_EQ(r[1].folder, nektoids);
    // The pool pass starts from the last nektoid file picked, in the pool archive.
    EXPECT_EQ(r[2].fileName, QStringLiteral("Nektoid_4.VLM"));
    EXPECT_EQ(r[2].folder, pools);
    // After Pool_1.3.VLM the first number goes up and the second stays, which gives Pool_2.3.VLM.
    EXPECT_EQ(r[3].fileName, QStringLiteral("Pool_2.3.VLM"));
    EXPECT_EQ(read(in(velmorra, QStringLiteral("Nektoid_3.DNA"))), QByteArray("archived nektoid 3"));
    EXPECT_EQ(read(in(velmorra, QStringLiteral("Pool_2.VLM"))), QByteArray("archived pool 2.3"));
}

TEST_F(ArchiveReplaceTest, FailedBackupAsksBeforeOverwriting) {
    // The pool archive folder is gone, so the backup copy fails.
    const QString gone = in(velmorra, QStringLiteral("NoSuchArchive"));
    // The folder is named but does not exist, so it passes the check for a blank field and the
    // failure comes only at the backup.
    setFolders(velmorra, nektoids, gone);
    setBoxes(0, 1, 1, 1);
    check({5});
    fx.dialogs.expectFile(in(pools, QStringLiteral("Saved.VLM")));
    fx.dialogs.expectMessage(QStringLiteral("Error #2 attempting to backup Saved.VLM: "));
    // The backup box is on, yet the question comes up, because without a backup the old content
    // would be lost.
    fx.dialogs.expectMessage(QStringLiteral("Overwrite this file?"), Answer::No);
    fx.dialogs.expectMessage(QStringLiteral("Encountered 1 error. "));
    run();
    EXPECT_EQ(fx.dialogs.shown()[1].title,
              QStringLiteral("Velmorra File Manager - Replace from Archive, Backup"));
    // The failed backup decides the summary: it reads as one error although the user then refused
    // the copy.
    EXPECT_EQ(summary(), QStringLiteral("Encountered 1 error. "));
    EXPECT_EQ(read(in(velmorra, QStringLiteral("Pool_2.VLM"))), QByteArray("current pool 2"));
}

TEST_F(ArchiveReplaceTest, CopyErrorIsReported) {
    // A folder where the pre-named file should be: the replacing copy fails.
    ASSERT_TRUE(QDir().mkdir(in(velmorra, QStringLiteral("Pool_4.VLM"))));
    setBoxes(0, 1, 1, 0);
    check({7});
    fx.dialogs.expectFile(in(pools, QStringLiteral("Saved.VLM")));
    fx.dialogs.expectMessage(QStringLiteral("Error #"));
    fx.dialogs.expectMessage(QStringLiteral("Encountered 1 error. "));
    run();
    // The error box comes straight after the pick, so the folder in the way raises no overwrite
    // question even with the backup box off.
    EXPECT_EQ(fx.dialogs.shown()[1].title, QStringLiteral("Velmorra File Manager - Replace from Archive"));
    // 21 is EISDIR on Linux. The wording is taken from strerror, so it follows the C library in
    // use.
    EXPECT_EQ(fx.dialogs.shown()[1].text,
              QStringLiteral("Error #21: ") + QString::fromLocal8Bit(std::strerror(EISDIR)));
}

}  // namespace
}  // namespace vmfm::test
