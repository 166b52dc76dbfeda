#pragma once
// A progress bar moved from a loop that lets no events through: each move repaints the bar at
// once, which for thousands of small steps costs more than the loop itself. The bar is moved
// only every few hundredths of a second, and at its end.

#include <QElapsedTimer>
#include <QProgressBar>

namespace vmfm {

class ThrottledProgress {
public:
    static constexpr qint64 kIntervalMs = 40;

    explicit ThrottledProgress(QProgressBar* bar) : bar_(bar) { shown_.start(); }
    void setValue(int value) {
        if (value < bar_->maximum() && shown_.elapsed() < kIntervalMs) return;
        bar_->setValue(value);
        shown_.restart();
    }

private:
    QProgressBar* bar_;
    QElapsedTimer shown_;
};

}  // namespace vmfm
