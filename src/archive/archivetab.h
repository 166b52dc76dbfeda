#pragma once
// The Archive tab: the list of Velmorra's eight pre-named files, its select toggles, the
// copy-or-move and replace commands, their check boxes and the tab's hover help.

#include <QCheckBox>
#include <QHash>
#include <QListWidget>
#include <QObject>
#include <QPushButton>
#include <QString>

#include "archive/archivenames.h"
#include "archive/archivereplace.h"

class QComboBox;

namespace vmfm {

class frmVmFile;

// After a copy or a replace: the archive folders used, and the Velmorra folder with each,
// enter their fields' drop-down lists.
void ListUsedArchiveFolders(frmVmFile& window, bool nektoidArchiveUsed, bool poolArchiveUsed);

// One kind of pre-named file: its half of the list and the values its commands use.
struct ArchiveKind {
    QString prefix;           // "Nektoid_" / "Pool_"
    QString extension;        // ".DNA" / ".VLM"
    QComboBox* folderField;   // its archive folder field
    QString dialogExtension;  // "dna" / "vlm"
    QString dialogDescription;
    int first;  // first list item of its half
    int last;   // last list item of its half
};

class ArchiveTab : public QObject {
    Q_OBJECT

public:
    explicit ArchiveTab(frmVmFile& window);

    QListWidget* lstArchive = nullptr;
    QPushButton* cmdLstArchiveAll = nullptr;
    QPushButton* cmdLstArchiveAllNek = nullptr;
    QPushButton* cmdLstArchiveAllPool = nullptr;
    QPushButton* cmdCopyToArchive = nullptr;
    QCheckBox* chkDeleteOriginal = nullptr;
    QCheckBox* chkAutoName = nullptr;
    QCheckBox* chkNowName = nullptr;
    QPushButton* cmdReplaceFromArchive = nullptr;
    QCheckBox* chkAutoBackup = nullptr;

    // Select toggles.
    void cmdLstArchiveAll_Click();
    void cmdLstArchiveAllNek_Click();
    void cmdLstArchiveAllPool_Click();
    // Sets the copy button's caption from the box's value.
    void chkDeleteOriginal_Click();
    void cmdCopyToArchive_Click();
    void cmdReplaceFromArchive_Click();

    // The current date and time from the window's clock, made usable in a file name.
    QString TimestampName();
    // The name suggested in the replace command's Open dialog; see ArchiveSourceSuggester.
    QString SuggestArchiveSource(const QString& previous, const QString& extension) {
        return suggester_.suggest(previous, extension);
    }

    // The two kinds, nektoid files first; the list splits at half its item count.
    ArchiveKind kind(int index) const;

    // A check box's value as the settings and commands see it: 0 clear, 1 checked, 2 grey.
    static int CheckValue(const QCheckBox* box);
    // Sets 0, 1 or 2; any other value is refused (false).
    static bool SetCheckValue(QCheckBox* box, int value);

    frmVmFile& window() { return window_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void toggleRange(int first, int last, int limit);
    void fitArchiveRows();
    void showHint(const QString& text);

    frmVmFile& window_;
    RegexReplacer regex_;
    ArchiveSourceSuggester suggester_;
    QHash<QObject*, QString> hints_;
};

}  // namespace vmfm
