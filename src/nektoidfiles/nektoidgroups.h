#pragma once
// Group selection and the similarity threshold of the nektoid-file list: the criterion box
// that decides what a check-box click selects, the threshold scroll bar and the threshold
// field where a percentage is picked or typed, and the "%" label that searches the range of
// genetic agreement within the list and narrows the bar to it.

#include <QObject>
#include <QString>

class QComboBox;
class QLabel;
class QScrollBar;

namespace vmfm {

class Dialogs;
class NektoidFiles;
struct AppState;

class NektoidGroups : public QObject {
    Q_OBJECT

public:
    explicit NektoidGroups(NektoidFiles& room);

    // Item 2 is "Click selects entire extended species.", chosen at start-up.
    QComboBox* comboSpeciateNektoidGroup = nullptr;
    QLabel* lblNektoidThreshold = nullptr;
    // The threshold in tenths of a percent; the range search narrows its range.
    QScrollBar* scrollNektoidSpeciesThreshold = nullptr;
    // The threshold field: an editable combo box whose items the range search replaces.
    QComboBox* comboNektoidSpeciesThreshold = nullptr;
    QLabel* lblNekPer = nullptr;  // a click runs the range search

    // Line `row` has taken a new check state: with the chosen criterion the state spreads to
    // the entries of the same local or extended species. Nothing while busyFlag is set.
    void itemCheck(int row);
    // The criterion box changed or was clicked: the list waits while "extended species"
    // waits for a pending grouping.
    void comboSpeciateNektoidGroup_Click();
    // Change reaction of the threshold bar; also run by the timer and Quick Speciate.
    void scrollNektoidSpeciesThreshold_Change();
    // The typed threshold into the bar, the caret kept; postponed while busyFlag is set.
    void validateNektoidSpeciesThreshold();

    // The click of lblNekPer: the lowest and highest agreement between two listed files
    // become the bar's range, with about ten steps in the threshold field.
    void findNektoidThresholdRange();
    // The bar's full range 0 .. 1000 and the items 0% .. 100% back.
    void restoreNektoidSpeciateScroll();

    // Start-up: the threshold taken from the bar, then the bar's full range.
    void readThreshold();
    void setThresholdRange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void thresholdTextChanged();
    void thresholdFieldLeft();

    NektoidFiles& room_;
    AppState& state_;
};

// The box of a criterion that has no selection rule yet.
void ShowToDo(Dialogs& dialogs);

}  // namespace vmfm
