#pragma once
// The About window: modeless, refilled by About on every call, hidden (never destroyed) by OK.

#include <QDialog>

class QLabel;
class QPushButton;

namespace vmfm {

class frmAbout : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent = nullptr);

    // Shows the window with the texts of `topic`: "Archive" or "Speciate" (exact case);
    // any other topic gives the general texts.
    void About(const QString& topic);

    QLabel* picIconx = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QPushButton* cmdOKx = nullptr;
};

}  // namespace vmfm
