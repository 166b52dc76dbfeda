#pragma once
// Check marks of the editor lists, the selection every Selection-menu command acts on.

#include <QListWidget>
#include <vector>

namespace vmfm {

// Number of check-marked items.
int CountChecked(const QListWidget* list);
// One flag per item: whether it carries a check mark.
std::vector<bool> CheckedFlags(const QListWidget* list);
// Gives every item the opposite check mark.
void InvertChecks(QListWidget* list);
// Removes every check-marked item, from the last to the first, so that the others keep
// their text, data and order.
void RemoveCheckedItems(QListWidget* list, const std::vector<bool>& checked);

// Holds a list still while code changes many of its check marks: no redraw until the end,
// and the item current at the start is made current again (unless forgotten).
class HeldList {
public:
    explicit HeldList(QListWidget* list);
    ~HeldList();
    HeldList(const HeldList&) = delete;
    HeldList& operator=(const HeldList&) = delete;

    int rememberedRow() const { return row_; }
    // Makes `row` current at the end instead of the remembered item.
    void makeCurrentAtEnd(int row) { row_ = row; }

private:
    QListWidget* list_;
    bool updates_;
    int row_;
};

}  // namespace vmfm
