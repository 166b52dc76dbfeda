/*
 * Fills the two lists of a floating folder picker and turns their Qt key, mouse and focus events
 * into plain signals. Paths are cleaned to one form before they are compared, and rows carry their
 * full path as item data beside the shown text. setFolder checks and stores a path, then fill
 * rebuilds the rows from it and the drive roots, so new roots show from the next setFolder on.
 * Rebuilding a list is silent; folderChanged follows when the folder differs.
 */
#include "app/folderpicker.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <algorithm>

namespace vmfm {

namespace {

constexpr int kPathRole = Qt::UserRole;

// True when `root` is `path` itself or a folder above it.
bool IsUnder(const QString& path, const QString& root) {
    if (path == root) return true;
    if (!path.startsWith(root)) return false;
    // A matching prefix is not enough: "/home/ab" starts with "/home/a", but its next character is
    // "b". The index is in range because a path that differs from its prefix is longer.
    return root.endsWith(QLatin1Char('/')) || path.at(root.size()) == QLatin1Char('/');
}

QString CleanFolder(const QString& path) {
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

}  // namespace

bool MovesFocusWithinWindow(const QFocusEvent* event) {
    // Only the reason counts, so a setFocus call that passes ActiveWindowFocusReason, as
    // TabStrip1_Click does, sends no focusLost either.
    return event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
}

int KeyDownCode(const QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return kKeyEnter;
        case Qt::Key_Escape:
            return kKeyEscape;
        case Qt::Key_Space:
            return kKeySpace;
        case Qt::Key_Up:
            return kKeyUp;
        case Qt::Key_Down:
            return kKeyDown;
        default:
            return event->key();
    }
}

int TypedKey(const QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return kKeyEnter;
        case Qt::Key_Escape:
            return kKeyEscape;
        default:
            break;
    }
    const QString text = event->text();
    return text.isEmpty() ? 0 : text.at(0).unicode();
}

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

bool FolderList::setFolder(const QString& path) {
    if (path.isEmpty() || QDir::isRelativePath(QDir::fromNativeSeparators(path))) return false;
    const QFileInfo info(path);
    if (!info.isDir()) return false;
    const QString folder = CleanFolder(info.absoluteFilePath());
    const bool changed = folder != folder_;
    // The checks are over, so a rejected path has changed nothing. Setting the current folder
    // again still rereads its subfolders, but sends no signal.
    folder_ = folder;
    fill();
    if (changed) emit folderChanged();
    return true;
}

QString FolderList::entryFolder(int entry) const {
    if (entry < 0 || entry >= count()) return {};
    return item(entry)->data(kPathRole).toString();
}

void FolderList::openSelected() {
    // A copy of the path, needed because fill() deletes the row it came from.
    const QString target = entryFolder(selectedEntry());
    if (!target.isEmpty()) setFolder(target);
}

void FolderList::fill() {
    // The top of the tree is the deepest drive root holding the folder, "/" otherwise.
    QString top = QStringLiteral("/");
    for (const QString& root : drives_) {
        const QString r = CleanFolder(root);
        if (IsUnder(folder_, r) && r.size() > top.size()) top = r;
    }
    QStringList chain;
    // Walks up from the folder to the top: with drive "/mnt/usb", "/mnt/usb/a/b" gives the rows
    // "/mnt/usb", "a" and "b", indented 0, 2 and 4 spaces. Row 2 becomes current and the
    // subfolders follow at 6.
    for (QString f = folder_; IsUnder(f, top); f = CleanFolder(f + QStringLiteral("/.."))) {
        chain.prepend(f);
        if (f == top) break;
    }

    // Keeps clear() and setCurrentRow() from reporting selections made by the rebuild.
    const QSignalBlocker blocker(this);
    clear();
    int depth = 0;
    for (const QString& f : chain) {
        const QString name = f == top ? f : QFileInfo(f).fileName();
        auto* entry = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, this);
        entry->setData(kPathRole, f);
        ++depth;
    }
    const int current = static_cast<int>(chain.size()) - 1;
    QStringList subfolders =
        QDir(folder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort);
    std::sort(subfolders.begin(), subfolders.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        // Names that differ just in case are ordered by code, so the order is the same on each
        // refill.
        return c != 0 ? c < 0 : a < b;
    });
    const QString prefix = folder_.endsWith(QLatin1Char('/')) ? folder_ : folder_ + QLatin1Char('/');
    for (const QString& name : subfolders) {
        auto* entry = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, this);
        entry->setData(kPathRole, prefix + name);
    }
    setCurrentRow(current);
}

void FolderList::keyPressEvent(QKeyEvent* event) {
    // Sent before the base class acts, so a handler for an arrow key still sees the old row.
    // Enter, Esc and Space stop here, and accept() keeps them from reaching the parent.
    emit keyDown(KeyDownCode(event));
    const int typed = TypedKey(event);
    if (typed == kKeyEnter || typed == kKeyEscape || typed == kKeySpace) {
        emit keyTyped(typed);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
    if (typed != 0) emit keyTyped(typed);
}

void FolderList::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    emit mouseReleased();
}

void FolderList::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    if (MovesFocusWithinWindow(event)) emit focusLost();
}

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) { emit driveChanged(); });
}

void DriveList::setDrives(const QStringList& roots) {
    drives_ = roots;
    // Qt makes the first item added to an empty box current; that must not look like the user
    // choosing a drive.
    const QSignalBlocker blocker(this);
    clear();
    for (const QString& root : roots) addItem(root, root);
}

QString DriveList::drive() const {
    return currentIndex() < 0 ? QString() : itemData(currentIndex()).toString();
}

bool DriveList::setDrive(const QString& text) {
    const QString wanted = CleanFolder(text);
    if (text.isEmpty()) return false;
    for (int i = 0; i < count(); ++i) {
        // Both sides are cleaned, so "/mnt/usb/" finds "/mnt/usb", but a folder below it does not.
        // Finding the drive already selected returns true without driveChanged.
        if (CleanFolder(itemData(i).toString()) == wanted) {
            setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

QString DriveList::DriveProblem(const QString& root) {
    const QFileInfo info(root);
    // Tested first because a missing folder is not readable either and would get the wrong
    // message.
    if (!info.isDir()) return QStringLiteral("Device unavailable");
    if (!info.isReadable()) return QStringLiteral("Permission denied");
    return {};
}

void DriveList::keyPressEvent(QKeyEvent* event) {
    emit keyDown(KeyDownCode(event));
    const int typed = TypedKey(event);
    if (typed == kKeyEnter || typed == kKeyEscape || typed == kKeySpace) {
        emit keyTyped(typed);
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
    if (typed != 0) emit keyTyped(typed);
}

void DriveList::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // Opening its own drop-down is not leaving the list.
    if (MovesFocusWithinWindow(event)) emit focusLost();
}

}  // namespace vmfm
