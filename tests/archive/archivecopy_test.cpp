// Copying and moving the checked pre-named files into the archive folders.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>

#include "archive/filecopy.h"
#include "archivefixture.h"
#include "support/foldersnapshot.h"

namespace vmfm::test {
namespace {

// Drives the copy command through its real button: a test sets the check boxes, checks list items,
// queues the prompts it expects with their answers, runs, then compares files byte for byte. Items
// 0 to 3 are Nektoid_1 to Nektoid_4 and items 4 to 7 are Pool_1 to Pool_4, so check({0, 5}) picks
// Nektoid_1.DNA and Pool_2.VLM.
class ArchiveCopyTest : public ArchiveFixture {
protected:
    void SetUp() override {
        // The base class goes first, since it makes the folder that the files below are written
        // to.
        ArchiveFixture::SetUp();
        for (int n = 1; n <= 4; ++n) {
            // The bytes depend on the number (1000 times 'b' for Nektoid_1, 'c' for Nektoid_2), so
            // a copy of the wrong source shows up in a comparison. nektoid() and pool() build the
            // same bytes again and must stay in step with these lines.
            write(in(velmorra, QStringLiteral("Nektoid_%1.DNA").arg(n)), QByteArray(1000, char('a' + n)));
            write(in(velmorra, QStringLiteral("Pool_%1.VLM").arg(n)),
                  QByteArray("pool ") + QByteArray::number(n));
        }
    }
    // The whole command, prompts included, runs inside click(), so the prompts have to be queued
    // before this call. The flag check catches a command that returns but leaves the window busy.
    void run() {
        tab().cmdCopyToArchive->click();
        EXPECT_FALSE(window().state().busyFlag);
    }
    static QByteArray nektoid(int n) { return QByteArray(1000, char('a' + n)); }
    static QByteArray pool(int n) { return QByteArray("pool ") + QByteArray::number(n); }
};

TEST_F(ArchiveCopyTest, AutoNamesNumbered) {
    setBoxes(1, 0, 0, 0);
    // With Nektoid_1.0.DNA taken, the numbering has to go on to 1.1 for this item, while Pool_2
    // still starts at 0 in its own folder.
    write(in(nektoids, QStringLiteral("Nektoid_1.0.DNA")), "older copy");
    check({0, 5});
    // The queued text may be just a part of the prompt, as "already exists" is further down. The
    // comparison with summary() pins the whole text, trailing space included.
    fx.dialogs.expectMessage(QStringLiteral("Copied 2 files. "));
    run();
    EXPECT_EQ(summary(), QStringLiteral("Copied 2 files. "));
    EXPECT_EQ(fx.dialogs.last().title, QStringLiteral("Done"));
    EXPECT_EQ(read(in(nektoids, QStringLiteral("Nektoid_1.0.DNA"))), QByteArray("older copy"));
    EXPECT_EQ(read(in(nektoids, QStringLiteral("Nektoid_1.1.DNA"))), nektoid(1));
    EXPECT_EQ(read(in(pools, QStringLiteral("Pool_2.0.VLM"))), pool(2));
    // Copies leave the originals and no temporary files.
    EXPECT_EQ(read(in(velmorra, QStringLiteral("Nektoid_1.DNA"))), nektoid(1));
    EXPECT_EQ(entries(nektoids), names({"Nektoid_1.0.DNA", "Nektoid_1.1.DNA"}));
    EXPECT_EQ(entries(pools), names({"Pool_2.0.VLM"}));
    // Both used archive folders and the Velmorra folder enter their drop-down lists.
    EXPECT_GE(window().comboNektoidPath->findText(nektoids), 0);
    // findText gives -1 for a text that is not in the list. setFolders changes only the edit text,
    // so a hit means that the folder was really added and not just typed.
    EXPECT_GE(window().comboPoolPath->findText(pools), 0);
    EXPECT_GE(window().comboVelmorraPath->findText(velmorra), 0);
}

// Items 1 and 4 are Nektoid_2 and Pool_1. Their numbers move behind the date as "#2" and "#1";
// without them, two files of one kind archived in the same second would get the same name.
TEST_F(ArchiveCopyTest, AutoNamesDated) {
    setBoxes(1, 1, 0, 0);
    check({1, 4});
    fx.dialogs.expectMessage(QStringLiteral("Copied 2 files. "));
    run();
    EXPECT_EQ(read(in(nektoids, QStringLiteral("Nektoid_12-18-26 10'00'00 AM #2.DNA"))), nektoid(2));
    EXPECT_EQ(read(in(pools, QStringLiteral("Pool_12-18-26 10'00'00 AM #1.VLM"))), pool(1));
}

TEST_F(ArchiveCopyTest, MoveTakesTheSourcesAndKeepsTheCopies) {
    setBoxes(1, 0, 1, 0);
    check({2, 3, 7});
    fx.dialogs.expectMessage(QStringLiteral("Moved 3 files. "));
    run();
    EXPECT_EQ(summary(), QStringLiteral("Moved 3 files. "));
    // Items 2, 3 and 7 are gone and the other five stay. The archive folders lie inside this
    // folder too, but entries lists files only.
    EXPECT_EQ(entries(velmorra),
              names({"Nektoid_1.DNA", "Nektoid_2.DNA", "Pool_1.VLM", "Pool_2.VLM", "Pool_3.VLM"}));
    EXPECT_EQ(read(in(nektoids, QStringLiteral("Nektoid_3.0.DNA"))), nektoid(3));
    EXPECT_EQ(read(in(nektoids, QStringLiteral("Nektoid_4.0.DNA"))), nektoid(4));
    EXPECT_EQ(read(in(pools, QStringLiteral("Pool_4.0.VLM"))), pool(4));
}

TEST_F(ArchiveCopyTest, SaveDialogAndNameConflict) {
    // With automatic names off, the command asks for the target of each checked file.
    setBoxes(0, 0, 0, 0);
    write(in(nektoids, QStringLiteral("Keep.DNA")), "keep");
    check({0});

    // Yes overwrites the existing file.
    fx.dialogs.expectFile(in(nektoids, QStringLiteral("Keep.DNA")));
    fx.dialogs.expectMessage(QStringLiteral(" already exists.  Overwrite existing file?"), Answer::Yes);
    fx.dialogs.expectMessage(QStringLiteral("Copied 1 file. "));
    run();
    const auto& shown = fx.dialogs.shown();
    // Stops the test here if prompts are missing, because the indexes below would read past the
    // end: 0 is the file dialog, 1 the conflict question, 2 the summary.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0].request.title, QStringLiteral("Copy Nektoid_1.DNA to:"));
    EXPECT_TRUE(shown[0].request.save);
    // The dialog proposes the first free numbered name even though automatic names are off.
    EXPECT_EQ(shown[0].request.fileName, QStringLiteral("Nektoid_1.0.DNA"));
    EXPECT_EQ(shown[1].text, in(nektoids, QStringLiteral("Keep.DNA")) +
                                 QStringLiteral(" already exists.  Overwrite existing file?"));
    EXPECT_EQ(shown[1].title, QStringLiteral("Filename Conflict"));
    EXPECT_EQ(shown[1].buttons, Buttons::YesNoCancel);
    EXPECT_EQ(read(in(nektoids, QStringLiteral("Keep.DNA"))), nektoid(1));

    // No asks again; the new name is taken.
    write(in(nektoids, QStringLiteral("Keep.DNA")), "keep");
    fx.dialogs.clear();
    // Item 0 is still checked from the first run. Only this box changes, which turns "Copy" into
    // "Move" in the dialog title.
    ArchiveTab::SetCheckValue(tab().chkDeleteOriginal, 1);
    fx.dialogs.expectFile(in(nektoids, QStringLiteral("Keep.DNA")));
    fx.dialogs.expectMessage(QStringLiteral("already exists"), Answer::No);
    fx.dialogs.expectFile(in(nektoids, QStringLiteral("Other.DNA")));
    fx.dialogs.expectMessage(QStringLiteral("Moved 1 file. "));
    run();
    EXPECT_EQ(fx.dialogs.shown()[0].request.title, QStringLiteral("Move Nektoid_1.DNA to:"));
    EXPECT_EQ(fx.dialogs.shown()[2].request.title, QStringLiteral("Move Nektoid_1.DNA to:"));
    // After a No the dialog starts from the name just refused, not from Nektoid_1.0.DNA again.
    EXPECT_EQ(fx.dialogs.shown()[2].request.fileName, QStringLiteral("Keep.DNA"));
    EXPECT_EQ(read(in(nektoids, QStringLiteral("Keep.DNA"))), QByteArray("keep"));
    EXPECT_EQ(read(in(nektoids, QStringLiteral("Other.DNA"))), nektoid(1));
    EXPECT_FALSE(QFile::exists(in(velmorra, QStringLiteral("Nektoid_1.DNA"))));

    // Cancel skips the file; so does a cancelled dialog.
    write(in(velmorra, QStringLiteral("Nektoid_1.DNA")), nektoid(1));
    fx.dialogs.clear();
    check({0, 1});
    fx.dialogs.expectFile(in(nektoids, QStringLiteral("Keep.DNA")));
    fx.dialogs.expectMessage(QStringLiteral("already exists"), Answer::Cancel);
    // This second dialog belongs to item 1: cancelling the conflict question gives up item 0
    // alone, not the rest of the run.
    fx.dialogs.expectFile(QString());
    fx.dialogs.expectMessage(QStringLiteral("No files moved or copied."));
    run();
    EXPECT_EQ(summary(), QStringLiteral("No files moved or copied."));
    EXPECT_EQ(read(in(nektoids, QStringLiteral("Keep.DNA"))), QByteArray("keep"));
    // The delete box is still on, so these two files show that an original goes only after its
    // copy was made.
    EXPECT_EQ(read(in(velmorra, QStringLiteral("Nektoid_1.DNA"))), nektoid(1));
    EXPECT_EQ(read(in(velmorra, QStringLiteral("Nektoid_2.DNA"))), nektoid(2));
}

TEST_F(ArchiveCopyTest, SummariesOfMissingFiles) {
    struct Case {
        std::initializer_list<int> checked;
        std::initializer_list<int> missing;
        const char* summary;
    };
    // The wording follows from the counts of checked and missing files. One missing file gives
    // "One of", even when it is the only one checked; otherwise, missing equal to checked gives
    // "None of", which also covers nothing checked (0 of 0). In the last case 2 of 3 are missing,
    // so 1 is copied and 2 are reported.
    const Case cases[] = {
        {{}, {}, "None of the selected source files could be found. "},
        {{0, 4}, {4}, "Copied 1 file. One of the selected source files was not found. "},
        {{4}, {4}, "One of the selected source files was not found. "},
        {{0, 1}, {0, 1}, "None of the selected source files could be found. "},
        {{0, 1, 2}, {1, 2}, "Copied 1 file. Could not find 2 of the selected source files. "},
    };
    setBoxes(1, 1, 0, 0);
    for (const Case& c : cases) {
        // The list item stays when its file goes, so the command meets a checked name with no file
        // behind it.
        for (int i : c.missing) QFile::remove(in(velmorra, tab().lstArchive->item(i)->text()));
        check(c.checked);
        fx.dialogs.clear();
        // No text is given here, since the exact summary is compared after the run.
        fx.dialogs.expectMessage(QString());
        run();
        EXPECT_EQ(summary(), QString::fromLatin1(c.summary));
        // Each case stamps the same names: overwrite them unasked next time.
        for (int i = 0; i < 8; ++i) {
            const QString name = tab().lstArchive->item(i)->text();
            // All eight sources are written again, whether they were removed or not. The new
            // content does not matter, because this test compares only summaries.
            write(in(velmorra, name), "x");
        }
        // entries returns a finished list, so files can be removed while it is walked.
        for (const QString& f : entries(nektoids)) QFile::remove(in(nektoids, f));
        for (const QString& f : entries(pools)) QFile::remove(in(pools, f));
    }
}

// Source and archive folder are the same here, so only the added number keeps the copy apart from
// its original: Nektoid_1.DNA becomes Nektoid_1.0.DNA, and deleting the first leaves the second.
TEST_F(ArchiveCopyTest, DeleteOriginalIntoTheVelmorraFolder) {
    setFolders(velmorra, velmorra, velmorra);
    setBoxes(1, 0, 1, 0);
    check({0});
    fx.dialogs.expectMessage(QStringLiteral("Moved 1 file. "));
    run();
    EXPECT_FALSE(QFile::exists(in(velmorra, QStringLiteral("Nektoid_1.DNA"))));
    EXPECT_EQ(read(in(velmorra, QStringLiteral("Nektoid_1.0.DNA"))), nektoid(1));
}

TEST_F(ArchiveCopyTest, MovingAFileOntoItselfKeepsIt) {
    // The dialog's answer names the source by another spelling of its path.
    setBoxes(0, 0, 1, 0);
    check({4});
    fx.dialogs.expectFile(velmorra + QStringLiteral("/./Pool_1.VLM"));
    fx.dialogs.expectMessage(QStringLiteral("already exists"), Answer::Yes);
    // The delete box is on, yet the summary counts a copy and not a move, since the original was
    // kept. Comparing the two path strings would miss that they name one file, and the deletion
    // would then take the only copy.
    fx.dialogs.expectMessage(QStringLiteral("Copied 1 file. "));
    run();
    EXPECT_EQ(read(in(velmorra, QStringLiteral("Pool_1.VLM"))), pool(1));
}

TEST_F(ArchiveCopyTest, CopyErrorIsReportedAndCounted) {
    // A full path to a folder that does not exist passes the check of the fields, so the failure
    // comes from the copy itself. The run then goes on to Pool_1, hence one file moved and one
    // error.
    setFolders(velmorra, in(velmorra, QStringLiteral("missing")), pools);
    setBoxes(1, 0, 1, 0);
    check({0, 4});
    fx.dialogs.expectMessage(QStringLiteral("Error #2: "));
    fx.dialogs.expectMessage(QStringLiteral("Moved 1 file. Encountered 1 error. "));
    run();
    EXPECT_EQ(fx.dialogs.shown()[0].title, QStringLiteral("Velmorra File Manager - Copy to Archive"));
    // The description is the system's own, in the machine's language.
    EXPECT_EQ(fx.dialogs.shown()[0].text,
              QStringLiteral("Error #2: ") + QString::fromLocal8Bit(std::strerror(ENOENT)));
    // The original whose copy failed stays.
    EXPECT_EQ(read(in(velmorra, QStringLiteral("Nektoid_1.DNA"))), nektoid(1));
    EXPECT_FALSE(QFile::exists(in(velmorra, QStringLiteral("Pool_1.VLM"))));
}

// A command whose folder field is blank or relative used to copy to "/Nektoid_1.0.DNA" or into
// the working folder: it names the field and copies nothing.
TEST_F(ArchiveCopyTest, ABlankOrRelativeFolderFieldIsNamedAndNothingIsCopied) {
    setBoxes(1, 0, 1, 0);
    // Each case spoils one field. Items 0 and 4 are one file of each kind, so both archive folders
    // are needed, and a single space counts as empty.
    const struct {
        QString velmorraField, nektoidField, poolField;
        QString message;
    } cases[] = {
        {QString(), nektoids, pools,
         QStringLiteral("The Velmorra folder is empty.  Please choose a folder.")},
        {velmorra, QStringLiteral(" "), pools,
         QStringLiteral("The Nektoid File Archive folder is empty.  Please choose a folder.")},
        {velmorra, nektoids, QStringLiteral("Pools"),
         QStringLiteral(
             "The Pool File Archive folder \"Pools\" is not a full path.  Please choose a folder.")},
    };
    check({0, 4});
    // One snapshot serves all three cases, as none of them may change anything in the folder.
    const FolderSnapshot before(fx.dir.path().toStdString());
    for (const auto& c : cases) {
        setFolders(c.velmorraField, c.nektoidField, c.poolField);
        fx.dialogs.expectMessage(c.message);
        run();
        EXPECT_EQ(fx.dialogs.last().text, c.message);  // and no summary
        EXPECT_EQ(fx.dialogs.last().title, QStringLiteral("Velmorra File Manager"));
    }
    EXPECT_EQ(FolderSnapshot(fx.dir.path().toStdString()).changesOutside(before, {}),
              std::vector<std::string>{});
    // The root folder lies outside the snapshot, so these two names are looked up directly.
    for (const char* name : {"/Nektoid_1.0.DNA", "/Pool_1.0.VLM"})
        EXPECT_FALSE(QFile::exists(QLatin1String(name)));

    // A field no checked item needs may stay blank.
    setFolders(velmorra, nektoids, QString());
    check({0});
    fx.dialogs.expectMessage(QStringLiteral("Moved 1 file. "));
    run();
    EXPECT_EQ(read(in(nektoids, QStringLiteral("Nektoid_1.0.DNA"))), nektoid(1));
}

// A pre-named file that is a pipe used to hang the copy; now it is an error and stays.
TEST_F(ArchiveCopyTest, APreNamedFileThatIsAPipeIsAnErrorAndStays) {
    const QString pipe = in(velmorra, QStringLiteral("Nektoid_1.DNA"));
    // mkfifo fails when the name is taken, so the regular file has to go first. Opening a pipe for
    // reading normally blocks until something opens it for writing, which nothing does here.
    ASSERT_TRUE(QFile::remove(pipe));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    setBoxes(1, 0, 1, 0);
    check({0});
    // Taken once the pipe is in place, so the pipe itself is among the things that must not
    // change.
    const FolderSnapshot before(fx.dir.path().toStdString());
    fx.dialogs.expectMessage(QStringLiteral("Error #22: Not a regular file"));
    fx.dialogs.expectMessage(QStringLiteral("Encountered 1 error. "));
    run();
    EXPECT_EQ(summary(), QStringLiteral("Encountered 1 error. "));
    EXPECT_EQ(FolderSnapshot(fx.dir.path().toStdString()).changesOutside(before, {}),
              std::vector<std::string>{});
}

// A link at the archive name, even one that leads nowhere, is a file there: the conflict
// question comes instead of a copy written through it.
TEST_F(ArchiveCopyTest, ALinkAtTheTargetNameIsAFileThere) {
    const QString elsewhere = fx.path(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The stopped clock and the item number fix a dated name, so the test can occupy it
    // beforehand. A numbered name would move on to the next free number instead of asking.
    const QString target = in(nektoids, QStringLiteral("Nektoid_12-18-26 10'00'00 AM #2.DNA"));
    // The path counts from the link's own folder: two levels up from Velmorra/Nektoids, then into
    // elsewhere. That folder exists but x.DNA does not, so QFile::exists says false for the link,
    // while a write through it would create x.DNA and show up in the snapshot.
    ASSERT_TRUE(QFile::link(QStringLiteral("../../elsewhere/x.DNA"), target));
    setBoxes(1, 1, 1, 0);
    check({1});
    const FolderSnapshot before(fx.dir.path().toStdString());
    fx.dialogs.expectMessage(target + QStringLiteral(" already exists.  Overwrite existing file?"),
                             Answer::Cancel);
    fx.dialogs.expectMessage(QStringLiteral("No files moved or copied."));
    run();
    EXPECT_EQ(fx.dialogs.shown()[0].title, QStringLiteral("Filename Conflict"));
    EXPECT_EQ(FolderSnapshot(fx.dir.path().toStdString()).changesOutside(before, {}),
              std::vector<std::string>{});
}

// Only a regular file is copied: a pipe, a device behind a link and a folder are errors, and the
// target stays as it was.
TEST(CopyFileReplacing, OnlyARegularFileIsCopied) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("target.DNA"));
    ArchiveFixture::write(target, "old target");
    const QString pipe = dir.filePath(QStringLiteral("pipe.DNA"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = dir.filePath(QStringLiteral("zero.DNA"));
    // Reading /dev/zero never reaches an end. What counts is the type of the file behind the link,
    // since a link to a regular file is copied in the next test.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    const struct {
        QString source;
        int number;
    } cases[] = {{pipe, EINVAL}, {device, EINVAL}, {dir.path(), EISDIR}};
    const FolderSnapshot before(dir.path().toStdString());
    for (const auto& c : cases) {
        const FileError error = CopyFileReplacing(c.source, target);
        EXPECT_EQ(error.number, c.number) << c.source.toStdString();
        EXPECT_EQ(ArchiveFixture::read(target), QByteArray("old target"));
    }
    EXPECT_EQ(CopyFileReplacing(pipe, target).description, QStringLiteral("Not a regular file"));
    // Nothing new beside them, no temporary file either.
    EXPECT_EQ(FolderSnapshot(dir.path().toStdString()).changesOutside(before, {}),
              std::vector<std::string>{});
}

// A copy keeps the bytes, the permissions and the modification time of the file it read, also
// when its name is a link to it, and replaces a target that was there.
TEST(CopyFileReplacing, TheCopyKeepsTheSourcesModeAndTime) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("pool.VLM"));
    ArchiveFixture::write(source, "pool bytes");
    const QByteArray name = QFile::encodeName(source);
    // Mode and times are set after the writing, which would change the modification time again.
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);
    // Access time comes first, modification time second. They differ, so a mix-up would be
    // noticed, and a copy that keeps whole seconds only would lose the 500 nanoseconds.
    const struct timespec times[2] = {{1000000000, 0}, {1200000000, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
    const QString link = dir.filePath(QStringLiteral("link.VLM"));
    ASSERT_TRUE(QFile::link(source, link));
    for (const QString& from : {source, link}) {
        SCOPED_TRACE(from.toStdString());
        const QString target = dir.filePath(QStringLiteral("copy.VLM"));
        // Written anew for each pass, so that the second cannot succeed on the copy left by the
        // first.
        ArchiveFixture::write(target, "old target");
        ASSERT_FALSE(CopyFileReplacing(from, target).failed());
        EXPECT_EQ(ArchiveFixture::read(target), QByteArray("pool bytes"));
        struct stat st {};
        // lstat looks at the name itself. With stat, a target that had become a link to the source
        // would pass as a regular file with the right mode and time.
        ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);
        EXPECT_EQ(st.st_mtim.tv_nsec, 500);
    }
}

// A copy that fails part-way leaves the old target as it was and no temporary file.
TEST(CopyFileReplacing, FailedCopyKeepsTheTarget) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("big.VLM"));
    const QString target = dir.filePath(QStringLiteral("target.VLM"));
    // Both files are written before the limit is set, as the source is twice as long as the limit
    // allows.
    ArchiveFixture::write(source, QByteArray(200000, 'n'));
    ArchiveFixture::write(target, "old target");

    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. When it is ignored, a write beyond the limit fails with
    // EFBIG instead, which the copy can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit goes down, so it can be raised again to its saved value. The first
    // 100000 of 200000 bytes fit, which makes the copy fail in the middle and not at its start.
    small.rlim_cur = 100000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const FileError error = CopyFileReplacing(source, target);
    // The limit holds for the whole process, test output to a file included, so it is lifted
    // before the first expectation. The signal handler follows, so that no write meets the default
    // action while the limit is low.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(error.number, EFBIG);
    EXPECT_FALSE(error.description.isEmpty());
    EXPECT_EQ(ArchiveFixture::read(target), QByteArray("old target"));
    EXPECT_EQ(ArchiveFixture::entries(dir.path()), ArchiveFixture::names({"big.VLM", "target.VLM"}));

    // A missing source is error 53 and leaves the target too.
    const FileError missing = CopyFileReplacing(dir.filePath(QStringLiteral("none.VLM")), target);
    // A missing source has a number of its own, whereas a missing target folder gives ENOENT, as
    // in CopyErrorIsReportedAndCounted.
    EXPECT_EQ(missing.number, kFileNotFound);
    EXPECT_EQ(ArchiveFixture::read(target), QByteArray("old target"));
    EXPECT_EQ(DeleteFileAt(dir.filePath(QStringLiteral("none.VLM"))).number, kFileNotFound);

    // A read-only target is refused and kept.
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner));
    // The size limit is lifted by now, so it cannot be the cause. Renaming over a read-only file
    // needs write permission on the folder only, so a refusal has to come from a look at the
    // target itself.
    EXPECT_EQ(CopyFileReplacing(source, target).number, EACCES);
    EXPECT_EQ(ArchiveFixture::read(target), QByteArray("old target"));
}

}  // namespace
}  // namespace vmfm::test
