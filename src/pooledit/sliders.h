#pragma once
// The position and spread sliders beside the two editor lists. On the tab "Edit Nektoids in
// Pool File" they move and spread the nektoids checked in lstSpeciatePool, on the tab "Edit
// Food in Pool File" the food bits checked in lstPoolFood. X and Y show and set the centre of
// the selection's bounding box, Width and Height its extent (positions scaled about the
// centre; a nektoid's body moves with it, unscaled).
//
// Every operation that changes a list's selection or the selected records calls the fitting
// of that list afterwards:
//
//     window.poolEditor->sliders->setSpeciatePoolSliders();  // after lstSpeciatePool changed
//     window.poolEditor->sliders->setFoodSliders();          // after lstPoolFood changed
//
// The fitting changes no pool data, leaves busyFlag as it found it and may be called with
// busyFlag set. Moving or spreading changes positions in GlobalPool only and never marks the
// open pool modified.

#include <QObject>
#include <memory>

class QLabel;
class QListWidget;
class QWidget;

namespace vmfm {

class frmVmFile;
class PoolEditor;
class SelectionSlider;
struct AppState;

class PoolSliders : public QObject {
    Q_OBJECT

public:
    PoolSliders(frmVmFile& window, PoolEditor& editor);
    ~PoolSliders() override;

    // Fits ranges, tick spacing, values and visibility to the checked nektoids / food bits.
    void setSpeciatePoolSliders();
    void setFoodSliders();

    SelectionSlider* SliderSpeciatePoolNektoidX = nullptr;
    SelectionSlider* SliderSpeciatePoolNektoidY = nullptr;
    SelectionSlider* SliderSpeciatePoolNektoidWidth = nullptr;
    SelectionSlider* SliderSpeciatePoolNektoidHeight = nullptr;
    QLabel* lblSpeciatePoolNektoidX = nullptr;
    QLabel* lblSpeciatePoolNektoidY = nullptr;
    QLabel* lblSpeciatePoolNektoidWidth = nullptr;
    QLabel* lblSpeciatePoolNektoidHeight = nullptr;

    SelectionSlider* SliderFoodX = nullptr;
    SelectionSlider* SliderFoodY = nullptr;
    SelectionSlider* SliderFoodWidth = nullptr;
    SelectionSlider* SliderFoodHeight = nullptr;
    QLabel* lblFoodX = nullptr;
    QLabel* lblFoodY = nullptr;
    QLabel* lblFoodWidth = nullptr;
    QLabel* lblFoodHeight = nullptr;

    // The sliders' handlers (nothing while busyFlag is set): move to the slider's value,
    // or spread to it and refit.
    void SliderSpeciatePoolNektoidX_Click();
    void SliderSpeciatePoolNektoidY_Click();
    void SliderSpeciatePoolNektoidWidth_Change();
    void SliderSpeciatePoolNektoidHeight_Change();
    void SliderFoodX_Change();
    void SliderFoodY_Change();
    void SliderFoodWidth_Change();
    void SliderFoodHeight_Change();

private:
    struct Set {
        SelectionSlider* x;
        SelectionSlider* y;
        SelectionSlider* width;
        SelectionSlider* height;
        QLabel* lblX;
        QLabel* lblY;
        QLabel* lblWidth;
        QLabel* lblHeight;
    };
    enum class Axis { X, Y };

    void buildSet(QWidget* frame, const char* prefix, Set& set);
    Set nektoidSet() const;
    Set foodSet() const;
    void fit(const Set& set, const QListWidget* list, bool nektoids);
    void moveNektoids(Axis axis, int value);
    void spreadNektoids(Axis axis, int value);
    void moveFood(Axis axis, int value);
    void spreadFood(Axis axis, int value);
    void noteMoved(bool changed);

    frmVmFile& window_;
    PoolEditor& editor_;
    AppState& state_;
};

}  // namespace vmfm
