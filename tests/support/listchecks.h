#pragma once
// Check marks of the editor lists in tests: which rows carry one, and a user's toggle.

#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <vector>

namespace vmfm::test {

inline std::vector<int> CheckedRows(const QListWidget* list) {
    std::vector<int> rows;
    for (int k = 0; k < list->count(); ++k)
        if (list->item(k)->checkState() == Qt::Checked) rows.push_back(k);
    return rows;
}

// The user makes the row current and toggles its check box with the space bar, the way the
// list's own key handling does it (the item-check event fires as for a mouse click).
inline void ToggleByKeyboard(QListWidget* list, int row) {
    list->setCurrentRow(row);
    QTest::keyClick(list, Qt::Key_Space);
}

// The user clicks the check box of the row with the mouse (the row need not be current).
inline void ClickCheckBox(QListWidget* list, int row) {
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = list->visualItemRect(list->item(row));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}

}  // namespace vmfm::test
