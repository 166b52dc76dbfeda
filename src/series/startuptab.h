#pragma once
// The Startup Pool tab: a seed number with its stepping buttons, the pool type and
// placement options, Generate Pool Now (which makes the new pool the open pool), Randomize
// Settings and the tab's hover help.

#include <QHash>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vmfm {

class frmVmFile;
struct AppState;
class Dialogs;

class StartupTab : public QObject {
    Q_OBJECT

public:
    explicit StartupTab(frmVmFile& window);

    QLabel* lblSeedNumber = nullptr;
    QLineEdit* txtSeedNumber = nullptr;
    QPushButton* cmdRewSeed = nullptr;
    QPushButton* cmdDecSeed = nullptr;
    QPushButton* cmdZeroSeed = nullptr;
    QPushButton* cmdIncSeed = nullptr;
    QPushButton* cmdFfSeed = nullptr;
    // Each button's index is its option code.
    QGroupBox* frStartupPoolType = nullptr;
    std::array<QRadioButton*, 3> optPoolType{};
    QGroupBox* frStartupFoodPlace = nullptr;
    std::array<QRadioButton*, 5> optFoodPlace{};
    QGroupBox* frStartupNektoidPlace = nullptr;
    std::array<QRadioButton*, 3> optNekPlace{};
    QGroupBox* frStartupWallPlace = nullptr;
    std::array<QRadioButton*, 3> optWallPlace{};
    QCheckBox* chkStartupSplitPool = nullptr;
    QCheckBox* chkStartupExtraNektoids = nullptr;
    QCheckBox* chkStartupExtraFood = nullptr;
    QPushButton* cmdNewStartupPool = nullptr;
    QPushButton* cmdStartupRnd = nullptr;
    QLabel* lblStartupPoolHelp = nullptr;

    // Builds the startup pool in WorkPool and, with globalPool, makes it the open pool with
    // its lists rebuilt and its grouping pending. A changed open pool is offered for saving
    // first; Cancel there changes nothing. The three check boxes are read here.
    void generateStartupPool(std::int32_t seedNumber = 0, std::int16_t foodPlace = 2,
                             std::int16_t nekPlace = 1, std::int16_t wallPlace = 1, std::int16_t poolType = 1,
                             bool globalPool = true);

    void cmdNewStartupPool_Click();
    void cmdRewSeed_Click();
    void cmdDecSeed_Click();
    void cmdZeroSeed_Click();
    void cmdIncSeed_Click();
    void cmdFfSeed_Click();
    void cmdStartupRnd_Click();

    // Text that the Zero button gives back; empty until its first click.
    const QString& rememberedSeedText() const { return rememberedSeed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildHints();
    bool overHintedChild(QObject* watched, QEvent* event) const;
    // Offers to save the changed open pool; false when the user cancelled.
    bool saveChangedOpenPool();
    // Adds step to the number in txtSeedNumber.
    void stepSeed(double step);
    int templateCount() const;

    frmVmFile& window_;
    AppState& state_;
    Dialogs& dialogs_;
    QHash<QObject*, QString> hints_;
    QString rememberedSeed_;
};

}  // namespace vmfm
