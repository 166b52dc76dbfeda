#pragma once
// A press of the mouse on an item of a check-box list, its check box included, makes that
// item the list's current item before its check mark changes, so that the item-check
// handlers, which act on the current item, act on the item the user clicked. (The view
// itself leaves the current item alone when the press lands on the check box.)

class QListWidget;

namespace vmfm {

void MakeClickedItemCurrent(QListWidget* list);

}  // namespace vmfm
