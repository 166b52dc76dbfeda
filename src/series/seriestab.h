#pragma once
// The Create Series tab: its controls and hover help, the four buttons, the naming of the
// series files from the tab's options, and the saving of a parent's offspring pools.

#include <QObject>
#include <QString>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vmfm {

class frmVmFile;
struct AppState;
class Dialogs;
class SelectionSlider;
class Simulator;
class VmRun;
class SeriesLoop;

class SeriesTab : public QObject {
    Q_OBJECT

public:
    explicit SeriesTab(frmVmFile& window);
    ~SeriesTab() override;

    QPushButton* cmdCreateSeriesNow = nullptr;
    QPushButton* cmdCreateSeriesStop = nullptr;
    QPushButton* cmdCreateSeriesRestart = nullptr;
    QPushButton* cmdCreateSeriesNext = nullptr;
    // Run time in seconds; its selection shows how far the current run has come.
    SelectionSlider* sliderTimeDelay = nullptr;
    QCheckBox* chkPlague = nullptr;
    QCheckBox* chkGetSuc = nullptr;
    QCheckBox* chkBranchingSeries = nullptr;
    QGroupBox* frCreateSeriesExists = nullptr;  // "If the series already exists"
    QRadioButton* optionCreateSeriesPrompt = nullptr;
    QRadioButton* optionContinueSeries = nullptr;
    QRadioButton* optionCreateSeriesOverwrite = nullptr;
    QLabel* lblCreateSeriesHelp = nullptr;
    QLabel* Label1 = nullptr;

    // Set by Restart Current Pool (and by the loop for a retry) and by Save and Continue;
    // cleared at the start of every step.
    bool seriesRestartRequested = false;
    bool seriesSaveAndContinueRequested = false;

    void cmdCreateSeriesNow_Click();
    void cmdCreateSeriesStop_Click();
    void cmdCreateSeriesRestart_Click();
    void cmdCreateSeriesNext_Click();
    // The idle button state: Create Series Now shown with the focus, the other three hidden.
    void showIdleButtons();

    // Series names under the tab's Branching Series choice.
    QString getNextParent(const QString& parent) const;
    QString getOffspringSpec(const QString& series, const QString& parent, int n) const;
    QString FormGetOffspringSpec(const QString& series, const QString& parent, int n) const;
    bool OffspringFileFree(const QString& series, const QString& parent, int n) const;
    static QString SuffixedPoolPath(const QString& poolPath, const QString& suffix);

    // Writes the offspring file or files of parent from WorkPool: the whole pool, or in a
    // branching series its two genetic halves; existing files are replaced, asked about or
    // renamed as the tab's "If the series already exists" choice says. WorkPool holds nothing
    // of use afterwards. False when a write failed (after its message); a part the user
    // chose not to write is no failure.
    bool saveoffspring(const QString& series, const QString& parent);

    // Starts, finds and closes Velmorra.
    VmRun& vmRun() { return *vmRun_; }
    SeriesLoop& loop() { return *loop_; }
    frmVmFile& window() { return window_; }

    // True while a series runs.
    bool running() const { return running_; }
    // Closing the main window: a running series is ended first (Velmorra is closed and saves
    // its pool), and the window is closed again once it has. True when the close must wait.
    bool endSeriesBeforeClose();
    // Closing the main window: names a Velmorra started here that is still running.
    void reportVelmorraStillRunning();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();

    frmVmFile& window_;
    AppState& state_;
    Dialogs& dialogs_;
    std::unique_ptr<Simulator> ownSimulator_;
    std::unique_ptr<VmRun> vmRun_;
    std::unique_ptr<SeriesLoop> loop_;
    bool running_ = false;
    bool closeAfterSeries_ = false;
};

}  // namespace vmfm
