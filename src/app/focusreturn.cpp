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
    if (!armed_) return;
    // The first change after the hiding comes from the hiding itself; any later one is the
    // user's (or another control's) choice, which stands.
    if (!movedByHiding_ && old && (old == control_ || control_->isAncestorOf(old))) {
        movedByHiding_ = true;
        movedTo_ = now;
        return;
    }
    // The control that took the focus from this one is being hidden too: follow the focus on.
    if (movedByHiding_ && old && old == movedTo_ && !old->isVisible()) {
        movedTo_ = now;
        return;
    }
    armed_ = false;
}

bool FocusReturn::eventFilter(QObject* watched, QEvent* event) {
    // A minimised window hides nothing for good and moves no focus.
    if (watched == control_ && !event->spontaneous()) {
        if (event->type() == QEvent::Hide) {
            // Sent before the focus moves on, so the control still holds it here.
            armed_ = holdsFocus() && !holdsFocusForAnother();
            movedByHiding_ = false;
            movedTo_ = nullptr;
        } else if (event->type() == QEvent::Show && armed_) {
            armed_ = false;
            QWidget* focus = QApplication::focusWidget();
            if (control_->isEnabled() && (focus == nullptr || focus == movedTo_))
                control_->setFocus(Qt::OtherFocusReason);
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vmfm
