/*
 * An event filter on the list's viewport moves the current index to the item under a left press or
 * double click, before the view itself handles that event.
 */
#include "pooledit/clickcurrent.h"

#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>

namespace vmfm {

namespace {

class ClickCurrent : public QObject {
public:
    explicit ClickCurrent(QListWidget* list) : QObject(list), list_(list) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex index = list_->indexAt(mouse->position().toPoint());
            if (mouse->button() == Qt::LeftButton && index.isValid() && list_->isEnabled() &&
                list_->currentIndex() != index)
                list_->setCurrentIndex(index);
        }
        // The base class filters nothing out, so the view still gets the press and can change the
        // check mark.
        return QObject::eventFilter(watched, event);
    }

private:
    QListWidget* list_;
};

}  // namespace

void MakeClickedItemCurrent(QListWidget* list) {
    // The list is the filter's parent and deletes it.
    list->viewport()->installEventFilter(new ClickCurrent(list));
}

}  // namespace vmfm
