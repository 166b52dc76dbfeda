#pragma once
// The species grouping room: the time-sliced grouping of the pool nektoid list, the
// background timer tmrMultiTask that drives it and applies typed thresholds, Options >
// Quick Speciate, and the similarity range search behind the "%" label of the nektoid tab.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QProgressBar;
class QScrollBar;
class QTimer;

namespace vmfm {

class frmVmFile;
class GroupingEngine;
class Thresholds;
struct AppState;

class Speciation : public QObject {
    Q_OBJECT

public:
    explicit Speciation(frmVmFile& window);
    ~Speciation() override;

    // The thresholds' controls on the two pool tabs.
    std::unique_ptr<Thresholds> thresholds;
    // Shown in the place of lstSpeciatePool while its lines are rewritten or a range is searched.
    QProgressBar* PoolProgressBar1 = nullptr;
    // 200 ms, from the end of start-up to exit.
    QTimer* tmrMultiTask = nullptr;

    // The DNA-file list's part of the timer and of Quick Speciate, filled in by that list's
    // room: its grouping slice, the check of its typed threshold, its threshold bar and the
    // bar's change reaction. Empty parts are skipped.
    struct NektoidFileList {
        std::function<void()> speciateNektoidList;
        std::function<void()> validateNektoidSpeciesThreshold;
        std::function<void()> scrollNektoidSpeciesThreshold_Change;
        QScrollBar* scrollNektoidSpeciesThreshold = nullptr;
    };
    NektoidFileList nektoidFiles;

    // One slice (at most about 2 seconds) of the pool list's grouping; nothing while busyFlag
    // is set or the pool has no nektoid. Called with poolSpeciationPending cleared, it ends a
    // pass under way without rewriting the lines.
    void speciatePoolList();
    const GroupingEngine& poolGrouping() const { return *poolGrouping_; }
    // Drops a pass under way over a pool list that is rebuilt: the next slice starts afresh.
    void startPoolGroupingAfresh();

    // One tick of tmrMultiTask: a cycle of six ticks (pool slice, DNA-file slice, the three
    // typed-threshold checks, idle), the typed thresholds of hidden tabs checked every
    // fourth cycle.
    void tmrMultiTask_Timer();

    // Options > Quick Speciate, after the menu item's check mark has been toggled.
    void mQuickSpec_Click();

    // The click of lblPoolPer: reports the lowest and highest genetic agreement between
    // two nektoids of the open pool.
    void findPoolThresholdRange();

private:
    class PoolList;
    float secondsSince(float then) const;

    frmVmFile& window_;
    AppState& state_;
    std::unique_ptr<GroupingEngine> poolGrouping_;
    std::unique_ptr<PoolList> poolList_;

    // Timer state kept between ticks.
    bool timerStarted_ = false;
    bool restartCycle_ = false;
    int tick_ = 0;
    int countdown_ = 0;
};

}  // namespace vmfm
