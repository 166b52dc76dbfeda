#pragma once
// The "Select" submenu of Selection > Nektoids in Pool File: adds check marks to the pool
// nektoid list for every nektoid, or for those with the largest value of one trait, and,
// in its "Minorities" submenu, for the members of rare kinds. "Deselect Minorities" beside
// it takes the marks of the minority members of all four kinds away.

#include <QObject>

#include "model/minorities.h"

class QAction;
class QMenu;

namespace vmfm {

class frmVmFile;
class PoolEditor;
struct AppState;

class SelectMenu : public QObject {
    Q_OBJECT

public:
    SelectMenu(frmVmFile& window, PoolEditor& editor);

    enum class Trait { Oldest, MostProlithic, MostMaternal, MostPaternal, BiggestEater, Heaviest };

    // Marks every item; the current item stays.
    void selectAll();
    // Marks every nektoid with the largest value of the trait (ties all); the first of them
    // other than the current item becomes current.
    void selectMost(Trait trait);
    // Minority detection on a copy of the open pool with the list's check marks as the
    // marks; kills only in WorkPool. The list's current item and busyFlag stay as they were.
    void poolMutants(const MinorityOptions& options);

    QAction* mSelectAll = nullptr;
    QAction* mSelectOldest = nullptr;
    QAction* mSelectMostProlithic = nullptr;
    QAction* mSelectMaternal = nullptr;
    QAction* mSelectPaternal = nullptr;
    QAction* mSelectBiggestEater = nullptr;
    QAction* mSelectHeaviest = nullptr;
    QMenu* mSelectMutants = nullptr;  // "Minorities"
    QAction* mSelectMutantsBySegmentCount = nullptr;
    QAction* mSelectMutantsByBranching = nullptr;
    QAction* mSelectMutantsByColorOrder = nullptr;
    QAction* mSelectMutantsByColors = nullptr;
    QAction* mDeSelectMutants = nullptr;

private:
    void buildMenu();
    void minorityCommand(const MinorityOptions& options);

    frmVmFile& window_;
    PoolEditor& editor_;
    AppState& state_;
};

}  // namespace vmfm
