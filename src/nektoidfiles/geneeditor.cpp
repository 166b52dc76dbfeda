/*
 * Lets one gene be edited across all selected list entries, with one bar shifting the values and
 * another scaling their spread. The gene number in the text box and the list selection are the
 * only inputs, and spreadOf reads the current values from the shared AppState on each use, so no
 * copy can go stale. A bar handler reads the spread, writes the new bytes, marks the entries it
 * altered and ends in setGeneSliders, which sets the bars to match the data. Code that moves a bar
 * itself holds a BusyGuard meanwhile, because the handlers return at once while busyFlag is set.
 */
#include "nektoidfiles/geneeditor.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "app/frmvmfile.h"
#include "model/appstate.h"
#include "model/numbers.h"
#include "nektoidfiles/nektoidfiles.h"

namespace vmfm {

namespace {

// Absorbs floating-point error without accepting a real fraction. A scaled value is a multiple of
// 1/(2s), and s is at most 255, so one that is not whole misses the nearest whole number by at
// least 1/510, about 0.00196.
constexpr double kWholeNumberTolerance = 0.001;

const QString kEditorHint =
    QStringLiteral("Use the scrollbars to change the numeric value of the chosen gene.");
const QString kRangeHint = QStringLiteral(
    "Use the scrollbar to make the values of the chosen gene closer to or farther from the same in all "
    "selected "
    "nektoids.");
const QString kValueHint = QStringLiteral(
    "The scrollbar on the left can be used to increase or decrease the value of the chosen gene in all "
    "selected "
    "nektoids.");
const QString kResetText =
    QStringLiteral("\nSelect nektoids in the list on the left, and a gene number above this text.");

template <class T>
T* makeControl(QWidget* parent, const char* name) {
    // The parent widget owns the control, so the editor's pointers are plain references and must
    // not be deleted here.
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QScrollBar* makeGeneBar(QWidget* parent, const char* name, int minimum, int value) {
    auto* bar = makeControl<QScrollBar>(parent, name);
    bar->setOrientation(Qt::Vertical);  // minimum at the top
    bar->setRange(minimum, 255);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setValue(value);
    // One change when the thumb is let go, not one per value it passes.
    bar->setTracking(false);
    // Focus by click or Tab produces the focus events that eventFilter needs to switch the hint
    // text.
    bar->setFocusPolicy(Qt::StrongFocus);
    return bar;
}

QString number(long long n) {
    return QString::fromStdString(IntegerText(n));
}

}  // namespace

// The result serves directly as an index into an entry's genes, so it must stay within 0 .. 999.
std::optional<int> ChosenGeneIndex(const QString& text) {
    long long n = 0;
    // The limits apply to the sum, so the largest number accepted is 2147482647. They are checked
    // before the cast to int, which could not hold a larger value.
    if (!RoundHalfEven(ReadNumber(text.toStdString()) + 1000.0, n) || n < INT32_MIN || n > INT32_MAX)
        return std::nullopt;
    // Adding 1000 beforehand makes small negative numbers count back from the top: -1 becomes 999.
    // For sums below zero the remainder is negative, as with -1500, where -500 becomes 500.
    return static_cast<int>(std::llabs(n % 1000));
}

// Needs a nonzero s, and leaves scaled untouched on failure. With values 10 and 20, m is 15 and s
// is 10: c = 12 gives 9 and 21, while c = 11 gives 9.5 and is refused.
bool ScaledGene(int value, double m, int s, int c, int& scaled) {
    const double x = m + (value - m) * c / s;
    const double q = std::floor(x + 0.5);
    if (std::fabs(x - q) > kWholeNumberTolerance || q < 0 || q > 255) return false;
    scaled = static_cast<int>(q);
    return true;
}

// Expects spread to be the actual distance between the smallest and largest value. For 10, 13 and
// 20 the spread is 10 and the middle 15, so only multiples of 10 keep 13 whole. A wanted 12
// therefore ends at 20, giving 5, 11 and 25.
std::optional<int> FittingSpread(const std::vector<int>& values, int spread, int wanted) {
    if (values.empty() || spread <= 0) return std::nullopt;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const double m = (*lo + *hi) / 2.0;
    auto fits = [&](int c) {
        int scaled = 0;
        return std::all_of(values.begin(), values.end(),
                           [&](int v) { return ScaledGene(v, m, spread, c, scaled); });
    };
    // 1 when widening, -1 when narrowing and 0 when the spread is unchanged; with 0 the search
    // tries a single candidate, since the loop would not advance.
    const int dir = (wanted > spread) - (wanted < spread);
    auto search = [&](int from) -> std::optional<int> {
        // Stopping at 1 keeps different values different; a spread of 0 would merge them, and no
        // later scaling could separate them again.
        for (int c = from; c >= 1 && c <= 255; c += dir) {
            if (fits(c)) return c;
            if (dir == 0) break;
        }
        return std::nullopt;
    };
    if (auto c = search(wanted)) return c;
    // Reached when nothing from wanted outwards fits, so a hit here lies between the current
    // spread and wanted. With 10, 13 and 20 and a wanted 35, larger spreads push 10 below 0, and
    // the search restarts at 11 and finds 20.
    return search(spread + dir);
}

// The object has no Qt parent, so its creator is responsible for its lifetime. The window's frame
// must already exist, because buildControls places the widgets in it.
GeneEditor::GeneEditor(NektoidFiles& room) : QObject(nullptr), room_(room), state_(room.state()) {
    setObjectName(QStringLiteral("geneEditor"));
    buildControls();
}

// The column right of the list.
void GeneEditor::buildControls() {
    QGroupBox* frame = room_.window().frame(5);
    lblGene = makeControl<QLabel>(frame, "lblGene");
    lblGene->setText(QStringLiteral("Gene Number"));
    lblGene->setToolTip(QStringLiteral(
        "The gene identification numbers represented here are for exploration purposes only.  Have fun "
        "exploring.  :)"));
    lblGene->setGeometry(584, 20, 120, 20);

    cmdDecGene = makeControl<QPushButton>(frame, "cmdDecGene");
    cmdDecGene->setText(QStringLiteral("<"));
    cmdDecGene->setToolTip(QStringLiteral("Decrement to next lower Gene Number"));
    cmdDecGene->setGeometry(584, 44, 24, 22);
    txtGene = makeControl<QLineEdit>(frame, "txtGene");
    txtGene->setText(QStringLiteral("0"));
    txtGene->setGeometry(612, 44, 64, 22);
    cmdIncGene = makeControl<QPushButton>(frame, "cmdIncGene");
    cmdIncGene->setText(QStringLiteral(">"));
    cmdIncGene->setToolTip(QStringLiteral("Increment to next higher Gene Number"));
    cmdIncGene->setGeometry(680, 44, 24, 22);
    cmdZeroGene = makeControl<QPushButton>(frame, "cmdZeroGene");
    cmdZeroGene->setText(QStringLiteral("0"));
    cmdZeroGene->setToolTip(QStringLiteral("Return to Gene Number 0"));
    cmdZeroGene->setGeometry(708, 44, 24, 22);
    cmdZeroGene->setVisible(false);

    VsGeneValue = makeGeneBar(frame, "VsGeneValue", 0, 128);
    VsGeneValue->setGeometry(620, 76, 20, 200);
    VsGeneRange = makeGeneBar(frame, "VsGeneRange", 1, 2);
    VsGeneRange->setGeometry(660, 76, 20, 200);
    VsGeneValue->installEventFilter(this);
    VsGeneRange->installEventFilter(this);

    lblGeneRange = makeControl<QLabel>(frame, "lblGeneRange");
    lblGeneRange->setText(kEditorHint);
    lblGeneRange->setWordWrap(true);
    lblGeneRange->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblGeneRange->setGeometry(584, 284, 192, 112);

    // Connected after the initial text and bar values are set, so construction runs no handler.
    // The step and zero buttons only change the text, and this connection then refreshes the rest.
    connect(txtGene, &QLineEdit::textChanged, this, [this] { setGeneSliders(); });
    connect(cmdZeroGene, &QPushButton::clicked, this, [this] { txtGene->setText(QStringLiteral("0")); });
    connect(cmdIncGene, &QPushButton::clicked, this, [this] { stepGene(1); });
    connect(cmdDecGene, &QPushButton::clicked, this, [this] { stepGene(-1); });
    connect(VsGeneValue, &QScrollBar::valueChanged, this, [this] { VsGeneValue_Change(); });
    connect(VsGeneRange, &QScrollBar::valueChanged, this, [this] { VsGeneRange_Change(); });
}

// Swaps the hint as a bar gains or loses focus. Events are only observed and passed on, so the
// bars still handle them normally.
bool GeneEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == VsGeneRange) lblGeneRange->setText(kRangeHint);
        if (watched == VsGeneValue) lblGeneRange->setText(kValueHint);
    } else if (event->type() == QEvent::FocusOut && (watched == VsGeneRange || watched == VsGeneValue)) {
        lblGeneRange->setText(kEditorHint);
    }
    return QObject::eventFilter(watched, event);
}

void GeneEditor::stepGene(int by) {
    // A fraction survives the step, so 2.5 goes to 3.5. Stepping down from 0 gives -1, which
    // chooses gene 999.
    const double next = ReadNumber(txtGene->text().toStdString()) + by;
    if (!std::isfinite(next)) return;  // the buttons ignore what they cannot count
    txtGene->setText(QString::fromStdString(SignedForm(ShortDecimalText64(next))));
}

// With nothing selected, lo stays 255 and hi stays 0, making s() -255, so callers must check for
// an empty selection before relying on the spread.
GeneEditor::Spread GeneEditor::spreadOf(int g) const {
    Spread spread;
    spread.g = g;
    // The smaller count bounds the loop, so neither the list nor the file data is read past its
    // end if their lengths differ.
    const int lines = std::min(room_.lstSpeciateNektoids->count(), state_.nektoidFileCount());
    for (int i = 0; i < lines; ++i) {
        if (!room_.isSelected(i)) continue;
        spread.selected.push_back(i);
        const int v = state_.nektoidFileGenes[static_cast<std::size_t>(i)][static_cast<std::size_t>(g)];
        if (v < spread.lo) spread.lo = v;
        if (v > spread.hi) spread.hi = v;
    }
    return spread;
}

void GeneEditor::resetState() {
    VsGeneRange->setVisible(false);
    VsGeneValue->setVisible(false);
    lblGeneRange->setText(kResetText);
}

// Brings the bars and text in line with the data without changing any gene. It runs after a new
// gene number and after bar moves.
void GeneEditor::setGeneSliders() {
    // The scroll bars move below without running their change handlers; whoever called keeps
    // the busyFlag it had.
    BusyGuard busy(state_);
    const std::optional<int> g = ChosenGeneIndex(txtGene->text());
    if (txtGene->text().isEmpty() || room_.countSelected() == 0 || !g) {
        resetState();
        return;
    }
    const Spread spread = spreadOf(*g);
    const QString plural = spread.selected.size() == 1 ? QString() : QStringLiteral("s");
    cmdZeroGene->setVisible(*g != 0);

    const int s = spread.s();
    // Widened first because setValue clamps to the range left by the previous call. The narrower
    // range set at the end suits the new spread: for 10 and 15 it is 2 .. 252 with the bar at 12,
    // so the ends shift the values to 0 and 5 or to 250 and 255.
    VsGeneValue->setRange(0, 255);
    // The values already reach both 0 and 255, so no common shift is possible and only the spread
    // can change.
    if (s == 255) {
        VsGeneRange->setValue(255);
        VsGeneRange->setVisible(true);
        VsGeneValue->setVisible(false);
    } else if (s == 0) {
        VsGeneValue->setValue(spread.lo);
        VsGeneRange->setVisible(false);
        VsGeneValue->setVisible(true);
    } else {
        VsGeneRange->setValue(s);
        // The value bar stands at the whole part of the middle, the base every shift counts
        // from, so that each step of the bar moves the values by exactly one.
        VsGeneValue->setValue(spread.lo + s / 2);
        VsGeneRange->setVisible(true);
        VsGeneValue->setVisible(true);
    }

    if (s == 0)
        lblGeneRange->setText(QStringLiteral("\nThe chosen gene has a value of ") + number(spread.lo) +
                              QStringLiteral(" within the selected nektoid") + plural + QStringLiteral("."));
    else
        lblGeneRange->setText(QStringLiteral("\nValues for the chosen gene within the selected nektoid") +
                              plural + QStringLiteral(" range from ") + number(spread.lo) +
                              QStringLiteral(" to ") + number(spread.hi) + QStringLiteral("."));
    lblGeneRange->setVisible(true);

    // A shift within these bounds keeps every selected value within 0 .. 255.
    if (s == 0)
        VsGeneValue->setRange(0, 255);
    else
        VsGeneValue->setRange(s / 2, 255 - (s + 1) / 2);
}

// The shift is the bar's distance from the whole part of the middle. For 10 and 15 the bar rests
// at 12, and moving it to 14 gives 12 and 17. The closing setGeneSliders makes the new middle the
// base for the next move.
void GeneEditor::VsGeneValue_Change() {
    if (state_.busyFlag) return;
    const std::optional<int> g = ChosenGeneIndex(txtGene->text());
    if (g) {
        const Spread spread = spreadOf(*g);
        const int shift = VsGeneValue->value() - static_cast<int>(std::floor(spread.m()));
        for (int i : spread.selected) {
            std::uint8_t& gene =
                state_.nektoidFileGenes[static_cast<std::size_t>(i)][static_cast<std::size_t>(*g)];
            // The bar's bounds keep the sum within 0 .. 255; the clamp only guards the byte.
            const int moved = std::clamp(gene + shift, 0, 255);
            // An entry whose value stays the same is not marked changed.
            if (moved == gene) continue;
            gene = static_cast<std::uint8_t>(moved);
            state_.nektoidFileChanged[static_cast<std::size_t>(i)] = true;
        }
    }
    setGeneSliders();
}

void GeneEditor::VsGeneRange_Change() {
    if (state_.busyFlag) return;
    const std::optional<int> g = ChosenGeneIndex(txtGene->text());
    if (!g) {
        setGeneSliders();
        return;
    }
    const Spread spread = spreadOf(*g);
    // Must come before the comparison of lo and hi, which differ for an empty selection and would
    // let it through.
    if (spread.selected.empty()) {
        setGeneSliders();
        return;
    }
    if (spread.lo == spread.hi) {
        VsGeneRange->setVisible(false);  // a zero spread cannot be scaled
        return;
    }
    // Copied before anything is written, so the search and the scaling both work from the same
    // starting values.
    std::vector<int> values;
    values.reserve(spread.selected.size());
    for (int i : spread.selected)
        values.push_back(state_.nektoidFileGenes[static_cast<std::size_t>(i)][static_cast<std::size_t>(*g)]);

    const int s = spread.s();
    const std::optional<int> c = FittingSpread(values, s, VsGeneRange->value());
    {
        // Setting the bar to the spread found emits valueChanged again; without the guard this
        // handler would run inside itself.
        BusyGuard busy(state_);
        if (c) {
            VsGeneRange->setValue(*c);
            for (std::size_t k = 0; k < values.size(); ++k) {
                int scaled = values[k];
                // The result needs no check, since FittingSpread accepted this spread for every
                // value in the list, and the number therefore fits a byte. The middle stays put
                // and the new distance from smallest to largest is exactly *c.
                ScaledGene(values[k], spread.m(), s, *c, scaled);
                if (scaled == values[k]) continue;
                const auto i = static_cast<std::size_t>(spread.selected[k]);
                state_.nektoidFileGenes[i][static_cast<std::size_t>(*g)] = static_cast<std::uint8_t>(scaled);
                state_.nektoidFileChanged[i] = true;
            }
        } else {
            // No spread fits in that direction, so the genes stay as they are and the bar returns
            // to the current spread.
            VsGeneRange->setValue(s);
        }
    }
    setGeneSliders();
}

}  // namespace vmfm
