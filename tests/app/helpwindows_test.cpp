// The About, Help and note windows.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "app/dlgnotification.h"
#include "app/frmabout.h"
#include "app/frmhelp.h"
#include "support/appfixture.h"

namespace vmfm::test {
namespace {

// The general disclaimer up to the two blanks before its signature. It is compared letter for
// letter with the start of the label, so changing a character here or in the window's text alone
// makes the test fail.
const QString kDisclaimer = QStringLiteral(
    "Warning: As with the use of any file utility, it s a good idea to keep backup copies of your important "
    "files to "
    "prevent the possibility of their loss or destruction through the use of this program.  This program is "
    "intended "
    "to serve a useful purpose, and to cause no harm, but I can not gaurantee that it will operate as "
    "intended on all "
    "systems.  Please use your own descretion.");

// Every test here gets a newly opened window, borrowed from app. TearDown also fails a test that
// announced a dialog which then did not appear.
class HelpWindowsTest : public ::testing::Test {
protected:
    AppFixture app;
    frmVmFile* window = nullptr;
    void SetUp() override { window = &app.open(); }
    void TearDown() override { EXPECT_EQ(app.dialogs.pending(), 0u); }
};

TEST_F(HelpWindowsTest, AboutShowsTheTopicsTexts) {
    struct Row {
        QAction* item;
        QString title, description, disclaimerStart;
    };
    const QString general = QStringLiteral("File manager for Velmorra versions 4.0 and 4.1");
    // The menu items are triggered in this order on one and the same window, so a text left over
    // from the row before would show up as a mismatch.
    const Row rows[] = {
        {window->mHelpAbout, QStringLiteral("Velmorra File Manager"), general,
         kDisclaimer + QStringLiteral("  ")},
        {window->mHelpArchiveAbout, QStringLiteral("Velmorra File Manager - Archive"),
         QStringLiteral(
             "This feature set is intended to help you preserve and organize your Velmorra files."),
         QStringLiteral(
             "Version 4.1 and earlier of Velmorra allow you to save a pool in one of 4 pre-named pool "
             "files and to save a nektoid's genetic sequence in one of 4 pre-named DNA files.\nThese "
             "features should give you a convenient way to store those files in another folder using "
             "unique filenames, and copy them over one of these pre-named files when they are needed "
             "later.")},
        // The general texts come back after a topic: every call refills the window.
        {window->mHelpAbout, QStringLiteral("Velmorra File Manager"), general,
         kDisclaimer + QStringLiteral("  ")},
    };
    frmAbout* about = nullptr;
    for (const Row& row : rows) {
        row.item->trigger();
        // Taken once, after the first trigger has made the window available; the later passes
        // compare against this pointer to show that the window is reused.
        if (!about) about = window->aboutWindow();
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(window->aboutWindow(), about);  // kept, not built again
        EXPECT_TRUE(about->isVisible());
        EXPECT_FALSE(about->isModal());
        EXPECT_EQ(about->windowTitle(), QStringLiteral("About Velmorra File Manager"));
        EXPECT_EQ(about->lblVersion->text(), QStringLiteral("Version 3.1.1"));
        EXPECT_EQ(about->lblTitle->text(), row.title);
        EXPECT_EQ(about->lblDescription->text(), row.description);
        // Only the start is compared, since the general text runs on into the signature. The
        // archive row gives its whole text, for which the same check serves.
        EXPECT_TRUE(about->lblDisclaimer->text().startsWith(row.disclaimerStart))
            << about->lblDisclaimer->text().toStdString();
    }
    // The general disclaimer ends with a signature after the two blanks.
    EXPECT_GT(about->lblDisclaimer->text().size(), kDisclaimer.size() + 2);

    window->showAbout(QStringLiteral("Speciate"));
    EXPECT_EQ(about->lblTitle->text(), QStringLiteral("Velmorra File Manager - Speciate"));
    EXPECT_EQ(about->lblDescription->text(),
              QStringLiteral(
                  "This feature set is intended to help you simulate the effects of speciation within the "
                  "Velmorra environment."));
    EXPECT_EQ(about->lblDisclaimer->text(),
              QStringLiteral(
                  "Although the latest version of Velmorra at the time of this writing (version 4.1) does "
                  "not support speciation directly, this should allow you to simulate the effects of "
                  "speciation by restricting the range of genetic diversification within a given pool.  As "
                  "nektoids evolve and become genetically diverse, simply save the pool and then isolate a "
                  "species and load it back into Velmorra."));
    // The window still holds the Speciate texts from the call above, so the general title shows
    // that an unknown topic refills it instead of leaving it as it was.
    window->showAbout(QStringLiteral("archive"));  // other letter case: the general texts
    EXPECT_EQ(about->lblTitle->text(), QStringLiteral("Velmorra File Manager"));

    // OK only hides the window. The pointer stays valid, and the next call shows the same window
    // again.
    about->cmdOKx->click();
    EXPECT_FALSE(about->isVisible());
    EXPECT_EQ(window->aboutWindow(), about);
}

TEST_F(HelpWindowsTest, HelpShowsTheTopicsTexts) {
    const QString generalText = QStringLiteral(
        "Use the Tabs at the top of the application window to choose a task, and the tools needed for that "
        "task should "
        "be presented to you.  I hope this program will prove useful to you.  Thanks for choosing to give it "
        "a try.  "
        "Pellucor.");
    struct Row {
        QString topic, caption, head, text;
    };
    // Topics are matched by exact letter case, and anything else gets the general texts. Each
    // misspelt topic follows a real one, so that it has to replace that topic's texts to pass.
    const Row rows[] = {
        {QStringLiteral("Help"), QStringLiteral("Velmorra File Manager Help"),
         QStringLiteral("Welcome to Velmorra File Manager..."), generalText},
        {QStringLiteral("Archive"), QStringLiteral("Velmorra File Manager Help - Archive"),
         QStringLiteral("Velmorra File Manager - Archive..."),
         QStringLiteral(
             "Use the checkboxes in the list on the left to select which of the pre-named Velmorra data "
             "files you would like to archive or restore, and then click the appropraite command button.")},
        {QStringLiteral("archive"), QStringLiteral("Velmorra File Manager Help"),
         QStringLiteral("Welcome to Velmorra File Manager..."), generalText},
        {QStringLiteral("Speciate"), QStringLiteral("Velmorra File Manager Help - Speciate"),
         QStringLiteral("Velmorra File Manager - Speciate..."),
         QStringLiteral(
             "Although the latest version of Velmorra at the time of this writing (version 4.1) does not "
             "support speciation directly, editing a pool file with this program should allow you to "
             "simulate the effects of speciation by restricting the range of genetic diversification "
             "within a given pool.  As nektoids evolve and become genetically diverse, simply save the "
             "pool and then isolate a species and move it to another pool file. Then load the new file "
             "into Velmorra.")},
        {QStringLiteral("SPECIATE"), QStringLiteral("Velmorra File Manager Help"),
         QStringLiteral("Welcome to Velmorra File Manager..."), generalText},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.topic.toStdString());
        window->showHelp(row.topic);
        frmHelp* help = window->helpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_FALSE(help->isModal());
        EXPECT_EQ(help->windowTitle(), row.caption);
        EXPECT_EQ(help->lblHelp->text(), row.head);
        EXPECT_EQ(help->lblHelpText->text(), row.text);
    }
    // The menu items pass their topics.
    window->mHelpArchiveHelp->trigger();
    EXPECT_EQ(window->helpWindow()->lblHelp->text(), QStringLiteral("Velmorra File Manager - Archive..."));
    window->mHelpSpeciateHelp->trigger();
    EXPECT_EQ(window->helpWindow()->lblHelp->text(), QStringLiteral("Velmorra File Manager - Speciate..."));
    window->mHelpHelp->trigger();
    EXPECT_EQ(window->helpWindow()->lblHelp->text(), QStringLiteral("Welcome to Velmorra File Manager..."));
    window->helpWindow()->cmdOK->click();
    EXPECT_FALSE(window->helpWindow()->isVisible());
}

// Adds the two lists whose enabled state decides whether the note may hide. They are looked up or
// made before the note is shown, so each test can disable one first.
class NoteTest : public HelpWindowsTest {
protected:
    QWidget* poolList = nullptr;
    QWidget* fileList = nullptr;

    void SetUp() override {
        HelpWindowsTest::SetUp();
        poolList = list("lstSpeciatePool", 3);
        fileList = list("lstSpeciateNektoids", 5);
    }
    // The editor lists, or stand-ins of the same names while their tabs are not built.
    QWidget* list(const char* name, int frame) {
        const QString objectName = QString::fromLatin1(name);
        if (QWidget* w = window->findChild<QWidget*>(objectName)) return w;
        // The frame becomes the parent and deletes the list with itself. Being inside the window
        // also lets a search by object name find it, just as it would the real list.
        auto* w = new QListWidget(window->frame(frame));
        w->setObjectName(objectName);
        return w;
    }
    // sendEvent delivers the event before it returns, so the movement is noted at the clock's
    // present time. The position is the same in each call; the event itself counts as movement,
    // not a change of place.
    void moveOver(QWidget* w) {
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
};

TEST_F(NoteTest, HidesOnceTheListsAreEnabledAndTheMouseHasRested) {
    poolList->setEnabled(false);
    // A disabled frame around the file list does not make the list itself count as disabled.
    window->frame(5)->setEnabled(false);
    window->showNotification(QStringLiteral("Please be patient."));
    dlgNotification* note = window->notificationWindow();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->windowTitle(), QStringLiteral("Note:"));
    EXPECT_EQ(note->Label1->text(), QStringLiteral("Please be patient."));
    EXPECT_TRUE(note->isVisible());
    EXPECT_FALSE(note->isModal());
    // The timer is checked but not waited for: the test calls Timer1_Timer itself and moves the
    // fixture's clock, which makes the times exact.
    EXPECT_EQ(note->Timer1->interval(), 777);
    EXPECT_TRUE(note->Timer1->isActive());

    // A minute without movement is far beyond the limit, so the disabled pool list is all that
    // keeps the note open.
    app.clock.advance(60);
    note->Timer1_Timer();
    EXPECT_TRUE(note->isVisible()) << "stays while the grouping runs";

    poolList->setEnabled(true);
    moveOver(note);
    app.clock.advance(5.0f);
    note->Timer1_Timer();
    EXPECT_TRUE(note->isVisible()) << "exactly 5 seconds does not count";
    // The rest starts anew here. The next check comes 4.5 seconds later and the last one after
    // 5.25 seconds, the first time above 5. Without this movement the check at 4.5 would already
    // count 9.5 seconds and hide the note.
    moveOver(note->OKButton);  // movement over the button counts too
    app.clock.advance(4.5f);
    note->Timer1_Timer();
    EXPECT_TRUE(note->isVisible());
    app.clock.advance(0.75f);
    note->Timer1_Timer();
    EXPECT_FALSE(note->isVisible());

    // Shown again later: the same window with the new text.
    fileList->setEnabled(false);
    window->showNotification(QStringLiteral("Again"));
    EXPECT_EQ(window->notificationWindow(), note);
    EXPECT_EQ(note->Label1->text(), QStringLiteral("Again"));
    app.clock.advance(30);
    note->Timer1_Timer();
    EXPECT_TRUE(note->isVisible());
}

// The button does not ask about the lists or the idle time, which matter only to the timer.
TEST_F(NoteTest, OkHidesAtOnceEvenWhileGroupingRuns) {
    poolList->setEnabled(false);
    window->showNotification(QStringLiteral("Busy"));
    window->notificationWindow()->OKButton->click();
    EXPECT_FALSE(window->notificationWindow()->isVisible());
}

TEST_F(NoteTest, IdleTimeCountsAcrossMidnight) {
    // The clock counts seconds of the day and starts again at 86400. From 86398 to 2 is 2 + 2 = 4
    // seconds, and to 3.5 it is 5.5, which is over the limit. A plain subtraction would give a
    // negative time, and the note would stay.
    app.clock.seconds = 86398.0f;
    window->showNotification(QStringLiteral("Late"));
    dlgNotification* note = window->notificationWindow();
    app.clock.seconds = 2.0f;  // 4 seconds later
    note->Timer1_Timer();
    EXPECT_TRUE(note->isVisible());
    app.clock.seconds = 3.5f;
    note->Timer1_Timer();
    EXPECT_FALSE(note->isVisible());
}

TEST_F(NoteTest, ListsNotBuiltCountAsEnabled) {
    // A name that is not found answers true, so a list whose tab has not been built cannot keep
    // the note open.
    EXPECT_TRUE(window->listEnabledForNote(QStringLiteral("lstNoSuchList")));
    poolList->setEnabled(false);
    EXPECT_FALSE(window->listEnabledForNote(QStringLiteral("lstSpeciatePool")));
}

}  // namespace
}  // namespace vmfm::test
