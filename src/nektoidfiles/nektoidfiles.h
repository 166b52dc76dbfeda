#pragma once
// The nektoid-file room: the tab "Edit Nektoid Files" with its list of loaded DNA files, the
// File > Nektoid Files menu (loading, importing, saving), the offer to save changed files at
// shut-down, and the time-sliced species grouping of the list.

#include <QObject>
#include <QString>
#include <memory>
#include <string>

#include "model/records.h"

class QAction;
class QListWidget;
class QMenu;
class QProgressBar;

namespace vmfm {

class frmVmFile;
class Dialogs;
class GroupingEngine;
class NektoidGroups;
class GeneEditor;
class NektoidMoves;
class NektoidImport;
struct AppState;

// One sentence of a summary: "Saved 1 file. ", "Saved 3 files. "; nothing for a count below 1.
QString CountSentence(int count, const char* verb, const char* one, const char* many);

// The sentence of a summary for entries saved under a new numbered name because something had
// appeared at their own name since the import; nothing for a count below 1.
QString RenamedSentence(int count);

// Something stands at the name: a file, a folder or a link, even one that leads nowhere. A
// name that cannot be looked at (below a file, say, or too long) holds nothing a save could
// write over: it counts as free, and its save reports why it fails.
bool NameOnDisk(const std::string& path);

class NektoidFiles : public QObject {
    Q_OBJECT

public:
    explicit NektoidFiles(frmVmFile& window);
    ~NektoidFiles() override;

    // Tab "Edit Nektoid Files" (frame 5). Line i is entry i of the DNA-file list; its
    // Qt::UserRole data is the entry's species group number, -1 before grouping; a checked
    // line is a selected entry.
    QListWidget* lstSpeciateNektoids = nullptr;
    // Shown in the place of the list while its lines are rewritten or a range is searched.
    QProgressBar* nektoidProgressBar1 = nullptr;

    // File > Nektoid Files.
    QMenu* mFileNektoid = nullptr;
    QAction* mLoadNektoid = nullptr;
    QAction* mImportNektoids = nullptr;
    QAction* mSaveSelectedNektoids = nullptr;
    QAction* mSaveNektoid = nullptr;

    // The criterion box, the threshold bar and field, the item check and the range search.
    std::unique_ptr<NektoidGroups> groups;
    // The gene editor beside the list.
    std::unique_ptr<GeneEditor> geneEditor;
    // Selection > in Nektoid Archive: invert, move, delete.
    std::unique_ptr<NektoidMoves> moves;
    // File > Nektoid Files > Import Nektoids from Pool File.
    std::unique_ptr<NektoidImport> importer;

    // Loads the folder of comboNektoidPath and shows it.
    void initiateLoadNektoidArchive();
    // Reads every DNA file of `path` into the list data; a file that cannot be read is
    // reported and left out. A folder that cannot be listed keeps the entries as they were.
    void loadNektoidFiles(const QString& path);
    // Rebuilds the lines from the entries' paths; new lines carry no group number.
    void populateSpeciateNektoidsList();
    // Writes the genes of entry `index` (an index outside the list writes spare zero genes)
    // to fileName; false for an empty name or a failed write, which is reported.
    bool saveNektoidFile(const QString& fileName, int index = -1);
    // Where entry i is saved: its path; for an entry an import made that was never written
    // and whose name something has taken since, the next free numbered name, as the import
    // numbers them.
    std::string savePathFor(int i) const;
    // Saves entry i there. An entry never written is written only as a new file (whatever
    // appears at the name meanwhile is left alone and the next numbered name taken); on
    // success it takes the new path and its line the new name, and `renamed` says so.
    bool saveEntry(int i, bool& renamed);
    // Offers and performs the saving of the changed entries, or with allSelected of the
    // selected ones; lastChance words the questions for the shut-down. False when a save the
    // user chose failed (the entry stays changed).
    bool saveChangedNektoidFiles(bool lastChance = false, bool allSelected = false);
    // After a load or an import: full threshold range, the lines afresh, grouping requested
    // (a single entry is never grouped).
    void showNewList();

    // One slice (at most about 2 seconds) of the list's grouping; nothing while busyFlag is
    // set. Called with nektoidSpeciationPending cleared, it ends a pass under way without
    // rewriting the lines.
    void speciateNektoidList();
    const GroupingEngine& grouping() const { return *grouping_; }

    // The selected (checked) entries.
    bool isSelected(int i) const;
    int countSelected() const;

    frmVmFile& window() const { return window_; }
    AppState& state() const { return state_; }
    Dialogs& dialogs() const { return dialogs_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class FileList;

    void buildControls();
    void buildMenu();
    void hookTimer();

    frmVmFile& window_;
    AppState& state_;
    Dialogs& dialogs_;
    std::unique_ptr<GroupingEngine> grouping_;
    std::unique_ptr<FileList> fileList_;
    GeneSequence spareGenes_{};
    bool loadDialogueOpen_ = false;  // a focus-started load is already under way
};

}  // namespace vmfm
