#include "app/focusreturn.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QWidget>

namespace vmfm {
namespace {

// A list between two fields, as the pool list sits beside its threshold field.
struct Window {
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    QListWidget* list = new QListWidget(&window);
    QLineEdit* after = new QLineEdit(&window);

    Window() {
        before->setGeometry(0, 0, 100, 20);
        list->setGeometry(0, 30, 100, 100);
        after->setGeometry(0, 140, 100, 20);
        FocusReturn::Install(list);
        window.show();
        window.activateWindow();
    }
    bool ready() { return QTest::qWaitForWindowActive(&window); }
};

TEST(FocusReturn, AHiddenListTakesItsFocusBackWhenShown) {
    Window w;
    ASSERT_TRUE(w.ready());
    w.list->setFocus();
    ASSERT_TRUE(w.list->hasFocus());
    w.list->hide();
    ASSERT_FALSE(w.list->hasFocus());  // moved on, where a keystroke would land
    Qt::FocusReason reason = Qt::NoFocusReason;
    struct Filter : QObject {
        Qt::FocusReason* reason;
        explicit Filter(Qt::FocusReason* r) : reason(r) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::FocusIn) *reason = static_cast<QFocusEvent*>(event)->reason();
            return false;
        }
    } filter(&reason);
    w.list->installEventFilter(&filter);
    w.list->show();
    EXPECT_TRUE(w.list->hasFocus());
    // Focus that comes back, as on activating the window: no user entering the list.
    EXPECT_EQ(reason, Qt::ActiveWindowFocusReason);
    w.list->removeEventFilter(&filter);

    // Once more: it works every time, not only the first.
    w.list->hide();
    w.list->show();
    EXPECT_TRUE(w.list->hasFocus());
}

TEST(FocusReturn, FocusTheUserMovedOrThatTheListNeverHadStaysWhereItIs) {
    Window w;
    ASSERT_TRUE(w.ready());
    // The user moves the focus while the list is hidden: that choice stands.
    w.list->setFocus();
    w.list->hide();
    w.before->setFocus();
    w.after->setFocus();
    w.list->show();
    EXPECT_TRUE(w.after->hasFocus());

    // The list did not have the focus when it was hidden.
    w.before->setFocus();
    w.list->hide();
    w.list->show();
    EXPECT_TRUE(w.before->hasFocus());
}

// Two controls hidden one after the other: the second took the focus from the first only to lose
// it at once, and the focus goes back to the first whichever is shown first.
TEST(FocusReturn, TwoHiddenTogetherGiveTheFocusBackToTheOneThatHadIt) {
    for (bool secondShownFirst : {false, true}) {
        SCOPED_TRACE(secondShownFirst);
        Window w;
        auto* second = new QListWidget(&w.window);
        second->setGeometry(110, 30, 100, 100);
        second->show();
        FocusReturn::Install(second);
        QWidget::setTabOrder(w.list, second);
        ASSERT_TRUE(w.ready());
        w.list->setFocus();
        w.list->hide();
        ASSERT_TRUE(second->hasFocus());
        second->hide();
        ASSERT_FALSE(second->hasFocus());
        if (secondShownFirst) second->show();
        w.list->show();
        second->show();
        EXPECT_TRUE(w.list->hasFocus());
    }
}

// Disabled while it had the focus (a list waiting for its grouping): the focus comes back when it
// is enabled again, and only then when it is both shown and enabled.
TEST(FocusReturn, ADisabledListTakesItsFocusBackWhenEnabledAndShown) {
    Window w;
    ASSERT_TRUE(w.ready());
    w.list->setFocus();
    w.list->setEnabled(false);
    ASSERT_FALSE(w.list->hasFocus());
    w.list->setEnabled(true);
    EXPECT_TRUE(w.list->hasFocus());

    w.list->setEnabled(false);
    w.list->hide();
    w.list->setEnabled(true);
    EXPECT_FALSE(w.list->hasFocus());  // hidden still
    w.list->show();
    EXPECT_TRUE(w.list->hasFocus());

    w.list->hide();
    w.list->setEnabled(false);
    w.list->show();
    EXPECT_FALSE(w.list->hasFocus());  // disabled still
    w.list->setEnabled(true);
    EXPECT_TRUE(w.list->hasFocus());

    // The user moved on while it was disabled: that stands.
    w.list->setEnabled(false);
    w.before->setFocus();
    w.list->setEnabled(true);
    EXPECT_TRUE(w.before->hasFocus());
}

}  // namespace
}  // namespace vmfm
