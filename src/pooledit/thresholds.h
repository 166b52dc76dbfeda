#pragma once
// The similarity thresholds of the two pool tabs: scroll bars holding tenths of a percent,
// the text fields where a value can be typed, their change reactions, and the validation
// that turns typed text into a scroll-bar value.

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QScrollBar;

namespace vmfm {

class frmVmFile;
class Speciation;
struct AppState;

// The scroll value a typed threshold selects within [minimum, maximum]: the text without
// its outer blanks and a final "%", read as a number, times ten as a 32-bit float (0 when
// the number or the product is out of range), a negative value counted as 1000 - v (so
// that it selects the maximum), clamped and rounded half to even.
int TypedThresholdValue(const QString& text, int minimum, int maximum);

// What a threshold scroll bar writes into its field: a blank and the value in percent.
QString ThresholdEcho(int scrollValue);

class Thresholds : public QObject {
    Q_OBJECT

public:
    Thresholds(frmVmFile& window, Speciation& speciation);

    // Tab "Edit Nektoids in Pool File".
    QLabel* lblPoolThreshold = nullptr;
    QScrollBar* scrollPoolSpeciesThreshold = nullptr;
    QLineEdit* txtPoolSpeciesThreshold = nullptr;
    QLabel* lblPoolPer = nullptr;  // a click runs the range search
    // Tab "Edit Food in Pool File".
    QLabel* lblFoodThreshold = nullptr;
    QScrollBar* scrollFoodThreshold = nullptr;
    QLineEdit* txtFoodThreshold = nullptr;

    // Change reactions of the scroll bars; they also run on values set by the program,
    // while busyFlag is set only without the echo into the text field.
    void scrollPoolSpeciesThreshold_Change();
    void scrollFoodThreshold_Change();

    // Typed text into the scroll bar; postponed (the edited flag kept) while busyFlag is set.
    void validatePoolSpeciesThreshold();
    void validateFoodThreshold();
    void validateThreshold(const QString& text, QScrollBar* scroll, bool& edited);

    // Start-up: the thresholds taken from the scroll bars, then the species bar's range.
    void readThresholds();
    void setThresholdRanges();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPoolControls();
    void buildFoodControls();
    void textChanged(bool& edited);

    frmVmFile& window_;
    Speciation& speciation_;
    AppState& state_;
};

}  // namespace vmfm
