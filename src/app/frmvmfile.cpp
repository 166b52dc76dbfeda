#include "app/frmvmfile.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>

namespace vmfm {

namespace {

template <class T>
T* makeControl(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The pool archive's twin compares and stores blank-trimmed; the other two keep the text.
void setFolderField(QComboBox* field, const QString& item, int index, bool trimmedCompare) {
    const QString trimmed = item.trimmed();
    if (trimmed.isEmpty()) return;
    if (trimmedCompare) {
        if (field->currentText().trimmed().toLower() != trimmed.toLower()) field->setEditText(trimmed);
    } else if (field->currentText() != item) {
        field->setEditText(item);
    }
    for (int i = 0; i < field->count(); ++i)
        if (field->itemText(i).trimmed().toLower() == trimmed.toLower()) return;
    if (index > 0 && index <= field->count())
        field->insertItem(index, trimmed);
    else
        field->addItem(trimmed);
}

}  // namespace

frmVmFile::frmVmFile(Services& services, QWidget* parent)
    : QMainWindow(parent), services_(services), host_(services.dialogs) {
    setObjectName(QStringLiteral("frmVmFile"));
    buildControls();
    buildMenus();
    // Rooms: each subsystem builds its controls and menu items here, in this order.
    // (rooms)
    startup();
}

frmVmFile::~frmVmFile() = default;

void frmVmFile::buildControls() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);
    resize(800, 600);

    TabStrip1 = makeControl<QTabBar>(central, "TabStrip1");
    TabStrip1->setGeometry(8, 4, 784, 24);

    for (int k = 0; k < 9; ++k) {
        auto* frame = new QGroupBox(central);
        frame->setObjectName(QStringLiteral("FrmTa%1").arg(k));
        frame->setProperty("vmfmIndex", k);
        FrmTa[static_cast<std::size_t>(k)] = frame;
        if (k == 0)
            frame->setGeometry(8, 440, 784, 128);
        else
            frame->setGeometry(8, 30, 784, 404);
    }

    QGroupBox* paths = FrmTa[0];
    struct Row {
        const char* button;
        const char* label;
        const char* labelName;
        const char* field;
        QComboBox** target;
    };
    const Row rows[] = {
        {"cmdVelmorraPath", "Velmorra:", "Label3", "comboVelmorraPath", &comboVelmorraPath},
        {"cmdNektoidPath", "Nektoid File Archive:", "Label4", "comboNektoidPath", &comboNektoidPath},
        {"cmdPoolPath", "Pool File Archive:", "Label5", "comboPoolPath", &comboPoolPath},
    };
    int top = 24;
    for (const Row& row : rows) {
        auto* button = makeControl<QPushButton>(paths, row.button);
        button->setGeometry(8, top, 24, 24);
        auto* label = makeControl<QLabel>(paths, row.labelName);
        label->setText(QString::fromLatin1(row.label));
        label->setGeometry(40, top, 130, 24);
        auto* field = makeControl<QComboBox>(paths, row.field);
        field->setEditable(true);
        field->setGeometry(176, top, 600, 24);
        *row.target = field;
        top += 32;
    }
}

void frmVmFile::buildMenus() {
    struct Top {
        const char* name;
        const char* caption;
        QMenu** target;
    };
    const Top tops[] = {
        {"mFile", "&File", &mFile},           {"mMode", "&Mode", &mMode},
        {"mSelection", "&Selection", &mSelection}, {"mOptions", "&Options", &mOptions},
        {"mHelp", "&Help", &mHelp},
    };
    for (const Top& t : tops) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(t.caption));
        menu->setObjectName(QString::fromLatin1(t.name));
        menu->menuAction()->setObjectName(QString::fromLatin1(t.name));
        *t.target = menu;
    }
}

void frmVmFile::startup() {
    // The start-up sequence; each subsystem wires its steps in.
}

void frmVmFile::comboVelmorraPath_set(const QString& item, int index) {
    setFolderField(comboVelmorraPath, item, index, false);
}

void frmVmFile::comboNektoidPath_set(const QString& item, int index) {
    setFolderField(comboNektoidPath, item, index, false);
}

void frmVmFile::comboPoolPath_set(const QString& item, int index) {
    setFolderField(comboPoolPath, item, index, true);
}

}  // namespace vmfm
