#pragma once
// The two lists of the floating folder picker: the folder list (the folders from the top of
// the current drive down to the current folder, then its subfolders) and the drive list.
// They only report their events; the folder fields decide what the events do.

#include <QComboBox>
#include <QListWidget>
#include <QStringList>

namespace vmfm {

// Key codes and typed characters as the handlers know them.
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyDown = 40;

class FolderList : public QListWidget {
    Q_OBJECT

public:
    explicit FolderList(QWidget* parent = nullptr);

    // The tops of the folder trees, one per drive; the deepest that holds a folder is its top.
    void setDrives(const QStringList& roots) { drives_ = roots; }

    QString folder() const { return folder_; }
    // Moves the list to an absolute folder; anything else is rejected (false) and changes nothing.
    bool setFolder(const QString& path);

    // The selected entry (-1 when none) and the folder of an entry ("" outside the list).
    int selectedEntry() const { return currentRow(); }
    QString entryFolder(int entry) const;
    // The folder of the entry just above the selected one; "" for the top of the drive.
    QString entryAboveSelected() const { return entryFolder(selectedEntry() - 1); }
    // The list's folder becomes the selected entry.
    void openSelected();

signals:
    void folderChanged();
    void keyDown(int key);
    void keyTyped(int key);
    void mouseReleased();
    void focusLost();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void fill();

    QStringList drives_;
    QString folder_;
};

class DriveList : public QComboBox {
    Q_OBJECT

public:
    explicit DriveList(QWidget* parent = nullptr);

    void setDrives(const QStringList& roots);
    QStringList drives() const { return drives_; }
    QString drive() const;
    // Selects `text` when it names a drive; false otherwise.
    bool setDrive(const QString& text);
    // Takes a drive: "" when it is usable, else the reason it is not.
    static QString DriveProblem(const QString& root);

signals:
    void driveChanged();
    void keyDown(int key);
    void keyTyped(int key);
    void focusLost();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QStringList drives_;
};

// Whether a focus change moves the focus between controls of the window: not a drop-down
// opening or closing, nor the window itself being left or activated again.
bool MovesFocusWithinWindow(const QFocusEvent* event);

// The handlers' codes for a key event: key-down codes and typed characters (0 for none).
int KeyDownCode(const QKeyEvent* event);
int TypedKey(const QKeyEvent* event);

}  // namespace vmfm
