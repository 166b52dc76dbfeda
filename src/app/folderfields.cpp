/*
 * Runs the three folder fields of the main window together with the folder list and drive list
 * that pop up beside them. A button press or typing makes a field the picker's target and opens
 * Dir1 on the deepest folder its text leads to; moves in Dir1 are then written back to that field,
 * and Up at the top of Dir1 opens Drive1. All of this shares the window's busy flag: code that
 * moves focus or fills a control holds a BusyGuard so that the handlers it sets off return at
 * once. Steps that need those handlers, or that test the flag themselves, must run outside the
 * guard.
 */
#include "app/folderfields.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <cmath>

#include "app/folderpicker.h"
#include "app/frmvmfile.h"
#include "app/layoutrecord.h"
#include "model/paths.h"
#include "platform/dialogs.h"
#include "platform/files.h"

namespace vmfm {

namespace {

// Puts `widget` just before `next` in the tab order.
void PlaceBefore(QWidget* widget, QWidget* next) {
    // Linking the widget behind the present predecessor of `next` puts it between the two. Nothing
    // is done when it already stands there or when the predecessor belongs to another window.
    QWidget* previous = next->previousInFocusChain();
    if (previous && previous != widget && previous->window() == widget->window())
        QWidget::setTabOrder(previous, widget);
}

// The form used for comparing only: " Pools " and "pools" are the same entry, while the text shown
// keeps its own case.
QString Folded(const QString& text) {
    return text.trimmed().toLower();
}

// A field's folder at design time: on C: of Windows, here on Wine's C: drive in the home folder.
QString DesignFolder(const QString& home, const char* relative) {
#ifdef _WIN32
    Q_UNUSED(home);
    return QDir::toNativeSeparators(QStringLiteral("C:/") + QString::fromLatin1(relative));
#else
    // With home "/home/u" and "Velmorra/Pools" this gives "/home/u/.wine/drive_c/Velmorra/Pools".
    return QDir::cleanPath(
        QDir(home).filePath(QStringLiteral(".wine/drive_c/") + QString::fromLatin1(relative)));
#endif
}

}  // namespace

// The field procedures of the window.
void frmVmFile::comboVelmorraPath_set(const QString& item, int index) {
    FolderFields::SetFolderField(comboVelmorraPath, item, index, false);
}

void frmVmFile::comboNektoidPath_set(const QString& item, int index) {
    FolderFields::SetFolderField(comboNektoidPath, item, index, false);
}

void frmVmFile::comboPoolPath_set(const QString& item, int index) {
    // Only this field compares without regard to case and outer blanks, so an item that differs
    // just in those leaves its text alone; the other two compare exactly.
    FolderFields::SetFolderField(comboPoolPath, item, index, true);
}

// Makes `item` the field's text and sees that the list holds it once. A blank item changes
// neither. The list entry is trimmed even where the text takes the item as it came.
void FolderFields::SetFolderField(QComboBox* field, const QString& item, int index, bool trimmedCompare) {
    const QString trimmed = item.trimmed();
    if (trimmed.isEmpty()) return;
    if (trimmedCompare) {
        if (Folded(field->currentText()) != trimmed.toLower()) field->setEditText(trimmed);
    } else if (field->currentText() != item) {
        field->setEditText(item);
    }
    for (int i = 0; i < field->count(); ++i)
        if (Folded(field->itemText(i)) == trimmed.toLower()) return;

    // Adding to an empty list would make the entry current and replace the text; keep the text.
    const QString text = field->currentText();
    // Listeners of the field hear nothing of the insertion or of the text being put back after it.
    const QSignalBlocker blocker(field);
    // An index of 0, a negative one or one past the end appends; with 3 entries, 1 to 3 insert at
    // that position.
    if (index > 0 && index <= field->count())
        field->insertItem(index, trimmed);
    else
        field->addItem(trimmed);
    if (field->currentText() != text) field->setEditText(text);
}

QString FolderFields::fieldCaption(QComboBox* field) const {
    // The captions of the fields' labels, without their colons.
    if (field == window_.comboVelmorraPath) return QStringLiteral("Velmorra");
    if (field == window_.comboNektoidPath) return QStringLiteral("Nektoid File Archive");
    if (field == window_.comboPoolPath) return QStringLiteral("Pool File Archive");
    return QString();
}

// The field's folder in tidied form for a command to use. An empty result means that the user has
// already been told why, so the caller just stops. The field's own text is not changed.
QString FolderFields::commandFolder(QComboBox* field) const {
    const QString text = field->currentText();
    const QString caption = fieldCaption(field);
    if (text.trimmed().isEmpty()) {
        window_.dialogs().message(QStringLiteral("The ") + caption +
                                  QStringLiteral(" folder is empty.  Please choose a folder."));
        return QString();
    }
    const std::string tidy = TidyFolder(text.toStdString());
    if (!IsFullPath(tidy)) {
        window_.dialogs().message(QStringLiteral("The ") + caption + QStringLiteral(" folder \"") + text +
                                  QStringLiteral("\" is not a full path.  Please choose a folder."));
        return QString();
    }
    return QString::fromStdString(tidy);
}

// Adds many folders to one field under the same rules as SetFolderField, without scanning the list
// or rewriting the text for each item. The folded entries and the text are taken once here, so the
// field should not be changed by others until finish has run.
FolderFields::Batch::Batch(QComboBox* field, bool trimmedCompare)
    : field_(field), trimmedCompare_(trimmedCompare), text_(field->currentText()) {
    entries_.reserve(field->count());
    for (int i = 0; i < field->count(); ++i) entries_.insert(Folded(field->itemText(i)));
}

void FolderFields::Batch::add(const QString& item) {
    const QString trimmed = item.trimmed();
    if (trimmed.isEmpty()) return;
    const QString folded = trimmed.toLower();
    if (trimmedCompare_) {
        if (Folded(text_) != folded) text_ = trimmed;
    } else if (text_ != item) {
        // Only the copy changes here; the last item added decides what finish writes into the
        // field.
        text_ = item;
    }
    if (entries_.contains(folded)) return;
    entries_.insert(folded);
    // The first entry added to an empty list becomes current and changes the visible text; no
    // listener is told, and finish puts the right text in.
    const QSignalBlocker blocker(field_);
    field_->addItem(trimmed);
}

void FolderFields::Batch::setText(const QString& text) {
    text_ = text;
}

void FolderFields::Batch::finish() {
    // Must come after the last add: until then the field may show its old text or the first entry
    // of a formerly empty list.
    if (field_->currentText() != text_) field_->setEditText(text_);
}

FolderFields::FolderFields(frmVmFile& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("folderFields"));
    QWidget* area = window.frame(0)->parentWidget();

    Dir1 = new FolderList(area);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    // A provisional place: getPath and getDrive compute a new geometry each time they open their
    // list.
    Dir1->setGeometry(184, 164, 600, 300);
    Dir1->hide();
    Drive1 = new DriveList(area);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setGeometry(34, 464, 150, 24);
    Drive1->hide();
    setDrives(DriveRoots());

    struct Row {
        QComboBox* field;
        const char* button;
        const char* tip;
        const char* designFolder;
    };
    const Row rows[] = {
        {window.comboVelmorraPath, "cmdVelmorraPath",
         "Add the Currently Selected Velmorra Path to the DropBox List and Select a New Velmorra Folder",
         "Velmorra"},
        {window.comboNektoidPath, "cmdNektoidPath",
         "Add the Currently Selected Nektoids Path to the DropBox List and Select a New Nektoid Archive "
         "Folder",
         "Velmorra/Nektoids"},
        {window.comboPoolPath, "cmdPoolPath",
         "Add the Currently Selected Pools Path to the DropBox List and Select a New Pool Archive Folder",
         "Velmorra/Pools"},
    };
    // Held to the end of the constructor, so handlers that test the busy flag ignore whatever the
    // setup below sets off.
    const BusyGuard guard(window.state());
    for (const Row& row : rows) {
        QComboBox* field = row.field;
        // Typed text stays as typed: no completion, and Enter adds nothing to the list.
        field->setInsertPolicy(QComboBox::NoInsert);
        field->setCompleter(nullptr);
        field->setEditText(DesignFolder(window.services().homeFolder, row.designFolder));
        field->installEventFilter(this);
        // Typing moves the picker; text put in by code (or by a choice from the list) does not.
        connect(field->lineEdit(), &QLineEdit::textEdited, this,
                [this, field](const QString&) { fieldTextChanged(field); });
        // A folder chosen from the drop-down list is the field's new folder: Esc keeps it.
        connect(field, &QComboBox::activated, this, [this, field](int) { fieldChosen(field); });
        // A button that is not found is skipped; its field still works by typing and by choice
        // from the list.
        if (auto* button = window.frame(0)->findChild<QPushButton*>(QString::fromLatin1(row.button))) {
            button->setToolTip(QString::fromLatin1(row.tip));
            button->setIcon(button->style()->standardIcon(QStyle::SP_DirOpenIcon));
            connect(button, &QPushButton::released, this, [this, field] { cmdPathReleased(field); });
        }
    }

    connect(Dir1, &FolderList::folderChanged, this, &FolderFields::dirChanged);
    connect(Dir1, &FolderList::keyDown, this, &FolderFields::dirKeyDown);
    connect(Dir1, &FolderList::keyTyped, this, &FolderFields::dirKeyTyped);
    connect(Dir1, &FolderList::focusLost, this, &FolderFields::dirFocusLost);
    connect(Dir1, &FolderList::mouseReleased, this, &FolderFields::dirMouseReleased);
    connect(Drive1, &DriveList::driveChanged, this, &FolderFields::driveChanged);
    connect(Drive1, &DriveList::keyDown, this, &FolderFields::driveKeyDown);
    connect(Drive1, &DriveList::keyTyped, this, &FolderFields::driveKeyTyped);
    connect(Drive1, &DriveList::focusLost, this, &FolderFields::driveFocusLost);
}

bool FolderFields::busy() const {
    // The flag belongs to the window, so other work that raises it silences these handlers as
    // well.
    return window_.state().busyFlag;
}

void FolderFields::setDrives(const QStringList& roots) {
    Dir1->setDrives(roots);
    Drive1->setDrives(roots);
}

QString FolderFields::RememberText(const QString& text) {
    rememberedText_ = text;
    return rememberedText_;
}

// Goes through the window's own setter, which knows the field's way of comparing; -1 appends a new
// entry to the list.
void FolderFields::setOwnField(QComboBox* field, const QString& item) {
    if (field == window_.comboVelmorraPath)
        window_.comboVelmorraPath_set(item, -1);
    else if (field == window_.comboNektoidPath)
        window_.comboNektoidPath_set(item, -1);
    else if (field == window_.comboPoolPath)
        window_.comboPoolPath_set(item, -1);
}

void FolderFields::caretToEnd() {
    if (!pickerTarget || !pickerTarget->lineEdit()) return;
    QLineEdit* edit = pickerTarget->lineEdit();
    // With nothing selected and the caret at the end, the next keystroke extends the path instead
    // of replacing it.
    edit->deselect();
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
}

void FolderFields::focusField() {
    if (pickerTarget) pickerTarget->setFocus(Qt::OtherFocusReason);
}

void FolderFields::cmdPathReleased(QComboBox* field) {
    if (busy()) return;
    {
        // The present folder is saved to the list before the user picks another. The guard must
        // end before SetObjPath, because getPath does nothing while the flag is up.
        const BusyGuard guard(window_.state());
        setOwnField(field, field->currentText());
    }
    SetObjPath(field);
    if (Dir1->isVisible()) Dir1->setFocus(Qt::OtherFocusReason);
}

void FolderFields::SetObjPath(QComboBox* obj) {
    // Set first: getPath places the list by this field, and the handlers of Dir1 write into it.
    pickerTarget = obj;
    getPath();
    Dir1->show();
}

void FolderFields::getPath() {
    if (busy() || !pickerTarget) return;
    {
        // While the list is being moved, dirChanged must stay silent; it would overwrite
        // half-typed text with the shorter path that the list could open.
        const BusyGuard guard(window_.state());
        const QString text = pickerTarget->currentText();
        const QChar sep = QLatin1Char('/');
        qsizetype start = 1;
        if (!text.contains(QLatin1Char(':'))) {
            // A share name "//server/..." starts with its server; other paths with their first folder.
            const qsizetype found = text.size() >= 3 ? text.indexOf(sep, 2) : -1;
            // The shortest prefix worth trying. "/data/pools/new" gives 5, so lengths 15 down to 5
            // are tried and "/data" is the last; "//server/share" stops at "//server". Without a
            // second separator only the whole text is tried, and with a colon the loop may go down
            // to one character. Empty text tries nothing and leaves the list where it was.
            start = found < 0 ? text.size() : found;  // position of the separator, minus 1
        }
        if (start < 1) start = 1;
        // Only the deepest folder matters: the list takes it once instead of every prefix in turn.
        for (qsizetype length = text.size(); length >= start; --length) {
            const QString prefix = text.left(length);
            if (Dir1->setFolder(prefix)) break;
        }
    }
    QWidget* container = pickerTarget->parentWidget();
    const int height = window_.height() / 2;
    // The list is half the window high and ends at the field's top edge: window height 800 and
    // field top 600 give a list from 200 to 600. The sums hold only while the field's container is
    // a direct child of the widget that holds Dir1.
    Dir1->setGeometry(container->x() + pickerTarget->x(), container->y() + pickerTarget->y() - height,
                      pickerTarget->width(), height);
    Dir1->raise();
    Dir1->show();
    writeDesignRecord(Dir1);
    // Shift+Tab from the field then reaches the list above it.
    PlaceBefore(Dir1, pickerTarget);
}

// The picker is placed by the window's current sizes; its record keeps design units.
void FolderFields::writeDesignRecord(QWidget* control) const {
    double sy = 1, sx = 1, f = 1;
    window_.layoutRatios(sy, sx, f);
    WriteLayoutRecord(control, sy, sx, f);
}

void FolderFields::getDrive() {
    if (busy() || !pickerTarget) return;
    {
        const BusyGuard guard(window_.state());
        const QString text = pickerTarget->currentText();
        // The longest prefix that is a drive, ending where a folder name ends.
        for (qsizetype length = text.size(); length >= 1; --length) {
            // In "/mnt/usb/pools" the prefixes "/mnt/usb/", "/mnt/usb" and "/" qualify, but
            // "/mnt/us" does not, so a drive is never matched by part of a folder name.
            const bool boundary = length == text.size() || text.at(length) == QLatin1Char('/') ||
                                  text.at(length - 1) == QLatin1Char('/');
            if (boundary && Drive1->setDrive(text.left(length))) break;
        }
        QWidget* container = pickerTarget->parentWidget();
        const int right = container->x() + pickerTarget->x();
        // The drive list fills most of the space left of the field: container at 20 and field at
        // 160 give left 20 + 24 = 44, right 180, width 136.
        const int left = static_cast<int>(std::lround(container->x() + 0.15 * pickerTarget->x()));
        Drive1->setGeometry(left, container->y() + pickerTarget->y(), right - left, pickerTarget->height());
        Drive1->raise();
        Drive1->show();
        writeDesignRecord(Drive1);
        // Taking the focus from Dir1 would make dirFocusLost hide it. The guard prevents that, and
        // the pending events are handled while it still holds.
        Drive1->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }
    PlaceBefore(Drive1, Dir1);
}

void FolderFields::fieldTextChanged(QComboBox* field) {
    if (busy()) return;
    // Once the text names the folder the list already stands in, there is nothing left to pick and
    // the list closes; any other text moves the list along.
    if (Folded(Dir1->folder()) == Folded(field->currentText()))
        Dir1->hide();
    else
        SetObjPath(field);
}

void FolderFields::fieldChosen(QComboBox* field) {
    if (busy()) return;
    // From here on Esc returns to this choice, not to the text the field had when it was entered.
    RememberText(field->currentText());
    Dir1->hide();
}

void FolderFields::fieldFocusGained(QComboBox* field) {
    {
        const BusyGuard guard(window_.state());
        field->setEditText(field->currentText().trimmed());
    }
    // Taken after trimming, so Esc brings back the trimmed text.
    RememberText(field->currentText());
    Dir1->hide();
}

void FolderFields::fieldKeyTyped(QComboBox* field, int key) {
    if (key == kKeyEnter) {
        Dir1->hide();
    } else if (key == kKeyEscape) {
        // Text set by code does not count as typing, so putting the old folder back does not open
        // the picker again.
        field->setEditText(RememberText());
        Dir1->hide();
        if (field->lineEdit()) field->lineEdit()->selectAll();
    }
}

void FolderFields::fieldFocusLost(QComboBox* field) {
    const BusyGuard guard(window_.state());
    field->setEditText(field->currentText().trimmed());
}

void FolderFields::dirChanged() {
    if (busy() || !pickerTarget) return;
    // Does not loop back: the field's handler listens to typed edits only, so the list is not
    // moved a second time.
    pickerTarget->setEditText(Dir1->folder());
}

void FolderFields::dirKeyDown(int key) {
    if (busy()) return;
    // The list sits above its field, so Down on the last entry walks on into the field, as Esc
    // does. Neither hides the list here; the focus change does that through dirFocusLost and
    // fieldFocusGained.
    if (key == kKeyEscape || (key == kKeyDown && Dir1->selectedEntry() == Dir1->count() - 1)) {
        caretToEnd();
        focusField();
    }
    // With no entry above the selected one, Up leads on to the drive list.
    if (key == kKeyUp && Dir1->entryAboveSelected().isEmpty()) getDrive();
}

void FolderFields::dirKeyTyped(int key) {
    if (busy()) return;
    if (key == kKeyEnter) {
        // Runs without a guard so that dirChanged can carry the opened folder into the field
        // before the list closes.
        Dir1->openSelected();
        Dir1->hide();
        caretToEnd();
        focusField();
    } else if (key == kKeySpace) {
        // Space opens the folder but keeps the list up for further browsing. The guard silences
        // dirChanged, so the field is written directly.
        const BusyGuard guard(window_.state());
        Dir1->openSelected();
        if (pickerTarget) pickerTarget->setEditText(Dir1->folder());
    }
}

void FolderFields::dirFocusLost() {
    if (busy()) return;
    Dir1->hide();
    caretToEnd();
}

void FolderFields::dirMouseReleased() {
    if (busy()) return;
    {
        // Moving the focus out of Drive1 would make driveFocusLost close both lists, so the focus
        // change is handled under the guard before Drive1 is hidden.
        const BusyGuard guard(window_.state());
        if (Dir1->isVisible()) Dir1->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        Drive1->hide();
    }
    const float now = window_.services().clock.secondsSinceMidnight();
    const auto entry = static_cast<std::int16_t>(Dir1->selectedEntry());
    // Across midnight the difference is negative and still counts.
    if (clickSeen_ && static_cast<double>(now) - static_cast<double>(clickTime_) <= 1.0 &&
        entry == clickEntry_) {
        Dir1->openSelected();
        Dir1->hide();
        caretToEnd();
        focusField();
    }
    clickSeen_ = true;
    clickTime_ = now;
    clickEntry_ = entry;
}

void FolderFields::driveChanged() {
    if (busy()) return;
    {
        // Browsing the drives moves Dir1 but leaves the field's text alone, since dirChanged is
        // silenced; the next move in Dir1 itself writes it.
        const BusyGuard guard(window_.state());
        Dir1->setFolder(Drive1->drive());
        QCoreApplication::processEvents();
    }
}

void FolderFields::driveKeyDown(int key) {
    if (busy()) return;
    if (key != kKeyEscape) return;
    // Focus moves at once here; the guard keeps the drive list's focus-lost handler from closing the picker.
    const BusyGuard guard(window_.state());
    Dir1->setFocus(Qt::OtherFocusReason);
    Drive1->hide();
}

void FolderFields::driveKeyTyped(int key) {
    if (busy()) return;
    if (key != kKeyEnter && key != kKeySpace) return;
    // Also covers the message below: if it takes the focus, driveFocusLost must not close both
    // lists. After a problem the drive list stays open for another choice.
    const BusyGuard guard(window_.state());
    const QString drive = Drive1->drive();
    const QString problem = DriveList::DriveProblem(drive);
    if (!problem.isEmpty()) {
        window_.dialogs().message(problem, {}, Buttons::Ok);
        return;
    }
    Drive1->setDrive(drive);
    Dir1->setFolder(drive);
    Drive1->hide();
    Dir1->setFocus(Qt::OtherFocusReason);
    // Lets pending focus events run while the guard still holds.
    QCoreApplication::processEvents();
}

void FolderFields::driveFocusLost() {
    if (busy()) return;
    // Leaving the drive list in any way other than the guarded ones above ends the picking: both
    // lists close and the focus returns to the field with its text as it stands.
    Drive1->hide();
    Dir1->hide();
    caretToEnd();
    focusField();
}

QComboBox* FolderFields::fieldOf(QObject* watched) const {
    if (watched == window_.comboVelmorraPath) return window_.comboVelmorraPath;
    if (watched == window_.comboNektoidPath) return window_.comboNektoidPath;
    if (watched == window_.comboPoolPath) return window_.comboPoolPath;
    return nullptr;
}

bool FolderFields::eventFilter(QObject* watched, QEvent* event) {
    QComboBox* field = fieldOf(watched);
    if (!field) return false;
    switch (event->type()) {
        case QEvent::FocusIn:
            // A focus event that fails this test changes neither the remembered text nor the
            // lists.
            if (MovesFocusWithinWindow(static_cast<QFocusEvent*>(event))) fieldFocusGained(field);
            break;
        case QEvent::FocusOut:
            if (MovesFocusWithinWindow(static_cast<QFocusEvent*>(event))) fieldFocusLost(field);
            break;
        case QEvent::KeyPress: {
            const int key = TypedKey(static_cast<QKeyEvent*>(event));
            if (key == kKeyEnter || key == kKeyEscape) {
                fieldKeyTyped(field, key);
                // Enter and Esc end here and never reach the combo box; all other events go on to
                // it.
                return true;
            }
            break;
        }
        default:
            break;
    }
    return false;
}

}  // namespace vmfm
