// The Archive tab's controls, select toggles, the Delete Original caption and the hover help.

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include "archivefixture.h"

namespace vmfm::test {
namespace {

using ArchiveTabTest = ArchiveFixture;

// Compares with Qt::Checked, so a partly checked row would not be counted.
QStringList CheckedNames(const QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) names << list->item(i)->text();
    return names;
}

// Looks the controls up by object name and not through the tab's own pointers, so a renamed
// control fails here. findChild gives null when nothing matches, hence the ASSERT before each use.
TEST_F(ArchiveTabTest, ControlsCarryTheirNamesCaptionsAndStartState) {
    QWidget* frame = window().frame(1);
    auto* list = frame->findChild<QListWidget*>(QStringLiteral("lstArchive"));
    ASSERT_NE(list, nullptr);
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    // The order matters beyond the display: the tests address the files by row, 0 to 3 for the
    // nektoids and 4 to 7 for the pools.
    EXPECT_EQ(items.join(QLatin1Char(' ')),
              QStringLiteral("Nektoid_1.DNA Nektoid_2.DNA Nektoid_3.DNA Nektoid_4.DNA Pool_1.VLM Pool_2.VLM "
                             "Pool_3.VLM Pool_4.VLM"));
    // Start-up checks all eight and leaves no current item.
    EXPECT_EQ(CheckedNames(list).size(), 8);
    EXPECT_EQ(list->currentRow(), -1);

    auto button = [&](const char* name) { return frame->findChild<QPushButton*>(QString::fromLatin1(name)); };
    auto box = [&](const char* name) { return frame->findChild<QCheckBox*>(QString::fromLatin1(name)); };
    ASSERT_NE(button("cmdLstArchiveAll"), nullptr);
    EXPECT_EQ(button("cmdLstArchiveAll")->toolTip(),
              QStringLiteral("Click here to set or clear all selections"));
    ASSERT_NE(button("cmdLstArchiveAllNek"), nullptr);
    EXPECT_EQ(button("cmdLstArchiveAllNek")->toolTip(),
              QStringLiteral("Click here to select or unselect all nektoid files"));
    ASSERT_NE(button("cmdLstArchiveAllPool"), nullptr);
    EXPECT_EQ(button("cmdLstArchiveAllPool")->toolTip(),
              QStringLiteral("Click here to select or unselect all pool files"));
    ASSERT_NE(button("cmdReplaceFromArchive"), nullptr);
    EXPECT_EQ(button("cmdReplaceFromArchive")->text(), QStringLiteral("Replace Selected Files from Archive"));
    ASSERT_NE(button("cmdCopyToArchive"), nullptr);
    // Without a settings file Delete Original stays grey, which counts as on.
    EXPECT_EQ(button("cmdCopyToArchive")->text(), QStringLiteral("Move Selected Files to Archive"));

    struct Box {
        const char* name;
        const char* caption;
        // On the scale of CheckValue, where 0 is clear, 1 is checked and 2 is grey. Qt's own enum
        // has the last two the other way round, so a cast of checkState() would not do.
        int value;
    };
    const Box boxes[] = {
        {"chkDeleteOriginal", "Delete Original After Making Copy", 2},
        {"chkAutoName", "Auto-name Archive Copies.", 0},
        {"chkNowName", "Using Date and Time", 1},
        {"chkAutoBackup", "Automatically backup selected files before over-writing.", 0},
    };
    // The box's name goes into the failure text, because the line number is the same for all four.
    for (const Box& b : boxes) {
        QCheckBox* c = box(b.name);
        ASSERT_NE(c, nullptr) << b.name;
        EXPECT_EQ(c->text(), QString::fromLatin1(b.caption));
        EXPECT_EQ(ArchiveTab::CheckValue(c), b.value) << b.name;
        EXPECT_FALSE(c->toolTip().isEmpty()) << b.name;
    }
    EXPECT_EQ(box("chkDeleteOriginal")->toolTip(),
              QStringLiteral("This causes the Copy function to essentially act as a Move function."));
    auto* label = frame->findChild<QLabel*>(QStringLiteral("lblArchiveInstruct"));
    ASSERT_NE(label, nullptr);
}

// A button looks at its own rows only: more than half checked clears them, otherwise they become
// checked. For the full list 4 of 8 still checks and 5 of 8 clears; for a half the limit lies
// between 2 and 3 of 4. Rows of the other half neither count nor change: with rows 1, 4 and 7
// checked, the pool button sees two, not three, and checks its half.
TEST_F(ArchiveTabTest, SelectTogglesCheckOrClearByCount) {
    enum Button { All, Nek, Pool };
    struct Case {
        Button button;
        std::initializer_list<int> before;
        // Rows must be listed in rising order, since they are compared with a list gathered from
        // row 0 upwards.
        std::initializer_list<int> after;
    };
    const Case cases[] = {
        {All, {}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {All, {0, 1, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}},  // half checked: check all
        {All, {0, 1, 2, 6, 7}, {}},                     // more than half: clear all
        {Nek, {0, 3, 4}, {0, 1, 2, 3, 4}},              // two of the half: check the half
        {Nek, {0, 1, 2, 5}, {5}},                       // three of the half: clear it
        {Pool, {1, 4, 7}, {1, 4, 5, 6, 7}},
        {Pool, {0, 4, 5, 6}, {0}},
        {Pool, {4, 5, 6, 7}, {}},
    };
    for (const Case& c : cases) {
        check(c.before);
        // Set after the rows are checked and tested after the click: a toggle must not move the
        // current row. Row 5 lies outside the nektoid half, so that button would show it if it
        // left the cursor on one of its own rows.
        tab().lstArchive->setCurrentRow(5);
        QPushButton* b = c.button == All   ? tab().cmdLstArchiveAll
                         : c.button == Nek ? tab().cmdLstArchiveAllNek
                                           : tab().cmdLstArchiveAllPool;
        b->click();
        QList<int> expected(c.after);
        QList<int> got;
        for (int i = 0; i < 8; ++i)
            if (tab().lstArchive->item(i)->checkState() == Qt::Checked) got << i;
        EXPECT_EQ(got, expected) << "button " << c.button << ", " << c.before.size() << " checked before";
        EXPECT_EQ(tab().lstArchive->currentRow(), 5);
        // Each toggle has to end with the flag down, also when it cleared the rows.
        EXPECT_FALSE(window().state().busyFlag);
    }
}

// The nektoid and pool buttons stand beside their halves of the list, so the row heights have to
// follow the window's height. The first size comes again at the end to show that the layout also
// finds its way back after other sizes.
TEST_F(ArchiveTabTest, HalvesLineUpWithTheirButtonsAtEverySize) {
    // The row rectangles and button places are read from the real layout, so the window has to be
    // visible.
    window().show();
    for (const QSize size : {QSize(800, 600), QSize(1200, 700), QSize(600, 900), QSize(800, 600)}) {
        window().resize(size);
        // Lets the pending resize and layout events run. Without this the places could still be
        // those of the previous size.
        QCoreApplication::processEvents();
        QListWidget* list = tab().lstArchive;
        // Row rectangles are in the coordinates of the list's viewport. They are mapped to the
        // frame so that they can be compared with the buttons' places.
        auto rowTop = [&](int i) {
            return list->viewport()
                ->mapTo(window().frame(1), list->visualItemRect(list->item(i)).topLeft())
                .y();
        };
        const int poolTop = tab().cmdLstArchiveAllPool->y();
        const int listBottom =
            list->viewport()->mapTo(window().frame(1), QPoint(0, list->viewport()->height())).y();
        // Row 4 is the first pool file. Two pixels are allowed for rounding when the height is
        // divided among the rows.
        EXPECT_NEAR(rowTop(4), poolTop, 2) << size.width() << "x" << size.height();
        EXPECT_NEAR(rowTop(0), tab().cmdLstArchiveAllNek->y(), 2);
        // The last row must end inside the viewport, so that the eight rows show without
        // scrolling.
        EXPECT_LE(rowTop(7) + list->visualItemRect(list->item(7)).height(), listBottom);
        // An empty rectangle would meet the check above without showing a row, so the height is
        // tested too.
        EXPECT_GT(list->visualItemRect(list->item(7)).height(), 0);
    }
}

TEST_F(ArchiveTabTest, DeleteOriginalSetsTheCopyCaption) {
    QCheckBox* box = tab().chkDeleteOriginal;
    // Setting the value from code has to change the button's caption as well, not just a click by
    // the user.
    ArchiveTab::SetCheckValue(box, 0);
    EXPECT_EQ(tab().cmdCopyToArchive->text(), QStringLiteral("Copy Selected Files to Archive"));
    // A user's click only checks or clears; also while busy, as this box does not test it.
    window().state().busyFlag = true;
    // A Qt box with three states would step from clear to grey on a click. This one has to go
    // straight to checked, so grey can be set only from code.
    box->click();
    window().state().busyFlag = false;
    EXPECT_EQ(ArchiveTab::CheckValue(box), 1);
    EXPECT_EQ(tab().cmdCopyToArchive->text(), QStringLiteral("Move Selected Files to Archive"));
    box->click();
    EXPECT_EQ(ArchiveTab::CheckValue(box), 0);
    // Grey counts as on for the caption. The click after it leads to checked, not to clear.
    ArchiveTab::SetCheckValue(box, 2);
    EXPECT_EQ(tab().cmdCopyToArchive->text(), QStringLiteral("Move Selected Files to Archive"));
    box->click();
    EXPECT_EQ(ArchiveTab::CheckValue(box), 1);
}

TEST_F(ArchiveTabTest, HoverWritesHelpAndHintTime) {
    QLabel* label = window().lblArchiveInstruct;
    // Shared by the three select buttons, whose help differs only in its first sentence.
    const char* const selectTail =
        " Files can be selected or deselected individually by clicking the ckeckbox next to an individual "
        "file.  Clicking one of the buttons to the right of the list will cause the action associated with "
        "that button to be performed on all checkmarked files in the list.";
    struct Case {
        QWidget* control;
        QString text;
    };
    // The texts are compared in full, so a change of wording in the program has to be made here as
    // well.
    const Case cases[] = {
        {tab().cmdLstArchiveAllNek,
         QStringLiteral("Click the button near the upper left corner of the Velmorra File Selection list to "
                        "select or deselect all of the nektoid files in the list at once.") +
             QString::fromLatin1(selectTail)},
        {tab().cmdLstArchiveAll,
         QStringLiteral("Click the tall button near the lefthand edge of the Velmorra File Selection list to "
                        "select or deselect all of the files in the list at once.") +
             QString::fromLatin1(selectTail)},
        {tab().cmdLstArchiveAllPool,
         QStringLiteral("Click the button near the lower left corner of the Velmorra File Selection list to "
                        "select or deselect all of the pool files in the list at once.") +
             QString::fromLatin1(selectTail)},
        {tab().chkAutoName,
         QStringLiteral(
             "When you click the Move or Copy files to Archive button, if there is a checkmark next "
             "to Auto-name Archive Copies, you will not be asked to supply filenames for the files "
             "being archived.  Filenames will be generated for you and chosen automatically.")},
        {tab().chkNowName,
         QStringLiteral(
             "When you click the Move or Copy files to Archive button, the automatically generated "
             "filenames will be based on the current time and date if there is a checkmark in the "
             "Using Date and Time checkbox.")},
        {tab().cmdCopyToArchive,
         QStringLiteral(
             "When you click the Move or Copy files to Archive button, the files checkmarked in the "
             "list to it's left will be moved or copied from the folder specified the Velmorra Path "
             "combobox.")},
        {tab().chkDeleteOriginal,
         QStringLiteral(
             "When you click the Move or Copy files to Archive button, the files checkmarked in the "
             "list to it's left will be copied from the folder Velmorra Path to the Archive Path "
             "selected for that type of file. If there is a checkmark in the Delete Original After "
             "Making Copy checkbox, then the files will be deleted from their old location after "
             "they are copied to the archive.  Essentially, this means the files will be moved to "
             "the archive rather than simply copied there.")},
        {tab().chkAutoBackup,
         QStringLiteral(
             "The Automatically backup selected files before over-writing checkbox specifies that if "
             "the files selected in the list already exist in the Velmorra Path they are to be "
             "automatically copied to the archive before being over-written. If this checkbox is "
             "unckecked when files are copied from the archive over the existing files in the "
             "Velmorra path, you will be given the option to cancel the copy and leave the original "
             "file unharmed.")},
        {tab().cmdReplaceFromArchive,
         QStringLiteral(
             "Clicking the Replace Selected Files from Archive button begins a copy operation that "
             "copies the files you are then asked to select from their archive into the Velmorra "
             "path using the filenames checkmarked in the list on the left as destination "
             "filenames.\n\nThe copied files will not be deleted from the archive, but rather "
             "duplicated into the selected Velmorra path.")},
    };
    window().state().busyFlag = true;  // hover help does not test it
    // The times run from 1000 in steps of 1.5, which a float holds exactly, so the stored hint
    // time can be compared with == below. A new time for each control shows that its own hover set
    // it.
    float time = 1000.0f;
    for (const Case& c : cases) {
        // Cleared before each event, so that the text found afterwards was written by this control
        // and not left by the one before.
        label->setText(QString());
        fx.clock.seconds = time;
        // A move without a pressed button, at a point just inside the control.
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), c.control->mapToGlobal(QPointF(2, 2)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent runs the handlers before it returns and does not take over the event, so an
        // event on the stack will do and the label can be read at once.
        QCoreApplication::sendEvent(c.control, &move);
        EXPECT_EQ(label->text(), c.text);
        EXPECT_EQ(window().state().lastHintTime, time);
        time += 1.5f;
    }
    window().state().busyFlag = false;
    // The list itself has no hover help.
    label->setText(QStringLiteral("unchanged"));
    // The same kind of event on the list must leave the label alone, so the sentinel text has to
    // survive.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(tab().lstArchive, &move);
    EXPECT_EQ(label->text(), QStringLiteral("unchanged"));
}

}  // namespace
}  // namespace vmfm::test
