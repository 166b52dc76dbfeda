#pragma once
// The pool editor's room: the nektoid and food lists of the open pool on the tabs
// "Edit Nektoids in Pool File" and "Edit Food in Pool File", and the File > Pool File menu
// (loading, merging and saving the open pool, and the save offer at shut-down).

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QListWidget;
class QMenu;

namespace vmfm {

class FoodGroupSelection;
class PoolGroupSelection;
class PoolSliders;
class frmVmFile;
struct AppState;
class Dialogs;
class SelectMenu;
class SelectionCommands;

class PoolEditor : public QObject {
    Q_OBJECT

public:
    explicit PoolEditor(frmVmFile& window);
    ~PoolEditor() override;

    // Tab "Edit Nektoids in Pool File" (frame 3). Item i is nektoid i of GlobalPool; its
    // Qt::UserRole data is the nektoid's species group number, -1 before grouping.
    QListWidget* lstSpeciatePool = nullptr;
    // Group criterion of the nektoid list; item 2 is "extended species.".
    QComboBox* comboSpeciatePoolGroup0 = nullptr;
    // Tab "Edit Food in Pool File" (frame 4). Item i is food bit i of GlobalPool.
    QListWidget* lstPoolFood = nullptr;
    // The position and spread sliders of both tabs; setSpeciatePoolSliders and setFoodSliders
    // fit them to a changed selection (pooledit/sliders.h).
    std::unique_ptr<PoolSliders> sliders;
    // The group selection of each list: the criterion and operator boxes with the nektoid
    // list's item-check handler, comboFoodGroup with the food list's.
    std::unique_ptr<PoolGroupSelection> groupSelection;
    std::unique_ptr<FoodGroupSelection> foodSelection;

    // File > Pool File.
    QMenu* mFilePool = nullptr;
    QAction* mLoadPool = nullptr;
    QAction* mMergePool = nullptr;
    QAction* mMergeFood = nullptr;
    QAction* mGetSuc = nullptr;
    QAction* mSavePool = nullptr;

    // Selection > Nektoids in Pool File > Select, and the minority items.
    std::unique_ptr<SelectMenu> selectMenu;
    // The other commands of Selection > Nektoids in Pool File and Food in Pool File.
    std::unique_ptr<SelectionCommands> selectionCommands;

    // Writes line i of the nektoid list (0 <= i < nekCount): a new item at the end with
    // group -1, or the existing item's text with its group prefix. Holds busyFlag meanwhile.
    void listPoolNektoid(int i);
    // Writes line i of the food list (0 <= i < foodCount).
    void listPoolFood(int i);
    // Rebuild a whole list from GlobalPool in place: items that remain keep their check
    // marks and group numbers; surplus items go. Clear the list first for fresh items.
    void populateSpeciatePoolList();
    void populateFoodList();

    // Writes the open pool (globalPool) or WorkPool to fileName; false for an empty name or
    // a failed write. Leaves openPoolPath and openPoolModified to the caller.
    bool savePoolFile(const QString& fileName, bool globalPool = true);
    // Merges a pool file into the open pool (globalPool) or WorkPool; an empty fileSpec
    // asks for the file.
    void mergePoolFile(bool mergeNektoids = true, bool mergeFood = true, const QString& fileSpec = {},
                       bool globalPool = true);
    // Reads fileName into WorkPool and, with globalPool, into the open pool. True when the
    // file was read.
    bool loadPoolFile(const QString& fileName, bool globalPool);
    // The whole Load Pool File dialogue: offer to save changes, ask for a file, load and
    // list it.
    void initiateLoadPoolFile();
    // Yes to a "File Has Changed" question: saves the open pool over its file, or where the
    // user says when it has none (a generated or successful-nektoid pool); a failed save is
    // tried again as often as the user asks. On success openPoolModified is cleared and
    // openPoolPath is the file written; false when the user cancelled, nothing changed.
    bool saveChangedOpenPool();

    // Lists a pool that code has put into GlobalPool afresh, as after a load: both lists
    // rebuilt from nothing and the pool's grouping asked for.
    void showNewPool();

    // Shut-down: offers to save a changed open pool. False when the user cancelled (or the
    // save failed), so that the window stays open.
    bool offerToSaveOpenPool();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Bridge;

    void buildNektoidTab();
    void buildFoodTab();
    void buildMenu();
    void mergeNektoidsCommand();
    void mergeFoodCommand();
    void getSuccessfulCommand();
    void savePoolCommand();
    // Before the nektoid list is rebuilt for a new grouping: drops a grouping pass under way
    // and disables the list while "extended species." waits for the regrouping.
    void holdPoolListForGrouping();
    // Lists the open pool afresh and asks for its grouping.
    void showLoadedPool();
    // Asks where to save the open pool: over its file, or through the Save dialog.
    // nullopt when the question was cancelled; "" when the Save dialog was.
    std::optional<QString> askSaveTarget();
    QString poolArchiveFolder() const;

    frmVmFile& window_;
    AppState& state_;
    Dialogs& dialogs_;
    std::unique_ptr<Bridge> bridge_;
    bool loadDialogueOpen_ = false;  // a focus-started load is already on screen
};

}  // namespace vmfm
