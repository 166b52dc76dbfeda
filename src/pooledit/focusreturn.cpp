#include "pooledit/focusreturn.h"

#include <QApplication>
#include <QWidget>

namespace vmfm {

void FocusReturn::setShown(QWidget* control, bool shown) {
    if (shown == !control->isHidden()) return;
    if (!shown) {
        const bool focused = control->hasFocus();
        control->setVisible(false);
        if (focused) successors_.insert(control, QPointer<QWidget>(QApplication::focusWidget()));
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
