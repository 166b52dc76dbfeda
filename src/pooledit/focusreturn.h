#pragma once
// Showing and hiding controls by code without losing the keyboard focus: a control hidden
// while it has the focus hands it to the next control, and takes it back when it is shown
// again, unless the user has moved the focus on meanwhile.

#include <QHash>
#include <QPointer>

class QWidget;

namespace vmfm {

class FocusReturn {
public:
    void setShown(QWidget* control, bool shown);

private:
    // Hidden controls that had the focus, and the control that took it from each.
    QHash<QWidget*, QPointer<QWidget>> successors_;
};

}  // namespace vmfm
