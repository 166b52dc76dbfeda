#include "app/filedialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/appfixture.h"
#include "support/scripteddialogs.h"

namespace vmfm {
namespace {

using test::ScriptedDialogs;

const QString kTextFilter =
    QStringLiteral("All Files (*.*)|*.*|Text Files (*.txt)|*.txt|Batch Files (*.bat)|*.bat");

struct FileDialogsTest : ::testing::Test {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    FileDialogs files{dialogs, dir.path()};
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    const FileRequest& request() const { return dialogs.last().request; }
};

TEST_F(FileDialogsTest, FilterSelectedEntryAndOfferedNameFollowTheExtension) {
    struct Case {
        const char* extension;
        const char* description;
        const char* file;
        QString filter;
        const char* offered;
    };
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
            EXPECT_EQ(request().filterIndex, 2);
            EXPECT_EQ(request().fileName, QString::fromLatin1(c.offered));
            EXPECT_EQ(request().folder, dir.path());
            EXPECT_EQ(request().title, QStringLiteral("Pick"));
        }
    }
    EXPECT_EQ(dialogs.pending(), 0u);
}

TEST_F(FileDialogsTest, CancelReturnsNothingAndRestoresTitleAndStartFolder) {
    const QString pools = path(QStringLiteral("Pools"));
    ASSERT_TRUE(QDir().mkdir(pools));
    dialogs.expectFile({});
    EXPECT_EQ(files.locateSourceFile(pools, QStringLiteral("Pool_1"), QStringLiteral("vlm"),
                                     QStringLiteral("Pool Files"), QStringLiteral("Load Pool File")),
              QString());
    EXPECT_EQ(request().folder, pools);
    EXPECT_EQ(request().title, QStringLiteral("Load Pool File"));
    EXPECT_EQ(files.CommonDialog1.title, QString());
    EXPECT_EQ(files.CommonDialog1.folder, dir.path());

    // With neither caption nor folder the dialog shows what the last call put back.
    dialogs.expectFile({});
    files.locateSourceFile({}, {}, QStringLiteral("vlm"), QStringLiteral("Pool Files"), {});
    EXPECT_EQ(request().folder, dir.path());
    EXPECT_EQ(request().title, QString());
}

TEST_F(FileDialogsTest, ACompletedChoiceIsReturnedAndOfferedAgainOnlyBySave) {
    const QString chosen = path(QStringLiteral("chosen.vlm"));
    dialogs.expectFile(chosen);
    EXPECT_EQ(files.locateDestFile(dir.path(), QStringLiteral("x"), QStringLiteral("vlm"),
                                   QStringLiteral("Pool Files"), QStringLiteral("Save Pool As")),
              chosen);
    dialogs.expectFile({});
    files.locateDestFile(dir.path(), {}, QStringLiteral("vlm"), QStringLiteral("Pool Files"),
                         QStringLiteral("Save"));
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
    const QString deep = path(QStringLiteral("a/b"));
    dialogs.expectMessage(QStringLiteral("Path not found"));
    EXPECT_EQ(files.locateDestFile(deep, QStringLiteral("Pool_1"), QStringLiteral("vlm"),
                                   QStringLiteral("Pool Files"), QStringLiteral("Save")),
              QString());
    ASSERT_EQ(dialogs.shown().size(), 1u);  // no file dialog
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Path not found"));
    EXPECT_EQ(dialogs.last().title, Dialogs::appTitle());
    EXPECT_EQ(dialogs.last().buttons, Buttons::Ok);
    EXPECT_FALSE(QDir(path(QStringLiteral("a"))).exists());
    EXPECT_EQ(files.CommonDialog2.title, QString());
    EXPECT_EQ(files.CommonDialog2.folder, dir.path());

    struct Case {
        QString offered;
        QString returned;
    };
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
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    dialogs.expectMessage(QStringLiteral("Path not found"));
    const QString result =
        files.locateDestFile(QStringLiteral("Pools"), QStringLiteral("Pool_1"), QStringLiteral("vlm"),
                             QStringLiteral("Pool Files"), QStringLiteral("Save"));
    QDir::setCurrent(before);
    EXPECT_EQ(result, QString());
    ASSERT_EQ(dialogs.shown().size(), 1u);  // no file dialog
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Path not found"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Pools"))));
}

TEST(FrmVmFileDialogs, FirstCallStartsInTheProgramsFolderWithTheDefaults) {
    test::AppFixture f;
    frmVmFile& window = f.open();
    f.dialogs.clear();
    f.dialogs.expectFile({});
    EXPECT_EQ(window.locateSourceFile(), QString());
    const FileRequest& r = f.dialogs.last().request;
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.folder, f.dir.path());
    EXPECT_EQ(r.title, QStringLiteral("Destination file"));
    EXPECT_EQ(r.filter, kTextFilter);
    EXPECT_EQ(r.fileName, QString());

    f.dialogs.expectFile(f.path(QStringLiteral("out.txt")));
    EXPECT_EQ(window.locateDestFile({}, QStringLiteral("out")), f.path(QStringLiteral("out.txt")));
    EXPECT_TRUE(f.dialogs.last().request.save);
    EXPECT_EQ(f.dialogs.last().request.folder, f.dir.path());
    EXPECT_EQ(f.dialogs.last().request.fileName, QStringLiteral("out.txt"));
}

}  // namespace
}  // namespace vmfm
