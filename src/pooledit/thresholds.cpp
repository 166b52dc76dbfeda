/*
 * Keeps two similarity thresholds, one for nektoids and one for food, in step between a scroll
 * bar, a text field and AppState. The bars count tenths of a percent, while AppState holds percent
 * as a float. A changed bar stores its value and echoes it into the field; typed text goes the
 * other way only when a validate method runs, since an edit by itself just sets a flag and a time.
 * While busyFlag is set, the bars leave the text alone and validation is put off. Building the
 * controls does not touch AppState, so readThresholds has to run to give it the start values.
 */
#include "pooledit/thresholds.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <cfloat>
#include <cmath>

#include "app/frmvmfile.h"
#include "model/appstate.h"
#include "model/numbers.h"
#include "pooledit/pooleditor.h"
#include "pooledit/poolgrouping.h"

namespace vmfm {

namespace {

constexpr int kExtendedSpecies = 2;  // item of comboSpeciatePoolGroup0

// The parent widget owns the new control and deletes it, so the pointers kept in Thresholds must
// not be deleted there.
template <class T>
T* makeControl(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QScrollBar* makeThresholdBar(QWidget* parent, const char* name, int value) {
    auto* bar = makeControl<QScrollBar>(parent, name);
    bar->setOrientation(Qt::Horizontal);
    // The range has to come before the value: a new scroll bar ends at 99 and would cut 444 down
    // to that.
    bar->setRange(0, 1000);
    bar->setValue(value);
    // Like the original bar's change event: once the thumb is let go, not while it is dragged.
    bar->setTracking(false);
    return bar;
}

float TenthsToPercent(int value) {
    return StoreF32(value / 10.0);
}

}  // namespace

int TypedThresholdValue(const QString& text, int minimum, int maximum) {
    std::string s = text.toStdString();
    const std::size_t first = s.find_first_not_of(' ');
    // Only blanks are trimmed, and an all-blank text becomes empty, which is why the test for "%"
    // checks for that first.
    s = first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(' ') - first + 1);
    if (!s.empty() && s.back() == '%') s.pop_back();

    float v = 0;
    const double number = ReadNumber(s);
    const double product = number * 10.0;
    // A product that is not finite or does not fit a float leaves v at 0, which the clamp then
    // lifts to the minimum if that is higher.
    if (std::isfinite(product) && std::fabs(product) <= static_cast<double>(FLT_MAX)) v = StoreF32(product);
    // For example, "-5" gives -50, then 1050, which the clamp cuts to 1000 on a bar ending there.
    if (v < 0) v = StoreF32(1000.0 - static_cast<double>(v));
    double clamped = v;
    if (clamped < minimum) clamped = minimum;
    if (clamped > maximum) clamped = maximum;
    // Clamping comes first because a float can be far too large for an int. A tie goes to the even
    // neighbour: "44.45%" gives 444.5 and so 444, while "44.55" gives 445.5 and so 446.
    return static_cast<int>(RoundHalfEven(clamped));
}

// The leading blank does no harm when the field is validated later: 444 is shown as 44.4 after a
// blank, and TypedThresholdValue strips that and returns 444 again.
QString ThresholdEcho(int scrollValue) {
    return QString::fromStdString(SignedForm(ShortDecimalText64(scrollValue / 10.0)));
}

Thresholds::Thresholds(frmVmFile& window, Speciation& speciation)
    : QObject(nullptr), window_(window), speciation_(speciation), state_(window.state()) {
    setObjectName(QStringLiteral("thresholds"));
    buildPoolControls();
    buildFoodControls();
}

// The second row of the nektoid tab, between the criterion box and the list.
void Thresholds::buildPoolControls() {
    QGroupBox* frame = window_.frame(3);
    lblPoolThreshold = makeControl<QLabel>(frame, "lblPoolThreshold");
    lblPoolThreshold->setText(QStringLiteral("Threshold"));
    lblPoolThreshold->setGeometry(8, 47, 60, 20);

    scrollPoolSpeciesThreshold = makeThresholdBar(frame, "scrollPoolSpeciesThreshold", 444);
    // Paging moves this bar by half a percent; the food bar keeps Qt's default of 10, a full
    // percent.
    scrollPoolSpeciesThreshold->setPageStep(5);
    scrollPoolSpeciesThreshold->setGeometry(72, 49, 300, 17);

    txtPoolSpeciesThreshold = makeControl<QLineEdit>(frame, "txtPoolSpeciesThreshold");
    txtPoolSpeciesThreshold->setText(QStringLiteral("44.4"));
    txtPoolSpeciesThreshold->setGeometry(380, 46, 52, 22);

    lblPoolPer = makeControl<QLabel>(frame, "lblPoolPer");
    lblPoolPer->setText(QStringLiteral("%"));
    lblPoolPer->setToolTip(QStringLiteral("Click here to calculate Species Threshold range"));
    lblPoolPer->setGeometry(436, 47, 16, 20);
    // A QLabel has no clicked signal, so its mouse events are watched in eventFilter.
    lblPoolPer->installEventFilter(this);

    // Connected only after the start value and text are set, so that building neither starts a
    // speciation nor marks the text as edited.
    connect(scrollPoolSpeciesThreshold, &QScrollBar::valueChanged, this,
            [this] { scrollPoolSpeciesThreshold_Change(); });
    connect(txtPoolSpeciesThreshold, &QLineEdit::textChanged, this,
            [this] { textChanged(state_.poolThresholdEdited); });
}

// The top row of the food tab, right of where its group box goes.
void Thresholds::buildFoodControls() {
    QGroupBox* frame = window_.frame(4);
    lblFoodThreshold = makeControl<QLabel>(frame, "lblFoodThreshold");
    lblFoodThreshold->setText(QStringLiteral("Threshold"));
    lblFoodThreshold->setGeometry(392, 21, 60, 20);

    scrollFoodThreshold = makeThresholdBar(frame, "scrollFoodThreshold", 888);
    scrollFoodThreshold->setGeometry(456, 23, 188, 17);

    txtFoodThreshold = makeControl<QLineEdit>(frame, "txtFoodThreshold");
    txtFoodThreshold->setText(QStringLiteral("88.8"));
    txtFoodThreshold->setGeometry(652, 20, 52, 22);

    connect(scrollFoodThreshold, &QScrollBar::valueChanged, this, [this] { scrollFoodThreshold_Change(); });
    connect(txtFoodThreshold, &QLineEdit::textChanged, this,
            [this] { textChanged(state_.foodThresholdEdited); });
}

// A click is a left button let go over the label.
bool Thresholds::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblPoolPer && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The label that got the press also gets the release when the pointer has left it, so the
        // position is checked to let a click be called off by dragging away.
        if (mouse->button() == Qt::LeftButton && lblPoolPer->rect().contains(mouse->position().toPoint()))
            speciation_.findPoolThresholdRange();
    }
    return QObject::eventFilter(watched, event);
}

void Thresholds::scrollPoolSpeciesThreshold_Change() {
    const int value = scrollPoolSpeciesThreshold->value();
    if (!state_.busyFlag) txtPoolSpeciesThreshold->setText(ThresholdEcho(value));
    // Stored before the speciation call below, and also when no pool is open, in which case
    // nothing more happens.
    state_.poolSpeciesThreshold = TenthsToPercent(value);
    if (state_.openPoolPath.empty()) return;
    // Ends a pass under way (unless busy), so that the next slice starts over with the new value.
    state_.poolSpeciationPending = false;
    speciation_.speciatePoolList();
    state_.poolSpeciationPending = true;
    if (window_.poolEditor->comboSpeciatePoolGroup0->currentIndex() == kExtendedSpecies)
        window_.poolEditor->lstSpeciatePool->setEnabled(false);
}

void Thresholds::scrollFoodThreshold_Change() {
    const int value = scrollFoodThreshold->value();
    if (!state_.busyFlag) txtFoodThreshold->setText(ThresholdEcho(value));
    state_.foodThreshold = TenthsToPercent(value);
}

// Also runs for the echo written by a scroll bar, so moving a bar marks its field as edited too.
// Validating that text selects the value the bar already has, and setValue then emits nothing. The
// edit time is shared by both fields.
void Thresholds::textChanged(bool& edited) {
    state_.thresholdEditTime = window_.services().clock.secondsSinceMidnight();
    edited = true;
}

void Thresholds::validatePoolSpeciesThreshold() {
    validateThreshold(txtPoolSpeciesThreshold->text(), scrollPoolSpeciesThreshold,
                      state_.poolThresholdEdited);
}

void Thresholds::validateFoodThreshold() {
    validateThreshold(txtFoodThreshold->text(), scrollFoodThreshold, state_.foodThresholdEdited);
}

void Thresholds::validateThreshold(const QString& text, QScrollBar* scroll, bool& edited) {
    if (state_.busyFlag) {
        edited = true;  // a later tick tries again
        return;
    }
    // Cleared before events are processed below, so that typing handled there sets the flag again
    // and is not lost.
    edited = false;
    const int value = TypedThresholdValue(text, scroll->minimum(), scroll->maximum());
    // A changed value runs the change reaction without the echo, so the typed text stays.
    BusyGuard busy(state_);
    scroll->setValue(value);
    QCoreApplication::processEvents();
}

void Thresholds::readThresholds() {
    state_.poolSpeciesThreshold = TenthsToPercent(scrollPoolSpeciesThreshold->value());
    state_.foodThreshold = TenthsToPercent(scrollFoodThreshold->value());
}

void Thresholds::setThresholdRanges() {
    scrollPoolSpeciesThreshold->setMaximum(1000);
    scrollPoolSpeciesThreshold->setMinimum(0);
}

}  // namespace vmfm
