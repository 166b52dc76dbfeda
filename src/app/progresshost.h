#pragma once
// The model's host for one long piece of work inside a command (reading a folder of pools):
// messages and the hourglass go to the window's host, while the progress shows in the window's
// caption (and on a progress bar, where given) and events are let through every few tens of
// milliseconds. User input waits until the work is done, so that no command, click or close
// of the window starts inside it; paints, timers and the window system's other events go on.

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include "model/modelhost.h"

class QProgressBar;
class QWidget;

namespace vmfm {

class ProgressHost : public ModelHost {
public:
    // Longest time between two rounds of events while progress is reported.
    static constexpr int kEventIntervalMs = 40;

    ProgressHost(ModelHost& inner, QWidget& window, QProgressBar* bar = nullptr);
    // Puts the caption back and hides the bar.
    ~ProgressHost() override;
    ProgressHost(const ProgressHost&) = delete;
    ProgressHost& operator=(const ProgressHost&) = delete;

    void showMessage(const std::string& text, const std::string& title) override;
    void beginWait() override { inner_.beginWait(); }
    void endWait() override { inner_.endWait(); }
    void progress(std::size_t done, std::size_t total) override;

private:
    ModelHost& inner_;
    QPointer<QWidget> window_;
    QPointer<QProgressBar> bar_;
    QString caption_;
    bool shown_ = false;
    QElapsedTimer sinceEvents_;
};

}  // namespace vmfm
