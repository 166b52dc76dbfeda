#pragma once
// The commands of Selection > Nektoids in Pool File and Selection > Food in Pool File: switch
// to the list, invert its check marks, kill, revive, feed, move or delete the marked nektoids,
// delete the marked food bits, and save either selection as a new pool file.

#include <QObject>
#include <QString>

#include "platform/dialogs.h"

class QListWidget;

namespace vmfm {

class frmVmFile;
class PoolEditor;
class Dialogs;
struct AppState;

class SelectionCommands : public QObject {
    Q_OBJECT

public:
    SelectionCommands(frmVmFile& window, PoolEditor& editor);

    // Every check mark of the list turned over; the current item stays.
    void invertPoolSelection();
    void invertFoodSelection();

    // Each reports "No Nektoids Selected in Open Pool" and changes nothing when no nektoid is
    // marked; otherwise changes GlobalPool and sets openPoolModified.
    void killSelectedPoolSpecies();
    void reviveSelectedPoolSpecies();
    void feedSelectedPoolSpecies();
    // Offers to save the marked nektoids first (askBeforeSaving false: offers without asking),
    // then removes them from the open pool and the list.
    void deleteSelectedPoolSpecies(bool askBeforeSaving = true);
    // The same for the marked food bits.
    void deleteSelectedFood();

    // Save the marked nektoids (with or without the open pool's food), or the marked food
    // bits (with or without its nektoids), as a new pool file. The open pool stays as it is.
    void saveSelectedPoolSpecies();
    void saveSelectedFood();

private:
    void connectMenu();
    // Kill, Revive and Feed redraw both lists afterwards.
    void relistAfter(void (SelectionCommands::*command)());
    // The no-selection messages; true when nothing is marked.
    bool noNektoidMarked();
    bool nothingMarked(const QListWidget* list);
    // "You are about to delete the ... selected <what>..." with Yes, No and Cancel.
    Answer askSaveBeforeDeleting(int count, const QString& what);
    // Whether the saved selection of <what> also gets the open pool's <other>.
    Answer askClone(const QString& other, const QString& what, const QString& title);
    // Asks where to save SelectionPool and saves it there.
    void saveSelectionPool(const QString& caption);

    frmVmFile& window_;
    PoolEditor& editor_;
    AppState& state_;
    Dialogs& dialogs_;
};

}  // namespace vmfm
