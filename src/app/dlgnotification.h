#pragma once
// The note shown while a long grouping runs. Modeless; hidden by OK, or by its timer once the
// work is done (the caller's test) and the mouse has rested over it for more than 5 seconds.

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace vmfm {

class Clock;

class dlgNotification : public QDialog {
    Q_OBJECT

public:
    // `workDone` tells whether the lists the grouping disables are enabled again.
    dlgNotification(Clock& clock, std::function<bool()> workDone, QWidget* parent = nullptr);

    // One tick of Timer1 (every 777 ms).
    void Timer1_Timer();
    float lastActivity() const { return lastActivity_; }

    QLabel* Label1 = nullptr;
    QPushButton* OKButton = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void noteActivity();

    Clock& clock_;
    std::function<bool()> workDone_;
    float lastActivity_ = 0;
};

}  // namespace vmfm
