/*
 * Builds a small modeless window once and rewrites its texts each time it is shown. The
 * constructor creates the labels empty, lays them out and ties the OK button to hiding, so the
 * same window can be shown again. About first puts in the general texts and then lets a known
 * topic replace the title, description and disclaimer, which leaves nothing behind from the topic
 * shown before. The window title and the version line are the same for all topics.
 */
#include "app/frmabout.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "platform/dialogs.h"

namespace vmfm {

namespace {

QLabel* makeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    // Plain text stops Qt from guessing the format and reading characters such as "<" as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setModal(false);

    picIconx = new QLabel(this);
    picIconx->setObjectName(QStringLiteral("picIconx"));
    picIconx->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    picIconx->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    lblTitle = makeLabel(this, "lblTitle");
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    // Scales the style's own size, so 10 points become 13. This needs a font sized in points:
    // pointSizeF() is -1 for one sized in pixels.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    lblTitle->setFont(titleFont);
    lblVersion = makeLabel(this, "lblVersion");
    lblDescription = makeLabel(this, "lblDescription");
    lblDisclaimer = makeLabel(this, "lblDisclaimer");
    cmdOKx = new QPushButton(QStringLiteral("OK"), this);
    cmdOKx->setObjectName(QStringLiteral("cmdOKx"));
    cmdOKx->setDefault(true);
    // Hiding keeps the widgets alive, so a pointer to the window held by the caller stays good for
    // the next About.
    connect(cmdOKx, &QPushButton::clicked, this, &QWidget::hide);

    auto* grid = new QGridLayout(this);
    // The icon stands beside the first three rows and the disclaimer runs under both columns.
    // Spare width goes to column 1 and spare height to the disclaimer's row.
    grid->addWidget(picIconx, 0, 0, 3, 1);
    grid->addWidget(lblTitle, 0, 1);
    grid->addWidget(lblVersion, 1, 1);
    grid->addWidget(lblDescription, 2, 1);
    grid->addWidget(lblDisclaimer, 3, 0, 1, 2);
    grid->addWidget(cmdOKx, 4, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    setMinimumWidth(460);
}

void frmAbout::About(const QString& topic) {
    const QString title = Dialogs::appTitle();
    show();
    // For a window already open behind others, show() changes nothing; raise() brings it forward.
    raise();
    setWindowTitle(QStringLiteral("About ") + title);
    // The three numbers fill the places in turn: 1, 2 and 3 would give "Version 1.2.3".
    lblVersion->setText(QStringLiteral("Version %1.%2.%3")
                            .arg(VMFM_VERSION_MAJOR)
                            .arg(VMFM_VERSION_MINOR)
                            .arg(VMFM_VERSION_REVISION));
    lblTitle->setText(title);
    lblDescription->setText(QStringLiteral("File manager for Velmorra versions 4.0 and 4.1"));
    lblDisclaimer->setText(
        QStringLiteral("Warning: As with the use of any file utility, it s a good idea to keep backup copies "
                       "of your important "
                       "files to prevent the possibility of their loss or destruction through the use of "
                       "this program.  This "
                       "program is intended to serve a useful purpose, and to cause no harm, but I can not "
                       "gaurantee that it will "
                       "operate as intended on all systems.  Please use your own descretion.  Pellucor"));
    // The menu's "About" topic matches neither branch and so keeps the general texts.
    if (topic == QStringLiteral("Archive")) {
        lblTitle->setText(title + QStringLiteral(" - Archive"));
        lblDescription->setText(QStringLiteral(
            "This feature set is intended to help you preserve and organize your Velmorra files."));
        lblDisclaimer->setText(QStringLiteral(
            "Version 4.1 and earlier of Velmorra allow you to save a pool in one of 4 pre-named pool files "
            "and to "
            "save a nektoid's genetic sequence in one of 4 pre-named DNA files.\n"
            "These features should give you a convenient way to store those files in another folder using "
            "unique "
            "filenames, and copy them over one of these pre-named files when they are needed later."));
    } else if (topic == QStringLiteral("Speciate")) {
        lblTitle->setText(title + QStringLiteral(" - Speciate"));
        lblDescription->setText(QStringLiteral(
            "This feature set is intended to help you simulate the effects of speciation within the Velmorra "
            "environment."));
        lblDisclaimer->setText(QStringLiteral(
            "Although the latest version of Velmorra at the time of this writing (version 4.1) does not "
            "support "
            "speciation directly, this should allow you to simulate the effects of speciation by restricting "
            "the "
            "range of genetic diversification within a given pool.  As nektoids evolve and become "
            "genetically "
            "diverse, simply save the pool and then isolate a species and load it back into Velmorra."));
    }
    // Comes last because the wrapped texts differ in length and the size must follow the ones now
    // set.
    adjustSize();
}

}  // namespace vmfm
