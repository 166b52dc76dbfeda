#pragma once
// The main window: owns every control, menu and the shared state.

#include <QMainWindow>
#include <array>
#include <memory>

#include "app/apphost.h"
#include "model/appstate.h"
#include "platform/services.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabBar;

namespace vmfm {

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

    // Menus of the menu bar.
    QMenu* mFile = nullptr;
    QMenu* mMode = nullptr;
    QMenu* mSelection = nullptr;
    QMenu* mOptions = nullptr;
    QMenu* mHelp = nullptr;

private:
    void buildControls();
    void buildMenus();
    void startup();

    Services& services_;
    AppState state_;
    AppHost host_;

    QTabBar* TabStrip1 = nullptr;
    std::array<QGroupBox*, 9> FrmTa{};

    // Rooms (one per subsystem room), owned by the window.
    // (room members)
};

}  // namespace vmfm
