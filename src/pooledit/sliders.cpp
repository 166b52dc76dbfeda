#include "pooledit/sliders.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "app/focusreturn.h"
#include "app/frmvmfile.h"
#include "model/appstate.h"
#include "model/numbers.h"
#include "pooledit/pooleditor.h"
#include "pooledit/selectionslider.h"

namespace vmfm {

namespace {

// The pool extent the fitting works with, whatever bounds the pool file carries.
constexpr float kEdge = 4000.0f;
constexpr int kExtentMinimum = 20;
constexpr int kTickDivisions = 20;
constexpr int kCentreSpanShown = 20;  // an X or Y slider with less play is hidden

// Column right of the lists (which end at x 568): a caption above each slider.
constexpr int kColumnLeft = 576, kColumnTop = 72, kColumnWidth = 200, kRowHeight = 80;
constexpr int kLabelHeight = 16, kSliderHeight = 36;

struct Box {
    float minX = kEdge, maxX = -kEdge, minY = kEdge, maxY = -kEdge;
};

// One axis of the records the sliders move.
struct AxisFields {
    float NektoidRecord::*pos;
    float NektoidRecord::*prev;
    float BodyPoint::*point;
    float FoodBit::*food;
};
constexpr AxisFields kAxisX{&NektoidRecord::x, &NektoidRecord::prevX, &BodyPoint::x, &FoodBit::x};
constexpr AxisFields kAxisY{&NektoidRecord::y, &NektoidRecord::prevY, &BodyPoint::y, &FoodBit::y};

// The check-marked items among the first `records` of the list.
std::vector<int> checkedRows(const QListWidget* list, std::size_t records) {
    const int n = static_cast<int>(std::min(static_cast<std::size_t>(list->count()), records));
    std::vector<int> rows;
    for (int k = 0; k < n; ++k)
        if (list->item(k)->checkState() == Qt::Checked) rows.push_back(k);
    return rows;
}

std::size_t usedNektoids(const PoolRecord& pool) {
    return std::min(pool.nekUsed(), pool.neks.size());
}
std::size_t usedFood(const PoolRecord& pool) {
    return std::min(pool.foodUsed(), pool.food.size());
}

// Smallest and largest position of the rows; a value is replaced only by a strictly
// smaller (larger) one, so that no selection leaves the box at 4000 .. -4000. A position that
// is no finite number (a damaged record) is left out: it would carry every other one with it.
template <class Record>
Box boxOf(const std::vector<Record>& records, const std::vector<int>& rows) {
    Box b;
    for (int k : rows) {
        const Record& r = records[static_cast<std::size_t>(k)];
        if (std::isfinite(r.x)) {
            if (r.x < b.minX) b.minX = r.x;
            if (r.x > b.maxX) b.maxX = r.x;
        }
        if (std::isfinite(r.y)) {
            if (r.y < b.minY) b.minY = r.y;
            if (r.y > b.maxY) b.maxY = r.y;
        }
    }
    return b;
}

// v rounded half to even; false when no slider could hold it.
bool roundedInt(double v, int& out) {
    long long r = 0;
    if (!RoundHalfEven(v, r) || r < INT_MIN || r > INT_MAX) return false;
    out = static_cast<int>(r);
    return true;
}

// A value outside the slider's range is held at its nearer end.
void assignValue(SelectionSlider* slider, double v) {
    int value = 0;
    if (!roundedInt(v, value)) value = v < 0 ? INT_MIN : INT_MAX;
    slider->setValue(value);
}

void assignTicks(SelectionSlider* slider) {
    int spacing = 0;
    if (roundedInt((static_cast<double>(slider->maximum()) - slider->minimum()) / kTickDivisions, spacing))
        slider->setTickInterval(spacing);
}

// Width or Height: twice the distance from the centre to the nearer edge, when the slider
// takes it; else minimum + 1.
void fitExtent(SelectionSlider* slider, float centre) {
    slider->setMaximumChecked(slider->minimum() + 1);
    const double c = centre;
    const double span = c + kEdge > kEdge - c ? (kEdge - c) * 2 : (c + kEdge) * 2;
    int maximum = 0;
    if (roundedInt(span, maximum)) slider->setMaximumChecked(maximum);
    assignTicks(slider);
}

// X or Y: the centres that keep the box inside the pool. A refused end leaves the range at
// minimum .. minimum + 1, which the visibility rule then hides.
void fitCentre(SelectionSlider* slider, float extent) {
    int end = 0;
    if (!roundedInt(extent / 2.0 - kEdge, end) || !slider->setMinimumChecked(end))
        slider->setMaximum(slider->minimum() + 1);
    if (!roundedInt(kEdge - extent / 2.0, end) || !slider->setMaximumChecked(end))
        slider->setMaximum(slider->minimum() + 1);
    assignTicks(slider);
}

// Moves a nektoid along one axis, taking its previous position and the points of its used
// segments with it.
void placeRigidly(NektoidRecord& n, const AxisFields& axis, float position) {
    const double old = n.*axis.pos;
    n.*axis.prev = StoreF32(n.*axis.prev - old + position);
    const int segments = std::clamp(n.segmentCount, 0, kMaxSegments);
    for (int s = 0; s < segments; ++s)
        for (BodyPoint& p : n.segments[static_cast<std::size_t>(s)].points)
            p.*axis.point = StoreF32(p.*axis.point - old + position);
    n.*axis.pos = position;
}

struct Span {
    float smallest, largest;
};
Span spanOf(const Box& b, bool xAxis) {
    return xAxis ? Span{b.minX, b.maxX} : Span{b.minY, b.maxY};
}

// What a move or spread did: whether the box had any extent to spread, and whether any
// position changed.
struct Moved {
    bool spread = true;
    bool changed = false;
};

// Places each row with a finite position on the axis where `to` says; a damaged record stays
// as it was read.
template <class Record, class Place, class To>
bool PlaceRows(std::vector<Record>& records, const std::vector<int>& rows, bool xAxis, Place place, To to) {
    float Record::*pos = xAxis ? &Record::x : &Record::y;
    bool changed = false;
    for (int k : rows) {
        Record& r = records[static_cast<std::size_t>(k)];
        if (!std::isfinite(r.*pos)) continue;
        const float next = to(r.*pos);
        if (next != r.*pos) changed = true;
        place(r, next);
    }
    return changed;
}

// Moves the rows so that the centre of their box on the axis comes to `value`.
template <class Record, class Place>
Moved ShiftRows(std::vector<Record>& records, const std::vector<int>& rows, bool xAxis, int value,
                Place place) {
    const Span s = spanOf(boxOf(records, rows), xAxis);
    const float extent = StoreF32(static_cast<double>(s.largest) - s.smallest);
    const float shift = StoreF32(value - (s.smallest + extent / 2.0));
    return {true, PlaceRows(records, rows, xAxis, place,
                            [shift](float at) { return StoreF32(static_cast<double>(at) + shift); })};
}

// Scales the rows' positions on the axis about their centre so that their extent becomes
// `value`. Nothing moves, and no spread is done, when the extent is 0.
template <class Record, class Place>
Moved SpreadRows(std::vector<Record>& records, const std::vector<int>& rows, bool xAxis, int value,
                 Place place) {
    const Span s = spanOf(boxOf(records, rows), xAxis);
    const float extent = StoreF32(static_cast<double>(s.largest) - s.smallest);
    if (extent == 0) return {false, false};
    const float centre = StoreF32((static_cast<double>(s.smallest) + s.largest) / 2);
    const float factor = StoreF32(value / static_cast<double>(extent));
    return {true, PlaceRows(records, rows, xAxis, place, [centre, factor](float at) {
                return StoreF32((at - static_cast<double>(centre)) * factor + centre);
            })};
}

}  // namespace

PoolSliders::~PoolSliders() = default;

PoolSliders::PoolSliders(frmVmFile& window, PoolEditor& editor)
    : QObject(nullptr), window_(window), editor_(editor), state_(window.state()) {
    setObjectName(QStringLiteral("poolSliders"));
    Set nek{};
    buildSet(window.frame(3), "SpeciatePoolNektoid", nek);
    SliderSpeciatePoolNektoidX = nek.x;
    SliderSpeciatePoolNektoidY = nek.y;
    SliderSpeciatePoolNektoidWidth = nek.width;
    SliderSpeciatePoolNektoidHeight = nek.height;
    lblSpeciatePoolNektoidX = nek.lblX;
    lblSpeciatePoolNektoidY = nek.lblY;
    lblSpeciatePoolNektoidWidth = nek.lblWidth;
    lblSpeciatePoolNektoidHeight = nek.lblHeight;

    Set food{};
    buildSet(window.frame(4), "Food", food);
    SliderFoodX = food.x;
    SliderFoodY = food.y;
    SliderFoodWidth = food.width;
    SliderFoodHeight = food.height;
    lblFoodX = food.lblX;
    lblFoodY = food.lblY;
    lblFoodWidth = food.lblWidth;
    lblFoodHeight = food.lblHeight;

    auto on = [this](SelectionSlider* slider, void (PoolSliders::*handler)()) {
        connect(slider, &QSlider::valueChanged, this, [this, handler] { (this->*handler)(); });
    };
    // The X and Y sliders of the nektoid tab answer the user's click, the others every change;
    // the program sets slider values only under busyFlag, so both come to the value the user
    // let go at.
    on(SliderSpeciatePoolNektoidX, &PoolSliders::SliderSpeciatePoolNektoidX_Click);
    on(SliderSpeciatePoolNektoidY, &PoolSliders::SliderSpeciatePoolNektoidY_Click);
    on(SliderSpeciatePoolNektoidWidth, &PoolSliders::SliderSpeciatePoolNektoidWidth_Change);
    on(SliderSpeciatePoolNektoidHeight, &PoolSliders::SliderSpeciatePoolNektoidHeight_Change);
    on(SliderFoodX, &PoolSliders::SliderFoodX_Change);
    on(SliderFoodY, &PoolSliders::SliderFoodY_Change);
    on(SliderFoodWidth, &PoolSliders::SliderFoodWidth_Change);
    on(SliderFoodHeight, &PoolSliders::SliderFoodHeight_Change);
}

void PoolSliders::buildSet(QWidget* frame, const char* prefix, Set& set) {
    struct Row {
        const char* name;
        const char* caption;
        int minimum, maximum;
        SelectionSlider** slider;
        QLabel** label;
    };
    const Row rows[] = {
        {"X", "X", -4000, 4000, &set.x, &set.lblX},
        {"Y", "Y", -4000, 4000, &set.y, &set.lblY},
        {"Width", "Width", kExtentMinimum, 8000, &set.width, &set.lblWidth},
        {"Height", "Height", kExtentMinimum, 8000, &set.height, &set.lblHeight},
    };
    const QString tail = QString::fromLatin1(prefix);
    int top = kColumnTop;
    for (const Row& row : rows) {
        const QString name = tail + QString::fromLatin1(row.name);
        auto* label = new QLabel(frame);
        label->setObjectName(QStringLiteral("lbl") + name);
        label->setText(QString::fromLatin1(row.caption));
        label->setGeometry(kColumnLeft, top, kColumnWidth, kLabelHeight);
        auto* slider = new SelectionSlider(frame);
        slider->setObjectName(QStringLiteral("Slider") + name);
        slider->setRange(row.minimum, row.maximum);
        slider->setPageStep(5);
        slider->setSingleStep(1);
        slider->setTickInterval(400);
        slider->setGeometry(kColumnLeft, top + kLabelHeight, kColumnWidth, kSliderHeight);
        // The fitting hides and shows the sliders; the focus one had comes back with it.
        FocusReturn::Install(slider);
        *row.slider = slider;
        *row.label = label;
        top += kRowHeight;
    }
}

PoolSliders::Set PoolSliders::nektoidSet() const {
    return {SliderSpeciatePoolNektoidX,      SliderSpeciatePoolNektoidY,  SliderSpeciatePoolNektoidWidth,
            SliderSpeciatePoolNektoidHeight, lblSpeciatePoolNektoidX,     lblSpeciatePoolNektoidY,
            lblSpeciatePoolNektoidWidth,     lblSpeciatePoolNektoidHeight};
}

PoolSliders::Set PoolSliders::foodSet() const {
    return {SliderFoodX, SliderFoodY, SliderFoodWidth, SliderFoodHeight,
            lblFoodX,    lblFoodY,    lblFoodWidth,    lblFoodHeight};
}

// ---- fitting -----------------------------------------------------------------------------

void PoolSliders::setSpeciatePoolSliders() {
    fit(nektoidSet(), editor_.lstSpeciatePool, true);
}

void PoolSliders::setFoodSliders() {
    fit(foodSet(), editor_.lstPoolFood, false);
}

void PoolSliders::fit(const Set& set, const QListWidget* list, bool nektoids) {
    BusyGuard busy(state_);
    const PoolRecord& pool = state_.GlobalPool;
    Box b = nektoids ? boxOf(pool.neks, checkedRows(list, usedNektoids(pool)))
                     : boxOf(pool.food, checkedRows(list, usedFood(pool)));
    if (b.maxX > kEdge) b.maxX = kEdge;
    if (b.minX < -kEdge) b.minX = -kEdge;
    if (b.maxY > kEdge) b.maxY = kEdge;
    if (b.minY < -kEdge) b.minY = -kEdge;
    const float w = StoreF32(static_cast<double>(b.maxX) - b.minX);
    const float h = StoreF32(static_cast<double>(b.maxY) - b.minY);
    const float cx = StoreF32((static_cast<double>(b.minX) + b.maxX) / 2);
    const float cy = StoreF32((static_cast<double>(b.minY) + b.maxY) / 2);

    fitExtent(set.width, cx);
    fitExtent(set.height, cy);
    // An empty selection's negative extent, or a single item's 0, lies below the minimum:
    // the slider holds it at the minimum and is hidden below.
    assignValue(set.width, w);
    assignValue(set.height, h);

    fitCentre(set.x, w);
    fitCentre(set.y, h);
    assignValue(set.x, b.minX + w / 2.0);
    assignValue(set.y, b.minY + h / 2.0);

    const auto setShown = [](QWidget* control, bool shown) {
        if (control->isHidden() == shown) control->setVisible(shown);
    };
    setShown(set.width, w + 1.0 >= set.width->minimum());
    setShown(set.lblWidth, w >= set.width->minimum());
    setShown(set.height, h + 1.0 >= set.height->minimum());
    setShown(set.lblHeight, h >= set.height->minimum());
    const bool xShown = static_cast<long long>(set.x->maximum()) - set.x->minimum() >= kCentreSpanShown;
    const bool yShown = static_cast<long long>(set.y->maximum()) - set.y->minimum() >= kCentreSpanShown;
    setShown(set.x, xShown);
    setShown(set.lblX, xShown);
    setShown(set.y, yShown);
    setShown(set.lblY, yShown);
}

// ---- moving and spreading ----------------------------------------------------------------

// A move or spread that changed a position is an edit of the open pool, which closing or
// loading another pool must not drop without asking.
void PoolSliders::noteMoved(bool changed) {
    if (changed) state_.openPoolModified = true;
}

void PoolSliders::moveNektoids(Axis axis, int value) {
    const AxisFields& fields = axis == Axis::X ? kAxisX : kAxisY;
    noteMoved(ShiftRows(state_.GlobalPool.neks,
                        checkedRows(editor_.lstSpeciatePool, usedNektoids(state_.GlobalPool)),
                        axis == Axis::X, value,
                        [&fields](NektoidRecord& n, float to) { placeRigidly(n, fields, to); })
                  .changed);
    editor_.populateSpeciatePoolList();
}

void PoolSliders::spreadNektoids(Axis axis, int value) {
    const AxisFields& fields = axis == Axis::X ? kAxisX : kAxisY;
    const Moved moved = SpreadRows(
        state_.GlobalPool.neks, checkedRows(editor_.lstSpeciatePool, usedNektoids(state_.GlobalPool)),
        axis == Axis::X, value, [&fields](NektoidRecord& n, float to) { placeRigidly(n, fields, to); });
    if (!moved.spread) return;
    noteMoved(moved.changed);
    setSpeciatePoolSliders();
    editor_.populateSpeciatePoolList();
}

void PoolSliders::moveFood(Axis axis, int value) {
    float FoodBit::*pos = axis == Axis::X ? kAxisX.food : kAxisY.food;
    noteMoved(ShiftRows(state_.GlobalPool.food, checkedRows(editor_.lstPoolFood, usedFood(state_.GlobalPool)),
                        axis == Axis::X, value, [pos](FoodBit& f, float to) { f.*pos = to; })
                  .changed);
    editor_.populateFoodList();
}

void PoolSliders::spreadFood(Axis axis, int value) {
    float FoodBit::*pos = axis == Axis::X ? kAxisX.food : kAxisY.food;
    const Moved moved =
        SpreadRows(state_.GlobalPool.food, checkedRows(editor_.lstPoolFood, usedFood(state_.GlobalPool)),
                   axis == Axis::X, value, [pos](FoodBit& f, float to) { f.*pos = to; });
    if (!moved.spread) return;
    noteMoved(moved.changed);
    setFoodSliders();
    editor_.populateFoodList();
}

void PoolSliders::SliderSpeciatePoolNektoidX_Click() {
    if (!state_.busyFlag) moveNektoids(Axis::X, SliderSpeciatePoolNektoidX->value());
}
void PoolSliders::SliderSpeciatePoolNektoidY_Click() {
    if (!state_.busyFlag) moveNektoids(Axis::Y, SliderSpeciatePoolNektoidY->value());
}
void PoolSliders::SliderSpeciatePoolNektoidWidth_Change() {
    if (!state_.busyFlag) spreadNektoids(Axis::X, SliderSpeciatePoolNektoidWidth->value());
}
void PoolSliders::SliderSpeciatePoolNektoidHeight_Change() {
    if (!state_.busyFlag) spreadNektoids(Axis::Y, SliderSpeciatePoolNektoidHeight->value());
}
void PoolSliders::SliderFoodX_Change() {
    if (!state_.busyFlag) moveFood(Axis::X, SliderFoodX->value());
}
void PoolSliders::SliderFoodY_Change() {
    if (!state_.busyFlag) moveFood(Axis::Y, SliderFoodY->value());
}
void PoolSliders::SliderFoodWidth_Change() {
    if (!state_.busyFlag) spreadFood(Axis::X, SliderFoodWidth->value());
}
void PoolSliders::SliderFoodHeight_Change() {
    if (!state_.busyFlag) spreadFood(Axis::Y, SliderFoodHeight->value());
}

}  // namespace vmfm
