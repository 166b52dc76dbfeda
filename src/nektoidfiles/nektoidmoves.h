#pragma once
// Selection > in Nektoid Archive: switching to the list, inverting its selection, and moving,
// copying or deleting the DNA files of the selected entries, with the questions about unsaved
// changes, folder and name conflicts, and one summary at the end.

#include <QObject>
#include <QString>
#include <vector>

namespace vmfm {

class NektoidFiles;
struct AppState;

class NektoidMoves : public QObject {
    Q_OBJECT

public:
    explicit NektoidMoves(NektoidFiles& room);

    void invertSelection();
    // "Move Selected Nektoid Files": asks whether the moved entries leave the list.
    void moveCommand();
    // "Delete Selected Nektoid Files": asks whether to remove entries only, delete their
    // files or move them.
    void deleteSelectedNektoidSpecies();

    // Works on the selected entries: copyToNewLocation copies each file into the
    // Nektoid-archive folder (asking where when that is its own folder), removeFromDisk
    // deletes the source (after a successful copy, when copying), deleteFromList removes the
    // entries from the list. The combinations used: (true, true, true) move and unlist,
    // (false, true, true) move and keep listed, (true, false, false) unlist only,
    // (true, true, false) delete and unlist. An entry whose changes the user asked to save
    // first and that could not be saved is left alone: its file stays, and so does the entry.
    void moveSelectedNektoidFiles(bool deleteFromList = true, bool removeFromDisk = true,
                                  bool copyToNewLocation = true);

private:
    void removeSelectedEntries(const std::vector<bool>& kept);
    void reportError(int code, const QString& description);

    NektoidFiles& room_;
    AppState& state_;
};

}  // namespace vmfm
