#pragma once
// The help window: modeless, refilled by Help on every call, hidden (never destroyed) by OK.

#include <QDialog>

class QLabel;
class QPushButton;

namespace vmfm {

class frmHelp : public QDialog {
    Q_OBJECT

public:
    explicit frmHelp(QWidget* parent = nullptr);

    // Shows the window with the texts of `topic`: "Archive" or "Speciate" (exact case);
    // any other topic gives the general texts.
    void Help(const QString& topic);

    QLabel* Picture1 = nullptr;
    QLabel* lblHelp = nullptr;
    QLabel* lblHelpText = nullptr;
    QPushButton* cmdOK = nullptr;
};

}  // namespace vmfm
