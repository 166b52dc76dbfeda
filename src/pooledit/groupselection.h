#pragma once
// Group selection in the pool nektoid list: the criterion boxes comboSpeciatePoolGroup0 ..
// Group3 and the operator boxes comboSpeciatePoolBool0 .. Bool2 above lstSpeciatePool, the
// chain that shows a box only when every box before it has a real choice, and the list's
// item-check handler: checking or clearing nektoid i gives the same mark to every nektoid
// for which the expression of the shown boxes, comparing it with i, holds.

#include <QObject>
#include <memory>

class QComboBox;

namespace vmfm {

class PoolEditor;
class frmVmFile;
struct AppState;

class PoolGroupSelection : public QObject {
    Q_OBJECT

public:
    PoolGroupSelection(frmVmFile& window, PoolEditor& editor);
    ~PoolGroupSelection() override;

    // comboSpeciatePoolGroup0 is the editor's; these follow it in the top row of the tab.
    QComboBox* comboSpeciatePoolBool0 = nullptr;
    QComboBox* comboSpeciatePoolGroup1 = nullptr;
    QComboBox* comboSpeciatePoolBool1 = nullptr;
    QComboBox* comboSpeciatePoolGroup2 = nullptr;
    QComboBox* comboSpeciatePoolBool2 = nullptr;
    QComboBox* comboSpeciatePoolGroup3 = nullptr;

    // Change handlers (run also by the boxes' click): the visibility of every box after the
    // changed one; Group0's also enables or holds the list for a pending grouping.
    void comboSpeciatePoolGroup0_Change();
    void comboSpeciatePoolBool0_Change();
    void comboSpeciatePoolGroup1_Change();
    void comboSpeciatePoolBool1_Change();
    void comboSpeciatePoolGroup2_Change();
    void comboSpeciatePoolBool2_Change();

    // The item-check handler of lstSpeciatePool (nothing while busyFlag is set).
    void lstSpeciatePool_ItemCheck();

private:
    void buildBoxes();
    // Recomputes the visibility of the boxes after box `changed` (0 = Group0 .. 6 = Group3).
    void showChainAfter(int changed);
    QComboBox* box(int k) const;

    frmVmFile& window_;
    PoolEditor& editor_;
    AppState& state_;
};

}  // namespace vmfm
