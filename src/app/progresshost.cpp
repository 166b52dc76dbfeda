/*
 * Passes messages and wait calls on to another host and turns progress reports into a caption, a
 * bar and a round of events. One timer, restarted after each round and each message, spaces the
 * rounds. The destructor undoes the display, so the object's lifetime marks the span of the work.
 */
#include "app/progresshost.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressBar>
#include <QWidget>
#include <algorithm>
#include <climits>

namespace vmfm {

ProgressHost::ProgressHost(ModelHost& inner, QWidget& window, QProgressBar* bar)
    : inner_(inner), window_(&window), bar_(bar), caption_(window.windowTitle()) {}

ProgressHost::~ProgressHost() {
    // The guarded pointers below are null if the window or bar was destroyed while events ran.
    if (!shown_) return;
    if (window_) window_->setWindowTitle(caption_);
    if (bar_) bar_->setVisible(false);
}

void ProgressHost::showMessage(const std::string& text, const std::string& title) {
    inner_.showMessage(text, title);
    sinceEvents_.start();  // the message box let events through
}

void ProgressHost::progress(std::size_t done, std::size_t total) {
    // The first call passes, as the timer has not started; later ones inside the interval are
    // dropped whole.
    if (sinceEvents_.isValid() && sinceEvents_.elapsed() < kEventIntervalMs) return;
    if (total > 0) {
        const int shownTotal = static_cast<int>(std::min<std::size_t>(total, INT_MAX));
        const int shownDone = static_cast<int>(std::min<std::size_t>(done, total));
        // With 3 of 10 done the caption names file 4; with 10 done it stays at 10.
        if (window_)
            window_->setWindowTitle(caption_ + QStringLiteral(" - reading pool file %1 of %2")
                                                   .arg(std::min(shownDone + 1, shownTotal))
                                                   .arg(shownTotal));
        if (bar_) {
            bar_->setRange(0, shownTotal);
            bar_->setValue(shownDone);
            bar_->raise();
            bar_->setVisible(true);
        }
        shown_ = true;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sinceEvents_.start();
}

}  // namespace vmfm
