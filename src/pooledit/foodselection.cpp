/*
 * Spreads a check mark changed on one food item over its group and keeps the threshold controls in
 * step with the chosen rule. The constructor wires two paths: the combo box's signals lead to
 * comboFoodGroup_Change, and check-state changes in the food list's model lead to
 * lstPoolFood_ItemCheck. The latter takes the list's current row as the clicked food bit, so the
 * filter from MakeClickedItemCurrent has to have moved it there first.
 */
#include "pooledit/foodselection.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <algorithm>

#include "app/focusreturn.h"
#include "app/frmvmfile.h"
#include "model/appstate.h"
#include "model/numbers.h"
#include "pooledit/clickcurrent.h"
#include "pooledit/listmarks.h"
#include "pooledit/pooleditor.h"
#include "pooledit/poolgrouping.h"
#include "pooledit/sliders.h"
#include "pooledit/thresholds.h"

namespace vmfm {

namespace {

constexpr int kByFamily = 1;
constexpr int kByProximity = 2;
constexpr double kPoolDiagonal = 11313.7;  // 8000 x the square root of 2, to one decimal

}  // namespace

double FoodProximityLimit(float threshold) {
    // A threshold of 90 gives 0.1 x 11313.7, a limit of about 1131; 100 gives 0, and 0 gives the
    // whole diagonal.
    return StoreF32((100.0 - static_cast<double>(threshold)) / 100.0) * kPoolDiagonal;
}

bool FoodNear(const FoodBit& j, const FoodBit& i, double limit) {
    if (!(StoreF32(j.x - limit) <= i.x && StoreF32(j.x + limit) >= i.x)) return false;
    // In x alone a food bit at the far end of the pool in y would count as near.
    const double dx = static_cast<double>(j.x) - i.x, dy = static_cast<double>(j.y) - i.y;
    // Comparing squares gives the same answer as comparing distances, without a square root; a
    // food bit exactly at the limit counts as near.
    return dx * dx + dy * dy <= limit * limit;
}

FoodGroupSelection::FoodGroupSelection(frmVmFile& window, PoolEditor& editor)
    : QObject(nullptr), window_(window), editor_(editor), state_(window.state()) {
    setObjectName(QStringLiteral("foodGroupSelection"));
    comboFoodGroup = new QComboBox(window.frame(4));
    comboFoodGroup->setObjectName(QStringLiteral("comboFoodGroup"));
    comboFoodGroup->setGeometry(8, 20, 232, 22);
    for (const char* item : {"Select Individual Food Bits", "Select by  Family", "Select by Proximity"})
        comboFoodGroup->addItem(QString::fromLatin1(item));
    // Adding the first item makes it current, so the choice is cleared again here, before the
    // signals are connected and could run the handler.
    comboFoodGroup->setCurrentIndex(-1);  // chosen at start-up

    connect(comboFoodGroup, &QComboBox::currentIndexChanged, this, [this] { comboFoodGroup_Change(); });
    // Picking the item that is already current emits activated but not currentIndexChanged; a new
    // choice by the user emits both, so the handler must bear running twice.
    connect(comboFoodGroup, &QComboBox::activated, this, [this] { comboFoodGroup_Change(); });
    MakeClickedItemCurrent(editor.lstPoolFood);
    connect(editor.lstPoolFood->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                // The model also reports changes of text, colour and the like, which must not set
                // off a group selection.
                if (roles.contains(Qt::CheckStateRole)) lstPoolFood_ItemCheck();
            });
}

FoodGroupSelection::~FoodGroupSelection() = default;

void FoodGroupSelection::comboFoodGroup_Change() {
    if (!window_.speciation) return;  // the threshold controls come with the grouping room
    Thresholds& t = *window_.speciation->thresholds;
    if (!thresholdFocusWatched_) {
        // Hidden and shown with the choice; the focus one had comes back with it.
        FocusReturn::Install(t.txtFoodThreshold);
        FocusReturn::Install(t.scrollFoodThreshold);
        thresholdFocusWatched_ = true;
    }
    const bool shown = comboFoodGroup->currentIndex() == kByProximity;
    for (QWidget* control :
         {static_cast<QWidget*>(t.lblFoodThreshold), static_cast<QWidget*>(t.txtFoodThreshold),
          static_cast<QWidget*>(t.scrollFoodThreshold)})
        if (control->isHidden() == shown) control->setVisible(shown);
}

void FoodGroupSelection::lstPoolFood_ItemCheck() {
    // The setCheckState calls below emit dataChanged and so re-enter this handler; this test ends
    // those nested calls at once.
    if (state_.busyFlag) return;
    BusyGuard busy(state_);
    QListWidget* list = editor_.lstPoolFood;
    const int i = list->currentRow();
    if (i < 0) return;

    const PoolRecord& pool = state_.GlobalPool;
    // The row indexes both the list and the pool's food array, so the smallest of the three sizes
    // bounds it. A row beyond it takes no group along, but the sliders are still updated.
    const int count =
        std::min({list->count(), static_cast<int>(pool.foodUsed()), static_cast<int>(pool.food.size())});
    const int rule = comboFoodGroup->currentIndex();
    if (i < count && (rule == kByFamily || rule == kByProximity)) {
        const FoodBit& clicked = pool.food[static_cast<std::size_t>(i)];
        const double limit = FoodProximityLimit(state_.foodThreshold);
        // The group takes over the clicked item's new state, so clearing one item clears its group
        // just as checking one checks it.
        const Qt::CheckState mark = list->item(i)->checkState();
        HeldList held(list);
        for (int j = 0; j < count; ++j) {
            const FoodBit& candidate = pool.food[static_cast<std::size_t>(j)];
            const bool match =
                rule == kByFamily ? candidate.family == clicked.family : FoodNear(candidate, clicked, limit);
            if (match) list->item(j)->setCheckState(mark);
        }
    }
    editor_.sliders->setFoodSliders();
    list->setCurrentRow(i);
    list->setVisible(true);
}

}  // namespace vmfm
