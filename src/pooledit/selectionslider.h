#pragma once
// A horizontal slider with tick marks and a selection range, standing in for the track bar
// the program was designed with. Like that control it refuses a range whose minimum would
// lie above its maximum (the range then stays as it was) and takes any value, holding it
// within the range. Its selection range is a band drawn in the groove from the selection
// start over the selection length while the range is turned on.

#include <QSlider>

class QLabel;

namespace vmfm {

class SelectionSlider : public QSlider {
    Q_OBJECT

public:
    explicit SelectionSlider(QWidget* parent = nullptr);

    // False, with the range unchanged, when the minimum would exceed the maximum.
    bool setMinimumChecked(int minimum);
    bool setMaximumChecked(int maximum);

    void setSelectRange(bool on);
    bool selectRange() const { return selectRange_; }
    void setSelStart(int start);
    int selStart() const { return selStart_; }
    void setSelLength(int length);  // a negative length counts as 0
    int selLength() const { return selLength_; }

    // While the thumb is dragged or the slider has the keyboard focus, a tip beside the thumb
    // shows its position as `format` with %1 for the number; its own tool tip shows otherwise.
    // The tip is the slider's own: the pointer leaving or a click elsewhere does not hide it.
    void setValueTip(const QString& format);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool selectRange_ = false;
    int selStart_ = 0;
    int selLength_ = 0;
    QString valueTip_;
    QLabel* valueTipLabel_ = nullptr;
    bool valueTipWanted() const { return !valueTip_.isEmpty() && (isSliderDown() || hasFocus()); }
    void showValueTip();
};

}  // namespace vmfm
