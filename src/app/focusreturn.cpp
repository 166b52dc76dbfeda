#include "app/focusreturn.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QWidget>

namespace vmfm {

namespace {

// Every watcher, so that one hidden control can tell whether it holds the focus for another.
QList<FocusReturn*>& Watchers() {
    static QList<FocusReturn*> watchers;
    return watchers;
}

}  // namespace

FocusReturn* FocusReturn::Install(QWidget* control) {
    return new FocusReturn(control);
}

FocusReturn::FocusReturn(QWidget* control) : QObject(control), control_(control) {
    setObjectName(control->objectName() + QStringLiteral("FocusReturn"));
    control->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &FocusReturn::focusChanged);
    Watchers().append(this);
}

FocusReturn::~FocusReturn() {
    Watchers().removeOne(this);
}

bool FocusReturn::holdsFocusForAnother() const {
    for (const FocusReturn* other : Watchers())
        if (other != this && other->armed_ && other->movedByHiding_ && other->movedTo_ == control_)
            return true;
    return false;
}

bool FocusReturn::holdsFocus() const {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == control_ || control_->isAncestorOf(focus));
}

void FocusReturn::focusChanged(QWidget* old, QWidget* now) {
    if (!armed_) {
        // Disabling moves the focus on before the control hears of it: the move itself arms.
        if (old && (old == control_ || control_->isAncestorOf(old)) && !control_->isEnabled() &&
            !holdsFocusForAnother()) {
            armed_ = true;
            movedByHiding_ = true;
            movedTo_ = now;
        }
        return;
    }
    // The first change after the hiding comes from the hiding itself; any later one is the
    // user's (or another control's) choice, which stands.
    if (!movedByHiding_ && old && (old == control_ || control_->isAncestorOf(old))) {
        movedByHiding_ = true;
        movedTo_ = now;
        return;
    }
    // The control that took the focus from this one is being hidden or disabled too: follow the
    // focus on.
    if (movedByHiding_ && old && old == movedTo_ && (!old->isVisible() || !old->isEnabled())) {
        movedTo_ = now;
        return;
    }
    armed_ = false;
}

bool FocusReturn::eventFilter(QObject* watched, QEvent* event) {
    // A minimised window hides nothing for good and moves no focus.
    if (watched == control_ && !event->spontaneous()) {
        if (event->type() == QEvent::Hide) {
            // Sent before the focus moves on, so the control still holds it here; a control
            // disabled with the focus before is already waiting.
            if (!armed_) {
                armed_ = holdsFocus() && !holdsFocusForAnother();
                movedByHiding_ = false;
                movedTo_ = nullptr;
            }
        } else if ((event->type() == QEvent::Show || event->type() == QEvent::EnabledChange) && armed_) {
            giveBack();
        }
    }
    return QObject::eventFilter(watched, event);
}

void FocusReturn::giveBack() {
    // Still hidden or still disabled: wait for the other half.
    if (!control_->isVisible() || !control_->isEnabled()) return;
    armed_ = false;
    QWidget* focus = QApplication::focusWidget();
    // Given back as focus that returns when a window becomes active, not as a user entering the
    // control: a handler that starts work on entry (loading an empty list) leaves it alone.
    if (focus == nullptr || focus == movedTo_) control_->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace vmfm
