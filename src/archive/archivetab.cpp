/*
 * Fills frame 1 of the main window with the list of pre-named files, its buttons and check boxes,
 * and turns clicks on them into actions. Position in the list carries meaning: the first half
 * holds nektoid files and the second half pool files, and the half toggles and kind() split it by
 * item count alone. Copying and replacing are handed to CopyToArchive and ReplaceFromArchive,
 * which receive the tab itself. Hover events reach the window's instruction label through the
 * event filter. The window's frame must exist before the tab is constructed, because the controls
 * are built at once.
 */
#include "archive/archivetab.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "app/frmvmfile.h"
#include "archive/archivecopy.h"

namespace vmfm {

namespace {

// A check box whose click only ever checks or clears it; the grey state is set by code.
class ArchiveCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // Replaces Qt's own click cycle, which would pass through grey on a three-state box. Grey is
    // not Checked, so a click on a grey box checks it, and the next click clears it.
    void nextCheckState() override {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

// The parent owns the new control in Qt's way, so the tab keeps plain pointers and deletes none of
// them.
template <class T>
T* makeControl(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The starting value is set before the box is returned, and so before buildControls connects
// anything to it: no click handling runs for it, and a caption that depends on the value must be
// set to match by hand.
QCheckBox* makeCheckBox(QWidget* parent, const char* name, const char* caption, const char* tip, int value) {
    auto* box = makeControl<ArchiveCheckBox>(parent, name);
    box->setTristate(true);
    box->setText(QString::fromLatin1(caption));
    box->setToolTip(QString::fromLatin1(tip));
    ArchiveTab::SetCheckValue(box, value);
    return box;
}

// The order is a rule: nektoid names fill the first half and pool names the second, in equal
// numbers. With eight names, rows 0 to 3 are nektoid files and rows 4 to 7 pool files; one name
// more on one side would shift the split for the toggles and for kind().
const char* const kPreNamed[] = {"Nektoid_1.DNA", "Nektoid_2.DNA", "Nektoid_3.DNA", "Nektoid_4.DNA",
                                 "Pool_1.VLM",    "Pool_2.VLM",    "Pool_3.VLM",    "Pool_4.VLM"};

// Appended to the help of the three select buttons; the leading space separates it from the
// sentence before.
const char* const kFileListHelp =
    " Files can be selected or deselected individually by clicking the ckeckbox next to an individual file.  "
    "Clicking one of the buttons to the right of the list will cause the action associated with that button "
    "to "
    "be performed on all checkmarked files in the list.";

}  // namespace

// The window is held by reference and must outlive the tab. No QObject parent is passed, so Qt
// does not delete the tab along with the window.
ArchiveTab::ArchiveTab(frmVmFile& window) : window_(window) {
    setObjectName(QStringLiteral("archiveTab"));
    buildControls();
}

void ArchiveTab::buildControls() {
    QGroupBox* frame = window_.frame(1);

    lstArchive = makeControl<QListWidget>(frame, "lstArchive");
    lstArchive->setGeometry(48, 24, 160, 168);
    for (const char* name : kPreNamed) {
        // Passing the list to the constructor appends the item and gives the list ownership of it.
        auto* item = new QListWidgetItem(QString::fromLatin1(name), lstArchive);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // An item shows a check box only once it has a check state, so Unchecked has to be set
        // explicitly.
        item->setCheckState(Qt::Unchecked);
    }
    // Each half's rows sit beside their half button at every size; see fitArchiveRows.
    lstArchive->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstArchive->installEventFilter(this);
    // A first fit by hand, so that the rows have their heights without waiting for a resize event.
    fitArchiveRows();

    cmdLstArchiveAll = makeControl<QPushButton>(frame, "cmdLstArchiveAll");
    cmdLstArchiveAll->setGeometry(8, 24, 20, 168);
    cmdLstArchiveAll->setToolTip(QStringLiteral("Click here to set or clear all selections"));
    cmdLstArchiveAllNek = makeControl<QPushButton>(frame, "cmdLstArchiveAllNek");
    // The half buttons cover 24 to 108 and 108 to 192, together the list's 168 pixels, so each
    // stands beside four of the eight rows.
    cmdLstArchiveAllNek->setGeometry(28, 24, 20, 84);
    cmdLstArchiveAllNek->setToolTip(QStringLiteral("Click here to select or unselect all nektoid files"));
    cmdLstArchiveAllPool = makeControl<QPushButton>(frame, "cmdLstArchiveAllPool");
    cmdLstArchiveAllPool->setGeometry(28, 108, 20, 84);
    cmdLstArchiveAllPool->setToolTip(QStringLiteral("Click here to select or unselect all pool files"));

    cmdCopyToArchive = makeControl<QPushButton>(frame, "cmdCopyToArchive");
    // Must agree with the starting value 1 of chkDeleteOriginal below, since
    // chkDeleteOriginal_Click does not run until that value changes.
    cmdCopyToArchive->setText(QStringLiteral("Move Selected Files to Archive"));
    cmdCopyToArchive->setGeometry(224, 24, 260, 28);
    chkDeleteOriginal =
        makeCheckBox(frame, "chkDeleteOriginal", "Delete Original After Making Copy",
                     "This causes the Copy function to essentially act as a Move function.", 1);
    chkDeleteOriginal->setGeometry(224, 56, 320, 22);
    chkAutoName = makeCheckBox(frame, "chkAutoName", "Auto-name Archive Copies.",
                               "Saves you from having to specify a name for each file.", 0);
    chkAutoName->setGeometry(224, 80, 320, 22);
    chkNowName =
        makeCheckBox(frame, "chkNowName", "Using Date and Time",
                     "If checkmarked, filenames will be automatically generated based on the current "
                     "date and time. Otherwise, a simple numbering scheme will be used.",
                     1);
    chkNowName->setGeometry(244, 104, 300, 22);

    cmdReplaceFromArchive = makeControl<QPushButton>(frame, "cmdReplaceFromArchive");
    cmdReplaceFromArchive->setText(QStringLiteral("Replace Selected Files from Archive"));
    cmdReplaceFromArchive->setToolTip(
        QStringLiteral("Click here to copy archived nektoid files over the selected nektoid files."));
    cmdReplaceFromArchive->setGeometry(224, 136, 260, 28);
    chkAutoBackup =
        makeCheckBox(frame, "chkAutoBackup", "Automatically backup selected files before over-writing.",
                     "If checkmarked, selected files will be copied to backup files with names based on "
                     "the current date and time.",
                     0);
    chkAutoBackup->setGeometry(224, 168, 420, 22);

    // Text already in the label is kept; the welcome only fills an empty one.
    if (window_.lblArchiveInstruct && window_.lblArchiveInstruct->text().isEmpty())
        window_.lblArchiveInstruct->setText(QStringLiteral("Welcome to the Velmorra File Manager."));

    // Giving the tab as context object ends these connections when the tab is destroyed, so no
    // lambda runs with a dangling pointer.
    connect(cmdLstArchiveAll, &QPushButton::clicked, this, [this] { cmdLstArchiveAll_Click(); });
    connect(cmdLstArchiveAllNek, &QPushButton::clicked, this, [this] { cmdLstArchiveAllNek_Click(); });
    connect(cmdLstArchiveAllPool, &QPushButton::clicked, this, [this] { cmdLstArchiveAllPool_Click(); });
    connect(cmdCopyToArchive, &QPushButton::clicked, this, [this] { cmdCopyToArchive_Click(); });
    connect(cmdReplaceFromArchive, &QPushButton::clicked, this, [this] { cmdReplaceFromArchive_Click(); });
    // A value set by code runs the click handling too, as start-up and the settings rely on.
    connect(chkDeleteOriginal, &QCheckBox::stateChanged, this, [this] { chkDeleteOriginal_Click(); });

    const QString listHelp = QString::fromLatin1(kFileListHelp);
    // Keyed by the control itself, so the event filter can look up the watched object directly.
    // The table can be filled only after the controls exist, as their pointers are the keys.
    hints_ = {
        {cmdLstArchiveAllNek,
         QStringLiteral(
             "Click the button near the upper left corner of the Velmorra File Selection list to select "
             "or deselect all of the nektoid files in the list at once.") +
             listHelp},
        {cmdLstArchiveAll,
         QStringLiteral(
             "Click the tall button near the lefthand edge of the Velmorra File Selection list to select "
             "or deselect all of the files in the list at once.") +
             listHelp},
        {cmdLstArchiveAllPool,
         QStringLiteral(
             "Click the button near the lower left corner of the Velmorra File Selection list to select "
             "or deselect all of the pool files in the list at once.") +
             listHelp},
        {chkAutoName,
         QStringLiteral(
             "When you click the Move or Copy files to Archive button, if there is a checkmark next to "
             "Auto-name Archive Copies, you will not be asked to supply filenames for the files being "
             "archived.  Filenames will be generated for you and chosen automatically.")},
        {chkNowName,
         QStringLiteral(
             "When you click the Move or Copy files to Archive button, the automatically generated "
             "filenames will be based on the current time and date if there is a checkmark in the Using "
             "Date and Time checkbox.")},
        {cmdCopyToArchive,
         QStringLiteral(
             "When you click the Move or Copy files to Archive button, the files checkmarked in the list "
             "to it's left will be moved or copied from the folder specified the Velmorra Path "
             "combobox.")},
        {chkDeleteOriginal,
         QStringLiteral(
             "When you click the Move or Copy files to Archive button, the files checkmarked in the list "
             "to it's left will be copied from the folder Velmorra Path to the Archive Path selected for "
             "that type of file. If there is a checkmark in the Delete Original After Making Copy "
             "checkbox, then the files will be deleted from their old location after they are copied to "
             "the archive.  Essentially, this means the files will be moved to the archive rather than "
             "simply copied there.")},
        {chkAutoBackup,
         QStringLiteral(
             "The Automatically backup selected files before over-writing checkbox specifies that if the "
             "files selected in the list already exist in the Velmorra Path they are to be automatically "
             "copied to the archive before being over-written. If this checkbox is unckecked when files "
             "are copied from the archive over the existing files in the Velmorra path, you will be "
             "given the option to cancel the copy and leave the original file unharmed.")},
        {cmdReplaceFromArchive,
         QStringLiteral(
             "Clicking the Replace Selected Files from Archive button begins a copy operation that copies "
             "the files you are then asked to select from their archive into the Velmorra path using the "
             "filenames checkmarked in the list on the left as destination filenames.\n\nThe copied "
             "files will not be deleted from the archive, but rather duplicated into the selected "
             "Velmorra path.")},
    };
    for (auto it = hints_.cbegin(); it != hints_.cend(); ++it) {
        // The cast down from QObject holds because each key put in above is a widget; a key of
        // another type would break it.
        auto* widget = static_cast<QWidget*>(it.key());
        // Without tracking, a widget gets move events only while a mouse button is held.
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
    }
}

bool ArchiveTab::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstArchive && event->type() == QEvent::Resize) fitArchiveRows();
    // Moves count as well as entering, so lastHintTime is renewed while the pointer moves over a
    // control, and its help returns if other text has replaced it.
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        const auto it = hints_.constFind(watched);
        if (it != hints_.cend()) showHint(*it);
    }
    // The base class answers false, so the control still receives the event: the filter only
    // listens.
    return QObject::eventFilter(watched, event);
}

// The rows share the list's height, so that the nektoid half lines up with the upper half
// button and the pool half with the lower one, whatever the relayout made of the list.
void ArchiveTab::fitArchiveRows() {
    const int count = lstArchive->count();
    // An empty list has no rows to size and would lead to a division by zero below.
    if (count == 0) return;
    const QRect area = lstArchive->contentsRect();
    const int height = area.height();
    for (int i = 0; i < count; ++i) {
        // Each height is the distance between two rounded-down edges, so the rows add up to the
        // full height. For 8 rows in 166 pixels the edges are 0, 20, 41, 62, 83, 103, 124, 145 and
        // 166, and the halves meet at 83; a plain 166 / 8 = 20 per row would leave 6 pixels over.
        const int rowHeight = (i + 1) * height / count - i * height / count;
        // With less height than rows some differences are 0; those rows still get one pixel.
        lstArchive->item(i)->setSizeHint(QSize(area.width(), std::max(1, rowHeight)));
    }
}

void ArchiveTab::showHint(const QString& text) {
    if (window_.lblArchiveInstruct) window_.lblArchiveInstruct->setText(text);
    // The time is noted even when there is no label to show the text.
    window_.state().lastHintTime = window_.services().clock.secondsSinceMidnight();
}

// Builds the values anew at each call, so first and last follow the list's present item count: 8
// items give 0 to 3 and 4 to 7. An index other than 0 yields the pool kind.
ArchiveKind ArchiveTab::kind(int index) const {
    const int half = lstArchive->count() / 2;
    if (index == 0)
        return {QStringLiteral("Nektoid_"),
                QStringLiteral(".DNA"),
                window_.comboNektoidPath,
                QStringLiteral("dna"),
                QStringLiteral("Velmorra's Nektoid DNA files"),
                0,
                half - 1};
    return {QStringLiteral("Pool_"),
            QStringLiteral(".VLM"),
            window_.comboPoolPath,
            QStringLiteral("vlm"),
            QStringLiteral("Velmorra's Pool file"),
            half,
            lstArchive->count() - 1};
}

int ArchiveTab::CheckValue(const QCheckBox* box) {
    switch (box->checkState()) {
        case Qt::Unchecked:
            return 0;
        case Qt::Checked:
            return 1;
        case Qt::PartiallyChecked:
            return 2;
    }
    // Reached only by a state outside the three named ones, which then counts as clear.
    return 0;
}

// A refused value leaves the box as it was. An accepted one that changes the state emits
// stateChanged, which for chkDeleteOriginal also renews the copy button's caption.
bool ArchiveTab::SetCheckValue(QCheckBox* box, int value) {
    switch (value) {
        case 0:
            box->setCheckState(Qt::Unchecked);
            return true;
        case 1:
            box->setCheckState(Qt::Checked);
            return true;
        case 2:
            box->setCheckState(Qt::PartiallyChecked);
            return true;
        default:
            return false;
    }
}

// Checks the whole inclusive range when at most `limit` of its items are checked, and clears it
// otherwise. In a half of four with limit 2, two checked items lead to four and three lead to
// none. A range with last below first, as from an empty list, changes nothing.
void ArchiveTab::toggleRange(int first, int last, int limit) {
    BusyGuard busy(window_.state());
    // Remembered and set again at the end, so that the toggle leaves the current row where it was;
    // -1 stands for no row.
    const int current = lstArchive->currentRow();
    int checked = 0;
    for (int i = first; i <= last; ++i)
        if (lstArchive->item(i)->checkState() == Qt::Checked) ++checked;
    const Qt::CheckState state = checked <= limit ? Qt::Checked : Qt::Unchecked;
    for (int i = first; i <= last; ++i) lstArchive->item(i)->setCheckState(state);
    lstArchive->setCurrentRow(current);
}

// Counts over both halves together: with the four nektoid files checked and no pool file, 4 of 8
// is not more than half, so the pool files are checked too. A fifth checked item would make the
// same click clear the list.
void ArchiveTab::cmdLstArchiveAll_Click() {
    const int count = lstArchive->count();
    // At most half the items checked: check all. Twice the count keeps odd counts exact.
    BusyGuard busy(window_.state());
    const int current = lstArchive->currentRow();
    int checked = 0;
    for (int i = 0; i < count; ++i)
        if (lstArchive->item(i)->checkState() == Qt::Checked) ++checked;
    const Qt::CheckState state = 2 * checked <= count ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < count; ++i) lstArchive->item(i)->setCheckState(state);
    lstArchive->setCurrentRow(current);
}

void ArchiveTab::cmdLstArchiveAllNek_Click() {
    const int count = lstArchive->count();
    // A quarter of the whole list is half of this half: 8 items give rows 0 to 3 and limit 2.
    toggleRange(0, count / 2 - 1, count / 4);
}

void ArchiveTab::cmdLstArchiveAllPool_Click() {
    const int count = lstArchive->count();
    toggleRange(count / 2, count - 1, count / 4);
}

// Grey counts as deleting here: values 1 and 2 both give the Move caption, and only 0 gives Copy.
void ArchiveTab::chkDeleteOriginal_Click() {
    cmdCopyToArchive->setText(CheckValue(chkDeleteOriginal) == 0
                                  ? QStringLiteral("Copy Selected Files to Archive")
                                  : QStringLiteral("Move Selected Files to Archive"));
}

QString ArchiveTab::TimestampName() {
    // The qualification is needed: inside the class the plain name finds this member, which takes
    // no arguments and hides the free function.
    return vmfm::TimestampName(window_.services().clock.now(), regex_);
}

void ArchiveTab::cmdCopyToArchive_Click() {
    CopyToArchive(*this);
}

void ArchiveTab::cmdReplaceFromArchive_Click() {
    // The suggester belongs to the tab, so what it remembers from one click is still there at the
    // next, and SuggestArchiveSource draws on the same memory.
    ReplaceFromArchive(*this, suggester_);
}

// A folder whose flag is false is left out, so a run that used only pool files does not list the
// nektoid archive.
void ListUsedArchiveFolders(frmVmFile& window, bool nektoidArchiveUsed, bool poolArchiveUsed) {
    if (nektoidArchiveUsed) {
        window.comboNektoidPath_set(window.comboNektoidPath->currentText(), -1);
        window.comboVelmorraPath_set(window.comboVelmorraPath->currentText(), -1);
    }
    if (poolArchiveUsed) {
        window.comboPoolPath_set(window.comboPoolPath->currentText(), -1);
        window.comboVelmorraPath_set(window.comboVelmorraPath->currentText(), -1);
    }
}

}  // namespace vmfm
