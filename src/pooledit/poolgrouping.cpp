/*
 * Runs the species grouping of the pool nektoid list in short slices on the user interface thread,
 * so the window stays usable between them. PoolList gives the grouping engine its view of the
 * data: genes come from GlobalPool, while group numbers live in the list items, so pool and list
 * must stay in step index by index. A repeating timer gives each tick one job, either a grouping
 * slice or a check of a typed threshold. Work is requested through pending and edited flags in
 * AppState, and busyFlag holds back the pool slice. Quick Speciate and the range search run at
 * once when the user asks for them.
 */
#include "pooledit/poolgrouping.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QListWidget>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "app/frmvmfile.h"
#include "app/layoutfit.h"
#include "model/appstate.h"
#include "model/grouping.h"
#include "model/similarityrange.h"
#include "pooledit/pooleditor.h"
#include "pooledit/thresholds.h"

namespace vmfm {

namespace {

constexpr int kExtendedSpecies = 2;  // item of comboSpeciatePoolGroup0
constexpr float kSecondsPerDay = 86400.0f;
constexpr float kHintQuietSeconds = 2.0f;  // the notice waits until a hover hint has been read
constexpr float kTypingPauseSeconds = 5.0f;

const QString kNothingToCompare =
    QStringLiteral("There are fewer than two nektoids in the pool, so there is nothing to compare.");

}  // namespace

// The pool nektoid list as the grouping sees it: entry k is nektoid k of the open pool and
// item k of lstSpeciatePool, whose item data holds the group number.
class Speciation::PoolList : public GroupingList {
public:
    explicit PoolList(Speciation& room) : room_(room), state_(room.state_) {}

    int entryCount() const override { return state_.GlobalPool.nekCount; }
    const GeneSequence& genes(int k) const override {
        if (k < 0 || k >= state_.GlobalPool.nekCount) throw std::out_of_range("pool nektoid");
        return state_.GlobalPool.neks.at(static_cast<std::size_t>(k)).genes;
    }
    // Throws when the list has no item k, so GlobalPool must be listed before a slice runs over
    // it.
    int group(int k) const override { return item(k)->data(Qt::UserRole).toInt(); }
    void setGroup(int k, int group) override {
        QListWidgetItem* it = item(k);
        // Item data is no check mark: the list's item handlers need not hear of it.
        const QSignalBlocker quiet(list());
        it->setData(Qt::UserRole, group);
    }
    // The notice is held back while a hover hint is at most 2 seconds old, and is wanted only
    // under the "extended species." criterion.
    bool noticeWanted() override {
        return room_.secondsSince(state_.lastHintTime) > kHintQuietSeconds &&
               editor().comboSpeciatePoolGroup0->currentIndex() == kExtendedSpecies;
    }
    void showNotice(const std::string& text) override {
        // The list stays disabled after this until enableList is called or the timer finds no
        // grouping pending.
        list()->setEnabled(false);
        list()->setVisible(true);
        room_.window_.showNotification(QString::fromStdString(text));
    }
    // The list is hidden during the rewrite and the progress bar takes its place; endRewrite must
    // follow to bring the list back.
    void beginRewrite(int last) override {
        list()->setVisible(false);
        QProgressBar* bar = room_.PoolProgressBar1;
        bar->setRange(0, std::max(last, 0));
        bar->setValue(0);
        bar->setVisible(true);
    }
    void rewriteLine(int i, int, int) override {
        room_.PoolProgressBar1->setValue(i);
        editor().listPoolNektoid(i);
    }
    void endRewrite() override {
        room_.PoolProgressBar1->setVisible(false);
        list()->setVisible(true);
    }
    void enableList() override { list()->setEnabled(true); }

private:
    PoolEditor& editor() const { return *room_.window_.poolEditor; }
    QListWidget* list() const { return editor().lstSpeciatePool; }
    QListWidgetItem* item(int k) const {
        QListWidgetItem* it = k >= 0 ? list()->item(k) : nullptr;
        if (!it) throw std::out_of_range("pool list item");
        return it;
    }

    Speciation& room_;
    AppState& state_;
};

// PoolList copies the state_ reference out of this object, so state_ has to be initialised before
// poolList_. The engine's lambda keeps a reference to the clock, which must outlive the engine.
// The window's poolEditor and its nektoid list must already exist.
Speciation::Speciation(frmVmFile& window)
    : QObject(nullptr),
      window_(window),
      state_(window.state()),
      poolGrouping_(std::make_unique<GroupingEngine>(
          [&clock = window.services().clock] { return clock.secondsSinceMidnight(); })),
      poolList_(std::make_unique<PoolList>(*this)) {
    setObjectName(QStringLiteral("speciation"));
    // PoolProgressBar1 and tmrMultiTask are still null while Thresholds is constructed.
    thresholds = std::make_unique<Thresholds>(window, *this);

    QListWidget* list = window.poolEditor->lstSpeciatePool;
    PoolProgressBar1 = new QProgressBar(window.frame(3));
    PoolProgressBar1->setObjectName(QStringLiteral("PoolProgressBar1"));
    PlaceProgressBarOver(PoolProgressBar1, list);
    PoolProgressBar1->setVisible(false);

    // The window owns the timer, but the connection has this object as its context, so ticks stop
    // arriving once it is destroyed.
    tmrMultiTask = new QTimer(&window);
    tmrMultiTask->setObjectName(QStringLiteral("tmrMultiTask"));
    tmrMultiTask->setInterval(200);
    connect(tmrMultiTask, &QTimer::timeout, this, [this] { tmrMultiTask_Timer(); });
    // Started by the window once its start-up is over (see frmVmFile::startup).

    connect(window.mQuickSpec, &QAction::triggered, this, [this] { mQuickSpec_Click(); });
}

// Defined here because the unique_ptr members need the complete types that the header only
// declares.
Speciation::~Speciation() = default;

// Seconds since midnight run from 0 again after midnight.
float Speciation::secondsSince(float then) const {
    // A time of 86390 followed by a clock reading of 5 gives -86385, and adding a day makes 15
    // seconds. Gaps of a day or more can't be told from shorter ones.
    float d = window_.services().clock.secondsSinceMidnight() - then;
    if (d < 0) d += kSecondsPerDay;
    return d;
}

void Speciation::speciatePoolList() {
    // An empty pool returns with poolSpeciationPending untouched; the timer clears it.
    if (state_.busyFlag || state_.GlobalPool.nekCount < 1) return;
    poolGrouping_->runSlice(*poolList_, {state_.busyFlag, state_.poolSpeciationPending,
                                         state_.poolSpeciesThreshold, state_.geneCompareLimit});
}

void Speciation::startPoolGroupingAfresh() {
    poolGrouping_->startAfresh();
}

void Speciation::tmrMultiTask_Timer() {
    if (!timerStarted_) {
        timerStarted_ = true;
        restartCycle_ = true;
        countdown_ = 0;
    }
    if (restartCycle_) {
        tick_ = -1;
        restartCycle_ = false;
        // The first cycle takes 0 to -1 and so starts at 3, which puts the first check of hidden
        // tabs in the fourth cycle. Six ticks of 200 ms make a cycle of 1.2 seconds, so hidden
        // tabs are checked about every 4.8 seconds.
        if (--countdown_ < 0) countdown_ = 3;  // 3, 2, 1, 0: hidden tabs are checked when 0
    }
    ++tick_;
    // A typed threshold is checked while its tab shows, or every fourth cycle; a check more
    // than 5 seconds after the last keystroke runs the change reaction once more.
    auto due = [this](int frame, bool edited) {
        return edited && (countdown_ == 0 || !window_.frame(frame)->isHidden());
    };
    // All three thresholds share one edit time, so typing in one field also delays the change
    // reactions of the others.
    auto typingPaused = [this] { return secondsSince(state_.thresholdEditTime) > kTypingPauseSeconds; };
    switch (tick_) {
        case 0:
            if (state_.poolSpeciationPending) speciatePoolList();
            break;
        case 1:
            if (state_.nektoidSpeciationPending && nektoidFiles.speciateNektoidList)
                nektoidFiles.speciateNektoidList();
            break;
        case 2:
            if (due(3, state_.poolThresholdEdited)) {
                thresholds->validatePoolSpeciesThreshold();
                if (typingPaused()) thresholds->scrollPoolSpeciesThreshold_Change();
            }
            break;
        case 3:
            if (due(4, state_.foodThresholdEdited)) {
                thresholds->validateFoodThreshold();
                if (typingPaused()) thresholds->scrollFoodThreshold_Change();
            }
            break;
        case 4:
            if (due(5, state_.nektoidThresholdEdited) && nektoidFiles.validateNektoidSpeciesThreshold) {
                nektoidFiles.validateNektoidSpeciesThreshold();
                if (typingPaused() && nektoidFiles.scrollNektoidSpeciesThreshold_Change)
                    nektoidFiles.scrollNektoidSpeciesThreshold_Change();
            }
            break;
        default:
            // The sixth tick does no job of its own; the next one begins a new cycle at 0.
            restartCycle_ = true;
            break;
    }
    // A pool of fewer than two nektoids is never grouped: its grouping is complete at once.
    QListWidget* list = window_.poolEditor->lstSpeciatePool;
    // Without this an empty pool would stay pending for good, since speciatePoolList returns early
    // for it, and the list could remain disabled.
    if (state_.GlobalPool.nekCount < 2) {
        state_.poolSpeciationPending = false;
        list->setVisible(true);
    }
    // A pending DNA-file grouping also holds back this re-enabling of the pool list.
    if (!state_.poolSpeciationPending && !state_.nektoidSpeciationPending) list->setEnabled(true);
}

void Speciation::mQuickSpec_Click() {
    QScrollBar* const bars[] = {thresholds->scrollPoolSpeciesThreshold,
                                nektoidFiles.scrollNektoidSpeciesThreshold};
    int remembered[2] = {0, 0};
    {
        BusyGuard busy(state_);
        state_.geneCompareLimit = window_.mQuickSpec->isChecked() ? 100 : 1000;
        // Move each bar away and back, so that its change reaction runs whatever its value.
        for (int k = 0; k < 2; ++k) {
            QScrollBar* bar = bars[k];
            if (!bar) continue;
            remembered[k] = bar->value();
            // Setting a scroll bar to the value it already has emits no signal. A bar at 30 with
            // minimum 0 goes to 0 and later back to 30; one already at its minimum goes to its
            // maximum instead.
            bar->setValue(bar->value() > bar->minimum() ? bar->minimum() : bar->maximum());
        }
    }
    // Now not busy: the reactions rewrite the fields and restart both groupings.
    for (int k = 0; k < 2; ++k)
        if (bars[k]) bars[k]->setValue(remembered[k]);
    // Marks both fields as edited, so later timer ticks check them again.
    state_.poolThresholdEdited = true;
    state_.nektoidThresholdEdited = true;
}

void Speciation::findPoolThresholdRange() {
    const PoolRecord& pool = state_.GlobalPool;
    // The smaller of the used count and the vector's size keeps each index below inside the
    // vector.
    const int count =
        pool.nekCount > 0 ? static_cast<int>(std::min<std::size_t>(pool.nekUsed(), pool.neks.size())) : 0;
    if (count < 2) {
        window_.dialogs().message(kNothingToCompare);
        return;
    }
    // These point into the open pool, so its nektoids must not be moved or removed during the
    // scan.
    std::vector<const GeneSequence*> genes;
    genes.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) genes.push_back(&pool.neks[static_cast<std::size_t>(k)].genes);

    PoolProgressBar1->setRange(0, count - 1);
    PoolProgressBar1->setValue(0);
    PoolProgressBar1->raise();
    PoolProgressBar1->setVisible(true);
    SimilarityRange range = ScanSimilarityRange(genes, state_.geneCompareLimit, true,
                                                [this](int i) { PoolProgressBar1->setValue(i); });
    PoolProgressBar1->setVisible(false);
    // Takes the same geneCompareLimit as the scan, and comes before the equality test so that both
    // ends are compared in the unit that is reported.
    range = RangeInPerMille(range, state_.geneCompareLimit);

    const QString tail = QStringLiteral("% of each other's genetic sequences.");
    if (range.highest == range.lowest) {
        window_.dialogs().note(QStringLiteral("Zero range found.  Listed nektoids all match ") +
                               ThresholdEcho(range.lowest) + tail);
        return;
    }
    // Lets pending events, such as the repaint after the bar is hidden, run before the note opens.
    QCoreApplication::processEvents();
    window_.dialogs().note(QStringLiteral("Range found.  Listed nektoids all match from") +
                           ThresholdEcho(range.lowest) + QStringLiteral("% to ") +
                           ThresholdEcho(range.highest) + tail);
}

}  // namespace vmfm
