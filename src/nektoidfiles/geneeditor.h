#pragma once
// The gene editor beside the nektoid-file list: one gene, chosen by its number, shown and
// changed across the selected entries. VsGeneValue shifts the values together, VsGeneRange
// stretches or compresses their spread about its middle; changed entries are marked changed.

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace vmfm {

class NektoidFiles;
struct AppState;

// The gene a typed gene number chooses, 0 .. 999: the text's leading number plus 1000,
// rounded half to even, the remainder of 1000 made positive (5, -1, 1000, -1500, 2.5 and 3.5
// give 5, 999, 0, 500, 2 and 4); nullopt when the number plus 1000 is no 32-bit integer.
std::optional<int> ChosenGeneIndex(const QString& text);

// The spread a move of VsGeneRange from `spread` to `wanted` ends at: the first spread from
// `wanted` onwards, in the direction of the move, that scales every value about the middle
// onto whole numbers within 0 .. 255; failing that, the nearest such spread beyond the
// current one in that direction; nullopt when none fits. `values` must not all be equal.
std::optional<int> FittingSpread(const std::vector<int>& values, int spread, int wanted);

// A value scaled about the middle m of the spread s to the spread c, and whether it lands on
// a whole number within 0 .. 255 (then `scaled` is that number).
bool ScaledGene(int value, double m, int s, int c, int& scaled);

class GeneEditor : public QObject {
    Q_OBJECT

public:
    explicit GeneEditor(NektoidFiles& room);

    QLabel* lblGene = nullptr;
    QLineEdit* txtGene = nullptr;
    QPushButton* cmdZeroGene = nullptr;
    QPushButton* cmdIncGene = nullptr;
    QPushButton* cmdDecGene = nullptr;
    QScrollBar* VsGeneValue = nullptr;
    QScrollBar* VsGeneRange = nullptr;
    QLabel* lblGeneRange = nullptr;

    // Refreshes the bars, cmdZeroGene and lblGeneRange from the gene number and the selection.
    void setGeneSliders();
    // The two bars' change handlers; nothing while busyFlag is set.
    void VsGeneValue_Change();
    void VsGeneRange_Change();
    // The step buttons: the gene number one up or down.
    void stepGene(int by);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Spread {
        int g = 0;                  // the chosen gene
        int lo = 255, hi = 0;       // smallest and largest value among the selected entries
        std::vector<int> selected;  // the selected entries, in list order
        int s() const { return hi - lo; }
        double m() const { return (hi + lo) / 2.0; }
    };
    void buildControls();
    Spread spreadOf(int g) const;
    void resetState();

    NektoidFiles& room_;
    AppState& state_;
};

}  // namespace vmfm
