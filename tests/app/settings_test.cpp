// The settings file: its text helpers, capture and apply, the file's edge cases, and the
// settings stored at close and restored at the next start.

#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <csignal>
#include <functional>

#include "archive/archivetab.h"
#include "support/appfixture.h"

namespace vmfm::test {
namespace {

// Gives back a marker text when the file can't be opened, so that a missing file doesn't compare
// equal to an empty one.
QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll();
}

// Opening for writing empties an old file first, and the file is closed when f goes out of scope,
// so a load right after the call sees the whole content. A failed assertion leaves this helper but
// not the test that called it.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(NormalizeText, TrimsLinesAndMakesCrLf) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Blanks and tabs go from both ends of each line, not from its middle. A lone CR, a CR LF pair
    // and a lone LF each count as one line end: in the fourth row a, b, c, an empty line and d
    // give four CR LF. A last line without a line end gets none.
    const Case cases[] = {
        {"", ""},
        {"a = 1", "a = 1"},
        {"\t a = 1 \t\nb = 2\n", "a = 1\r\nb = 2\r\n"},
        {"a\rb\r\nc\n\nd", "a\r\nb\r\nc\r\n\r\nd"},
        {"  inner  blanks  stay  ", "inner  blanks  stay"},
        {" \t \r\n", "\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeText(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected)) << c.text;
}

// Each test gets its own window on its own temporary folder, where the settings file lies too.
// knownState() gives the controls fixed values, and the ini() commands then move settings between
// controls, text and file.
class SettingsTest : public ::testing::Test {
protected:
    // The folders must be set before the window opens, because settings are already restored at
    // start.
    void SetUp() override {
        ASSERT_TRUE(fx.dir.isValid());
        fx.services.homeFolder = fx.dir.path();
        fx.services.driveRoot = fx.dir.path();
        for (const char* f : {"V1", "V2", "N", "P"})
            ASSERT_TRUE(QDir(fx.dir.path()).mkdir(QString::fromLatin1(f)));
        fx.open();
    }
    // A scripted answer still waiting means that a dialog the test counted on never came.
    void TearDown() override { EXPECT_EQ(fx.dialogs.pending(), 0u); }

    frmVmFile& window() { return *fx.window; }
    ArchiveTab& tab() { return *fx.window->archiveTab; }
    QString iniPath() const { return fx.path(QStringLiteral("vmfm.ini")); }
    QString folder(const char* name) const { return fx.path(QString::fromLatin1(name)); }

    // Empty folder lists and known texts, check boxes and items.
    void knownState() {
        // The guard must end with this function: ini() does nothing while the busy flag is set,
        // and the tests call it next.
        BusyGuard busy(window().state());
        for (QComboBox* field :
             {window().comboVelmorraPath, window().comboNektoidPath, window().comboPoolPath})
            field->clear();
        window().comboVelmorraPath->addItem(folder("V1"));
        window().comboVelmorraPath->addItem(folder("V2"));
        // The first item added to an empty combo box also becomes its text, so the text has to be
        // set after the items.
        window().comboVelmorraPath->setEditText(folder("V2"));
        window().comboNektoidPath->setEditText(folder("N"));
        window().comboPoolPath->setEditText(folder("P"));
        // Checks items 0, 3 and 6 and clears the other five.
        for (int i = 0; i < 8; ++i)
            tab().lstArchive->item(i)->setCheckState(i % 3 == 0 ? Qt::Checked : Qt::Unchecked);
        // The four boxes cover the values 0, 1 and 2, so a capture that knew just on and off would
        // show.
        ArchiveTab::SetCheckValue(tab().chkAutoName, 0);
        ArchiveTab::SetCheckValue(tab().chkNowName, 1);
        ArchiveTab::SetCheckValue(tab().chkDeleteOriginal, 2);
        ArchiveTab::SetCheckValue(tab().chkAutoBackup, 0);
    }
    bool checked(int i) { return tab().lstArchive->item(i)->checkState() == Qt::Checked; }

    // The window can be reset and opened again while the folder stays, which is how a test plays a
    // second start.
    AppFixture fx;
};

TEST_F(SettingsTest, CaptureWritesEveryKeyInOrder) {
    knownState();
    // The blanks and capitals are deliberate: the command must be known in spite of them.
    window().ini(QStringLiteral(" SET "));
    const QString v1 = folder("V1"), v2 = folder("V2"), n = folder("N"), p = folder("P");
    const QString expected = QStringLiteral(
                                 "lstArchive.Selected(0) = True\r\nlstArchive.Selected(1) = "
                                 "False\r\nlstArchive.Selected(2) = False\r\n"
                                 "lstArchive.Selected(3) = True\r\nlstArchive.Selected(4) = "
                                 "False\r\nlstArchive.Selected(5) = False\r\n"
                                 "lstArchive.Selected(6) = True\r\nlstArchive.Selected(7) = False\r\n"
                                 "chkAutoName.Value = 0\r\nchkNowName.Value = 1\r\nchkDeleteOriginal.Value = "
                                 "2\r\nchkAutoBackup.Value = 0\r\n") +
                             QStringLiteral("comboVelmorraPath.ListItem = ") + v1 + QStringLiteral("\r\n") +
                             QStringLiteral("comboVelmorraPath.ListItem = ") + v2 + QStringLiteral("\r\n") +
                             QStringLiteral("comboVelmorraPath.Text = ") + v2 + QStringLiteral("\r\n") +
                             QStringLiteral("comboNektoidPath.Text = ") + n + QStringLiteral("\r\n") +
                             QStringLiteral("comboPoolPath.Text = ") + p + QStringLiteral("\r\n");
    EXPECT_EQ(window().settingsFile->text(), expected);
    // Eight list lines, four check boxes, two items and the text of the first folder field, and
    // one text each for the other two: 8 + 4 + 3 + 2 = 17. The empty lists add no ListItem line.
    EXPECT_EQ(window().settingsFile->text().count(QStringLiteral("\r\n")), 17);
    EXPECT_FALSE(window().state().busyFlag);
}

TEST_F(SettingsTest, CaptureThenApplyKeepsEverySetting) {
    knownState();
    window().ini(QStringLiteral("Set"));
    const QString captured = window().settingsFile->text();
    {
        // Moves settings of each kind away from the captured ones. The block ends the guard before
        // the next command, which would otherwise do nothing.
        BusyGuard busy(window().state());
        window().comboVelmorraPath->setEditText(folder("N"));
        window().comboPoolPath->setEditText(QStringLiteral("elsewhere"));
        for (int i = 0; i < 8; ++i) tab().lstArchive->item(i)->setCheckState(Qt::Checked);
        ArchiveTab::SetCheckValue(tab().chkAutoName, 1);
        ArchiveTab::SetCheckValue(tab().chkNowName, 0);
        ArchiveTab::SetCheckValue(tab().chkDeleteOriginal, 0);
        ArchiveTab::SetCheckValue(tab().chkAutoBackup, 2);
    }
    window().ini(QStringLiteral("get"));
    window().ini(QStringLiteral("store"));
    EXPECT_EQ(window().settingsFile->text(), captured);
    // The box was set to 0 above and comes back as 2, so the caption shows that applying a value
    // also updates what depends on it.
    EXPECT_EQ(tab().cmdCopyToArchive->text(), QStringLiteral("Move Selected Files to Archive"));
}

TEST_F(SettingsTest, FileEdgeCases) {
    knownState();
    window().ini(QStringLiteral("set"));
    // Kept for the end of the test, where loads that find nothing usable must leave this same
    // text.
    const QString baseline = window().settingsFile->text();
    struct Case {
        const char* name;
        const char* file;
        std::function<void()> check;
    };
    // Each row starts from knownState(), and its expected result is chosen against that state. A
    // line that counts must change a value, as item 0 goes from checked to unchecked; a line that
    // doesn't count would change one if it were taken by mistake.
    const Case cases[] = {
        {"tabs and LF-only lines", "\tlstArchive.Selected(0) = False\n\t\tchkAutoName.Value = 1\t\n",
         [&] {
             EXPECT_FALSE(checked(0));
             EXPECT_EQ(ArchiveTab::CheckValue(tab().chkAutoName), 1);
         }},
        {"a second = in the value", "comboPoolPath.Text = /x/a=b\r\n",
         [&] { EXPECT_EQ(window().comboPoolPath->currentText(), QStringLiteral("/x/a")); }},
        {"lower-case false without blanks", "lstArchive.Selected(3)=false",
         [&] { EXPECT_FALSE(checked(3)); }},
        {"a number as Boolean", "lstArchive.Selected(1) = -1\r\nlstArchive.Selected(6) = 0\r\n",
         [&] {
             // Both items flip: 1 was unchecked and 6 was checked. A number other than 0, here -1,
             // reads as True.
             EXPECT_TRUE(checked(1));
             EXPECT_FALSE(checked(6));
         }},
        {"an unreadable Boolean", "lstArchive.Selected(0) = yes\r\n", [&] { EXPECT_TRUE(checked(0)); }},
        {"1.5 rounds to 2", "chkAutoBackup.Value = 1.5\r\n",
         [&] { EXPECT_EQ(ArchiveTab::CheckValue(tab().chkAutoBackup), 2); }},
        {"2.5 rounds to even 2", "chkNowName.Value = 2.5\r\n",
         [&] { EXPECT_EQ(ArchiveTab::CheckValue(tab().chkNowName), 2); }},
        {"7 changes nothing", "chkAutoBackup.Value = 7\r\nchkAutoName.Value = x\r\n",
         [&] {
             // Neither a number outside 0 to 2 nor a text that is no number may touch the box, so
             // both keep the 0 of the known state.
             EXPECT_EQ(ArchiveTab::CheckValue(tab().chkAutoBackup), 0);
             EXPECT_EQ(ArchiveTab::CheckValue(tab().chkAutoName), 0);
         }},
        {"Delete Original runs its click", "chkDeleteOriginal.Value = 0\r\n",
         [&] {
             EXPECT_EQ(tab().cmdCopyToArchive->text(), QStringLiteral("Copy Selected Files to Archive"));
         }},
        {"a key in other letter case", "LSTARCHIVE.SELECTED(0) = False\r\nchkautoname.value = 1\r\n",
         [&] {
             // Keys are matched by exact letter case, so item 0 stays checked and the box stays 0.
             // The values, in contrast, may be written in either case.
             EXPECT_TRUE(checked(0));
             EXPECT_EQ(ArchiveTab::CheckValue(tab().chkAutoName), 0);
         }},
        {"a tab beside = stays in the key", "chkAutoName.Value\t= 1\r\n",
         [&] { EXPECT_EQ(ArchiveTab::CheckValue(tab().chkAutoName), 0); }},
        {"list items, then the text of the last line",
         "comboNektoidPath.ListItem = /a\r\ncomboNektoidPath.ListItem = /b\r\n",
         [&] {
             // The known state leaves this list empty, so both rows come from the file.
             EXPECT_EQ(window().comboNektoidPath->count(), 2);
             EXPECT_EQ(window().comboNektoidPath->currentText(), QStringLiteral("/b"));
         }},
        {"an entry repeated in other letter case is listed once",
         "comboPoolPath.ListItem = /a/Pools\r\ncomboPoolPath.ListItem = /A/POOLS\r\n"
         "comboVelmorraPath.ListItem = /v\r\ncomboVelmorraPath.ListItem = /V\r\n",
         [&] {
             EXPECT_EQ(window().comboPoolPath->count(), 1);
             // The second line finds the first in spite of its capitals and adds no row. This
             // field shows the spelling already listed, while the Velmorra field below takes the
             // spelling of the last line.
             EXPECT_EQ(window().comboPoolPath->currentText(), QStringLiteral("/a/Pools"));
             // Applying adds to a list and doesn't clear it first: two known rows and one new one.
             EXPECT_EQ(window().comboVelmorraPath->count(), 3);  // V1, V2, /v
             EXPECT_EQ(window().comboVelmorraPath->currentText(), QStringLiteral("/V"));
         }},
        {"the last of Text and ListItem lines gives the text",
         "comboPoolPath.Text = /x\r\ncomboPoolPath.ListItem = /b\r\n"
         "comboNektoidPath.ListItem = /c\r\ncomboNektoidPath.Text = /y\r\n",
         [&] {
             // Order in the file decides, not the kind of line: /b comes after /x here, and /y
             // after /c in the other field, where /c still stays in the list.
             EXPECT_EQ(window().comboPoolPath->currentText(), QStringLiteral("/b"));
             EXPECT_EQ(window().comboNektoidPath->currentText(), QStringLiteral("/y"));
             EXPECT_EQ(window().comboNektoidPath->itemText(0), QStringLiteral("/c"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(iniPath(), QByteArray(c.file));
        // Loading fills the settings text and using it sets the controls, so both are needed, in
        // this order.
        window().ini(QStringLiteral("Load"));
        window().ini(QStringLiteral("Use"));
        c.check();
        // Back to the known state for the next case.
        knownState();
    }

    // A file without any "=" leaves the settings text as it was.
    window().ini(QStringLiteral("set"));
    // The text was captured anew just before, since the loads in the loop had replaced it.
    WriteBytes(iniPath(), "no settings here\r\n");
    window().ini(QStringLiteral("load"));
    EXPECT_EQ(window().settingsFile->text(), baseline);
    // So does a missing file, without a message.
    QFile::remove(iniPath());
    window().ini(QStringLiteral("load"));
    EXPECT_EQ(window().settingsFile->text(), baseline);
}

TEST_F(SettingsTest, NothingWhileBusy) {
    knownState();
    window().ini(QStringLiteral("set"));
    const QString before = window().settingsFile->text();
    // Makes the controls differ from the captured text; without this a capture that wrongly ran
    // would give the same text and go unnoticed.
    ArchiveTab::SetCheckValue(tab().chkAutoBackup, 1);
    window().state().busyFlag = true;
    window().ini(QStringLiteral("set"));
    window().ini(QStringLiteral("save"));
    window().state().busyFlag = false;
    EXPECT_EQ(window().settingsFile->text(), before);
    EXPECT_FALSE(QFile::exists(iniPath()));
    // The flag is clear again and the box still differs from the text, so it is the unknown name
    // alone that makes this call do nothing.
    window().ini(QStringLiteral("unknown"));
    EXPECT_EQ(window().settingsFile->text(), before);
}

TEST_F(SettingsTest, StoredAtCloseAndRestoredAtStart) {
    {
        BusyGuard busy(window().state());
        // Two folders are set in turn: the later one must come back as the text, the earlier one
        // as an entry of the list.
        window().comboVelmorraPath_set(folder("V1"));
        window().comboVelmorraPath_set(folder("V2"));
        window().comboNektoidPath_set(folder("N"));
        window().comboPoolPath_set(folder("P"));
        for (int i = 0; i < 8; ++i)
            tab().lstArchive->item(i)->setCheckState(i == 2 || i == 5 ? Qt::Checked : Qt::Unchecked);
    }
    ArchiveTab::SetCheckValue(tab().chkAutoName, 1);
    ArchiveTab::SetCheckValue(tab().chkNowName, 0);
    ArchiveTab::SetCheckValue(tab().chkDeleteOriginal, 0);
    ArchiveTab::SetCheckValue(tab().chkAutoBackup, 1);
    // No ini() command is given in this test; closing the window has to write the file by itself.
    EXPECT_TRUE(window().close());
    const QByteArray stored = ReadBytes(iniPath());
    EXPECT_TRUE(stored.contains("comboVelmorraPath.Text = " + folder("V2").toUtf8() + "\r\n"))
        << stored.toStdString();
    EXPECT_TRUE(stored.endsWith("\r\n"));

    // The old window goes before the new one opens on the same folder, so the settings must come
    // from the file and not from controls still alive.
    fx.window.reset();
    fx.open();
    EXPECT_EQ(window().comboVelmorraPath->currentText(), folder("V2"));
    // findText gives -1 for an absent entry; the place in the list doesn't matter.
    EXPECT_GE(window().comboVelmorraPath->findText(folder("V1")), 0);
    EXPECT_EQ(window().comboNektoidPath->currentText(), folder("N"));
    EXPECT_EQ(window().comboPoolPath->currentText(), folder("P"));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(checked(i), i == 2 || i == 5) << i;
    EXPECT_EQ(ArchiveTab::CheckValue(tab().chkAutoName), 1);
    EXPECT_EQ(ArchiveTab::CheckValue(tab().chkNowName), 0);
    EXPECT_EQ(ArchiveTab::CheckValue(tab().chkDeleteOriginal), 0);
    EXPECT_EQ(ArchiveTab::CheckValue(tab().chkAutoBackup), 1);
    EXPECT_EQ(tab().cmdCopyToArchive->text(), QStringLiteral("Copy Selected Files to Archive"));
}

TEST(SaveTextFile, WritesTheTextOrKeepsTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScriptedDialogs dialogs;
    const QString path = dir.filePath(QStringLiteral("vmfm.ini"));
    EXPECT_TRUE(SaveTextFile(QStringLiteral("a = 1\r\n"), path, dialogs));
    EXPECT_EQ(ReadBytes(path), QByteArray("a = 1\r\n"));
    EXPECT_EQ(LoadTextFile(path, dialogs), QStringLiteral("a = 1\r\n"));
    // A missing file gives an empty text, and no message is scripted for it.
    EXPECT_EQ(LoadTextFile(dir.filePath(QStringLiteral("none.ini")), dialogs), QString());

    // A write that fails part-way keeps the old settings and is reported.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the size limit raises this signal, which ends the process by default. Ignored,
    // it lets the write fail with an error that the code can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // The text below has 200 bytes, so the write can't finish within 64. Lowering just the soft
    // limit allows it to be raised again afterwards.
    small.rlim_cur = 64;
    dialogs.expectMessage(QStringLiteral("Error opening ") + path + QStringLiteral(", error: "));
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = SaveTextFile(QString(200, QLatin1Char('x')), path, dialogs);
    // The limit holds for the whole process, so it is lifted before the result is checked and
    // anything else is written.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_EQ(dialogs.last().title, QStringLiteral("Velmorra File Manager - Save Text File"));
    EXPECT_EQ(ReadBytes(path), QByteArray("a = 1\r\n"));
    // Hidden files count as well, so a temporary file left by the failed save would make this 2.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A read-only settings file is kept as it is, without a message.
    const auto shownBefore = dialogs.shown().size();
    // The folder itself stays writable, so a new file could still be renamed over this one; the
    // save has to heed the permissions of the file.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    EXPECT_FALSE(SaveTextFile(QStringLiteral("b = 2\r\n"), path, dialogs));
    EXPECT_EQ(dialogs.shown().size(), shownBefore);
    EXPECT_EQ(ReadBytes(path), QByteArray("a = 1\r\n"));

    // With an empty path nothing stands between "opening" and the comma.
    dialogs.expectMessage(QStringLiteral("Error opening , error: "));
    EXPECT_FALSE(SaveTextFile(QStringLiteral("x"), QString(), dialogs));
    // This test has no fixture whose TearDown would check for leftover answers.
    EXPECT_EQ(dialogs.pending(), 0u);
}

}  // namespace
}  // namespace vmfm::test
