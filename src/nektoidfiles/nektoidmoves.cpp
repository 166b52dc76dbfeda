/*
 * Carries out the menu commands that invert the selection, move the selected nektoid files or
 * delete them. The move and delete commands put their questions first and turn the answers into
 * three flags for one shared routine, which saves, copies and deletes file by file and ends with a
 * single summary. Lines leave the list only after that loop, so a line number collected at the
 * start still names the same entry in the list and in the parallel vectors of the shared state.
 * Both the inversion and the file loop run under a BusyGuard, which keeps the list's own reactions
 * quiet meanwhile.
 */
#include "nektoidfiles/nektoidmoves.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <vector>

#include "app/folderfields.h"
#include "app/frmvmfile.h"
#include "archive/archivenames.h"
#include "archive/filecopy.h"
#include "model/appstate.h"
#include "model/numbers.h"
#include "model/paths.h"
#include "nektoidfiles/geneeditor.h"
#include "nektoidfiles/nektoidfiles.h"

namespace vmfm {

namespace {

const QString kMoveTitle = QStringLiteral("Velmorra File Manager - Delete or Move Selected Nektoid Files");

QString number(long long n) {
    return QString::fromStdString(IntegerText(n));
}

QString Qs(const std::string& s) {
    return QString::fromStdString(s);
}

// A chosen full path becomes the folder for this and the following files, and the name.
void TakeChosenPath(QString& folder, QString& name) {
    // A bare name, or the empty answer that means no destination, has no separator and leaves the
    // folder as it was.
    if (!name.contains(QLatin1Char(PrimarySeparator(HostPathStyle())))) return;
    folder.clear();
    SplitPathQ(folder, name);
}

}  // namespace

// There is no QObject parent, so whoever creates this object must also destroy it. The room, its
// state and its window are held by reference and must outlive it, and the window's menu actions
// must exist before this runs, since they are connected here.
NektoidMoves::NektoidMoves(NektoidFiles& room) : QObject(nullptr), room_(room), state_(room.state()) {
    setObjectName(QStringLiteral("nektoidMoves"));
    frmVmFile& w = room.window();
    // Menu commands run whatever busyFlag says.
    connect(w.mSelectSwitchNektoid, &QAction::triggered, this, [&w] { w.selectTab(5); });
    connect(w.mSelectNektoidInvert, &QAction::triggered, this, [this] { invertSelection(); });
    connect(w.mSelectNektoidMove, &QAction::triggered, this, [this] { moveCommand(); });
    // The sliders are refreshed here rather than in the delete method because that method has
    // several early returns; this way the refresh follows each of them, a cancelled question
    // included.
    connect(w.mSelectNektoidDelete, &QAction::triggered, this, [this] {
        deleteSelectedNektoidSpecies();
        room_.geneEditor->setGeneSliders();
    });
}

// Turns every check mark over, including those of lines that share a species. Without the busy
// guard each new check state would spread to related entries through the group criterion, and
// later steps of the loop would flip some of them back.
void NektoidMoves::invertSelection() {
    QListWidget* list = room_.lstSpeciateNektoids;
    BusyGuard busy(state_);
    const int current = list->currentRow();
    list->setVisible(false);
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(list->item(i)->checkState() == Qt::Checked ? Qt::Unchecked
                                                                                : Qt::Checked);
    // NoUpdate puts the current line back without touching the widget's own highlight, which is
    // separate from the check marks.
    list->setCurrentRow(current, QItemSelectionModel::NoUpdate);
    list->setVisible(true);
    room_.geneEditor->setGeneSliders();
}

void NektoidMoves::moveCommand() {
    const Answer answer =
        room_.dialogs().message(QStringLiteral("You are about to move the ") + number(room_.countSelected()) +
                                    QStringLiteral(" selected nektoid files to a new location.  You can "
                                                   "either choose to keep them listed for the "
                                                   "purpose of editing and saving the edited copy to their "
                                                   "old locations later, or have them deleted "
                                                   "from the list after the files are moved.  Would you like "
                                                   "the selcted files to be removed from the "
                                                   "list after being moved?"),
                                QStringLiteral("Moving Nektoid Files"), Buttons::YesNoCancel);
    if (answer == Answer::Cancel) return;
    // The answer decides only whether the entries stay listed; the files are copied and their
    // sources removed in both cases.
    moveSelectedNektoidFiles(answer == Answer::Yes, true, true);
    room_.geneEditor->setGeneSliders();
}

// Two questions lead to three outcomes: entries only, files moved to another archive, or files
// deleted. The entries leave the list in all three, so the first flag is true in each call.
void NektoidMoves::deleteSelectedNektoidSpecies() {
    Dialogs& dialogs = room_.dialogs();
    const int selected = room_.countSelected();
    if (selected == 0) {
        dialogs.message(QStringLiteral("Nothing Selected"));
        return;
    }
    const Answer entriesOnly = dialogs.ask(
        QStringLiteral("You are about to delete the ") + number(selected) +
            QStringLiteral(
                " selected entries from the list of nektoid files. The associated nektoid files will also be "
                "deleted or moved at this time if you answer NO to the following question.  Answering YES "
                "will "
                "cause only the entries to in the list to be deleted, along with any changes made to the "
                "nektoids "
                "in the selected entries.\n\nWould you like only the entries to be deleted and the source "
                "files to "
                "be left alone at this time?"),
        QStringLiteral("Delete Entries Only"), Buttons::YesNoCancel, Answer::Cancel);
    if (entriesOnly == Answer::Cancel) return;
    if (entriesOnly == Answer::Yes) {
        moveSelectedNektoidFiles(true, false, false);  // the entries only
        return;
    }
    const Answer moveInstead = dialogs.message(
        QStringLiteral("You have chosen to delete the ") + number(selected) +
            QStringLiteral(
                " nektoid files associated with the selected entries. These nektoid files can be moved to "
                "another "
                "archive at this time if you answer YES to the following question. If you answer NO, the "
                "pool "
                "files will simply be deleted.\n\nMove the selected nektoid files rather than delete them?"),
        QString(), Buttons::YesNoCancel);
    // Cancel matches neither branch, so nothing has been changed when the second question is
    // cancelled.
    if (moveInstead == Answer::Yes)
        moveSelectedNektoidFiles(true, true, true);
    else if (moveInstead == Answer::No)
        moveSelectedNektoidFiles(true, true, false);  // delete the files and the entries
}

// Reports one failed file at once and returns, so the caller goes on with the next file.
void NektoidMoves::reportError(int code, const QString& description) {
    room_.dialogs().message(QStringLiteral("Error #") + number(code) + QStringLiteral(": ") + description,
                            kMoveTitle, Buttons::Ok);
}

// The flags are used in three combinations: true, false, false drops the entries only; true, true,
// false deletes files and entries; true, true moves the files in the last two places, with the
// first flag deciding whether the entries go too. Each question about the run as a whole comes
// before the loop and can still end it with nothing touched.
void NektoidMoves::moveSelectedNektoidFiles(bool deleteFromList, bool removeFromDisk,
                                            bool copyToNewLocation) {
    Dialogs& dialogs = room_.dialogs();
    if (!state_.nektoidFilesLoaded) {
        dialogs.message(QStringLiteral("No Nektoid Files Loaded"));
        return;
    }
    // The smaller of the two counts keeps every index valid both as a list line and as a position
    // in the state vectors.
    const int lines = std::min(room_.lstSpeciateNektoids->count(), state_.nektoidFileCount());
    std::vector<int> selected;
    for (int i = 0; i < lines; ++i)
        if (room_.isSelected(i)) selected.push_back(i);
    // A vector of bool hands out a proxy object; the cast makes the lambda return a plain value.
    auto changedAt = [this](int i) {
        return static_cast<bool>(state_.nektoidFileChanged[static_cast<std::size_t>(i)]);
    };

    // Entries that stay listed keep their edits in memory, so changes are counted only when the
    // entries are to go.
    int changedCount = 0;
    if (deleteFromList)
        for (int i : selected)
            if (changedAt(i)) ++changedCount;

    // While both flags stay false, each changed entry gets its own question in the loop.
    bool saveAll = false;
    bool discardAll = false;
    const bool deleting = deleteFromList && removeFromDisk && !copyToNewLocation;
    if (deleting && changedCount > 0) {
        if (dialogs.ask(
                QStringLiteral("Changes to ") + number(changedCount) +
                    QStringLiteral(" nektoids will be lost.\n\nAre you sure that you want to delete the "
                                   "selected entries and their associated source files?"),
                QStringLiteral("Warning!"), Buttons::YesNo, Answer::No) == Answer::No)
            return;
    } else if (deleteFromList && changedCount > 2) {
        // Three or more changed entries are worth a common answer; with one or two the loop simply
        // asks for each. Answering No to both questions here also falls back to asking one by one.
        if (dialogs.message(QStringLiteral("Save changes to all ") + number(changedCount) +
                                QStringLiteral(" altered nektoids?"),
                            QStringLiteral("Save All Changes"), Buttons::YesNo) == Answer::Yes)
            saveAll = true;
        else if (dialogs.ask(QStringLiteral("Do you wish to discard the changes to all ") +
                                 number(changedCount) + QStringLiteral(" altered nektoids?"),
                             QStringLiteral("Don't Save Any Changes"), Buttons::YesNo,
                             Answer::No) == Answer::Yes)
            discardAll = true;
    }

    // The first listed entry stands for the whole list, but only for the conflict question below;
    // the loop compares each file's own folder again.
    const QString sourceFolder =
        lines > 0 ? QString::fromStdString(FolderOf(state_.nektoidFilePaths.front())) : QString();
    QString destination;
    if (copyToNewLocation) {
        // Copies go into the Nektoid File Archive folder: without one, nothing is done.
        frmVmFile& window = room_.window();
        destination = window.folderFields->commandFolder(window.comboNektoidPath);
        if (destination.isEmpty()) return;
    }
    bool promptEach = true;
    // Prompting for each file survives only when this question is asked and answered Yes. A single
    // selected file skips the question, because the loop asks for its destination anyway when the
    // folder is its own.
    if (copyToNewLocation && removeFromDisk && selected.size() > 1 && SameFolder(sourceFolder, destination)) {
        const Answer answer = dialogs.message(
            QStringLiteral("Loaded nektoid archive and currently selected nektoid archive are the same.  You "
                           "will be prompted "
                           "for a location to move the first file to.  If you answer NO to the following "
                           "question, the path "
                           "chosen for that file will be used on any other selected files being moved at "
                           "this time.\n\nWould "
                           "you like to be prompted for a destination location for each file being moved?"),
            QStringLiteral("Directory Conflict"), Buttons::YesNoCancel);
        if (answer == Answer::Cancel) return;
        if (answer == Answer::No) promptEach = false;
    } else {
        promptEach = false;
    }

    int copied = 0, removed = 0, notFound = 0, errors = 0, renamed = 0;
    // Indexed by list line, not by position in the selection, because removeSelectedEntries looks
    // it up by line.
    std::vector<bool> kept(static_cast<std::size_t>(lines), false);  // selected, but staying listed
    BusyGuard busy(state_);
    QString folder = destination;  // where the files go; a chosen path changes it for the rest
    for (int i : selected) {
        QString path = Qs(state_.nektoidFilePaths[static_cast<std::size_t>(i)]);

        // True for dropping entries and for moving files, where unsaved edits would be lost or
        // missing from the moved file. A plain deletion has already had its warning, and saving a
        // file about to be deleted would be pointless.
        const bool asksToSave = (deleteFromList && !removeFromDisk) || (copyToNewLocation && removeFromDisk);
        if (asksToSave && changedAt(i)) {
            bool save = saveAll;
            if (!saveAll && !discardAll) {
                const QString question =
                    deleteFromList
                        ? QStringLiteral(
                              "Changes to this nektoid will be lost if not saved now.  Save file now?")
                        : QStringLiteral(
                              "Changes to this nektoid will not be reflected in the moved file unless "
                              "saved now.\n\nSave changes to this file now?");
                save = dialogs.message(path + QStringLiteral(" has changed.\n\n") + question,
                                       QStringLiteral("File Has Changed"), Buttons::YesNo) == Answer::Yes;
            }
            if (save) {
                bool newName = false;
                if (room_.saveEntry(i, newName)) {
                    state_.nektoidFileChanged[static_cast<std::size_t>(i)] = false;
                    if (newName) ++renamed;
                    // Saving may have given the entry another name, so the path is read again
                    // before the file is copied.
                    path = Qs(state_.nektoidFilePaths[static_cast<std::size_t>(i)]);
                } else {
                    // The changes are not in the file: it stays where it is and the entry
                    // stays listed with them.
                    kept[static_cast<std::size_t>(i)] = true;
                    continue;
                }
            }
        }

        // An entry an import made and nothing wrote has no file: whatever has appeared at its
        // name since is someone else's, neither moved nor deleted.
        if (state_.nektoidFilesNeverSaved.count(path.toStdString())) {
            // Counted as not found only when a copy was wanted; a deletion has nothing to do for
            // such an entry and passes over it silently.
            if (copyToNewLocation) ++notFound;
            continue;
        }
        const QString from = Qs(FolderOf(path.toStdString()));
        const QString name = Qs(FileNameOf(path.toStdString()));
        const QString source = JoinPathQ(from, name);
        if (copyToNewLocation) {
            QString target = name;
            // Both folder and target are captured by reference, so a folder chosen for one file
            // also serves the files after it.
            auto askDestination = [&] {
                target = room_.window().locateDestFile(
                    folder, target, QStringLiteral("dna"), QStringLiteral("Velmorra's Nektoid DNA files"),
                    QStringLiteral("Move ") + name + QStringLiteral(" to:"));
                TakeChosenPath(folder, target);
            };
            // Take files in /a with /a as the archive and no prompting for each. The first file
            // asks; if /b/x.dna is chosen, the folder becomes /b, and the next file from /a goes
            // there without a question because the folders now differ.
            if (promptEach || SameFolder(from, folder)) askDestination();
            // A link at the name, even one that leads nowhere, is a file there: the copy would
            // go through it to somewhere else.
            while (!target.isEmpty() && NameTaken(JoinPathQ(folder, target))) {
                // Yes keeps the name and lets the copy replace the file, Cancel empties the name
                // so that the file is skipped, and No asks for another name, which the loop then
                // tests in turn.
                const Answer answer = dialogs.ask(
                    JoinPathQ(folder, target) + QStringLiteral(" already exists.  Overwrite existing file?"),
                    QStringLiteral("Filename Conflict"), Buttons::YesNoCancel, Answer::Cancel);
                if (answer == Answer::Yes) break;
                if (answer == Answer::Cancel) {
                    target.clear();
                    break;
                }
                askDestination();
            }
            if (target.isEmpty()) continue;  // this file stays where it is

            const QString copy = JoinPathQ(folder, target);
            const FileError copyError = CopyFileReplacing(source, copy);
            if (!copyError.failed()) {
                ++copied;
            } else if (copyError.number == kFileNotFound) {
                // A missing source goes into the summary instead of raising an error box of its
                // own.
                ++notFound;
            } else {
                reportError(copyError.number, copyError.description);
                ++errors;
            }
            // The source goes only when the copy is really another file: a path spelled
            // differently can still name the source itself.
            if (removeFromDisk && !copyError.failed() && FileExists(source) && FileExists(copy) &&
                !SameFile(source, copy)) {
                const FileError deleteError = DeleteFileAt(source);
                // A source that has vanished by now is what the deletion wanted, so it is neither
                // counted nor reported.
                if (!deleteError.failed())
                    ++removed;
                else if (deleteError.number != kFileNotFound)
                    reportError(deleteError.number, deleteError.description);
            }
        } else if (removeFromDisk && FileExists(source)) {
            const FileError deleteError = DeleteFileAt(source);
            if (!deleteError.failed())
                ++removed;
            else if (deleteError.number != kFileNotFound)
                reportError(deleteError.number, deleteError.description);
        }
    }

    // A copy whose source was deleted counts as a move, and only the surplus is a plain copy or
    // deletion. With 3 copied and 2 removed, the figures are -1 deleted, 1 copied and 2 moved.
    // With 4 removed and none copied they are 4 deleted and -4 copied, and the moved sentence is
    // left out.
    QString summary = CountSentence(removed - copied, "Deleted", "file", "files") +
                      CountSentence(copied - removed, "Copied", "file", "files");
    if (copied >= removed) summary += CountSentence(removed, "Moved", "file", "files");
    if (notFound == 1)
        summary += QStringLiteral("One of the selected source files was not found. ");
    else if (notFound == static_cast<int>(selected.size()))
        summary += QStringLiteral("None of the selected source files could be found. ");
    else if (notFound > 1)
        summary += QStringLiteral("Could not find ") + number(notFound) +
                   QStringLiteral(" of the selected source files. ");
    summary += CountSentence(errors, "Encountered", "error", "errors");
    summary += RenamedSentence(renamed);
    if (summary.isEmpty()) summary = QStringLiteral("No files moved, deleted, or copied.");

    // The entries go before the summary box opens, so the list behind it already shows the result.
    if (deleteFromList) removeSelectedEntries(kept);
    dialogs.message(summary, QStringLiteral("Done"), Buttons::Ok);
}

// The unselected entries and those kept stay, in their order, with their lines as they were.
void NektoidMoves::removeSelectedEntries(const std::vector<bool>& kept) {
    // The selection is read afresh from the list, so the check marks must not change between the
    // file loop and this call, and kept must have one element for each line counted below.
    QListWidget* list = room_.lstSpeciateNektoids;
    const int lines = std::min(list->count(), state_.nektoidFileCount());
    auto goes = [&](int i) {
        // List lines beyond the last entry count as going too, which leaves list and vectors
        // equally long. That test comes first, so kept is never read past its end.
        return i >= lines || (room_.isSelected(i) && !kept[static_cast<std::size_t>(i)]);
    };
    // The survivors are gathered before any row is removed, while line numbers and vector
    // positions still agree.
    std::vector<GeneSequence> genes;
    std::vector<bool> changed;
    std::vector<std::string> paths;
    for (int i = 0; i < lines; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (goes(i)) {
            // A departing entry also loses its never-saved mark, which is keyed by path and would
            // otherwise outlast it.
            state_.nektoidFilesNeverSaved.erase(state_.nektoidFilePaths[k]);
            continue;
        }
        genes.push_back(state_.nektoidFileGenes[k]);
        changed.push_back(state_.nektoidFileChanged[k]);
        paths.push_back(state_.nektoidFilePaths[k]);
    }
    // With no survivors the list is emptied in one go and marked as not loaded, so that a later
    // move or delete run stops with its message.
    if (paths.empty()) {
        list->clear();
        state_.nektoidFileGenes.clear();
        state_.nektoidFileChanged.clear();
        state_.nektoidFilePaths.clear();
        state_.nektoidFilesLoaded = false;
        return;
    }
    // Runs of selected lines go in one step each, from the bottom up.
    for (int i = list->count() - 1; i >= 0;) {
        if (!goes(i)) {
            --i;
            continue;
        }
        int first = i;
        while (first > 0 && goes(first - 1)) --first;
        list->model()->removeRows(first, i - first + 1);
        i = first - 1;
    }
    // The vectors are replaced last; until then the list has fewer rows than the state has
    // entries, which is why the caller's busy guard has to be in force here.
    state_.nektoidFileGenes = std::move(genes);
    state_.nektoidFileChanged = std::move(changed);
    state_.nektoidFilePaths = std::move(paths);
}

}  // namespace vmfm
