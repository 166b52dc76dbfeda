#include "pooledit/focusreturn.h"

#include <QApplication>
#include <QWidget>

namespace vmfm {

void FocusReturn::setShown(QWidget* control, bool shown) {
    if (shown == !control->isHidden()) return;
    if (!shown) {
        const bool focused = control->hasFocus();
        control->setVisible(false);
        if (!focused) return;
        const QPointer<QWidget> successor(QApplication::focusWidget());
        // A control that only held the focus for one hidden before it passes it on for that
        // one: the focus goes back to where the user left it, not to the control in between.
        bool passedOn = false;
        for (auto it = successors_.begin(); it != successors_.end(); ++it)
            if (it.value().data() == control) {
                it.value() = successor;
                passedOn = true;
            }
        if (!passedOn) successors_.insert(control, successor);
        return;
    }
    control->setVisible(true);
    const auto it = successors_.find(control);
    if (it == successors_.end()) return;
    const QPointer<QWidget> successor = it.value();
    successors_.erase(it);
    if (QApplication::focusWidget() == successor.data()) control->setFocus(Qt::OtherFocusReason);
}

}  // namespace vmfm
