/*
 * Builds six of the seven boxes that make up the selection expression, shows them one after
 * another as choices are made, and spreads a check mark over the matching nektoids. The boxes
 * count as one chain, 0 to 6, with criteria at even positions and joiners at odd ones, and box()
 * maps a position to its widget. A check-mark change reads the shown boxes into a GroupExpression,
 * has GroupMatches test the nektoids, and copies the clicked item's mark to the matches. busyFlag
 * keeps those copied marks from starting the handler again.
 */
#include "pooledit/groupselection.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <algorithm>
#include <vector>

#include "app/focusreturn.h"
#include "app/frmvmfile.h"
#include "model/appstate.h"
#include "pooledit/clickcurrent.h"
#include "pooledit/groupcriteria.h"
#include "pooledit/listmarks.h"
#include "pooledit/pooleditor.h"
#include "pooledit/sliders.h"

namespace vmfm {

namespace {

// The position of a text is the item number handed to LaterBoxCriterion, so reordering the texts
// changes which criterion a choice means.
const char* const kLaterItems[kLaterCriterionItems] = {
    "",
    "similar age.",
    "similar length.",
    "similar mass.",
    "same colors.",
    "same base color.",
    "same color order.",
    "same number of color.",
    "same color sequence.",
    "same age or older.",
    "same age or younger.",
    "same mass or heavier.",
    "same mass or lighter.",
    "same segment count.",
};
// Positions equal the Joiner values, since the box index is cast straight to Joiner: Xor is item
// 3.
const char* const kJoinerItems[] = {"", "And", "Or", "Xor", "Eqv"};

constexpr int kExtendedSpecies = 2;  // item of comboSpeciatePoolGroup0

// The chain right of comboSpeciatePoolGroup0 (x 8 .. 264): wide enough for "same segment count.",
// so that the last joiner and criterion go on the threshold row, under the ones before them.
constexpr int kRowTop = 20, kRowHeight = 22, kJoinerWidth = 54, kCriterionWidth = 156, kGap = 4;
constexpr int kSecondRowTop = 46, kFirstOnSecondRow = 4;

}  // namespace

PoolGroupSelection::PoolGroupSelection(frmVmFile& window, PoolEditor& editor)
    : QObject(nullptr), window_(window), editor_(editor), state_(window.state()) {
    setObjectName(QStringLiteral("poolGroupSelection"));
    // The boxes must exist before box(k) is used below, and building them before connecting keeps
    // their setup from running the handlers.
    buildBoxes();

    using Handler = void (PoolGroupSelection::*)();
    const Handler handlers[6] = {
        &PoolGroupSelection::comboSpeciatePoolGroup0_Change,
        &PoolGroupSelection::comboSpeciatePoolBool0_Change,
        &PoolGroupSelection::comboSpeciatePoolGroup1_Change,
        &PoolGroupSelection::comboSpeciatePoolBool1_Change,
        &PoolGroupSelection::comboSpeciatePoolGroup2_Change,
        &PoolGroupSelection::comboSpeciatePoolBool2_Change,
    };
    // A choice made by code runs the change handler too; a click on the box, even on the
    // item already chosen, runs it again. Group3 has nothing after it to show or hide.
    for (int k = 0; k < 6; ++k) {
        const Handler handler = handlers[k];
        // One user choice can run the handler twice, through both signals; the visibility is
        // recomputed from the current choices, so the second run gives the same result.
        connect(box(k), &QComboBox::currentIndexChanged, this, [this, handler] { (this->*handler)(); });
        connect(box(k), &QComboBox::activated, this, [this, handler] { (this->*handler)(); });
    }

    // The item-check event: a check mark set or cleared, by the user or by code.
    MakeClickedItemCurrent(editor.lstSpeciatePool);
    connect(editor.lstSpeciatePool->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                if (roles.contains(Qt::CheckStateRole)) lstSpeciatePool_ItemCheck();
            });
}

PoolGroupSelection::~PoolGroupSelection() = default;

void PoolGroupSelection::buildBoxes() {
    QGroupBox* frame = window_.frame(3);
    auto make = [frame](const char* name, int top, int left, int width, const char* const* items, int count) {
        auto* combo = new QComboBox(frame);
        combo->setObjectName(QString::fromLatin1(name));
        combo->setGeometry(left, top, width, kRowHeight);
        for (int k = 0; k < count; ++k) combo->addItem(QString::fromLatin1(items[k]));
        // Adding the first item makes a combo box select it, so the choice is cleared; -1 counts
        // as no choice in the chain.
        combo->setCurrentIndex(-1);
        combo->setVisible(false);  // until the chain shows it
        // The chain hides and shows the boxes; the focus one had comes back with it.
        FocusReturn::Install(combo);
        return combo;
    };
    const QRect first = editor_.comboSpeciatePoolGroup0->geometry();
    int left = first.right() + 1 + kGap;
    QComboBox** const targets[6] = {&comboSpeciatePoolBool0, &comboSpeciatePoolGroup1,
                                    &comboSpeciatePoolBool1, &comboSpeciatePoolGroup2,
                                    &comboSpeciatePoolBool2, &comboSpeciatePoolGroup3};
    const char* const names[6] = {"comboSpeciatePoolBool0", "comboSpeciatePoolGroup1",
                                  "comboSpeciatePoolBool1", "comboSpeciatePoolGroup2",
                                  "comboSpeciatePoolBool2", "comboSpeciatePoolGroup3"};
    int top = kRowTop;
    for (int k = 0; k < 6; ++k) {
        const bool joiner = k % 2 == 0;
        const int width = joiner ? kJoinerWidth : kCriterionWidth;
        // With Group0 ending at x 264, the boxes start at 268, 326, 486 and 544, the fourth ending
        // at 700. Bool2 and Group3 would run past the 784-wide frame, so they drop to the second
        // row and start at 486 and 544, under Bool1 and Group2.
        if (k == kFirstOnSecondRow) {
            top = kSecondRowTop;
            left = (*targets[k - 2])->x();
        }
        *targets[k] = joiner ? make(names[k], top, left, width, kJoinerItems, 5)
                             : make(names[k], top, left, width, kLaterItems, kLaterCriterionItems);
        left += width + kGap;
    }
}

QComboBox* PoolGroupSelection::box(int k) const {
    QComboBox* const boxes[7] = {editor_.comboSpeciatePoolGroup0, comboSpeciatePoolBool0,
                                 comboSpeciatePoolGroup1,         comboSpeciatePoolBool1,
                                 comboSpeciatePoolGroup2,         comboSpeciatePoolBool2,
                                 comboSpeciatePoolGroup3};
    return boxes[k];
}

void PoolGroupSelection::showChainAfter(int changed) {
    // A box is shown exactly when every box before it has a real choice (above 0).
    bool open = true;
    for (int k = 0; k < 7; ++k) {
        // isHidden tells the box's own state even while its tab is not showing, which isVisible
        // would not. Group0 at 3, Bool0 at 1 and Group1 at 0 leave Bool0 and Group1 shown and the
        // four boxes after them hidden.
        if (k > changed && box(k)->isHidden() == open) box(k)->setVisible(open);
        open = open && box(k)->currentIndex() > 0;
    }
}

void PoolGroupSelection::comboSpeciatePoolGroup0_Change() {
    showChainAfter(0);
    // Only a pending grouping with extended species chosen disables the list; a later run enables
    // it when either no longer holds.
    const bool hold =
        editor_.comboSpeciatePoolGroup0->currentIndex() == kExtendedSpecies && state_.poolSpeciationPending;
    editor_.lstSpeciatePool->setEnabled(!hold);
}
void PoolGroupSelection::comboSpeciatePoolBool0_Change() {
    showChainAfter(1);
}
void PoolGroupSelection::comboSpeciatePoolGroup1_Change() {
    showChainAfter(2);
}
void PoolGroupSelection::comboSpeciatePoolBool1_Change() {
    showChainAfter(3);
}
void PoolGroupSelection::comboSpeciatePoolGroup2_Change() {
    showChainAfter(4);
}
void PoolGroupSelection::comboSpeciatePoolBool2_Change() {
    showChainAfter(5);
}

void PoolGroupSelection::lstSpeciatePool_ItemCheck() {
    if (state_.busyFlag) return;
    BusyGuard busy(state_);
    QListWidget* list = editor_.lstSpeciatePool;
    const int i = list->currentRow();
    if (i < 0) return;

    const PoolRecord& pool = state_.GlobalPool;
    // Item j and nektoid j must correspond, so the smallest of the three counts limits the
    // indexes. A row at or past it spreads no mark, yet the sliders are still refreshed.
    const int count =
        std::min({list->count(), static_cast<int>(pool.nekUsed()), static_cast<int>(pool.neks.size())});
    if (i < count) {
        // An extended-species click while a grouping is pending takes the group numbers as
        // they stand: the grouping cannot run while this handler holds busyFlag.
        std::vector<int> groups(static_cast<std::size_t>(count));
        for (int j = 0; j < count; ++j)
            groups[static_cast<std::size_t>(j)] = list->item(j)->data(Qt::UserRole).toInt();

        GroupExpression expression;
        expression.first = FirstBoxCriterion(box(0)->currentIndex());
        for (int k = 1; k <= 3; ++k) {
            QComboBox* joiner = box(2 * k - 1);
            QComboBox* criterion = box(2 * k);
            // Hiding a box leaves its choice in place, and that old choice must not enter the
            // expression.
            if (joiner->isHidden() || criterion->isHidden()) continue;
            // An index of -1 becomes 0, Joiner::None, as no Joiner has the value -1.
            expression.terms.push_back({static_cast<Joiner>(std::max(joiner->currentIndex(), 0)),
                                        LaterBoxCriterion(criterion->currentIndex())});
        }
        const GroupContext context{
            pool.neks.data(), groups.data(), count, i, state_.poolSpeciesThreshold, state_.geneCompareLimit};
        const std::vector<char> matches = GroupMatches(context, expression);

        const Qt::CheckState mark = list->item(i)->checkState();
        // The hold ends with this block, so redrawing is back to its earlier setting before the
        // sliders are updated.
        HeldList held(list);
        for (int j = 0; j < count; ++j)
            if (matches[static_cast<std::size_t>(j)]) list->item(j)->setCheckState(mark);
    }
    editor_.sliders->setSpeciatePoolSliders();
    list->setCurrentRow(i);
    list->setVisible(true);
}

}  // namespace vmfm
