/*
 * Drives the three folder combo boxes and the picker lists Dir1 and Drive1 in a real window, with
 * folders made under a temporary directory. Input arrives as key presses, clicks, focus changes
 * and direct calls, and the checks read back the field's text, its entries and the state of the
 * picker. Shared by all is the window's busy flag: while a BusyGuard holds it, the handlers do
 * nothing, so texts are prepared under a guard and the action under test runs after it is gone.
 * FolderFieldsTest starts with empty fields and PickerTest goes on from there with the folder list
 * open. Double releases are timed by the fixture's clock, not by real time.
 */
#include "app/folderfields.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/folderpicker.h"
#include "app/layoutrecord.h"
#include "support/appfixture.h"

namespace vmfm {
namespace {

// The fixture f owns the window, and the window owns the FolderFields; w and ff are only borrowed
// and must not be deleted or used after f is gone.
struct FolderFieldsTest : ::testing::Test {
    test::AppFixture f;
    frmVmFile* w = nullptr;
    FolderFields* ff = nullptr;

    void SetUp() override {
        w = &f.open();
        ff = w->folderFields.get();
        // Done after opening, so that a test finds only the dialogs of its own actions.
        f.dialogs.clear();
        for (QComboBox* field : {w->comboVelmorraPath, w->comboNektoidPath, w->comboPoolPath})
            reset(field, {});
    }
    // Empties a field without running its handlers.
    void reset(QComboBox* field, const QString& text) {
        // Must come before both edits and live to the end of the function: clear() and
        // setEditText() each change the text, and either change could otherwise move or open the
        // picker before the test begins.
        const BusyGuard guard(w->state());
        field->clear();
        field->setEditText(text);
    }
    // mkpath creates missing parents and succeeds for a folder that exists, so "Alpha/Beta" works
    // with or without an earlier mk("Alpha"). A failure is recorded, but the path is still
    // returned.
    QString mk(const QString& relative) {
        const QString path = f.path(relative);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    QStringList entries(QComboBox* field) const {
        QStringList out;
        for (int i = 0; i < field->count(); ++i) out << field->itemText(i);
        return out;
    }
    // Qt gives a widget the keyboard focus only in the active window, so tests that check
    // hasFocus() or rely on focus events call this first. The ASSERT leaves only this helper; the
    // calling test runs on after a failure.
    void showWindow() {
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
};

TEST_F(FolderFieldsTest, SetProceduresTrimCompareAndListAsEachFieldDoes) {
    // Folders under the temporary folder, so that the picker following the texts looks nowhere else.
    const QString pools = f.path(QStringLiteral("x/Pools")), neks = f.path(QStringLiteral("x/Neks"));
    w->comboPoolPath_set(QStringLiteral("  ") + pools + QStringLiteral("  "));
    EXPECT_EQ(w->comboPoolPath->currentText(), pools);
    EXPECT_EQ(entries(w->comboPoolPath), QStringList{pools});

    w->comboNektoidPath_set(QStringLiteral("  ") + neks + QStringLiteral("  "));
    // Unlike the pool field, this one shows the text with its blanks, while the entry added to its
    // list is trimmed.
    EXPECT_EQ(w->comboNektoidPath->currentText(), QStringLiteral("  ") + neks + QStringLiteral("  "));
    EXPECT_EQ(entries(w->comboNektoidPath), QStringList{neks});

    // The same folder in other letter case is not listed again; only the pool field keeps its text.
    w->comboPoolPath_set(f.path(QStringLiteral("X/POOLS")));
    EXPECT_EQ(w->comboPoolPath->currentText(), pools);
    EXPECT_EQ(w->comboPoolPath->count(), 1);
    // The text takes the new spelling here, yet the count stays at 1 because the comparison with
    // the listed entries ignores letter case.
    w->comboNektoidPath_set(f.path(QStringLiteral("X/NEKS")));
    EXPECT_EQ(w->comboNektoidPath->currentText(), f.path(QStringLiteral("X/NEKS")));
    EXPECT_EQ(w->comboNektoidPath->count(), 1);

    // Blanks only change nothing.
    const QString v = f.path(QStringLiteral("v"));
    w->comboVelmorraPath_set(v);
    w->comboVelmorraPath_set(QStringLiteral("   "));
    EXPECT_EQ(w->comboVelmorraPath->currentText(), v);
    EXPECT_EQ(w->comboVelmorraPath->count(), 1);
}

// After a, b, c and d at indexes 0 to 3, "three" goes in at 3 and pushes d to 4. Index 0 does not
// mean the front: "zero" is appended, just as without an index. 99 lies beyond the end, so "far"
// is appended too. The text follows the last call, wherever its entry landed.
TEST_F(FolderFieldsTest, SetProceduresInsertAtIndexAboveZeroAndAppendOtherwise) {
    auto in = [this](const char* name) { return f.path(QString::fromLatin1(name)); };
    for (const char* folder : {"a", "b", "c", "d"}) w->comboVelmorraPath_set(in(folder));
    w->comboVelmorraPath_set(in("three"), 3);
    w->comboVelmorraPath_set(in("zero"), 0);
    w->comboVelmorraPath_set(in("far"), 99);
    EXPECT_EQ(entries(w->comboVelmorraPath),
              (QStringList{in("a"), in("b"), in("c"), in("three"), in("d"), in("zero"), in("far")}));
    EXPECT_EQ(w->comboVelmorraPath->currentText(), in("far"));
}

TEST_F(FolderFieldsTest, TypingMovesTheFolderListToTheDeepestExistingFolderAboveTheField) {
    const QString alpha = mk(QStringLiteral("Alpha"));
    const QString beta = mk(QStringLiteral("Alpha/Beta"));
    QComboBox* field = w->comboNektoidPath;
    reset(field, f.dir.path());
    // The handlers run for each key. "Alpha/Be" does not exist when the last one arrives, so the
    // list stands on Alpha, the deepest part of the path that does.
    QTest::keyClicks(field->lineEdit(), QStringLiteral("/Alpha/Be"));
    EXPECT_EQ(ff->Dir1->folder(), alpha);
    EXPECT_FALSE(ff->Dir1->isHidden());
    EXPECT_EQ(ff->pickerTarget, field);
    // The field's position is relative to its frame, while the list is placed in the window, so
    // the frame's position is added before the two are compared.
    const QRect fieldRect(field->parentWidget()->pos() + field->pos(), field->size());
    const QRect list = ff->Dir1->geometry();
    EXPECT_EQ(list.left(), fieldRect.left());
    EXPECT_EQ(list.width(), fieldRect.width());
    EXPECT_EQ(list.height(), w->height() / 2);
    // QRect::bottom() is top + height - 1: a list at top 0 with height 100 has bottom 99 and
    // touches a field whose top is 100.
    EXPECT_EQ(list.bottom() + 1, fieldRect.top());
    // The record holds design units: the place divided by the window's current ratios.
    double sy = 1, sx = 1, fr = 1;
    // The vertical ratio comes first, as does the top in the record: a top of 300 at a ratio of
    // 1.5 is recorded as 200.
    w->layoutRatios(sy, sx, fr);
    const auto record = ReadLayoutRecord(LayoutRecordOf(ff->Dir1));
    EXPECT_NEAR(record[0], list.top() / sy, 1e-6);
    EXPECT_NEAR(record[1], list.left() / sx, 1e-6);

    // The text now ends in a slash and so differs from the list's folder, which keeps the list
    // open. Taking the slash away below makes the two equal and closes it.
    QTest::keyClicks(field->lineEdit(), QStringLiteral("ta/"));
    EXPECT_EQ(ff->Dir1->folder(), beta);
    EXPECT_FALSE(ff->Dir1->isHidden());
    EXPECT_EQ(field->currentText(), beta + QLatin1Char('/'));  // the list does not rewrite the typing

    // Back to the list's folder: the list goes away; so it does for the folder in other letter case.
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    EXPECT_TRUE(ff->Dir1->isHidden());
    QTest::keyClick(field->lineEdit(), Qt::Key_Slash);
    EXPECT_FALSE(ff->Dir1->isHidden());
    // insert() replaces the selection, so the text goes to its upper-case form in one step,
    // without the shorter paths that typing key by key would pass through.
    field->lineEdit()->selectAll();
    field->lineEdit()->insert(beta.toUpper());  // one edit, as a paste is
    EXPECT_TRUE(ff->Dir1->isHidden());

    // Text put in by code is no typing: the picker stays as it is.
    QTest::keyClick(field->lineEdit(), Qt::Key_Slash);
    ASSERT_FALSE(ff->Dir1->isHidden());
    // The new text equals the list's folder, which hid the list when it came about by Backspace.
    // That the list is still open shows that the typing handler did not run.
    field->setEditText(beta);
    EXPECT_FALSE(ff->Dir1->isHidden());
    EXPECT_EQ(ff->Dir1->folder(), beta);
}

// A folder chosen from the field's drop-down list is the field's new folder: the picker does
// not open for it, and Esc afterwards keeps it.
TEST_F(FolderFieldsTest, AChoiceFromTheListIsTheNewFolder) {
    showWindow();
    const QString alpha = mk(QStringLiteral("Alpha")), beta = mk(QStringLiteral("Beta"));
    QComboBox* field = w->comboPoolPath;
    {
        // The block ends the guard before the field gets the focus; otherwise the focus handler
        // would be skipped and alpha would not be remembered.
        const BusyGuard guard(w->state());
        field->addItem(alpha);
        field->addItem(beta);
        field->setEditText(alpha);
    }
    field->setFocus();
    ASSERT_EQ(ff->RememberText(), alpha);
    field->showPopup();
    QAbstractItemView* popup = field->view();
    popup->setCurrentIndex(popup->model()->index(1, 0));
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(field->currentText(), beta);
    EXPECT_TRUE(ff->Dir1->isHidden());
    // Esc puts back the remembered text, which was alpha when the field gained the focus. Beta
    // stays, so the choice from the list must have replaced it.
    QTest::keyClick(field->lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(field->currentText(), beta);
}

// The picker is placed by the window's current size; its record keeps design units, so that
// opening it, resizing and opening it again puts it where it belongs, at the design font size.
TEST_F(FolderFieldsTest, ThePickerKeepsItsPlaceAndFontThroughResizes) {
    showWindow();
    mk(QStringLiteral("Alpha"));
    QComboBox* field = w->comboNektoidPath;
    const QSize start = w->size();
    const double designFont = ff->Dir1->font().pointSizeF();
    // The list is hidden before typing, so the check at the end proves that this typing opened it
    // and not an earlier round.
    auto open = [&] {
        reset(field, f.dir.path());
        ff->Dir1->hide();
        field->setFocus();
        QTest::keyClicks(field->lineEdit(), QStringLiteral("/Alpha/"));
        EXPECT_FALSE(ff->Dir1->isHidden());
    };
    open();
    const QRect first = ff->Dir1->geometry();
    // Each round opens the list at one and a half times the size and shrinks the window without
    // opening it again, so the place read comes from the record written at the large size. Three
    // rounds let a small error per round add up beyond the tolerance of 2 pixels.
    for (int round = 0; round < 3; ++round) {
        w->resize(start.width() * 3 / 2, start.height() * 3 / 2);
        open();
        w->resize(start);
        const QRect now = ff->Dir1->geometry();
        EXPECT_NEAR(now.left(), first.left(), 2) << round;
        EXPECT_NEAR(now.top(), first.top(), 2) << round;
        EXPECT_NEAR(now.width(), first.width(), 2) << round;
        EXPECT_NEAR(now.height(), first.height(), 2) << round;
        EXPECT_NEAR(ff->Dir1->font().pointSizeF(), designFont, 0.5) << round;
    }
}

TEST_F(FolderFieldsTest, EscRestoresTheTextOfTheFieldThatGainedTheFocusLast) {
    showWindow();
    const QString velmorra = f.path(QStringLiteral("velmorra")), pools = f.path(QStringLiteral("pools"));
    reset(w->comboVelmorraPath, QStringLiteral("  ") + velmorra + QStringLiteral("  "));
    reset(w->comboPoolPath, pools + QStringLiteral(" "));
    w->comboVelmorraPath->setFocus();
    // Gaining the focus trims the field's text, and the trimmed text is what is remembered.
    EXPECT_EQ(w->comboVelmorraPath->currentText(), velmorra);
    // There is one remembered text, not one per field: from here on Esc gives back the pool
    // folder.
    w->comboPoolPath->setFocus();
    EXPECT_EQ(ff->RememberText(), pools);
    QTest::keyClicks(w->comboPoolPath->lineEdit(), QStringLiteral("/more"));
    EXPECT_FALSE(ff->Dir1->isHidden());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(w->comboPoolPath->currentText(), pools);
    EXPECT_TRUE(ff->Dir1->isHidden());
    EXPECT_EQ(w->comboPoolPath->lineEdit()->selectedText(), pools);

    // Typing over the selection would leave the temporary folder; type on at the end instead.
    QTest::keyClick(w->comboPoolPath->lineEdit(), Qt::Key_End);
    QTest::keyClicks(w->comboPoolPath->lineEdit(), QStringLiteral("/again"));
    EXPECT_FALSE(ff->Dir1->isHidden());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(ff->Dir1->isHidden());
    EXPECT_EQ(w->comboPoolPath->count(), 0);  // Enter lists nothing
}

TEST_F(FolderFieldsTest, ButtonListsTheCurrentFolderAndOpensThePickerOnIt) {
    showWindow();
    const QString alpha = mk(QStringLiteral("Alpha"));
    reset(w->comboVelmorraPath, alpha);
    auto* button = w->frame(0)->findChild<QPushButton*>(QStringLiteral("cmdVelmorraPath"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(),
              QStringLiteral("Add the Currently Selected Velmorra Path to the DropBox List and "
                             "Select a New Velmorra Folder"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(entries(w->comboVelmorraPath), QStringList{alpha});
    EXPECT_EQ(ff->Dir1->folder(), alpha);
    EXPECT_FALSE(ff->Dir1->isHidden());
    EXPECT_TRUE(ff->Dir1->hasFocus());
    // The handler sets the flag for its own work and must clear it again, or later handlers would
    // do nothing.
    EXPECT_FALSE(w->state().busyFlag);

    // Busy: the button does nothing.
    reset(w->comboVelmorraPath, f.dir.path());
    // The first click left the list open and the entry added. Both are undone here, so that a
    // click that did nothing can be told from one that worked.
    ff->Dir1->hide();
    {
        const BusyGuard guard(w->state());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(w->comboVelmorraPath->count(), 0);
    EXPECT_TRUE(ff->Dir1->isHidden());
}

// Starts each test with the picker open on Alpha for the pool field and the focus in the folder
// list.
struct PickerTest : FolderFieldsTest {
    QString alpha, beta, gamma;
    QComboBox* field = nullptr;
    void SetUp() override {
        // Must run first: it sets w and ff, which the following lines use.
        FolderFieldsTest::SetUp();
        showWindow();
        alpha = mk(QStringLiteral("Alpha"));
        beta = mk(QStringLiteral("Alpha/Beta"));
        gamma = mk(QStringLiteral("Alpha/Gamma"));
        // The temporary folder acts as a drive of its own beside "/", so that the list does not
        // begin at the real root. "gone" is never created and serves as the drive that is
        // unavailable.
        ff->setDrives({QStringLiteral("/"), f.dir.path(), f.path(QStringLiteral("gone"))});
        field = w->comboPoolPath;
        reset(field, alpha);
        ff->SetObjPath(field);
        ff->Dir1->setFocus();
    }
    int row(const QString& folder) const {
        for (int i = 0; i < ff->Dir1->count(); ++i)
            if (ff->Dir1->entryFolder(i) == folder) return i;
        return -1;
    }
    // Clicks the middle of the entry's row. The folder must be in the list, since row() gives -1
    // for others and there is then no item to aim at.
    void release(const QString& folder) {
        const QRect r = ff->Dir1->visualItemRect(ff->Dir1->item(row(folder)));
        QTest::mouseClick(ff->Dir1->viewport(), Qt::LeftButton, {}, r.center());
    }
};

// Both "/" and the temporary folder lead to Alpha; the longer one is taken as the drive. Entry 0
// is that drive, entry 1 the open folder, which is selected, and entries 2 and 3 its subfolders.
TEST_F(PickerTest, TheFolderListShowsTheDriveDownToTheFolderThenItsSubfolders) {
    ASSERT_EQ(ff->Dir1->count(), 4);
    EXPECT_EQ(ff->Dir1->entryFolder(0), f.dir.path());
    EXPECT_EQ(ff->Dir1->entryFolder(1), alpha);
    EXPECT_EQ(ff->Dir1->entryFolder(2), beta);
    EXPECT_EQ(ff->Dir1->entryFolder(3), gamma);
    EXPECT_EQ(ff->Dir1->selectedEntry(), 1);
}

TEST_F(PickerTest, TwoReleasesOnOneEntryWithinASecondOpenIt) {
    release(beta);
    // Exactly one second still counts as a double release; the next test shows that 1.01 seconds
    // does not.
    f.clock.advance(1.0f);
    release(beta);
    EXPECT_EQ(ff->Dir1->folder(), beta);
    EXPECT_EQ(field->currentText(), beta);
    EXPECT_TRUE(ff->Dir1->isHidden());
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->lineEdit()->cursorPosition(), beta.size());
}

TEST_F(PickerTest, ReleasesFartherApartOrOnOtherEntriesDoNotOpen) {
    release(beta);
    f.clock.advance(1.01f);
    release(beta);
    EXPECT_EQ(ff->Dir1->folder(), alpha);
    EXPECT_FALSE(ff->Dir1->isHidden());

    f.clock.advance(0.2f);
    release(gamma);
    EXPECT_EQ(ff->Dir1->folder(), alpha);
    // Only 0.4 seconds have passed since the last release on beta, but the one on gamma came
    // between, and only the release directly before counts.
    f.clock.advance(0.2f);
    release(beta);
    EXPECT_EQ(ff->Dir1->folder(), alpha);
    EXPECT_EQ(field->currentText(), alpha);
}

TEST_F(PickerTest, EnterOpensTheSelectedEntryAndSpaceOpensItKeepingTheListOpen) {
    ff->Dir1->setCurrentRow(row(gamma));
    QTest::keyClick(ff->Dir1, Qt::Key_Space);
    EXPECT_EQ(ff->Dir1->folder(), gamma);
    EXPECT_EQ(field->currentText(), gamma);
    EXPECT_FALSE(ff->Dir1->isHidden());
    EXPECT_FALSE(w->state().busyFlag);

    // With Gamma open, its parent Alpha is still in the list as part of the path, so the way back
    // up is an ordinary entry.
    ff->Dir1->setCurrentRow(row(alpha));
    QTest::keyClick(ff->Dir1, Qt::Key_Return);
    EXPECT_EQ(field->currentText(), alpha);
    EXPECT_TRUE(ff->Dir1->isHidden());
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(PickerTest, EscOrDownOnTheLastEntryGoBackToTheField) {
    QTest::keyClick(ff->Dir1, Qt::Key_Escape);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_TRUE(ff->Dir1->isHidden());

    ff->SetObjPath(field);
    ff->Dir1->setFocus();
    // Of four entries this selects row 2: the first Down moves to row 3, and the second, already
    // on the last entry, leaves the list.
    ff->Dir1->setCurrentRow(ff->Dir1->count() - 2);
    QTest::keyClick(ff->Dir1, Qt::Key_Down);
    EXPECT_TRUE(ff->Dir1->hasFocus());  // not yet the last entry
    QTest::keyClick(ff->Dir1, Qt::Key_Down);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->currentText(), alpha);
}

TEST_F(PickerTest, UpOnTheTopOfTheDriveOpensTheDriveListLeftOfTheField) {
    ff->Dir1->setCurrentRow(1);
    QTest::keyClick(ff->Dir1, Qt::Key_Up);
    EXPECT_TRUE(ff->Drive1->isHidden());
    EXPECT_EQ(ff->Dir1->selectedEntry(), 0);
    QTest::keyClick(ff->Dir1, Qt::Key_Up);
    ASSERT_FALSE(ff->Drive1->isHidden());
    EXPECT_EQ(ff->Drive1->drive(), f.dir.path());
    EXPECT_TRUE(ff->Drive1->hasFocus());
    const int fieldLeft = field->parentWidget()->x() + field->x();
    EXPECT_EQ(ff->Drive1->geometry().right() + 1, fieldLeft);
    EXPECT_EQ(ff->Drive1->y(), field->parentWidget()->y() + field->y());
    EXPECT_EQ(ff->Drive1->height(), field->height());
    EXPECT_FALSE(w->state().busyFlag);

    // Esc goes back to the folder list and leaves it open.
    QTest::keyClick(ff->Drive1, Qt::Key_Escape);
    EXPECT_TRUE(ff->Drive1->isHidden());
    EXPECT_FALSE(ff->Dir1->isHidden());
    EXPECT_TRUE(ff->Dir1->hasFocus());
}

TEST_F(PickerTest, TakingADriveMovesTheFolderListButNotTheField) {
    ff->Dir1->setCurrentRow(0);
    QTest::keyClick(ff->Dir1, Qt::Key_Up);
    ASSERT_FALSE(ff->Drive1->isHidden());

    // A drive that is not there is reported and the drive list stays.
    ff->Drive1->setDrive(f.path(QStringLiteral("gone")));
    // Announced before the key press, because the message comes up while the key is being handled.
    f.dialogs.expectMessage(QStringLiteral("Device unavailable"));
    QTest::keyClick(ff->Drive1, Qt::Key_Return);
    EXPECT_EQ(f.dialogs.pending(), 0u);
    EXPECT_EQ(f.dialogs.last().title, Dialogs::appTitle());
    EXPECT_FALSE(ff->Drive1->isHidden());
    EXPECT_FALSE(w->state().busyFlag);

    ff->Drive1->setDrive(f.dir.path());
    QTest::keyClick(ff->Drive1, Qt::Key_Return);
    EXPECT_TRUE(ff->Drive1->isHidden());
    EXPECT_EQ(ff->Dir1->folder(), f.dir.path());
    EXPECT_TRUE(ff->Dir1->hasFocus());
    // The list now stands on the drive, but the field keeps alpha until a folder is opened from
    // the list.
    EXPECT_EQ(field->currentText(), alpha);
}

TEST_F(PickerTest, OnlyFocusMovingWithinTheWindowClosesThePicker) {
    // Leaving the window, or the field's own drop-down, is not leaving the control.
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        // The events are sent by hand, so the focus does not really move and the reason alone
        // decides the outcome.
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(ff->Dir1, &out);
        EXPECT_FALSE(ff->Dir1->isHidden()) << reason;
        QFocusEvent in(QEvent::FocusIn, reason);
        QApplication::sendEvent(field, &in);
        EXPECT_FALSE(ff->Dir1->isHidden()) << reason;
    }
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(ff->Dir1, &out);
    EXPECT_TRUE(ff->Dir1->isHidden());
}

TEST_F(PickerTest, LeavingThePickerHidesItAndBusyHandlersDoNothing) {
    {
        const BusyGuard guard(w->state());
        ff->Dir1->setCurrentRow(row(beta));
        QTest::keyClick(ff->Dir1, Qt::Key_Return);
        // The clock stands still and beta is selected, so these two releases would open beta if
        // the handlers were not busy.
        ff->dirMouseReleased();
        ff->dirMouseReleased();
    }
    EXPECT_EQ(ff->Dir1->folder(), alpha);
    EXPECT_FALSE(ff->Dir1->isHidden());

    w->comboVelmorraPath->setFocus();
    EXPECT_TRUE(ff->Dir1->isHidden());
}

}  // namespace
}  // namespace vmfm
