/*
 * Shows one modeless window with a heading and a wrapped text chosen by topic. The constructor
 * builds the controls once, and OK just hides them, so later calls reuse the same window. Help
 * writes the general texts first and a known topic then replaces the window title, heading and
 * text, so no earlier topic shows through.
 */
#include "app/frmhelp.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "platform/dialogs.h"

namespace vmfm {

frmHelp::frmHelp(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmHelp"));
    setModal(false);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    Picture1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // Stays empty until the first Help call, which sets the heading.
    lblHelp = new QLabel(this);
    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    lblHelp->setTextFormat(Qt::PlainText);
    QFont headFont = lblHelp->font();
    headFont.setBold(true);
    // font() hands out a copy, so the bold setting takes effect only once it is given back here.
    lblHelp->setFont(headFont);
    // A starting text that the first Help call replaces, whatever its topic.
    lblHelpText = new QLabel(QStringLiteral("Please choose a topic from the Help menu."), this);
    lblHelpText->setObjectName(QStringLiteral("lblHelpText"));
    lblHelpText->setTextFormat(Qt::PlainText);
    lblHelpText->setWordWrap(true);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QWidget::hide);

    auto* grid = new QGridLayout(this);
    // The icon spans the heading and text rows. Row 1 and column 1 take the spare room, so
    // enlarging the window widens the text and leaves the button at the bottom right.
    grid->addWidget(Picture1, 0, 0, 2, 1);
    grid->addWidget(lblHelp, 0, 1);
    grid->addWidget(lblHelpText, 1, 1);
    grid->addWidget(cmdOK, 2, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    setMinimumWidth(440);
}

void frmHelp::Help(const QString& topic) {
    const QString title = Dialogs::appTitle();
    // Showing before the texts are set is harmless to the result: painting waits for the event
    // loop, and the final adjustSize() fits the new contents.
    show();
    raise();
    setWindowTitle(title + QStringLiteral(" Help"));
    lblHelp->setText(QStringLiteral("Welcome to Velmorra File Manager..."));
    lblHelpText->setText(
        QStringLiteral("Use the Tabs at the top of the application window to choose a task, and the tools "
                       "needed for that task "
                       "should be presented to you.  I hope this program will prove useful to you.  Thanks "
                       "for choosing to give it "
                       "a try.  Pellucor."));
    // The comparison is exact, so "archive" or the menu's "Help" falls through to the general
    // texts.
    if (topic == QStringLiteral("Archive")) {
        // Unlike the About window, the title bar names the topic too.
        setWindowTitle(title + QStringLiteral(" Help - Archive"));
        lblHelp->setText(QStringLiteral("Velmorra File Manager - Archive..."));
        lblHelpText->setText(QStringLiteral(
            "Use the checkboxes in the list on the left to select which of the pre-named Velmorra data files "
            "you "
            "would like to archive or restore, and then click the appropraite command button."));
    } else if (topic == QStringLiteral("Speciate")) {
        setWindowTitle(title + QStringLiteral(" Help - Speciate"));
        lblHelp->setText(QStringLiteral("Velmorra File Manager - Speciate..."));
        lblHelpText->setText(
            QStringLiteral("Although the latest version of Velmorra at the time of this writing (version "
                           "4.1) does not support "
                           "speciation directly, editing a pool file with this program should allow you to "
                           "simulate the effects of "
                           "speciation by restricting the range of genetic diversification within a given "
                           "pool.  As nektoids evolve "
                           "and become genetically diverse, simply save the pool and then isolate a species "
                           "and move it to another "
                           "pool file. Then load the new file into Velmorra."));
    }
    // Refits the window to the new text, which also undoes a size the user had dragged it to.
    adjustSize();
}

}  // namespace vmfm
