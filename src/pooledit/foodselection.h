#pragma once
// Group selection in the food list: comboFoodGroup chooses whether checking or clearing
// food bit i takes along nothing else, every food bit of i's family, or every food bit near
// i (within the limit the food threshold sets); the threshold's controls show only while
// proximity is chosen.

#include <QObject>
#include <memory>

#include "model/records.h"

class QComboBox;

namespace vmfm {

class PoolEditor;
class frmVmFile;
struct AppState;

// The proximity limit of the food threshold T (percent): (100 - T) / 100, as a 32-bit
// float, times the diagonal of the pool extent, 11313.7.
double FoodProximityLimit(float threshold);
// Whether food bit j lies within `limit` of food bit i: within it in x (the bounds rounded
// to 32-bit floats) and in straight-line distance.
bool FoodNear(const FoodBit& j, const FoodBit& i, double limit);

class FoodGroupSelection : public QObject {
    Q_OBJECT

public:
    FoodGroupSelection(frmVmFile& window, PoolEditor& editor);
    ~FoodGroupSelection() override;

    // Items: 0 "Select Individual Food Bits", 1 "Select by  Family", 2 "Select by Proximity".
    QComboBox* comboFoodGroup = nullptr;

    // Change handler (run also by the box's click): the threshold controls follow the choice.
    void comboFoodGroup_Change();
    // The item-check handler of lstPoolFood (nothing while busyFlag is set).
    void lstPoolFood_ItemCheck();

private:
    frmVmFile& window_;
    PoolEditor& editor_;
    AppState& state_;
    bool thresholdFocusWatched_ = false;
};

}  // namespace vmfm
