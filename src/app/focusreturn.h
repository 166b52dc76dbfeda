#pragma once
// Keyboard focus that comes back to a control which code hid or disabled while it had it. Hiding
// or disabling moves the focus to the next control (a threshold field, say, with its text
// selected, where the next keystroke would land); once the control is shown and enabled again it
// takes the focus back, unless the user has put the focus somewhere else in the meantime. A control that only
// held the focus because another was hidden, and is hidden in turn, passes it on for that one: the focus goes
// back to where the user left it, not to the control in between.

#include <QObject>
#include <QPointer>

class QWidget;

namespace vmfm {

class FocusReturn : public QObject {
    Q_OBJECT
public:
    // Watches `control` for as long as it lives (the watcher is its child).
    static FocusReturn* Install(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusReturn(QWidget* control);
    ~FocusReturn() override;
    void focusChanged(QWidget* old, QWidget* now);
    bool holdsFocus() const;
    // Another watched control is waiting for the focus this control took from it.
    bool holdsFocusForAnother() const;
    void giveBack();

    QWidget* control_;
    bool armed_ = false;          // hidden or disabled while it had the focus
    bool movedByHiding_ = false;  // the one focus change the hiding itself makes has come
    QPointer<QWidget> movedTo_;
};

}  // namespace vmfm
