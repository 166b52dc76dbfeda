/*
 * Carries out the menu commands that work on the check-marked lines of the open pool's nektoid and
 * food lists. A command turns the marks into a vector of flags, where flag k belongs both to list
 * line k and to record k of GlobalPool, and hands it to the model functions. Deletions are made on
 * TempPool and then copied back, while a selection to be saved is cut down in SelectionPool and
 * written from WorkPool. Changes to GlobalPool set openPoolModified. The menu handlers that alter
 * marks or records end by fitting the sliders, whose ranges depend on the marked records.
 */
#include "pooledit/selectionmenu.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <algorithm>

#include "app/frmvmfile.h"
#include "model/compaction.h"
#include "model/numbers.h"
#include "model/poolselection.h"
#include "pooledit/listmarks.h"
#include "pooledit/pooleditor.h"
#include "pooledit/sliders.h"

namespace vmfm {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Removal flags that keep only the marked records of an array of `size`.
std::vector<bool> allButMarked(const std::vector<bool>& marked, std::size_t size) {
    // Everything starts as removed, so records beyond the end of `marked` go too. With marks {1,
    // 0} and size 3 the result is {0, 1, 1}: only record 0 is kept.
    std::vector<bool> remove(size, true);
    for (std::size_t k = 0; k < std::min(size, marked.size()); ++k) remove[k] = !marked[k];
    return remove;
}

QString countText(int n) {
    return QString::fromStdString(IntegerText(n));
}

}  // namespace

// The state and the dialogs are references obtained from the window, so the window and the editor
// must outlive this object.
SelectionCommands::SelectionCommands(frmVmFile& window, PoolEditor& editor)
    : QObject(nullptr), window_(window), editor_(editor), state_(window.state()), dialogs_(window.dialogs()) {
    setObjectName(QStringLiteral("selectionCommands"));
    connectMenu();
}

void SelectionCommands::connectMenu() {
    // Menu commands run whatever busyFlag says.
    connect(window_.mSelectSwitchPool, &QAction::triggered, this, [this] { window_.selectTab(3); });
    connect(window_.mSelectPoolInvert, &QAction::triggered, this, [this] { invertPoolSelection(); });
    connect(window_.mSelectKill, &QAction::triggered, this,
            [this] { relistAfter(&SelectionCommands::killSelectedPoolSpecies); });
    connect(window_.mSelectRevive, &QAction::triggered, this,
            [this] { relistAfter(&SelectionCommands::reviveSelectedPoolSpecies); });
    connect(window_.mSelectPoolFeed, &QAction::triggered, this,
            [this] { relistAfter(&SelectionCommands::feedSelectedPoolSpecies); });
    // Move is a deletion that skips the first question: it goes straight to saving the marked
    // nektoids and then removes them. The removed lines are taken out of the list directly, so
    // only the sliders need fitting again.
    connect(window_.mSelectPoolMove, &QAction::triggered, this, [this] {
        deleteSelectedPoolSpecies(false);
        editor_.sliders->setSpeciatePoolSliders();
    });
    connect(window_.mSelectPoolDelete, &QAction::triggered, this, [this] {
        deleteSelectedPoolSpecies(true);
        editor_.sliders->setSpeciatePoolSliders();
    });

    connect(window_.mSelectSwitchFood, &QAction::triggered, this, [this] { window_.selectTab(4); });
    connect(window_.mSelectFoodInvert, &QAction::triggered, this, [this] { invertFoodSelection(); });
    connect(window_.mSelectFoodDelete, &QAction::triggered, this, [this] {
        deleteSelectedFood();
        editor_.sliders->setFoodSliders();
    });
}

// The order matters: the command changes GlobalPool, the lists are then rebuilt from it, and the
// sliders come last because their fitting reads the check marks of the list. All this also runs
// when the command found nothing marked.
void SelectionCommands::relistAfter(void (SelectionCommands::*command)()) {
    (this->*command)();
    editor_.populateSpeciatePoolList();
    editor_.populateFoodList();
    editor_.sliders->setSpeciatePoolSliders();
}

// ---- check marks ---------------------------------------------------------------------------

void SelectionCommands::invertPoolSelection() {
    // The slider handlers return at once while busyFlag is set, so nothing done here can be taken
    // for a move by the user.
    BusyGuard busy(state_);
    {
        // The inner block ends the hold on the list before the sliders read its check marks.
        HeldList held(editor_.lstSpeciatePool);
        InvertChecks(editor_.lstSpeciatePool);
    }
    editor_.sliders->setSpeciatePoolSliders();
}

void SelectionCommands::invertFoodSelection() {
    BusyGuard busy(state_);
    {
        HeldList held(editor_.lstPoolFood);
        InvertChecks(editor_.lstPoolFood);
    }
    editor_.sliders->setFoodSliders();
}

// ---- the marked nektoids -------------------------------------------------------------------

bool SelectionCommands::noNektoidMarked() {
    if (CountChecked(editor_.lstSpeciatePool) > 0) return false;
    dialogs_.message(QStringLiteral("No Nektoids Selected in Open Pool"), QString(), Buttons::Ok);
    return true;
}

void SelectionCommands::killSelectedPoolSpecies() {
    if (noNektoidMarked()) return;
    KillNektoids(state_.GlobalPool, CheckedFlags(editor_.lstSpeciatePool));
    state_.openPoolModified = true;
}

void SelectionCommands::reviveSelectedPoolSpecies() {
    if (noNektoidMarked()) return;
    ReviveNektoids(state_.GlobalPool, CheckedFlags(editor_.lstSpeciatePool));
    state_.openPoolModified = true;
}

void SelectionCommands::feedSelectedPoolSpecies() {
    if (noNektoidMarked()) return;
    QListWidget* list = editor_.lstSpeciatePool;
    // One share is worked out from the number of lines and the number of marked ones, before
    // feeding changes the pool, and the same share is then passed for the whole marked set.
    const double share = FeedShare(state_.GlobalPool, static_cast<std::size_t>(list->count()),
                                   static_cast<std::size_t>(CountChecked(list)));
    FeedNektoids(state_.GlobalPool, CheckedFlags(list), share);
    state_.openPoolModified = true;
}

void SelectionCommands::deleteSelectedPoolSpecies(bool askBeforeSaving) {
    if (noNektoidMarked()) return;
    QListWidget* list = editor_.lstSpeciatePool;
    // Without the question the answer counts as Yes, so the save below is still offered and Cancel
    // cannot occur here.
    const Answer answer =
        askBeforeSaving ? askSaveBeforeDeleting(CountChecked(list), QStringLiteral("nektoids")) : Answer::Yes;
    if (answer == Answer::Cancel) return;
    // A cancelled save does not stop the deletion.
    if (answer == Answer::Yes) saveSelectedPoolSpecies();

    const std::vector<bool> marked = CheckedFlags(list);
    // The removal is done on a copy, and GlobalPool is replaced by the finished result in one
    // assignment.
    state_.TempPool = state_.GlobalPool;
    RemoveNektoids(state_.TempPool, marked);
    state_.GlobalPool = state_.TempPool;
    state_.openPoolModified = true;
    // The lines that stay keep their text and group numbers; no regrouping.
    RemoveCheckedItems(list, marked);
}

void SelectionCommands::saveSelectedPoolSpecies() {
    QListWidget* list = editor_.lstSpeciatePool;
    if (nothingMarked(list)) return;
    const std::vector<bool> marked = CheckedFlags(list);
    // The selection is made by copying the whole open pool and removing what is not marked, so the
    // other contents of the pool come along and GlobalPool is only read.
    state_.SelectionPool = state_.GlobalPool;
    RemoveNektoids(state_.SelectionPool, allButMarked(marked, state_.SelectionPool.neks.size()));
    // Only an explicit Yes keeps the food. Otherwise the count alone is set to 0, and the food
    // entries themselves stay in the copied vector.
    if (askClone(QStringLiteral("food bits"), QStringLiteral("nektoids"),
                 QStringLiteral("Clone Food Bits into New Pool")) != Answer::Yes)
        state_.SelectionPool.foodCount = 0;
    saveSelectionPool(QStringLiteral("Save New Pool of Selected Nektoids"));
}

// ---- the marked food bits ------------------------------------------------------------------

void SelectionCommands::deleteSelectedFood() {
    QListWidget* list = editor_.lstPoolFood;
    if (CountChecked(list) == 0) {
        dialogs_.message(QStringLiteral("No Food Selected"), QString(), Buttons::Ok);
        return;
    }
    // Unlike the nektoid deletion, this one has no variant without the question. Cancel leaves
    // both the pool and the list as they were.
    const Answer answer = askSaveBeforeDeleting(CountChecked(list), QStringLiteral("food bits"));
    if (answer == Answer::Cancel) return;
    if (answer == Answer::Yes) saveSelectedFood();

    // As with the nektoids, one set of flags taken after the dialogs removes both records and
    // lines.
    const std::vector<bool> marked = CheckedFlags(list);
    state_.TempPool = state_.GlobalPool;
    RemoveFoodBits(state_.TempPool, marked);
    state_.GlobalPool = state_.TempPool;
    state_.openPoolModified = true;
    RemoveCheckedItems(list, marked);
}

void SelectionCommands::saveSelectedFood() {
    QListWidget* list = editor_.lstPoolFood;
    if (nothingMarked(list)) return;
    const std::vector<bool> marked = CheckedFlags(list);
    state_.SelectionPool = state_.GlobalPool;
    // Sized by the food vector and not by the list, so entries that have no line count as unmarked
    // and are dropped.
    RemoveFoodBits(state_.SelectionPool, allButMarked(marked, state_.SelectionPool.food.size()));
    // The mirror image of the nektoid save: here the nektoids are the optional part, and anything
    // but Yes sets their count to 0.
    if (askClone(QStringLiteral("nektoids"), QStringLiteral("food bits"),
                 QStringLiteral("Clone Nektoids into New Pool")) != Answer::Yes)
        state_.SelectionPool.nekCount = 0;
    saveSelectionPool(QStringLiteral("Save New Pool with Selected Food Bits"));
}

// ---- the questions and the save of a selection --------------------------------------------

bool SelectionCommands::nothingMarked(const QListWidget* list) {
    if (CountChecked(list) > 0) return false;
    dialogs_.message(QStringLiteral("Nothing Selected"), QString(), Buttons::Ok);
    return true;
}

Answer SelectionCommands::askSaveBeforeDeleting(int count, const QString& what) {
    // `what` is a plural noun that is put into the text three times. A count of 3 with "food bits"
    // begins "You are about to delete the 3 selected food bits."
    return dialogs_.message(
        QStringLiteral("You are about to delete the ") + countText(count) + QStringLiteral(" selected ") +
            what + QStringLiteral(". These ") + what +
            QStringLiteral(" can be saved to a pool file before deletion if you answer YES to "
                           "the following question. If you answer NO, they will simply be "
                           "deleted from the open pool.") +
            kCrLf + kCrLf + QStringLiteral("Save the  selected ") + what +
            QStringLiteral(" before deletion?"),
        QString(), Buttons::YesNoCancel);
}

Answer SelectionCommands::askClone(const QString& other, const QString& what, const QString& title) {
    return dialogs_.message(
        QStringLiteral(
            "If you answer NO to the following question, the generated pool file will not have any ") +
            other + QStringLiteral(" in it.") + kCrLf + kCrLf + QStringLiteral("Would you like the ") +
            other + QStringLiteral(" copied from the open pool to the pool file where the selected ") + what +
            QStringLiteral(" are being saved?"),
        title, Buttons::YesNo);
}

void SelectionCommands::saveSelectionPool(const QString& caption) {
    // Written from WorkPool, so that the open pool stays whole even while the Save dialog
    // or an error box lets the background grouping run.
    const QString path =
        window_.locateDestFile(window_.comboPoolPath->currentText(), QString(), QStringLiteral("vlm"),
                               QStringLiteral("Pool Files"), caption, ExistingFile::DialogAsks);
    // Copied only after the dialog has returned: WorkPool is also scratch space for other work, so
    // the selection waits in SelectionPool until the path is known.
    state_.WorkPool = state_.SelectionPool;
    editor_.savePoolFile(path, false);
}

}  // namespace vmfm
