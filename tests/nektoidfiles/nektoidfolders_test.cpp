// The DNA-file commands on real Linux folders: blank and relative folder fields, folder names
// with ":", two spellings of one folder, files that appear after an import, pipes, devices and
// links. After each, nothing the user did not choose has changed and nothing new stands outside
// the chosen folders.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QFile>
#include <filesystem>

#include "nektoidfiles/nektoidmoves.h"
#include "nektoidfixture.h"
#include "support/foldersnapshot.h"

namespace vmfm {
namespace {

namespace fs = std::filesystem;
using test::GenesFromSeed;

const QString kLoadTitle = QStringLiteral("Velmorra File Manager - Load Nektoid Files");

NektoidRecord Nektoid(int number, const GeneSequence& genes) {
    NektoidRecord n = test::MakeNektoid(number, genes);
    test::SetBody(n, {0});  // one red segment: the name is pond.r<number>.dna
    return n;
}

class NektoidFoldersTest : public test::NektoidFilesTest {
protected:
    void SetUp() override {
        NektoidFilesTest::SetUp();
        root = app.dir.path().toStdString();
        src = folderOf(QStringLiteral("s"), {GenesFromSeed(1), GenesFromSeed(2)});
        dst = folder(QStringLiteral("dst"));
        load(src);
        groupAll();
        w->selectTab(5);  // the Selection menu's items for this list are enabled on its tab
    }
    void openPool(std::vector<NektoidRecord> nektoids) {
        PoolRecord pool = test::MakePool(0, 2);
        pool.nekCount = static_cast<std::int32_t>(nektoids.size());
        pool.neks = std::move(nektoids);
        state->GlobalPool = pool;
        state->openPoolPath = app.path(QStringLiteral("pond.vlm")).toStdString();
        state->poolLoaded = true;
    }
    void importOpenPool() {
        app.dialogs.expectMessage(QStringLiteral("import the nektoids from the currently open pool"),
                                  Answer::Yes);
        room->mImportNektoids->trigger();
    }
    void unselectAll() {
        BusyGuard busy(*state);
        for (int row = 0; row < list()->count(); ++row) check(row, false);
    }
    void expectNothingChangedOutside(const test::FolderSnapshot& before,
                                     const std::vector<std::string>& chosen) {
        EXPECT_EQ(test::FolderSnapshot(root).changesOutside(before, chosen), std::vector<std::string>{});
    }
    QString in(const QString& dir, const QString& name) const { return dir + QLatin1Char('/') + name; }
    bool holds(const QString& path, int seed) const {
        return QFile::exists(path) &&
               test::GenesOfFile(path) == GenesFromSeed(static_cast<std::uint32_t>(seed));
    }

    std::string root;
    QString src, dst;
};

// A blank field used to make "/s0.dna", "/pond.r5.dna": the commands that need the folder now
// say which field is empty and do nothing.
TEST_F(NektoidFoldersTest, ABlankFolderFieldIsNamedAndNoCommandActs) {
    openPool({Nektoid(5, GenesFromSeed(7))});
    const test::FolderSnapshot before(root);
    for (const QString& blank : {QString(), QStringLiteral("   ")}) {
        setNektoidField(blank);
        const QString empty =
            QStringLiteral("The Nektoid File Archive folder is empty.  Please choose a folder.");
        app.dialogs.expectMessage(empty);
        room->mLoadNektoid->trigger();
        EXPECT_EQ(app.dialogs.last().text, empty);
        EXPECT_EQ(app.dialogs.last().title, QStringLiteral("Velmorra File Manager"));

        app.dialogs.expectMessage(empty);  // before the source is asked for
        room->mImportNektoids->trigger();

        select({0, 1});
        app.dialogs.expectMessage(QStringLiteral("You are about to move the 2"), Answer::Yes);
        app.dialogs.expectMessage(empty);
        w->mSelectNektoidMove->trigger();
        EXPECT_EQ(app.dialogs.last().text, empty);  // no summary: nothing was done

        EXPECT_EQ(lines(), (QStringList{QStringLiteral("s0.dna"), QStringLiteral("s1.dna")}));
        EXPECT_EQ(state->nektoidFileChanged, (std::vector<bool>{false, false}));
        unselectAll();
    }
    for (const char* name : {"/s0.dna", "/s1.dna", "/pond.r5.dna"}) EXPECT_FALSE(fs::exists(name)) << name;
    expectNothingChangedOutside(before, {});
}

// A relative field used to load from the working folder, after which no save could succeed.
TEST_F(NektoidFoldersTest, ARelativeFolderFieldIsRefusedWithItsText) {
    openPool({Nektoid(5, GenesFromSeed(7))});
    const test::FolderSnapshot before(root);
    for (const QString& relative :
         {QStringLiteral("rel"), QStringLiteral("./rel/"), QStringLiteral("~/Neks")}) {
        setNektoidField(relative);
        const QString refused = QStringLiteral("The Nektoid File Archive folder \"") + relative +
                                QStringLiteral("\" is not a full path.  Please choose a folder.");
        app.dialogs.expectMessage(refused);
        room->mLoadNektoid->trigger();
        EXPECT_EQ(app.dialogs.last().text, refused);
        app.dialogs.expectMessage(refused);
        room->mImportNektoids->trigger();
        EXPECT_EQ(lines(), (QStringList{QStringLiteral("s0.dna"), QStringLiteral("s1.dna")}));
        EXPECT_EQ(state->nektoidFilePaths[0], in(src, QStringLiteral("s0.dna")).toStdString());
    }
    expectNothingChangedOutside(before, {});
}

// ":" is part of a Linux folder's name: a move into "dst:" used to write "dst:s0.dna" beside it.
TEST_F(NektoidFoldersTest, AFolderNameEndingInAColonIsAFolderLikeAnyOther) {
    const QString colon = folder(QStringLiteral("dst:"));
    const test::FolderSnapshot before(root);
    setNektoidField(colon);
    select({0});
    app.dialogs.expectMessage(QStringLiteral("You are about to move the 1"), Answer::Yes);
    app.dialogs.expectMessage(QStringLiteral("Moved 1 file. "));
    w->mSelectNektoidMove->trigger();
    EXPECT_TRUE(holds(in(colon, QStringLiteral("s0.dna")), 1));
    EXPECT_FALSE(QFile::exists(in(src, QStringLiteral("s0.dna"))));
    expectNothingChangedOutside(before, {"s", "dst:"});

    load(colon);
    EXPECT_EQ(lines(), QStringList{QStringLiteral("s0.dna")});
    EXPECT_EQ(state->nektoidFilePaths[0], in(colon, QStringLiteral("s0.dna")).toStdString());
}

// "/dst", "/dst/." and a link to it are one folder: imports into each spelling get numbered
// names, so that the save keeps every nektoid; a move within it is a folder conflict.
TEST_F(NektoidFoldersTest, SpellingsOfOneFolderAreOneFolder) {
    fs::create_directory_symlink("dst", root + "/lnk");
    const test::FolderSnapshot before(root);
    const QString spellings[] = {dst, dst + QStringLiteral("/."), app.path(QStringLiteral("lnk/"))};
    for (int k = 0; k < 3; ++k) {
        setNektoidField(spellings[k]);
        openPool({Nektoid(5, GenesFromSeed(static_cast<std::uint32_t>(10 + k)))});
        importOpenPool();
    }
    EXPECT_EQ(lines().mid(2), (QStringList{QStringLiteral("pond.r5.dna"), QStringLiteral("pond.r5_0.dna"),
                                           QStringLiteral("pond.r5_1.dna")}));
    EXPECT_EQ(state->nektoidFilePaths[3], in(dst, QStringLiteral("pond.r5_0.dna")).toStdString());

    app.dialogs.expectMessage(QStringLiteral("Save changes to all 3"), Answer::Yes);
    app.dialogs.expectMessage(QStringLiteral("Saved 3 files. "));
    room->mSaveNektoid->trigger();
    EXPECT_EQ(app.dialogs.last().text, QStringLiteral("Saved 3 files. "));
    EXPECT_TRUE(holds(in(dst, QStringLiteral("pond.r5.dna")), 10));
    EXPECT_TRUE(holds(in(dst, QStringLiteral("pond.r5_0.dna")), 11));
    EXPECT_TRUE(holds(in(dst, QStringLiteral("pond.r5_1.dna")), 12));
    expectNothingChangedOutside(before, {"dst"});

    // The loaded folder spelled another way is still the loaded folder.
    setNektoidField(src + QStringLiteral("/"));
    select({0, 1});
    app.dialogs.expectMessage(QStringLiteral("You are about to move the 2"), Answer::Yes);
    app.dialogs.expectMessage(QStringLiteral("are the same"), Answer::Cancel);
    w->mSelectNektoidMove->trigger();
    EXPECT_EQ(app.dialogs.last().title, QStringLiteral("Directory Conflict"));
    EXPECT_TRUE(holds(in(src, QStringLiteral("s0.dna")), 1));
}

// Folder names that differ in letter case are two folders on Linux: a move from one into the
// other is no move within one folder, and its sources go.
TEST_F(NektoidFoldersTest, FoldersThatDifferInLetterCaseAreTwoFolders) {
    const QString upper = folder(QStringLiteral("S"));
    const test::FolderSnapshot before(root);
    setNektoidField(upper);
    select({0, 1});
    app.dialogs.expectMessage(QStringLiteral("You are about to move the 2"), Answer::Yes);
    app.dialogs.expectMessage(QStringLiteral("Moved 2 files. "));
    w->mSelectNektoidMove->trigger();
    EXPECT_EQ(app.dialogs.last().text, QStringLiteral("Moved 2 files. "));
    EXPECT_TRUE(holds(in(upper, QStringLiteral("s0.dna")), 1));
    EXPECT_TRUE(holds(in(upper, QStringLiteral("s1.dna")), 2));
    EXPECT_TRUE(fs::is_empty(src.toStdString()));
    expectNothingChangedOutside(before, {"s", "S"});
}

// An imported entry whose name a moved file takes before the entry is saved: the save picks the
// next numbered name (also under "Save All", where nobody is asked) and says so.
TEST_F(NektoidFoldersTest, AFileThatAppearedAtAnImportedNameIsNotReplaced) {
    const QString other = folder(QStringLiteral("other"));
    test::WriteGenes(in(other, QStringLiteral("pond.r5.dna")), GenesFromSeed(9));
    load(other);
    setNektoidField(dst);
    openPool({Nektoid(5, GenesFromSeed(1)), Nektoid(6, GenesFromSeed(2)), Nektoid(7, GenesFromSeed(3))});
    importOpenPool();
    ASSERT_EQ(lines().size(), 4);
    const test::FolderSnapshot before(root);

    select({0});  // other/pond.r5.dna goes where the imported pond.r5.dna will be saved
    app.dialogs.expectMessage(QStringLiteral("You are about to move the 1"), Answer::Yes);
    app.dialogs.expectMessage(QStringLiteral("Moved 1 file. "));
    w->mSelectNektoidMove->trigger();
    ASSERT_TRUE(holds(in(dst, QStringLiteral("pond.r5.dna")), 9));

    const QString said = QStringLiteral(
        "Saved 3 files. Saved 1 file under a new name, as a file of its name had appeared since the "
        "import. ");
    app.dialogs.expectMessage(QStringLiteral("Save changes to all 3"), Answer::Yes);
    app.dialogs.expectMessage(said);
    room->mSaveNektoid->trigger();
    EXPECT_EQ(app.dialogs.last().text, said);
    EXPECT_TRUE(holds(in(dst, QStringLiteral("pond.r5.dna")), 9));  // the moved file, untouched
    EXPECT_TRUE(holds(in(dst, QStringLiteral("pond.r5_0.dna")), 1));
    EXPECT_TRUE(holds(in(dst, QStringLiteral("pond.r6.dna")), 2));
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("pond.r5_0.dna"), QStringLiteral("pond.r6.dna"),
                                    QStringLiteral("pond.r7.dna")}));
    EXPECT_EQ(state->nektoidFilePaths[0], in(dst, QStringLiteral("pond.r5_0.dna")).toStdString());
    EXPECT_EQ(state->nektoidFileChanged, std::vector<bool>(3, false));
    expectNothingChangedOutside(before, {"other", "dst"});

    // Once written, the file is the entry's own: the next save writes it in place, asking per file.
    state->nektoidFileGenes[0] = GenesFromSeed(4);
    state->nektoidFileChanged[0] = true;
    app.dialogs.expectMessage(in(dst, QStringLiteral("pond.r5_0.dna")) + QStringLiteral(" has changed."),
                              Answer::Yes);
    app.dialogs.expectMessage(QStringLiteral("Saved 1 file. "));
    room->mSaveNektoid->trigger();
    EXPECT_EQ(app.dialogs.last().text, QStringLiteral("Saved 1 file. "));
    EXPECT_TRUE(holds(in(dst, QStringLiteral("pond.r5_0.dna")), 4));
    EXPECT_TRUE(holds(in(dst, QStringLiteral("pond.r5.dna")), 9));
}

// An imported entry that was never saved has no file of its own: a file that has appeared at its
// name since is someone else's, and neither a move nor a deletion of the entry touches it.
TEST_F(NektoidFoldersTest, AnEntryNeverSavedMovesOrDeletesNoFileAtItsName) {
    const QString dst2 = folder(QStringLiteral("dst2"));
    setNektoidField(dst);
    openPool({Nektoid(5, GenesFromSeed(7))});
    importOpenPool();
    ASSERT_EQ(lines().size(), 3);
    const QString appeared = in(dst, QStringLiteral("pond.r5.dna"));
    test::WriteGenes(appeared, GenesFromSeed(9));
    const test::FolderSnapshot before(root);

    // A move whose save is declined: the file at the name is not the entry's to move.
    setNektoidField(dst2);
    select({2});
    app.dialogs.expectMessage(QStringLiteral("You are about to move the 1"), Answer::No);
    app.dialogs.expectMessage(appeared + QStringLiteral(" has changed."), Answer::No);
    app.dialogs.expectMessage(QStringLiteral("One of the selected source files was not found. "));
    w->mSelectNektoidMove->trigger();
    EXPECT_TRUE(holds(appeared, 9));
    EXPECT_TRUE(fs::is_empty(dst2.toStdString()));
    expectNothingChangedOutside(before, {});

    // Deleting the entry with its file deletes no file.
    app.dialogs.expectMessage(QStringLiteral("You are about to delete the 1"), Answer::No);
    app.dialogs.expectMessage(QStringLiteral("You have chosen to delete the 1"), Answer::No);
    app.dialogs.expectMessage(QStringLiteral("Changes to 1 nektoids will be lost."), Answer::Yes);
    app.dialogs.expectMessage(QStringLiteral("No files moved, deleted, or copied."));
    w->mSelectNektoidDelete->trigger();
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("s0.dna"), QStringLiteral("s1.dna")}));
    EXPECT_TRUE(holds(appeared, 9));
    expectNothingChangedOutside(before, {});
}

// A listed file replaced by a pipe used to freeze the move; a link to a device would copy
// without end. Neither is copied, both stay, and the error says why.
TEST_F(NektoidFoldersTest, ASourceThatIsNoRegularFileIsAnErrorAndStays) {
    const QString source = in(src, QStringLiteral("s0.dna"));
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"pipe", [&] { ASSERT_EQ(::mkfifo(source.toLocal8Bit().constData(), 0600), 0); }},
        {"link to a device", [&] { fs::create_symlink("/dev/zero", source.toStdString()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(source.toStdString());
        c.make();
        const test::FolderSnapshot before(root);
        setNektoidField(dst);
        select({0});
        // The entry stays listed (answer No).
        app.dialogs.expectMessage(QStringLiteral("You are about to move the 1"), Answer::No);
        app.dialogs.expectMessage(QStringLiteral("Error #22: Not a regular file"));
        app.dialogs.expectMessage(QStringLiteral("Encountered 1 error. "));
        w->mSelectNektoidMove->trigger();
        EXPECT_EQ(app.dialogs.last().text, QStringLiteral("Encountered 1 error. "));
        EXPECT_TRUE(fs::is_empty(dst.toStdString()));
        // The source stands as it was; so does everything else.
        expectNothingChangedOutside(before, {});
        unselectAll();
    }
}

// The existence test used to follow links: a copy went through a dangling link into another
// folder under another name, and the source was deleted.
TEST_F(NektoidFoldersTest, ALinkAtTheDestinationIsAFileThere) {
    const QString elsewhere = folder(QStringLiteral("elsewhere"));
    test::WriteGenes(in(elsewhere, QStringLiteral("kept.dna")), GenesFromSeed(5));
    for (const char* leadsTo : {"../elsewhere/new.dna", "../elsewhere/kept.dna"}) {
        SCOPED_TRACE(leadsTo);
        const std::string link = dst.toStdString() + "/s0.dna";
        fs::remove(link);
        fs::create_symlink(leadsTo, link);
        const test::FolderSnapshot before(root);
        setNektoidField(dst);
        select({0});
        app.dialogs.expectMessage(QStringLiteral("You are about to move the 1"), Answer::Yes);
        app.dialogs.expectMessage(
            in(dst, QStringLiteral("s0.dna")) + QStringLiteral(" already exists.  Overwrite existing file?"),
            Answer::Cancel);
        app.dialogs.expectMessage(QStringLiteral("No files moved, deleted, or copied."));
        w->mSelectNektoidMove->trigger();
        expectNothingChangedOutside(before, {});
        EXPECT_TRUE(holds(in(src, QStringLiteral("s0.dna")), 1));
        load(src);  // the move took the entry off the list
    }
}

// Qt's listing leaves out a name that is not valid UTF-8; the load names the file instead of
// passing it over without a word.
TEST_F(NektoidFoldersTest, ADnaFileWhoseNameIsNotUtf8IsReported) {
    const std::string odd = src.toStdString() +
                            "/a\xff\xfe"
                            "b.dna";
    test::WriteBytes(odd, std::string(1000, 'g'));
    const test::FolderSnapshot before(root);
    app.dialogs.expectMessage(QStringLiteral("Error opening a") + QString(2, QChar(0xFFFD)) +
                              QStringLiteral("b.dna, error: The file name is not valid UTF-8 text."));
    load(src);
    ASSERT_FALSE(app.dialogs.shown().empty());
    EXPECT_EQ(app.dialogs.shown().front().title, kLoadTitle);
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("s0.dna"), QStringLiteral("s1.dna")}));
    expectNothingChangedOutside(before, {});
    fs::remove(odd);  // the temporary folder's own clean-up cannot see it either
}

}  // namespace
}  // namespace vmfm
