#pragma once
// The main window: owns every control, menu and the shared state.

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <memory>

#include "app/apphost.h"
#include "app/filedialogs.h"
#include "model/appstate.h"
#include "platform/services.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabBar;

namespace vmfm {

class FolderFields;
class PoolEditor;
class Speciation;
class ArchiveTab;
class StartupTab;
class NektoidFiles;
class SettingsFile;
class SeriesTab;
class SeriesOptions;
class frmAbout;
class frmHelp;
class dlgNotification;

class frmVmFile : public QMainWindow {
    Q_OBJECT

public:
    explicit frmVmFile(Services& services, QWidget* parent = nullptr);
    ~frmVmFile() override;

    AppState& state() { return state_; }
    Services& services() { return services_; }
    Dialogs& dialogs() { return services_.dialogs; }
    ModelHost& host() { return host_; }

    QGroupBox* frame(int index) const { return FrmTa.at(static_cast<std::size_t>(index)); }
    QTabBar* tabStrip() const { return TabStrip1; }

    // Folder fields: each puts a folder into its field, as text and as a list entry.
    void comboVelmorraPath_set(const QString& item, int index = -1);
    void comboNektoidPath_set(const QString& item, int index = -1);
    void comboPoolPath_set(const QString& item, int index = -1);
    QComboBox* comboVelmorraPath = nullptr;
    QComboBox* comboNektoidPath = nullptr;
    QComboBox* comboPoolPath = nullptr;

    // File dialogs: the chosen full path, "" when cancelled.
    QString locateSourceFile(const QString& defaultPath = {}, const QString& defaultFile = {},
                             const QString& defaultExtension = QStringLiteral("txt"),
                             const QString& defaultExtensionDescription = QStringLiteral("Text Files"),
                             const QString& caption = QStringLiteral("Destination file"));
    QString locateDestFile(const QString& defaultPath = {}, const QString& defaultFile = {},
                           const QString& defaultExtension = QStringLiteral("txt"),
                           const QString& defaultExtensionDescription = QStringLiteral("Text Files"),
                           const QString& caption = QStringLiteral("Destination file"),
                           ExistingFile existing = ExistingFile::CallerAsks);
    FileDialogs& fileDialogs() { return *fileDialogs_; }

    // Fills the three folder fields with Velmorra's folder and its archive folders, if found.
    void AttemptVmQuickFind();
    // The folder fields' handlers and the floating folder picker.
    std::unique_ptr<FolderFields> folderFields;

    // Menus of the menu bar.
    QMenu* mFile = nullptr;
    QMenu* mMode = nullptr;
    QMenu* mSelection = nullptr;
    QMenu* mOptions = nullptr;
    QMenu* mHelp = nullptr;

    // Mode menu: each selects its tab (there is none for tab 6).
    QAction* mArchive = nullptr;
    QAction* mStartup = nullptr;
    QAction* mSpeciatePool = nullptr;
    QAction* mEditFood = nullptr;
    QAction* mSpeciateNeks = nullptr;
    // Options menu. Both are checkable: Qt toggles the mark before `triggered` fires.
    QAction* mQuickSpec = nullptr;  // checked in the design; its command is the grouping's
    QAction* mEnable = nullptr;
    // Help menu; mHelpArchive and mHelpSpeciate are submenus.
    QAction* mHelpWelcome = nullptr;
    QAction* mHelpHelp = nullptr;
    QAction* mHelpAbout = nullptr;
    QMenu* mHelpArchive = nullptr;
    QAction* mHelpArchiveHelp = nullptr;
    QAction* mHelpArchiveAbout = nullptr;
    QMenu* mHelpSpeciate = nullptr;
    QAction* mHelpSpeciateHelp = nullptr;
    // Selection menu: three submenus whose items updateMenu enables by tab. The commands
    // belong to the rooms, which also add their further items (mSelect is the "Select" submenu
    // of mSelectPool).
    QMenu* mSelectFood = nullptr;
    QAction* mSelectSwitchFood = nullptr;
    QAction* mSelectFoodInvert = nullptr;
    QAction* mSelectFoodDelete = nullptr;
    QMenu* mSelectPool = nullptr;
    QAction* mSelectSwitchPool = nullptr;
    QAction* mSelectPoolInvert = nullptr;
    QMenu* mSelect = nullptr;
    QAction* mSelectKill = nullptr;
    QAction* mSelectRevive = nullptr;
    QAction* mSelectPoolFeed = nullptr;
    QAction* mSelectPoolMove = nullptr;
    QAction* mSelectPoolDelete = nullptr;
    QMenu* mSelectNektoid = nullptr;
    QAction* mSelectSwitchNektoid = nullptr;
    QAction* mSelectNektoidInvert = nullptr;
    QAction* mSelectNektoidMove = nullptr;
    QAction* mSelectNektoidDelete = nullptr;

    // Help text of the archive tab (inside FrmTa 1); the tab strip's hover writes into it too.
    QLabel* lblArchiveInstruct = nullptr;

    // Tab strip. Tabs are numbered from 1. Selecting a tab by code runs the click handling.
    void selectTab(int tab);
    int selectedTab() const;
    void TabStrip1_Click();
    void updateMenu();

    // Relayout: scales every control from its remembered layout record.
    double FormHeightRatio() const;
    double FormWidthRatio() const;
    // The ratios the relayout scales the layout records by: height, width and font size.
    void layoutRatios(double& sy, double& sx, double& f) const;
    void relayout();
    float initialFormHeight = 0;
    float initialFormWidth = 0;

    // Help menu windows, created on first use and kept.
    void showAbout(const QString& topic);
    void showHelp(const QString& topic);
    frmAbout* aboutWindow() const { return frmAbout_; }
    frmHelp* helpWindow() const { return frmHelp_; }
    // The note of a long grouping: sets its text and shows it without waiting. It hides itself
    // once both editor lists are enabled and the mouse has rested over it for over 5 seconds.
    void showNotification(const QString& text);
    dlgNotification* notificationWindow() const { return dlgNotification_; }
    // Whether the list of that object name is enabled; a list not built counts as enabled.
    bool listEnabledForNote(const QString& objectName) const;

    // The pool editor's room: the nektoid and food lists and the Pool File menu.
    std::unique_ptr<PoolEditor> poolEditor;
    // Species grouping, the thresholds, the background timer tmrMultiTask and Quick Speciate.
    std::unique_ptr<Speciation> speciation;
    // The tab "Edit Nektoid Files": the DNA-file list, its grouping, gene editor and file commands.
    std::unique_ptr<NektoidFiles> nektoidFiles;
    // The Archive tab's controls and commands.
    std::unique_ptr<ArchiveTab> archiveTab;
    // The settings file: "Load", "Save", "Set"/"Store" (capture), "Get"/"Use" (apply); any
    // letter case, nothing while busyFlag is set.
    void ini(const QString& command);
    std::unique_ptr<SettingsFile> settingsFile;
    // The Startup Pool tab and the generation of startup pools.
    std::unique_ptr<StartupTab> startupTab;
    // The Create Series tab and the series loop.
    std::unique_ptr<SeriesTab> seriesTab;
    // The Pool Series Options menu: the series options' check marks and modes.
    std::unique_ptr<SeriesOptions> seriesOptions;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void startup();
    void buildMenuItems();
    void placeOnScreen();
    void fitMinimumSize();
    void setTabOrders();
    QStringList cutControlsAt(double ratio);

    frmAbout* frmAbout_ = nullptr;
    frmHelp* frmHelp_ = nullptr;
    dlgNotification* dlgNotification_ = nullptr;

    Services& services_;
    AppState state_;
    AppHost host_;

    QTabBar* TabStrip1 = nullptr;
    std::array<QGroupBox*, 9> FrmTa{};

    // Rooms (one per subsystem room), owned by the window.
    std::unique_ptr<FileDialogs> fileDialogs_;
    // (room members)
};

}  // namespace vmfm
