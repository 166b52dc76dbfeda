#include "app/frmvmfile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "app/defaultpool.h"
#include "app/dlgnotification.h"
#include "app/filedialogs.h"
#include "app/folderfields.h"
#include "app/frmabout.h"
#include "app/frmhelp.h"
#include "app/layoutfit.h"
#include "app/layoutrecord.h"
#include "app/settings.h"
#include "archive/archivetab.h"
#include "model/numbers.h"
#include "model/poolfile.h"
#include "nektoidfiles/nektoidfiles.h"
#include "nektoidfiles/nektoidgroups.h"
#include "pooledit/foodselection.h"
#include "pooledit/groupselection.h"
#include "pooledit/pooleditor.h"
#include "pooledit/poolgrouping.h"
#include "pooledit/thresholds.h"
#include "series/seriesoptions.h"
#include "series/seriestab.h"
#include "series/startuptab.h"

namespace vmfm {

namespace {

template <class T>
T* makeControl(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The first control inside `frame` that Tab would stop at, going from `start` along the focus
// chain; nullptr when it holds none.
QWidget* FirstTabStopIn(QWidget* start, const QWidget* frame) {
    QWidget* w = start->nextInFocusChain();
    for (; w && w != start; w = w->nextInFocusChain())
        if (frame->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
            !w->focusProxy())
            return w;
    return nullptr;
}

}  // namespace

frmVmFile::frmVmFile(Services& services, QWidget* parent)
    : QMainWindow(parent), services_(services), host_(services.dialogs) {
    setObjectName(QStringLiteral("frmVmFile"));
    buildControls();
    buildMenus();
    // Rooms: each subsystem builds its controls and menu items here, in this order.
    // (rooms)
    archiveTab = std::make_unique<ArchiveTab>(*this);
    settingsFile = std::make_unique<SettingsFile>(*this);
    fileDialogs_ = std::make_unique<FileDialogs>(services_.dialogs, services_.appFolder);
    folderFields = std::make_unique<FolderFields>(*this);
    poolEditor = std::make_unique<PoolEditor>(*this);
    speciation = std::make_unique<Speciation>(*this);
    startupTab = std::make_unique<StartupTab>(*this);
    seriesOptions = std::make_unique<SeriesOptions>(*this);
    seriesTab = std::make_unique<SeriesTab>(*this);
    nektoidFiles = std::make_unique<NektoidFiles>(*this);
    setTabOrders();
    startup();
}

// The order Tab takes: the tab strip, then the shown tab's controls as a reader's eye goes
// (the list first, then the controls that act on it, top to bottom, each column left to
// right), then the folder fields below. Hidden controls are passed over.
void frmVmFile::setTabOrders() {
    static const char* const kOrder[] = {
        "TabStrip1",
        // Archive
        "lstArchive",
        "cmdLstArchiveAll",
        "cmdLstArchiveAllNek",
        "cmdLstArchiveAllPool",
        "cmdCopyToArchive",
        "chkDeleteOriginal",
        "chkAutoName",
        "chkNowName",
        "cmdReplaceFromArchive",
        "chkAutoBackup",
        // Startup Pool
        "txtSeedNumber",
        "cmdRewSeed",
        "cmdDecSeed",
        "cmdZeroSeed",
        "cmdIncSeed",
        "cmdFfSeed",
        "cmdNewStartupPool",
        "cmdStartupRnd",
        "optPoolType0",
        "optPoolType1",
        "optPoolType2",
        "optNekPlace0",
        "optNekPlace1",
        "optNekPlace2",
        "optFoodPlace0",
        "optFoodPlace1",
        "optFoodPlace2",
        "optFoodPlace3",
        "optFoodPlace4",
        "optWallPlace0",
        "optWallPlace1",
        "optWallPlace2",
        "chkStartupSplitPool",
        "chkStartupExtraNektoids",
        "chkStartupExtraFood",
        // Edit Nektoids in Pool File
        "lstSpeciatePool",
        "comboSpeciatePoolGroup0",
        "comboSpeciatePoolBool0",
        "comboSpeciatePoolGroup1",
        "comboSpeciatePoolBool1",
        "comboSpeciatePoolGroup2",
        "txtPoolSpeciesThreshold",
        "comboSpeciatePoolBool2",
        "comboSpeciatePoolGroup3",
        "SliderSpeciatePoolNektoidX",
        "SliderSpeciatePoolNektoidY",
        "SliderSpeciatePoolNektoidWidth",
        "SliderSpeciatePoolNektoidHeight",
        // Edit Food in Pool File
        "lstPoolFood",
        "comboFoodGroup",
        "txtFoodThreshold",
        "SliderFoodX",
        "SliderFoodY",
        "SliderFoodWidth",
        "SliderFoodHeight",
        // Edit Nektoid Files
        "lstSpeciateNektoids",
        "comboSpeciateNektoidGroup",
        "comboNektoidSpeciesThreshold",
        "cmdDecGene",
        "txtGene",
        "cmdIncGene",
        "cmdZeroGene",
        "VsGeneValue",
        "VsGeneRange",
        // Create Series
        "sliderTimeDelay",
        "chkPlague",
        "chkGetSuc",
        "chkBranchingSeries",
        "optionCreateSeriesPrompt",
        "optionContinueSeries",
        "optionCreateSeriesOverwrite",
        "cmdCreateSeriesNow",
        "cmdCreateSeriesStop",
        "cmdCreateSeriesRestart",
        "cmdCreateSeriesNext",
        // Directory Paths
        "cmdVelmorraPath",
        "comboVelmorraPath",
        "cmdNektoidPath",
        "comboNektoidPath",
        "cmdPoolPath",
        "comboPoolPath",
    };
    QWidget* previous = nullptr;
    for (const char* name : kOrder) {
        QWidget* control = centralWidget()->findChild<QWidget*>(QString::fromLatin1(name));
        if (!control) continue;
        if (previous) QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

frmVmFile::~frmVmFile() = default;

void frmVmFile::buildControls() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);
    resize(800, 600);
    QFont designFont = font();
    designFont.setPointSizeF(8.25);
    setFont(designFont);

    TabStrip1 = makeControl<QTabBar>(central, "TabStrip1");
    TabStrip1->setGeometry(8, 4, 784, 24);
    TabStrip1->setDrawBase(false);
    for (const char* caption : {"Archive", "Startup Pool", "Edit Nektoids in Pool File",
                                "Edit Food in Pool File", "Edit Nektoid Files", "Create Series"})
        TabStrip1->addTab(QString::fromLatin1(caption));
    TabStrip1->setMouseTracking(true);
    TabStrip1->installEventFilter(this);
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    // Ctrl+Tab and Ctrl+PgDn go to the next tab, Ctrl+Shift+Tab and Ctrl+PgUp to the one
    // before, round the strip.
    const std::pair<QKeyCombination, int> tabKeys[] = {
        {Qt::CTRL | Qt::Key_Tab, 1},
        {Qt::CTRL | Qt::Key_PageDown, 1},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
        {Qt::CTRL | Qt::Key_PageUp, -1},
    };
    for (const auto& [keys, step] : tabKeys) {
        auto* shortcut = new QShortcut(QKeySequence(keys), this);
        connect(shortcut, &QShortcut::activated, this, [this, step = step] {
            const int count = TabStrip1->count();
            selectTab((selectedTab() - 1 + step + count) % count + 1);
        });
    }
    // A click on the tab already selected changes nothing but still counts as a click.
    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index == TabStrip1->currentIndex()) TabStrip1_Click();
    });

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
    const char* const frameCaptions[9] = {
        "Directory Paths",
        "File archive operations, to backup or retreive Velmorra files.",
        "Generate Startup Pool",
        "Categorize and Process Nektoids in a Pool File",
        "Manipulate Food",
        "Edit Nektoid Files",
        "Evolve a Series of Pools",
        "TabFrame 7",
        "TabFrame 8",
    };
    for (int k = 0; k < 9; ++k)
        FrmTa[static_cast<std::size_t>(k)]->setTitle(QString::fromLatin1(frameCaptions[k]));

    lblArchiveInstruct = makeControl<QLabel>(FrmTa[1], "lblArchiveInstruct");
    lblArchiveInstruct->setText(QStringLiteral("Welcome to the Velmorra File Manager."));
    lblArchiveInstruct->setWordWrap(true);
    lblArchiveInstruct->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblArchiveInstruct->setGeometry(8, 340, 768, 56);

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
        {"mFile", "&File", &mFile},
        {"mMode", "&Mode", &mMode},
        {"mSelection", "&Selection", &mSelection},
        {"mOptions", "&Options", &mOptions},
        {"mHelp", "&Help", &mHelp},
    };
    for (const Top& t : tops) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(t.caption));
        menu->setObjectName(QString::fromLatin1(t.name));
        menu->menuAction()->setObjectName(QString::fromLatin1(t.name));
        *t.target = menu;
    }
    buildMenuItems();
}

void frmVmFile::buildMenuItems() {
    auto item = [](QMenu* menu, const char* name, const char* caption) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    auto submenu = [](QMenu* menu, const char* name, const char* caption) {
        QMenu* sub = menu->addMenu(QString::fromLatin1(caption));
        sub->setObjectName(QString::fromLatin1(name));
        sub->menuAction()->setObjectName(QString::fromLatin1(name));
        return sub;
    };

    mArchive = item(mMode, "mArchive", "&Archive");
    mStartup = item(mMode, "mStartup", "Make Startup Pool");
    mSpeciatePool = item(mMode, "mSpeciatePool", "Edit &Pool File Nektoids");
    mEditFood = item(mMode, "mEditFood", "Edit Food within Pool File");
    mSpeciateNeks = item(mMode, "mSpeciateNeks", "Edit &Nektoid Files");
    const std::pair<QAction*, int> modeTabs[] = {
        {mArchive, 1}, {mStartup, 2}, {mSpeciatePool, 3}, {mEditFood, 4}, {mSpeciateNeks, 5}};
    for (const auto& [action, tab] : modeTabs)
        connect(action, &QAction::triggered, this, [this, tab = tab] { selectTab(tab); });

    mSelectFood = submenu(mSelection, "mSelectFood", "&Food in Pool File");
    mSelectSwitchFood = item(mSelectFood, "mSelectSwitchFood", "Switch to &this list");
    mSelectFoodInvert = item(mSelectFood, "mSelectFoodInvert", "&Invert Selection");
    mSelectFoodDelete = item(mSelectFood, "mSelectFoodDelete", "&Delete Selected Food");
    mSelectPool = submenu(mSelection, "mSelectPool", "Nektoids in &Pool File");
    mSelectSwitchPool = item(mSelectPool, "mSelectSwitchPool", "Switch to &this list");
    mSelectPoolInvert = item(mSelectPool, "mSelectPoolInvert", "&Invert Selection");
    mSelect = submenu(mSelectPool, "mSelect", "Select");
    mSelectPool->addSeparator();
    mSelectKill = item(mSelectPool, "mSelectKill", "&Kill Selected Nektoids");
    mSelectRevive = item(mSelectPool, "mSelectRevive", "&Revive Selected Nektoids");
    mSelectPoolFeed = item(mSelectPool, "mSelectPoolFeed", "&Feed Selected Nektoids");
    mSelectPoolMove = item(mSelectPool, "mSelectPoolMove", "&Move Selected Nektoids");
    mSelectPoolDelete = item(mSelectPool, "mSelectPoolDelete", "&Delete Selected Nektoids");
    mSelectNektoid = submenu(mSelection, "mSelectNektoid", "in Nektoid &Archive");
    mSelectSwitchNektoid = item(mSelectNektoid, "mSelectSwitchNektoid", "Switch to &this list");
    mSelectNektoidInvert = item(mSelectNektoid, "mSelectNektoidInvert", "&Invert Selection");
    mSelectNektoidMove = item(mSelectNektoid, "mSelectNektoidMove", "&Move Selected Nektoid Files");
    mSelectNektoidDelete = item(mSelectNektoid, "mSelectNektoidDelete", "&Delete Selected Nektoid Files");

    mQuickSpec = item(mOptions, "mQuickSpec", "&Quick Speciate");
    mQuickSpec->setCheckable(true);
    mQuickSpec->setChecked(true);
    mEnable = item(mOptions, "mEnable", "Enable &All Menu Items");
    mEnable->setCheckable(true);
    connect(mEnable, &QAction::triggered, this, [this] { updateMenu(); });

    mHelpWelcome = item(mHelp, "mHelpWelcome", "&Welcome");
    mHelpHelp = item(mHelp, "mHelpHelp", "&Getting Started");
    mHelpAbout = item(mHelp, "mHelpAbout", "&About Velmorra File Manager");
    mHelpArchive = submenu(mHelp, "mHelpArchive", "&Archive");
    mHelpArchiveHelp = item(mHelpArchive, "mHelpArchiveHelp", "&Help");
    mHelpArchiveAbout = item(mHelpArchive, "mHelpArchiveAbout", "&About");
    mHelpSpeciate = submenu(mHelp, "mHelpSpeciate", "&Speciate");
    mHelpSpeciateHelp = item(mHelpSpeciate, "mHelpSpeciateHelp", "&Help");
    connect(mHelpHelp, &QAction::triggered, this, [this] { showHelp(QStringLiteral("Help")); });
    connect(mHelpAbout, &QAction::triggered, this, [this] { showAbout(QStringLiteral("About")); });
    connect(mHelpArchiveHelp, &QAction::triggered, this, [this] { showHelp(QStringLiteral("Archive")); });
    connect(mHelpArchiveAbout, &QAction::triggered, this, [this] { showAbout(QStringLiteral("Archive")); });
    connect(mHelpSpeciateHelp, &QAction::triggered, this, [this] { showHelp(QStringLiteral("Speciate")); });
}

void frmVmFile::startup() {
    // step 1
    {
        const auto bytes = DefaultPoolResource();
        LoadDefaultPool(state_, host_, bytes.data(), bytes.size());
    }
    // step 2
    state_.seriesFeedColor = -1;
    state_.seriesFeedMode = -1;
    state_.seriesGroupMode = -1;
    // step 3
    state_.poolLoaded = false;
    state_.nektoidFilesLoaded = false;
    state_.geneCompareLimit = 1000;
    if (mQuickSpec->isChecked()) state_.geneCompareLimit = 100;
    // step 4: message boxes without a title of their own show Dialogs::appTitle().
    const QString appTitle = Dialogs::appTitle();
    // step 5
    state_.openPoolPath.clear();
    state_.openPoolModified = false;
    state_.busyFlag = false;
    // step 6
    AttemptVmQuickFind();
    // step 7
    poolEditor->foodSelection->comboFoodGroup->setCurrentIndex(1);
    poolEditor->comboSpeciatePoolGroup0->setCurrentIndex(1);
    poolEditor->groupSelection->comboSpeciatePoolGroup1->setCurrentIndex(13);
    poolEditor->groupSelection->comboSpeciatePoolGroup2->setCurrentIndex(6);
    poolEditor->groupSelection->comboSpeciatePoolGroup3->setCurrentIndex(8);
    nektoidFiles->groups->comboSpeciateNektoidGroup->setCurrentIndex(2);
    // step 8
    speciation->thresholds->readThresholds();
    nektoidFiles->groups->readThreshold();
    // step 9
    speciation->thresholds->setThresholdRanges();
    nektoidFiles->groups->setThresholdRange();
    // step 10
    setWindowTitle(QStringLiteral("%1 - v.%2.%3.0.%4 \u00A9 Pellucor")
                       .arg(appTitle)
                       .arg(VMFM_VERSION_MAJOR)
                       .arg(VMFM_VERSION_MINOR)
                       .arg(VMFM_VERSION_REVISION));
    // step 11
    initialFormHeight = static_cast<float>(height());
    initialFormWidth = static_cast<float>(width());
    // step 12
    for (QWidget* control : LayoutControls(centralWidget())) WriteLayoutRecord(control);
    fitMinimumSize();
    // step 13
    TabStrip1_Click();
    // step 14
    {
        BusyGuard busy(state_);
        archiveTab->lstArchive->setCurrentRow(-1);
    }
    // step 15
    archiveTab->cmdLstArchiveAll_Click();
    // step 16
    placeOnScreen();
    // step 17
    ini(QStringLiteral("Load"));
    // step 18: the grey state; its click handling runs now and again when a stored value is applied.
    ArchiveTab::SetCheckValue(archiveTab->chkDeleteOriginal, 2);
    // step 19
    ini(QStringLiteral("Use"));
    // The background timer starts only now: start-up lets events through (the settings file),
    // and a tick then would run a cycle against a window still being set up.
    speciation->tmrMultiTask->start();
}

// The tab strip, the menus that follow it and the relayout.

void frmVmFile::selectTab(int tab) {
    TabStrip1->setCurrentIndex(tab - 1);
}

int frmVmFile::selectedTab() const {
    return TabStrip1->currentIndex() + 1;
}

void frmVmFile::TabStrip1_Click() {
    QWidget* focus = QApplication::focusWidget();
    const bool focusInTab = focus && std::any_of(FrmTa.begin() + 1, FrmTa.end(), [focus](const QGroupBox* f) {
                                return f->isAncestorOf(focus);
                            });
    // The paths frame stays shown: hiding it for a moment would take the focus out of a folder field.
    FrmTa[0]->setVisible(true);
    const int tab = selectedTab();
    QGroupBox* shown = tab >= 1 && tab <= TabStrip1->count() && tab < static_cast<int>(FrmTa.size())
                           ? FrmTa[static_cast<std::size_t>(tab)]
                           : nullptr;
    if (shown) shown->setVisible(true);
    // Focus in the tab that goes would fall, when its frame hides, to whatever control comes next
    // (a folder-field button); it goes to the first control of the tab that comes. It moves while
    // the old frame is still shown, so no control there waits to take it back. Not as the user
    // entering it: an empty list does not open its load dialog because its tab was switched to.
    if (focusInTab && shown && !shown->isAncestorOf(focus))
        if (QWidget* first = FirstTabStopIn(TabStrip1, shown)) first->setFocus(Qt::ActiveWindowFocusReason);
    for (QGroupBox* frame : FrmTa)
        if (frame != FrmTa[0] && frame != shown) frame->setVisible(false);
    updateMenu();
}

void frmVmFile::updateMenu() {
    const bool all = mEnable->isChecked();
    const bool food = selectedTab() == 4;
    const bool pool = selectedTab() == 3;
    const bool nektoid = selectedTab() == 5;
    mSelectSwitchFood->setEnabled(all || !food);
    mSelectFoodInvert->setEnabled(all || food);
    mSelectFoodDelete->setEnabled(all || food);
    mSelectSwitchPool->setEnabled(all || !pool);
    for (QAction* action : {mSelectPoolInvert, mSelectKill, mSelectRevive, mSelectPoolFeed, mSelectPoolMove,
                            mSelectPoolDelete, mSelect->menuAction()})
        action->setEnabled(all || pool);
    mSelectSwitchNektoid->setEnabled(all || !nektoid);
    mSelectNektoidInvert->setEnabled(all || nektoid);
    mSelectNektoidMove->setEnabled(all || nektoid);
    mSelectNektoidDelete->setEnabled(all || nektoid);
}

bool frmVmFile::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TabStrip1 && event->type() == QEvent::MouseMove) {
        lblArchiveInstruct->setText(
            QStringLiteral("Welcome to the Velmorra File Manager. Use the tabs at the top of the application "
                           "window to select a "
                           "group of functions and display their associated interface."));
        state_.lastHintTime = services_.clock.secondsSinceMidnight();
    }
    return QMainWindow::eventFilter(watched, event);
}

double frmVmFile::FormHeightRatio() const {
    return height() / static_cast<double>(initialFormHeight);
}

double frmVmFile::FormWidthRatio() const {
    return width() / static_cast<double>(initialFormWidth);
}

void frmVmFile::layoutRatios(double& sy, double& sx, double& f) const {
    sy = sx = f = 1.0;
    if (initialFormHeight <= 0 || initialFormWidth <= 0) return;
    // relayout step 1
    sy = FormHeightRatio();
    sx = FormWidthRatio();
    if (sy < 0.4) sy = 0.4;
    if (sx < 0.4) sx = 0.4;
    // relayout step 2
    f = MinNonZero(sy, sx);
    if (f > 1.2) f = 1.2;
}

void frmVmFile::relayout() {
    // Resizes before the records exist (while the window is built) have nothing to scale from.
    if (initialFormHeight <= 0 || initialFormWidth <= 0) return;
    // relayout steps 1 and 2
    double sy = 1, sx = 1, f = 1;
    layoutRatios(sy, sx, f);
    // relayout step 3
    ini(QStringLiteral("set"));
    // relayout step 4
    ApplyLayoutRecords(centralWidget(), sy, sx, f);
    // relayout step 5
    ini(QStringLiteral("get"));
}

QStringList frmVmFile::cutControlsAt(double ratio) {
    // A trial keeps every control's font family: the relayout's switch to "Arial" is for real sizes.
    const auto asked = [](const QWidget& control) { return control.font().pointSizeF(); };
    ApplyLayoutRecords(centralWidget(), ratio, ratio, ratio, asked);
    const int menuHeight = menuBar()->sizeHint().height();
    const QSize room(static_cast<int>(ratio * initialFormWidth),
                     static_cast<int>(ratio * initialFormHeight) - menuHeight);
    return CutControls(centralWidget(), room);
}

// The least size at which every caption, choice and indicator still shows whole: the window is
// laid out on trial at smaller scales, down to the 0.4 at which the relayout stops shrinking.
void frmVmFile::fitMinimumSize() {
    double lo = 0.4, hi = 1.0;
    if (!cutControlsAt(hi).isEmpty()) {
        lo = hi;
    } else if (!cutControlsAt(lo).isEmpty()) {
        // Fitting is monotone in the scale: halve the interval between a cut and a whole layout.
        for (int k = 0; k < 6; ++k) {
            const double mid = (lo + hi) / 2;
            (cutControlsAt(mid).isEmpty() ? hi : lo) = mid;
        }
        lo = hi;
    }
    ApplyLayoutRecords(centralWidget(), 1.0, 1.0, 1.0);
    setMinimumSize(static_cast<int>(std::ceil(lo * initialFormWidth)),
                   static_cast<int>(std::ceil(lo * initialFormHeight)));
}

void frmVmFile::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    relayout();
}

// The window lies on the screen: 0.9 of the screen's width wide and half of it high, and
// when that is taller than the screen, 0.96 of the screen's height high, 0.02 of it down.
void frmVmFile::placeOnScreen() {
    QScreen* where = screen();
    if (!where) return;
    const QRect area = where->availableGeometry();
    QRect placed(0, 0, static_cast<int>(0.9 * area.width()), static_cast<int>(0.5 * area.width()));
    placed.moveLeft(area.left() + (area.width() - placed.width()) / 2);
    placed.moveTop(area.top() + (area.height() - placed.height()) / 2);
    if (placed.height() > area.height()) {
        placed.setHeight(static_cast<int>(0.96 * area.height()));
        placed.moveTop(area.top() + static_cast<int>(0.02 * area.height()));
    }
    setGeometry(placed);
}

void frmVmFile::closeEvent(QCloseEvent* event) {
    // shutdown step 0: a running series ends first (Velmorra is closed, so that it saves its
    // pool); the window is closed again once the series has ended.
    if (seriesTab && seriesTab->endSeriesBeforeClose()) {
        event->ignore();
        return;
    }
    // shutdown step 1: the settings are stored first, whatever follows.
    ini(QStringLiteral("Set"));
    ini(QStringLiteral("Save"));
    // shutdown step 2: the open-pool prompt. A Cancel (the prompt returning false) ends the
    // sequence and keeps the window open:  if (!...) { event->ignore(); return; }
    if (!poolEditor->offerToSaveOpenPool()) {
        event->ignore();
        return;
    }
    // shutdown step 3; changes whose save failed would be lost with the window: it stays open.
    if (!nektoidFiles->saveChangedNektoidFiles(true, false)) {
        event->ignore();
        return;
    }
    // shutdown step 4: a Velmorra started here that would not close goes on running: say which.
    if (seriesTab) seriesTab->reportVelmorraStillRunning();
    for (QWidget* window : {static_cast<QWidget*>(frmAbout_), static_cast<QWidget*>(frmHelp_),
                            static_cast<QWidget*>(dlgNotification_)})
        if (window) window->hide();
    event->accept();
}

// The Help menu's windows and the note.

void frmVmFile::showAbout(const QString& topic) {
    if (!frmAbout_) frmAbout_ = new frmAbout(this);
    frmAbout_->About(topic);
}

void frmVmFile::showHelp(const QString& topic) {
    if (!frmHelp_) frmHelp_ = new frmHelp(this);
    frmHelp_->Help(topic);
}

void frmVmFile::showNotification(const QString& text) {
    if (!dlgNotification_)
        dlgNotification_ = new dlgNotification(
            services_.clock,
            [this] {
                return listEnabledForNote(QStringLiteral("lstSpeciatePool")) &&
                       listEnabledForNote(QStringLiteral("lstSpeciateNektoids"));
            },
            this);
    dlgNotification_->Label1->setText(text);
    dlgNotification_->adjustSize();
    dlgNotification_->show();
}

bool frmVmFile::listEnabledForNote(const QString& objectName) const {
    const QWidget* list = centralWidget()->findChild<QWidget*>(objectName);
    // The list's own enabled state (set by setEnabled on it); a frame around it does not count.
    return !list || !list->testAttribute(Qt::WA_ForceDisabled);
}

}  // namespace vmfm
