#pragma once
// The three folder fields of the "Directory Paths" frame, their buttons and the floating
// folder picker (folder list Dir1, drive list Drive1) that opens next to the field being edited.

#include <QObject>
#include <QSet>
#include <QString>
#include <cstdint>

class QComboBox;
class QWidget;

namespace vmfm {

class DriveList;
class FolderList;
class frmVmFile;

class FolderFields : public QObject {
    Q_OBJECT

public:
    explicit FolderFields(frmVmFile& window);

    // Puts a folder into a field, as its text and as a list entry (Index > 0 inserts there,
    // else it is appended); `trimmedCompare` is the pool archive's way of comparing.
    static void SetFolderField(QComboBox* field, const QString& item, int index, bool trimmedCompare);

    // Many SetFolderField calls on one field at once (the settings' ListItem lines): the entries
    // are looked up in a set and the text is put into the field once, at finish(), so that the
    // cost stays linear in the number of entries. The end result is that of the single calls.
    class Batch {
    public:
        Batch(QComboBox* field, bool trimmedCompare);
        ~Batch() { finish(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void add(const QString& item);      // SetFolderField(field, item, -1, trimmedCompare)
        void setText(const QString& text);  // the field's setEditText
        void finish();

    private:
        QComboBox* field_;
        bool trimmedCompare_;
        QSet<QString> entries_;
        QString text_;
    };

    // The folder a command takes from one of the three fields, tidied ("/a/b/" and "/a/./b"
    // give "/a/b"). When the field is blank or holds no full path the user is told which
    // field it is and the answer is the empty text: no command joins a name to it.
    QString commandFolder(QComboBox* field) const;
    // The caption of a field's label without its colon, "Nektoid File Archive".
    QString fieldCaption(QComboBox* field) const;

    // Binds the picker to a field and shows the folder list at the field's folder.
    void SetObjPath(QComboBox* obj);
    // Places the folder list above the bound field, at the deepest existing folder of its text.
    void getPath();
    // Places the drive list left of the bound field, at the field's drive.
    void getDrive();
    // The text remembered for Esc; the one-argument form remembers a new one first.
    QString RememberText() const { return rememberedText_; }
    QString RememberText(const QString& text);

    // The drives of both lists; the machine's own at start, tests set their own.
    void setDrives(const QStringList& roots);

    // Event handlers (wired to the controls; public so that each can be driven on its own).
    void cmdPathReleased(QComboBox* field);
    void fieldTextChanged(QComboBox* field);
    // A folder chosen from the field's drop-down list.
    void fieldChosen(QComboBox* field);
    void fieldFocusGained(QComboBox* field);
    void fieldKeyTyped(QComboBox* field, int key);
    void fieldFocusLost(QComboBox* field);
    void dirChanged();
    void dirKeyDown(int key);
    void dirKeyTyped(int key);
    void dirFocusLost();
    void dirMouseReleased();
    void driveChanged();
    void driveKeyDown(int key);
    void driveKeyTyped(int key);
    void driveFocusLost();

    FolderList* Dir1 = nullptr;
    DriveList* Drive1 = nullptr;
    QComboBox* pickerTarget = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool busy() const;
    QComboBox* fieldOf(QObject* watched) const;
    void setOwnField(QComboBox* field, const QString& item);
    void caretToEnd();
    void focusField();
    void writeDesignRecord(QWidget* control) const;

    frmVmFile& window_;
    QString rememberedText_;
    // The last mouse release over the folder list, for the double-click test.
    bool clickSeen_ = false;
    float clickTime_ = 0;
    std::int16_t clickEntry_ = 0;
};

}  // namespace vmfm
