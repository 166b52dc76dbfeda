/*
 * Extends the Qt slider with a highlighted band in its groove and a small label that shows the
 * position below the thumb. Presses, drags, releases, value changes and focus changes all lead to
 * showValueTip, which decides by itself whether to place the label or hide it. The selection
 * setters store a value and ask for a repaint only when it differs, and paintEvent turns the
 * stored start and length into pixels.
 */
#include "pooledit/selectionslider.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <algorithm>

namespace vmfm {

SelectionSlider::SelectionSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::TicksBelow);
    // The change event comes once the thumb is let go, not for every step of a drag.
    setTracking(false);
}

void SelectionSlider::setValueTip(const QString& format) {
    valueTip_ = format;
    // The label and its connections are made once; later calls only replace the format, so no
    // signal is connected twice. An empty format keeps the label hidden from the next update on.
    if (!valueTipLabel_) {
        // Not Qt's hover tip, which any pointer movement between controls or any click hides.
        valueTipLabel_ = new QLabel(this, Qt::ToolTip);
        valueTipLabel_->setObjectName(QStringLiteral("valueTip"));
        valueTipLabel_->setPalette(QToolTip::palette());
        valueTipLabel_->setFont(QToolTip::font());
        valueTipLabel_->setBackgroundRole(QPalette::ToolTipBase);
        valueTipLabel_->setForegroundRole(QPalette::ToolTipText);
        valueTipLabel_->setAutoFillBackground(true);
        valueTipLabel_->setFrameStyle(QFrame::Box | QFrame::Plain);
        valueTipLabel_->setMargin(2);
        // With tracking off, sliderMoved reports the steps of a drag, while valueChanged covers
        // the keyboard and values set by the program.
        for (auto signal : {&QSlider::sliderMoved, &QSlider::valueChanged})
            connect(this, signal, this, [this] { showValueTip(); });
        connect(this, &QSlider::sliderPressed, this, [this] { showValueTip(); });
        connect(this, &QSlider::sliderReleased, this, [this] { showValueTip(); });
    }
}

void SelectionSlider::showValueTip() {
    if (!valueTipLabel_) return;
    if (!valueTipWanted() || !isVisible()) {
        valueTipLabel_->hide();
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect thumb = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // During a drag value() still holds the old number, so the text uses sliderPosition().
    valueTipLabel_->setText(valueTip_.arg(sliderPosition()));
    // The size must be settled before the move, which centres by the width: with the thumb centre
    // at x 100 and a label 30 wide, its left edge is at 85.
    valueTipLabel_->adjustSize();
    // Just below the thumb, centred on it.
    valueTipLabel_->move(
        mapToGlobal(QPoint(thumb.center().x() - valueTipLabel_->width() / 2, thumb.bottom() + 4)));
    valueTipLabel_->show();
}

bool SelectionSlider::event(QEvent* event) {
    // Hovering while the value shows keeps the value, not the slider's help text.
    if (event->type() == QEvent::ToolTip && valueTipWanted()) {
        showValueTip();
        return true;
    }
    return QSlider::event(event);
}

void SelectionSlider::focusInEvent(QFocusEvent* event) {
    QSlider::focusInEvent(event);
    showValueTip();
}

// Losing the focus hides the label unless the thumb is still held down.
void SelectionSlider::focusOutEvent(QFocusEvent* event) {
    QSlider::focusOutEvent(event);
    showValueTip();
}

void SelectionSlider::hideEvent(QHideEvent* event) {
    QSlider::hideEvent(event);
    // The label is a window of its own, so it would stay on the screen when the slider is hidden.
    if (valueTipLabel_) valueTipLabel_->hide();
}

bool SelectionSlider::setMinimumChecked(int minimum) {
    // Equal bounds are accepted: with a maximum of 10, a minimum of 10 passes and 11 is refused.
    // Without this check Qt would push the maximum up instead.
    if (minimum > maximum()) return false;
    setMinimum(minimum);
    return true;
}

bool SelectionSlider::setMaximumChecked(int maximum) {
    if (maximum < minimum()) return false;
    setMaximum(maximum);
    return true;
}

void SelectionSlider::setSelectRange(bool on) {
    if (selectRange_ == on) return;
    selectRange_ = on;
    update();
}

void SelectionSlider::setSelStart(int start) {
    if (selStart_ == start) return;
    selStart_ = start;
    update();
}

void SelectionSlider::setSelLength(int length) {
    // Held at 0 before the comparison, so a negative length on an already empty selection causes
    // no repaint.
    length = std::max(length, 0);
    if (selLength_ == length) return;
    selLength_ = length;
    update();
}

void SelectionSlider::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    if (!selectRange_ || maximum() <= minimum()) return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The centre of the thumb travels the groove less one thumb width. With a groove of 200, a
    // thumb of 20 and a range of 0 to 100, value 50 lies at 10 + 90 = 100 from the groove's left
    // edge.
    const int span = std::max(groove.width() - handle.width(), 1);
    // Takes a 64-bit value because start plus length can exceed an int; the result is then held
    // within the slider's range.
    auto position = [&](long long value) {
        const int v = static_cast<int>(std::clamp<long long>(value, minimum(), maximum()));
        return groove.left() + handle.width() / 2 +
               QStyle::sliderPositionFromValue(minimum(), maximum(), v, span, option.upsideDown);
    };
    const int from = position(selStart_);
    const int to = position(static_cast<long long>(selStart_) + selLength_);
    const int height = std::max(groove.height() / 3, 2);
    // The ends may come in either order on an inverted slider, and a length of 0 still leaves a
    // mark one pixel wide.
    const QRect band(std::min(from, to), groove.center().y() - height / 2, std::max(std::abs(to - from), 1),
                     height);
    QPainter painter(this);
    painter.fillRect(band, palette().color(QPalette::Highlight));
}

}  // namespace vmfm
