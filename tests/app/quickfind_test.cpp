/*
 * Checks the search that fills the three path fields of the main window, from its path helpers up
 * to the whole window. The first two tests need no window: one splits off the root of a path, the
 * other lists the folders visited while climbing from the program's folder. The fixture tests then
 * build small trees of empty files, point the window's services at them, run the search and read
 * back both the text shown and the entries listed. The last two tests only open the window, since
 * start-up runs the same search.
 */
#include "app/quickfind.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>

#include "support/appfixture.h"

namespace vmfm {
namespace {

TEST(PathRoot, GivesTheDriveOrServerPartInBothStyles) {
    struct Case {
        PathStyle style;
        const char* path;
        const char* root;
    };
    // A server name counts as a root only when a separator follows it: "//srv/share" gives
    // "//srv", but "\\srv" alone gives nothing. A colon makes a drive at the front, as in "C:\X",
    // and not deeper down, as in "/home/with:colon". Both separators are understood in either
    // style.
    const Case cases[] = {
        {PathStyle::Windows, "C:\\X\\Y", "C:"},
        {PathStyle::Windows, "c:", "c:"},
        {PathStyle::Windows, "\\\\srv\\share\\x", "\\\\srv"},
        {PathStyle::Windows, "//srv/share", "//srv"},
        {PathStyle::Windows, "\\\\srv", ""},
        {PathStyle::Windows, "relative\\name", ""},
        {PathStyle::Windows, "\\Velmorra", ""},
        {PathStyle::Posix, "/home/user/Velmorra", ""},
        {PathStyle::Posix, "/home/with:colon", ""},
        {PathStyle::Posix, "//srv/share/x", "//srv"},
        {PathStyle::Posix, "\\\\srv\\share", "\\\\srv"},
        {PathStyle::Posix, "C:\\X", "C:"},
        {PathStyle::Posix, "relative/name", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathRoot(QString::fromLatin1(c.path), c.style), QString::fromLatin1(c.root)) << c.path;
}

TEST(QuickFindPasses, ClimbFromTheProgramsFolderToItsDrive) {
    // Each pass drops the last part of the one before, and the drive root itself is the last pass.
    EXPECT_EQ(
        QuickFindPasses(QStringLiteral("C:\\Program Files\\Tool"), QStringLiteral("C:"), PathStyle::Windows),
        (QStringList{QStringLiteral("C:\\Program Files\\Tool"), QStringLiteral("C:\\Program Files"),
                     QStringLiteral("C:")}));
    // A share path takes one more pass, at the separator it starts with.
    EXPECT_EQ(QuickFindPasses(QStringLiteral("\\\\srv\\share\\app"), QString(), PathStyle::Windows),
              (QStringList{QStringLiteral("\\\\srv\\share\\app"), QStringLiteral("\\")}));
    // Without a drive root the climb ends at "/opt"; "/" is not a pass.
    EXPECT_EQ(
        QuickFindPasses(QStringLiteral("/opt/vmfm/bin"), QString(), PathStyle::Posix),
        (QStringList{QStringLiteral("/opt/vmfm/bin"), QStringLiteral("/opt/vmfm"), QStringLiteral("/opt")}));
    // A given drive root ends the climb there.
    EXPECT_EQ(QuickFindPasses(QStringLiteral("/t/drive/a/b"), QStringLiteral("/t/drive"), PathStyle::Posix),
              (QStringList{QStringLiteral("/t/drive/a/b"), QStringLiteral("/t/drive/a"),
                           QStringLiteral("/t/drive")}));
    // Starting on the root gives one pass, not the same folder twice.
    EXPECT_EQ(QuickFindPasses(QStringLiteral("/t/drive"), QStringLiteral("/t/drive"), PathStyle::Posix),
              QStringList{QStringLiteral("/t/drive")});
}

// A drive in the temporary folder with the program in drive/app.
struct QuickFindTest : ::testing::Test {
    test::AppFixture f;
    frmVmFile* w = nullptr;
    QString drive, app;

    // Opening the window already runs a search, so the fields are not blank when a test begins;
    // run() resets them.
    void SetUp() override {
        w = &f.open();
        drive = dir(QStringLiteral("drive"));
        app = dir(QStringLiteral("drive/app"));
    }
    QString dir(const QString& relative) {
        const QString path = f.path(relative);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    // Missing parent folders are made as well. The files stay empty, so only their names and
    // places can steer the search.
    QString touch(const QString& relative) {
        const QString path = f.path(relative);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    // Puts each field on a folder that does not exist, so nothing from an earlier search counts.
    // setEditText changes the shown text without adding an entry, which lets the tests compare
    // whole lists afterwards. Each guard ends with its loop pass, before the search starts.
    void run(const QString& appFolder) {
        for (QComboBox* field : {w->comboVelmorraPath, w->comboNektoidPath, w->comboPoolPath}) {
            const BusyGuard guard(w->state());
            field->clear();
            field->setEditText(f.path(QStringLiteral("nowhere")));
        }
        f.services.appFolder = appFolder;
        f.services.driveRoot = drive;
        w->AttemptVmQuickFind();
        EXPECT_FALSE(w->state().busyFlag);
    }
    void expectFields(const QString& velmorra, const QString& nektoids, const QString& pools) {
        EXPECT_EQ(w->comboVelmorraPath->currentText(), velmorra);
        EXPECT_EQ(w->comboNektoidPath->currentText(), nektoids);
        EXPECT_EQ(w->comboPoolPath->currentText(), pools);
    }
    // Keeps the order of the list, so comparing the result also checks order and duplicates.
    QStringList entries(QComboBox* field) const {
        QStringList out;
        for (int i = 0; i < field->count(); ++i) out << field->itemText(i);
        return out;
    }
};

// No Velmorra anywhere: the program's folder is shown with its subfolders (rule g), or as both
// archives when it holds DNA files itself (rule f).
TEST_F(QuickFindTest, WithNothingFoundTheProgramsFolderIsShown) {
    struct Case {
        const char* name;
        const char* file;  // under the program's folder, or none
        QString nektoids, pools;
    };
    // The order matters: nothing is cleaned up between the cases, so the one without a file must
    // come first. It also shows that the Nektoids and Pools folders are offered without existing.
    const Case cases[] = {
        {"nothing", nullptr, app + QStringLiteral("/Nektoids"), app + QStringLiteral("/Pools")},
        {"DNA files in the program's folder", "one.DNA", app, app},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file) touch(QStringLiteral("drive/app/") + QString::fromLatin1(c.file));
        run(app);
        expectFields(app, c.nektoids, c.pools);
        EXPECT_EQ(entries(w->comboVelmorraPath), QStringList{app});
    }
}

TEST_F(QuickFindTest, ArchiveRulesForAFoundVelmorraFolder) {
    struct Case {
        const char* name;
        std::vector<const char*> files;  // under drive/Velmorra, "A/" under the program's folder
        const char* nektoids;            // "F/.." below the found folder, "A/.." below the program's
        const char* pools;
    };
    // Earlier rules go first, and one kind of file settles both archives. In "a" the pool file in
    // Pools gives F/Nektoids although the DNA file lies in Nek; in "b by nektoids" the Nektoid
    // folder beats Velmorras, which alone would give rule c. In "g" a readme in Pools does not
    // count as a pool file.
    const std::vector<Case> cases = {
        {"a", {"Pools/p.VLM", "Nek/n.dna"}, "F/Nektoids", "F/Pools"},
        {"a by nektoids", {"Nektoids/n.dna"}, "F/Nektoids", "F/Pools"},
        {"b", {"Pool/p.vlm"}, "F/Nektoid", "F/Pool"},
        {"b by nektoids", {"Nektoid/n.dna", "Velmorras/p.vlm"}, "F/Nektoid", "F/Pool"},
        {"c", {"Velmorras/p.vlm"}, "F/Neks", "F/Velmorras"},
        {"d", {"Nek/n.dna"}, "F/Nek", "F/Pool"},
        {"e", {"A/Velmorra4.exe"}, "A/Nektoids", "A/Pools"},
        {"f", {"A/x.dna"}, "A", "A"},
        {"g", {"Pools/readme.txt"}, "F/Nektoids", "F/Pools"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files left from the case before could satisfy an earlier rule: with Pools/p.VLM still
        // there, "b" would come out as "a". This removes the program's folder too, so it is made
        // again.
        ASSERT_TRUE(QDir(drive).removeRecursively());
        dir(QStringLiteral("drive/app"));
        touch(QStringLiteral("drive/Velmorra/Velmorra.exe"));
        for (const char* file : c.files) {
            const QString name = QString::fromLatin1(file);
            touch(name.startsWith(QStringLiteral("A/")) ? QStringLiteral("drive/app/") + name.mid(2)
                                                        : QStringLiteral("drive/Velmorra/") + name);
        }
        run(app);
        const QString found = drive + QStringLiteral("/Velmorra");
        // The first letter picks the base folder and the rest is appended: "F/Pools" becomes
        // drive/Velmorra/Pools, and a bare "A" the program's folder.
        auto resolve = [&](const char* name) {
            const QString s = QString::fromLatin1(name);
            const QString base = s.startsWith(QLatin1Char('F')) ? found : app;
            return base + s.mid(1);
        };
        expectFields(found, resolve(c.nektoids), resolve(c.pools));
        EXPECT_TRUE(entries(w->comboVelmorraPath).contains(app));
    }
}

TEST_F(QuickFindTest, AVelmorraFolderAtTheDriveRootWinsOverTheProgramsOwn) {
    touch(QStringLiteral("drive/app/Velmorra4.exe"));
    run(app);
    expectFields(app, app + QStringLiteral("/Nektoids"), app + QStringLiteral("/Pools"));

    // The first program file stays in place, so both folders now qualify. The lower-case file name
    // shows that case is ignored.
    touch(QStringLiteral("drive/Velmorra4/velmorra4.exe"));
    run(app);
    EXPECT_EQ(w->comboVelmorraPath->currentText(), drive + QStringLiteral("/Velmorra4"));
    EXPECT_EQ(entries(w->comboVelmorraPath), (QStringList{app, drive + QStringLiteral("/Velmorra4")}));
}

TEST_F(QuickFindTest, NeighboursOfThePassesAreFoundOnTheWayUp) {
    // The passes are drive/apps/tool, drive/apps and drive. Velmorra5 lies beside the starting
    // folder and turns up on the second pass, while the Velmorra4 file nearer to the start does
    // not end the search.
    const QString deep = dir(QStringLiteral("drive/apps/tool"));
    touch(QStringLiteral("drive/apps/Velmorra5/Velmorra5.exe"));
    touch(QStringLiteral("drive/apps/tool/Velmorra/Velmorra4.exe"));  // try 1 wants Velmorra5*.exe
    run(deep);
    EXPECT_EQ(w->comboVelmorraPath->currentText(), drive + QStringLiteral("/apps/Velmorra5"));
    EXPECT_FALSE(entries(w->comboVelmorraPath).contains(deep + QStringLiteral("/Velmorra")));
}

TEST_F(QuickFindTest, ACandidateEndingInAColonOrTheDriveItselfIsNeverAccepted) {
    // Climbing from here passes drive/C: and then drive, and both hold a matching program file
    // directly. Neither may be listed, so only the program's folder remains.
    const QString colonApp = dir(QStringLiteral("drive/C:/app"));
    touch(QStringLiteral("drive/C:/Velmorra5.exe"));
    touch(QStringLiteral("drive/Velmorra5.exe"));
    run(colonApp);
    EXPECT_EQ(entries(w->comboVelmorraPath), QStringList{colonApp});
    EXPECT_EQ(w->comboVelmorraPath->currentText(), colonApp);
}

TEST_F(QuickFindTest, FieldsAlreadyShowingTheRightFilesKeepThemListed) {
    const QString pools = dir(QStringLiteral("elsewhere"));
    touch(QStringLiteral("elsewhere/p.vlm"));
    {
        const BusyGuard guard(w->state());
        w->comboPoolPath->clear();
        w->comboPoolPath->setEditText(pools);
    }
    f.services.appFolder = app;
    f.services.driveRoot = drive;
    w->AttemptVmQuickFind();
    EXPECT_EQ(w->comboPoolPath->currentText(), app + QStringLiteral("/Pools"));
    // The old folder was only typed text, so its entry was added by the search; it stands ahead of
    // the folder shown in the end.
    EXPECT_EQ(entries(w->comboPoolPath), (QStringList{pools, app + QStringLiteral("/Pools")}));
}

TEST(QuickFindAtStart, DesignFoldersHoldingTheirFilesStayListed) {
    test::AppFixture f;
    const QString wine = f.path(QStringLiteral(".wine/drive_c/Velmorra"));
    for (const char* file : {"Velmorra4.exe", "Nektoids/Nektoid_1.DNA", "Pools/Pool_1.VLM"}) {
        const QString path = wine + QLatin1Char('/') + QString::fromLatin1(file);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile touch(path);
        ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    }
    // The files must exist before this call, because the search runs while the window opens.
    frmVmFile& w = f.open();
    // findText gives -1 when no entry equals the whole path.
    auto listed = [](QComboBox* field, const QString& folder) { return field->findText(folder) >= 0; };
    EXPECT_TRUE(listed(w.comboVelmorraPath, wine));
    EXPECT_TRUE(listed(w.comboNektoidPath, wine + QStringLiteral("/Nektoids")));
    EXPECT_TRUE(listed(w.comboPoolPath, wine + QStringLiteral("/Pools")));
    // The search still ends on the program's own folder.
    EXPECT_EQ(w.comboVelmorraPath->currentText(), f.dir.path());
}

TEST(QuickFindAtStart, FillsTheFieldsFromTheProgramsFolder) {
    test::AppFixture f;
    // No search is called here; opening the window alone must fill the fields, with the same
    // fallback as when no Velmorra is found.
    frmVmFile& w = f.open();
    EXPECT_EQ(w.comboVelmorraPath->currentText(), f.dir.path());
    EXPECT_EQ(w.comboNektoidPath->currentText(), f.path(QStringLiteral("Nektoids")));
    EXPECT_EQ(w.comboPoolPath->currentText(), f.path(QStringLiteral("Pools")));
}

}  // namespace
}  // namespace vmfm
