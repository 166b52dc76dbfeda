/*
 * Builds the note window and decides when it goes away by itself. Mouse moves over the dialog or
 * its button stamp the time through noteActivity, and each timer tick compares that stamp with the
 * clock. OK, like the timer, only hides the window, so the object stays usable for its owner.
 */
#include "app/dlgnotification.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/clock.h"

namespace vmfm {

namespace {
constexpr float kSecondsPerDay = 86400.0f;
constexpr float kIdleSeconds = 5.0f;
}  // namespace

dlgNotification::dlgNotification(Clock& clock, std::function<bool()> workDone, QWidget* parent)
    : QDialog(parent), clock_(clock), workDone_(std::move(workDone)) {
    setObjectName(QStringLiteral("dlgNotification"));
    setWindowTitle(QStringLiteral("Note:"));
    setModal(false);
    setMouseTracking(true);

    Label1 = new QLabel(QStringLiteral("Please click OK to continue"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    OKButton->setMouseTracking(true);
    // Moves over the button go to the button first; the filter counts them as activity and passes
    // them on.
    OKButton->installEventFilter(this);
    connect(OKButton, &QPushButton::clicked, this, &QWidget::hide);

    auto* box = new QVBoxLayout(this);
    box->addWidget(Label1, 1);
    box->addWidget(OKButton, 0, Qt::AlignHCenter);
    setMinimumWidth(420);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(777);
    connect(Timer1, &QTimer::timeout, this, &dlgNotification::Timer1_Timer);
    Timer1->start();

    // Starts the idle count now; from the initial 0 the whole time since midnight would count as
    // idle.
    noteActivity();
}

void dlgNotification::Timer1_Timer() {
    float idle = clock_.secondsSinceMidnight() - lastActivity_;
    // Across midnight the clock starts again from 0.
    if (idle < 0) idle += kSecondsPerDay;
    // Without a workDone test the work counts as done. Last move at 86398, tick at 4: -86394 +
    // 86400 = 6 seconds, so it hides.
    if (idle > kIdleSeconds && (!workDone_ || workDone_())) hide();
}

void dlgNotification::mouseMoveEvent(QMouseEvent* event) {
    noteActivity();
    QDialog::mouseMoveEvent(event);
}

bool dlgNotification::eventFilter(QObject* watched, QEvent* event) {
    if (watched == OKButton && event->type() == QEvent::MouseMove) noteActivity();
    return QDialog::eventFilter(watched, event);
}

void dlgNotification::noteActivity() {
    lastActivity_ = clock_.secondsSinceMidnight();
}

}  // namespace vmfm
