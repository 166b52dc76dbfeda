#pragma once

#include "platform/dialogs.h"

class QFont;
class QWidget;

namespace vmfm {

// The real dialogs: QMessageBox, QInputDialog and QFileDialog.
class QtDialogs : public Dialogs {
public:
    void setParent(QWidget* parent) { parent_ = parent; }
    FileChoice chooseFile(const FileRequest& request) override;

    // The least width of a message box whose title bar shows `title` whole.
    static int MinimumBoxWidth(const QString& title, const QFont& font);

protected:
    Answer showMessage(const QString& text, const QString& title, Buttons buttons,
                       const BoxLook& look) override;
    QString showInput(const QString& prompt, const QString& title, const QString& proposed) override;

private:
    QWidget* parent_ = nullptr;
};

}  // namespace vmfm
