/*
 * Drives the Open and Save dialogs of FileDialogs with scripted answers and checks what each
 * dialog was asked to show, what the caller gets back and what is left on disk. A test first
 * queues its answers with expectFile or expectMessage, then calls locateSourceFile or
 * locateDestFile, and last reads the recorded request; an empty file answer plays a Cancel. The
 * answers have to be queued in the order in which the dialogs appear. The last test goes through
 * the main window instead, to pin the defaults of its own two calls.
 */
#include "app/filedialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/appfixture.h"
#include "support/foldersnapshot.h"
#include "support/poolbuilder.h"
#include "support/scripteddialogs.h"

namespace vmfm {
namespace {

using test::ScriptedDialogs;

// Pairs of description and pattern, split by "|". The extension txt already fills the second
// entry, so the third is Batch Files, where other extensions have Text Files there.
const QString kTextFilter =
    QStringLiteral("All Files (*.*)|*.*|Text Files (*.txt)|*.txt|Batch Files (*.bat)|*.bat");

// Members are built in the order written, and files takes both dialogs and dir, so it has to stay
// below them. The temporary folder is also the start folder that the dialogs fall back to.
struct FileDialogsTest : ::testing::Test {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    FileDialogs files{dialogs, dir.path()};
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Looks at the dialog shown last, so it is meaningful only while that was a file dialog and
    // not a message.
    const FileRequest& request() const { return dialogs.last().request; }
};

// Both dialogs have to build the same request from the same arguments, so each case runs once as
// Open and once as Save.
TEST_F(FileDialogsTest, FilterSelectedEntryAndOfferedNameFollowTheExtension) {
    struct Case {
        const char* extension;
        const char* description;
        const char* file;
        QString filter;
        const char* offered;
    };
    // The extension is taken without its leading dot and in lower case: ".DNA" gives the pattern
    // "*.dna" and the name "Nektoid_1.dna". An empty one drops the middle filter entry but still
    // adds the dot, hence "Pool_1.". A name that has a dot anywhere, even at its start as in
    // ".profile", is offered unchanged.
    const Case cases[] = {
        {"txt", "Pool Files", "notes", kTextFilter, "notes.txt"},
        {"TXT", "Pool Files", "notes", kTextFilter, "notes.txt"},
        {".txt", "Pool Files", "notes", kTextFilter, "notes.txt"},
        {"vlm", "Pool Files", "Pool_1",
         QStringLiteral("All Files (*.*)|*.*|Pool Files (*.vlm)|*.vlm|Text Files (*.txt)|*.txt"),
         "Pool_1.vlm"},
        {".DNA", "Nektoid Files", "Nektoid_1",
         QStringLiteral("All Files (*.*)|*.*|Nektoid Files (*.dna)|*.dna|Text Files (*.txt)|*.txt"),
         "Nektoid_1.dna"},
        {"", "Pool Files", "Pool_1", QStringLiteral("All Files (*.*)|*.*|Text Files (*.txt)|*.txt"),
         "Pool_1."},
        {"vlm", "Pool Files", "a.b",
         QStringLiteral("All Files (*.*)|*.*|Pool Files (*.vlm)|*.vlm|Text Files (*.txt)|*.txt"), "a.b"},
        {"vlm", "Pool Files", ".profile",
         QStringLiteral("All Files (*.*)|*.*|Pool Files (*.vlm)|*.vlm|Text Files (*.txt)|*.txt"), ".profile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        for (bool save : {false, true}) {
            // A Cancel is enough here: the request is recorded before the answer matters, and the
            // result has to be empty.
            dialogs.expectFile({});
            const QString result =
                save ? files.locateDestFile(dir.path(), QString::fromLatin1(c.file),
                                            QString::fromLatin1(c.extension),
                                            QString::fromLatin1(c.description), QStringLiteral("Pick"))
                     : files.locateSourceFile(dir.path(), QString::fromLatin1(c.file),
                                              QString::fromLatin1(c.extension),
                                              QString::fromLatin1(c.description), QStringLiteral("Pick"));
            EXPECT_EQ(result, QString());
            EXPECT_EQ(request().save, save);
            EXPECT_EQ(request().filter, c.filter);
            // Filter entries count from 1, so 2 is the entry after All Files: the caller's own
            // type, or Text Files when no extension was given.
            EXPECT_EQ(request().filterIndex, 2);
            EXPECT_EQ(request().fileName, QString::fromLatin1(c.offered));
            EXPECT_EQ(request().folder, dir.path());
            EXPECT_EQ(request().title, QStringLiteral("Pick"));
        }
    }
    // Eight cases in two modes queued sixteen answers; one left over would mean that a call
    // returned without showing its dialog.
    EXPECT_EQ(dialogs.pending(), 0u);
}

// The dialog object lives on between calls, so the caption and folder of one call must not leak
// into the next, even when the user cancels.
TEST_F(FileDialogsTest, CancelReturnsNothingAndRestoresTitleAndStartFolder) {
    const QString pools = path(QStringLiteral("Pools"));
    ASSERT_TRUE(QDir().mkdir(pools));
    dialogs.expectFile({});
    EXPECT_EQ(files.locateSourceFile(pools, QStringLiteral("Pool_1"), QStringLiteral("vlm"),
                                     QStringLiteral("Pool Files"), QStringLiteral("Load Pool File")),
              QString());
    EXPECT_EQ(request().folder, pools);
    EXPECT_EQ(request().title, QStringLiteral("Load Pool File"));
    // CommonDialog1 belongs to the Open dialog and CommonDialog2 to the Save dialog; each is put
    // back on its own.
    EXPECT_EQ(files.CommonDialog1.title, QString());
    EXPECT_EQ(files.CommonDialog1.folder, dir.path());

    // With neither caption nor folder the dialog shows what the last call put back.
    dialogs.expectFile({});
    files.locateSourceFile({}, {}, QStringLiteral("vlm"), QStringLiteral("Pool Files"), {});
    EXPECT_EQ(request().folder, dir.path());
    EXPECT_EQ(request().title, QString());
}

// The Save dialog keeps the full path chosen last and offers it when the next call names no file.
// The Open dialog forgets its choice.
TEST_F(FileDialogsTest, ACompletedChoiceIsReturnedAndOfferedAgainOnlyBySave) {
    const QString chosen = path(QStringLiteral("chosen.vlm"));
    dialogs.expectFile(chosen);
    EXPECT_EQ(files.locateDestFile(dir.path(), QStringLiteral("x"), QStringLiteral("vlm"),
                                   QStringLiteral("Pool Files"), QStringLiteral("Save Pool As")),
              chosen);
    dialogs.expectFile({});
    files.locateDestFile(dir.path(), {}, QStringLiteral("vlm"), QStringLiteral("Pool Files"),
                         QStringLiteral("Save"));
    // The name passed was empty, so what shows here is the path left over from the first call.
    EXPECT_EQ(request().fileName, chosen);

    dialogs.expectFile(chosen);
    EXPECT_EQ(files.locateSourceFile(dir.path(), QStringLiteral("x"), QStringLiteral("vlm"),
                                     QStringLiteral("Pool Files"), QStringLiteral("Load")),
              chosen);
    dialogs.expectFile({});
    files.locateSourceFile(dir.path(), {}, QStringLiteral("vlm"), QStringLiteral("Pool Files"),
                           QStringLiteral("Load"));
    EXPECT_EQ(request().fileName, QString());
}

// The folder is made before the dialog opens, so that the dialog can start in it; a Cancel
// afterwards does not take it away again.
TEST_F(FileDialogsTest, SaveCreatesAMissingStartFolderOneLevelDeepEvenWhenCancelled) {
    const QString fresh = path(QStringLiteral("Pools"));
    dialogs.expectFile({});
    EXPECT_EQ(files.locateDestFile(fresh, QStringLiteral("Pool_1"), QStringLiteral("vlm"),
                                   QStringLiteral("Pool Files"), QStringLiteral("Save")),
              QString());
    EXPECT_TRUE(QDir(fresh).exists());
    EXPECT_EQ(request().folder, fresh);

    // A trailing separator names the same folder.
    const QString slashed = path(QStringLiteral("Neks/"));
    dialogs.expectFile({});
    files.locateDestFile(slashed, {}, QStringLiteral("dna"), QStringLiteral("Nektoid Files"),
                         QStringLiteral("Save"));
    EXPECT_TRUE(QDir(path(QStringLiteral("Neks"))).exists());

    // The Open dialog never creates folders.
    const QString other = path(QStringLiteral("Other"));
    dialogs.expectFile({});
    files.locateSourceFile(other, {}, QStringLiteral("vlm"), QStringLiteral("Pool Files"),
                           QStringLiteral("Load"));
    EXPECT_FALSE(QDir(other).exists());
}

// After "Path not found" the caller gets nothing to write to, unless the offered name is a
// full path into a folder that exists: never a bare name that would land in the working folder.
TEST_F(FileDialogsTest, SaveIntoAFolderTwoLevelsMissingReportsTheErrorAndReturnsNoBareName) {
    // Neither "a" nor "b" exists. Only the last level of a path is ever made, so this one fails at
    // its missing parent.
    const QString deep = path(QStringLiteral("a/b"));
    dialogs.expectMessage(QStringLiteral("Path not found"));
    EXPECT_EQ(files.locateDestFile(deep, QStringLiteral("Pool_1"), QStringLiteral("vlm"),
                                   QStringLiteral("Pool Files"), QStringLiteral("Save")),
              QString());
    ASSERT_EQ(dialogs.shown().size(), 1u);  // no file dialog
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Path not found"));
    EXPECT_EQ(dialogs.last().title, Dialogs::appTitle());
    EXPECT_EQ(dialogs.last().buttons, Buttons::Ok);
    // The failure leaves nothing half made: not even the first level appears.
    EXPECT_FALSE(QDir(path(QStringLiteral("a"))).exists());
    // The error path restores the caption and folder just as a Cancel does.
    EXPECT_EQ(files.CommonDialog2.title, QString());
    EXPECT_EQ(files.CommonDialog2.folder, dir.path());

    struct Case {
        QString offered;
        QString returned;
    };
    // The start folder fails each time, so only the offered name decides. "kept.vlm" lies directly
    // in the temporary folder, which exists, and comes back whole; "gone/kept.vlm" has no folder
    // to go into and gives nothing, like the empty name.
    const Case cases[] = {
        {{}, {}},
        {path(QStringLiteral("kept.vlm")), path(QStringLiteral("kept.vlm"))},
        {path(QStringLiteral("gone/kept.vlm")), {}},
    };
    for (const Case& c : cases) {
        dialogs.expectMessage(QStringLiteral("Path not found"));
        EXPECT_EQ(files.locateDestFile(deep, c.offered, QStringLiteral("vlm"), QStringLiteral("Pool Files"),
                                       QStringLiteral("Save")),
                  c.returned)
            << c.offered.toStdString();
    }
}

// A start folder that is no full path (a folder field with a bare name typed in) is never made
// in the working folder.
TEST_F(FileDialogsTest, SaveIntoAMissingFolderThatIsNoFullPathMakesNothing) {
    const QString before = QDir::currentPath();
    // With the temporary folder as working folder, a "Pools" made from the bare name would turn up
    // there, where the last check looks for it.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    dialogs.expectMessage(QStringLiteral("Path not found"));
    const QString result =
        files.locateDestFile(QStringLiteral("Pools"), QStringLiteral("Pool_1"), QStringLiteral("vlm"),
                             QStringLiteral("Pool Files"), QStringLiteral("Save"));
    // Put back before the checks: the working folder is shared by the whole process, and a failing
    // ASSERT_EQ would leave the test without reaching a later restore.
    QDir::setCurrent(before);
    EXPECT_EQ(result, QString());
    ASSERT_EQ(dialogs.shown().size(), 1u);  // no file dialog
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Path not found"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Pools"))));
}

// Calls the static function directly, so no dialog or folder is involved and the paths need not
// exist.
TEST(FileDialogsExtension, ATypedNameWithoutExtensionGetsTheChosenFiltersOne) {
    const QString pools =
        QStringLiteral("All Files (*.*)|*.*|Pool Files (*.vlm)|*.vlm|Text Files (*.txt)|*.txt");
    struct Case {
        const char* path;
        QString filter;
        int index;
        const char* result;
    };
    // The index counts filter pairs from 1: with three pairs, 3 picks "*.txt", while 0 and 4 pick
    // none and leave the path alone. Of several patterns the first counts, so "*.dna;*.DNA" adds
    // ".dna". A pattern with a wildcard in its extension, or with no extension, has nothing
    // definite to add. "/d/" has no file name to complete, and an extension already typed keeps
    // its case.
    const Case cases[] = {
        {"/d/pool", pools, 2, "/d/pool.vlm"},
        {"/d/notes", pools, 3, "/d/notes.txt"},
        {"/d/pool", pools, 1, "/d/pool"},  // All Files
        {"/d/pool.vlm", pools, 2, "/d/pool.vlm"},
        {"/d/pool.VLM", pools, 2, "/d/pool.VLM"},
        {"/d/run 2.5", pools, 2, "/d/run 2.5"},  // a "." anywhere is an extension, as for offered names
        {"/d/.hidden", pools, 2, "/d/.hidden"},
        {"/d.x/pool", pools, 2, "/d.x/pool.vlm"},  // a "." in a folder name is none
        {"/d/pool", pools, 0, "/d/pool"},          // no filter known
        {"/d/pool", pools, 4, "/d/pool"},
        {"/d/pool", QStringLiteral("Some (*.dna;*.DNA)|*.dna;*.DNA"), 1, "/d/pool.dna"},
        {"/d/pool", QStringLiteral("Any (*)|*"), 1, "/d/pool"},
        {"/d/pool", QStringLiteral("Odd (*.v?m)|*.v?m"), 1, "/d/pool"},
        {"/d/", pools, 2, "/d/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.index));
        EXPECT_EQ(FileDialogs::WithFilterExtension(QString::fromUtf8(c.path), c.filter, c.index),
                  QString::fromUtf8(c.result));
    }
}

// The Save dialog's choice is completed with the filter the user left selected; the Open
// dialog's choice is what was chosen.
TEST_F(FileDialogsTest, OnlyTheSaveDialogCompletesATypedName) {
    const QString typed = path(QStringLiteral("pool"));
    // This holds the extension to pass, not a filter string.
    const QString pools = QStringLiteral("vlm");
    struct Case {
        int filterIndex;  // as the user leaves it; 0 as the dialog opened
        QString result;
    };
    // The dialog opens on entry 2, so an untouched filter adds ".vlm". Entry 3 is Text Files and
    // adds ".txt"; entry 1 is All Files and adds nothing.
    const Case cases[] = {
        {0, typed + QStringLiteral(".vlm")},
        {3, typed + QStringLiteral(".txt")},
        {1, typed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filterIndex);
        dialogs.expectFile(typed, c.filterIndex);
        // DialogAsks brings up no question here, because none of the completed names exists on
        // disk.
        EXPECT_EQ(files.locateDestFile(dir.path(), {}, pools, QStringLiteral("Pool Files"),
                                       QStringLiteral("Save Pool As"), ExistingFile::DialogAsks),
                  c.result);
        EXPECT_EQ(files.CommonDialog2.fileName, c.result);  // offered again next time as saved
    }
    dialogs.expectFile(typed);
    EXPECT_EQ(files.locateSourceFile(dir.path(), {}, pools, QStringLiteral("Pool Files"),
                                     QStringLiteral("Select Pool File")),
              typed);
    // Choosing a name never creates the file. QDir::System makes the listing include broken links
    // as well.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
}

// Where the caller asks no question of its own, a choice that would replace something is
// asked about; No goes back to the dialog where the user left it. A link counts as a file even
// when it leads nowhere; a folder is nothing to replace. A caller that asks its own question
// is not asked twice.
TEST_F(FileDialogsTest, TheSaveDialogAsksBeforeReplacingWhereTheCallerDoesNot) {
    const QString sub = path(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkdir(sub));
    const QString file = path(QStringLiteral("sub/file.vlm"));
    test::WriteBytes(file.toStdString(), std::string("pool bytes"));
    const QString dangling = path(QStringLiteral("sub/dangling.vlm"));
    // The target's folder does not exist either. An ordinary existence check follows the link and
    // reports nothing there, so the link itself has to be looked at.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("nowhere/x.vlm")), dangling));
    const QString folder = path(QStringLiteral("sub/folder.vlm"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString fresh = path(QStringLiteral("sub/fresh.vlm"));
    // Taken after the setup, so that any later difference comes from the dialog calls.
    const test::FolderSnapshot before(dir.path());

    struct Case {
        QString chosen;
        bool asked;
    };
    // Each choice goes through up to three rounds: the caller asks, the user answers Yes, the user
    // answers No. The two that are not asked about stop after the second.
    const Case cases[] = {{fresh, false}, {file, true}, {dangling, true}, {folder, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        const QString question = c.chosen + QStringLiteral(" already exists.  Do you want to replace it?");

        // The caller asks its own question: the dialog asks none.
        dialogs.clear();
        dialogs.expectFile(c.chosen);
        EXPECT_EQ(files.locateDestFile(dir.path(), {}, QStringLiteral("vlm"), QStringLiteral("Pool Files"),
                                       QStringLiteral("Save Split Pool (1) As")),
                  c.chosen);
        // Without the last argument the question is left to the caller, so even an existing file
        // brings up the file dialog alone.
        EXPECT_EQ(dialogs.shown().size(), 1u);

        // Yes takes the choice.
        dialogs.clear();
        dialogs.expectFile(c.chosen);
        if (c.asked) dialogs.expectMessage(question, Answer::Yes);
        EXPECT_EQ(files.locateDestFile(dir.path(), {}, QStringLiteral("vlm"), QStringLiteral("Pool Files"),
                                       QStringLiteral("Save Pool As"), ExistingFile::DialogAsks),
                  c.chosen);
        // The file dialog comes first, then the question if there is one. ASSERT_EQ stops here on
        // a wrong count, since the checks below read the last dialog as the question.
        ASSERT_EQ(dialogs.shown().size(), c.asked ? 2u : 1u);
        if (!c.asked) continue;
        EXPECT_EQ(dialogs.last().text, question);
        EXPECT_EQ(dialogs.last().title, QStringLiteral("Save Pool As"));
        EXPECT_EQ(dialogs.last().buttons, Buttons::YesNo);

        // No shows the dialog again in the chosen folder with the chosen name and filter; a
        // cancel there gives nothing.
        dialogs.clear();
        // The user leaves filter 3, which differs from the opening 2, so the check below can tell
        // a kept filter from a reset one. The name already ends in ".vlm", so Text Files adds
        // nothing and the question names the same path.
        dialogs.expectFile(c.chosen, 3);
        dialogs.expectMessage(question, Answer::No);
        dialogs.expectFile({});
        EXPECT_EQ(files.locateDestFile(dir.path(), {}, QStringLiteral("vlm"), QStringLiteral("Pool Files"),
                                       QStringLiteral("Save Pool As"), ExistingFile::DialogAsks),
                  QString());
        // File dialog, question, file dialog again: the second one takes the Cancel.
        ASSERT_EQ(dialogs.shown().size(), 3u);
        // The first dialog opened in the temporary folder; the second starts in "sub", where the
        // choice was made, with only the bare file name offered.
        EXPECT_EQ(request().folder, sub);
        EXPECT_EQ(request().fileName, QFileInfo(c.chosen).fileName());
        EXPECT_EQ(request().filterIndex, 3);
        EXPECT_EQ(request().title, QStringLiteral("Save Pool As"));
    }
    dialogs.clear();
    // Even a Yes leaves the old file as it was: replacing it is left to the caller. An empty text
    // means that nothing was added, removed or altered.
    EXPECT_EQ(test::FolderSnapshot(dir.path()).changedSince(before), "");
}

// Called without arguments, the window's own functions have to supply the folder, caption and
// filter themselves.
TEST(FrmVmFileDialogs, FirstCallStartsInTheProgramsFolderWithTheDefaults) {
    test::AppFixture f;
    frmVmFile& window = f.open();
    // Drops whatever was recorded while the window opened, leaving only the dialogs of this test.
    f.dialogs.clear();
    f.dialogs.expectFile({});
    EXPECT_EQ(window.locateSourceFile(), QString());
    // Refers to the record of the dialog shown last, so it is read before the next call shows
    // another; the Save checks ask for the last one anew.
    const FileRequest& r = f.dialogs.last().request;
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.folder, f.dir.path());
    EXPECT_EQ(r.title, QStringLiteral("Destination file"));
    EXPECT_EQ(r.filter, kTextFilter);
    EXPECT_EQ(r.fileName, QString());

    f.dialogs.expectFile(f.path(QStringLiteral("out.txt")));
    // Only the name is given. The default extension is txt, so "out" is offered as "out.txt", and
    // the empty folder falls back to the program's own.
    EXPECT_EQ(window.locateDestFile({}, QStringLiteral("out")), f.path(QStringLiteral("out.txt")));
    EXPECT_TRUE(f.dialogs.last().request.save);
    EXPECT_EQ(f.dialogs.last().request.folder, f.dir.path());
    EXPECT_EQ(f.dialogs.last().request.fileName, QStringLiteral("out.txt"));
}

}  // namespace
}  // namespace vmfm
