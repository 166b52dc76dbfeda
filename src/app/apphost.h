#pragma once
// The model's view of the windows: its messages go through the dialogs interface and its
// hourglass through the wait cursor.

#include <QGuiApplication>
#include <QString>

#include "model/modelhost.h"
#include "platform/dialogs.h"

namespace vmfm {

class AppHost : public ModelHost {
public:
    explicit AppHost(Dialogs& dialogs) : dialogs_(dialogs) {}
    void showMessage(const std::string& text, const std::string& title) override {
        dialogs_.message(QString::fromStdString(text), QString::fromStdString(title), Buttons::Ok);
    }
    void beginWait() override { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    void endWait() override { QGuiApplication::restoreOverrideCursor(); }

private:
    Dialogs& dialogs_;
};

}  // namespace vmfm
