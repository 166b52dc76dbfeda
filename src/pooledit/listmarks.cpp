/*
 * Counts, reads, flips and removes by check mark, with row numbers linking flags to items, while
 * HeldList brackets bulk changes by its lifetime.
 */
#include "pooledit/listmarks.h"

#include <QAbstractItemModel>

namespace vmfm {

int CountChecked(const QListWidget* list) {
    int n = 0;
    for (int k = 0; k < list->count(); ++k)
        if (list->item(k)->checkState() == Qt::Checked) ++n;
    return n;
}

std::vector<bool> CheckedFlags(const QListWidget* list) {
    std::vector<bool> flags(static_cast<std::size_t>(list->count()), false);
    for (int k = 0; k < list->count(); ++k)
        flags[static_cast<std::size_t>(k)] = list->item(k)->checkState() == Qt::Checked;
    return flags;
}

void InvertChecks(QListWidget* list) {
    for (int k = 0; k < list->count(); ++k) {
        QListWidgetItem* item = list->item(k);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void RemoveCheckedItems(QListWidget* list, const std::vector<bool>& checked) {
    // Runs of marked items go in one step each, the last run first.
    int k = std::min(list->count(), static_cast<int>(checked.size())) - 1;
    while (k >= 0) {
        if (!checked[static_cast<std::size_t>(k)]) {
            --k;
            continue;
        }
        const int last = k;
        while (k >= 0 && checked[static_cast<std::size_t>(k)]) --k;
        // Working from the end keeps the lower row numbers valid. Marks at rows 1, 2 and 4 remove
        // row 4 first, then rows 1 and 2 together.
        list->model()->removeRows(k + 1, last - k);
    }
}

// The earlier update setting is kept, so a hold inside another leaves updates off.
HeldList::HeldList(QListWidget* list)
    : list_(list), updates_(list->updatesEnabled()), row_(list->currentRow()) {
    list_->setUpdatesEnabled(false);
}

HeldList::~HeldList() {
    // The row is restored before updates return; a remembered row that no longer exists is left
    // alone.
    if (row_ >= 0 && row_ < list_->count() && list_->currentRow() != row_) list_->setCurrentRow(row_);
    list_->setUpdatesEnabled(updates_);
}

}  // namespace vmfm
