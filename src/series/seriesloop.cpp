#include "series/seriesloop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "app/folderfields.h"
#include "app/frmvmfile.h"
#include "app/progresshost.h"
#include "model/arrangement.h"
#include "model/compaction.h"
#include "model/minorities.h"
#include "model/numbers.h"
#include "model/paths.h"
#include "model/poolfile.h"
#include "model/safefile.h"
#include "model/seriesops.h"
#include "model/successful.h"
#include "platform/clock.h"
#include "platform/waitcursor.h"
#include "pooledit/pooleditor.h"
#include "pooledit/selectionslider.h"
#include "series/seriesoptions.h"
#include "series/seriestab.h"
#include "series/vmrun.h"

namespace vmfm {

namespace {

constexpr int kCreateSeriesFrame = 6;
constexpr std::int16_t kMostRetries = 150;

}  // namespace

SeriesLoop::SeriesLoop(SeriesTab& tab) : tab_(tab), window_(tab.window()), state_(tab.window().state()) {}

QString SeriesLoop::exchangePath() const {
    return QDir(window_.services().appFolder).filePath(QStringLiteral("recent_pool_version_4.vlm"));
}

QString SeriesLoop::lockPath() const {
    return exchangePath() + QStringLiteral(".lock");
}

void SeriesLoop::endForClose() {
    if (!closing_) closingStart_ = now();
    closing_ = true;
}

void SeriesLoop::deleteDeadNektoids(bool globalPool) {
    if (globalPool)
        CompactGlobalPool(state_);
    else
        CompactWorkPool(state_);
}

// ---- time and waits ----------------------------------------------------------------------

float SeriesLoop::now() const {
    return window_.services().clock.secondsSinceMidnight();
}

float SeriesLoop::since(float start) const {
    return SecondsBetween(start, now());
}

void SeriesLoop::pause() {
    QEventLoop loop;
    QTimer::singleShot(pollMilliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void SeriesLoop::waitMoreThan(float start, float seconds) {
    while (since(start) <= seconds && !closing_) pause();
}

float SeriesLoop::closeBudget() const {
    const float full = tab_.vmRun().closeTimeoutSeconds;
    return closing_ ? std::max(0.0f, full - since(closingStart_)) : full;
}

bool SeriesLoop::goingOn() const {
    if (closing_) return false;
    return !tab_.cmdCreateSeriesStop->isHidden() || window_.frame(kCreateSeriesFrame)->isHidden();
}

const SeriesOptions& SeriesLoop::options() const {
    return *window_.seriesOptions;
}

void SeriesLoop::showProgress() {
    SelectionSlider* slider = tab_.sliderTimeDelay;
    long long seconds = 0;
    RoundHalfEven(static_cast<double>(elapsed_), seconds);
    seconds = std::min<long long>(seconds, slider->maximum()) - slider->minimum();
    slider->setSelLength(static_cast<int>(std::max<long long>(seconds, 0)));
}

// The pool of the most successful nektoids of the series folder, built in WorkPool from the
// parent just read: the pool open in the editor and its lists are left as they are.
void SeriesLoop::getSuccessful(bool favourBest, bool randomDraw) {
    WaitCursor wait;
    const bool loaded = state_.poolLoaded, modified = state_.openPoolModified;
    state_.poolLoaded = true;
    // The series builds pools only while busyFlag is set, when the pool builders leave the
    // editor's lists alone: nothing is ever asked of this host.
    NoListsHost noLists;
    // After days of a series its folder holds hundreds of pools: the caption shows the progress.
    ProgressHost host(window_.host(), window_);
    GetSuccessfulNektoids(state_, host, noLists, window_.services().random,
                          FolderOf(series_.toStdString()), false, 200, favourBest, randomDraw, false);
    state_.poolLoaded = loaded;
    state_.openPoolModified = modified;
    ResetSuccessfulNektoids(state_, window_.services().random, 2500.0f);
}

// ---- the series --------------------------------------------------------------------------

void SeriesLoop::EvolvePoolSeries() {
    closing_ = false;
    stuck_ = false;
    // Velmorra is started from the folder its field names: a blank or relative field is named
    // before anything is asked or handed over.
    if (window_.folderFields->commandFolder(window_.comboVelmorraPath).isEmpty()) {
        tab_.showIdleButtons();
        return;
    }
    // Another copy of the program running a series would take this one's results as its own.
    std::string lockError;
    const FileLock::Result locked = lock_.take(lockPath().toStdString(), lockError);
    if (locked != FileLock::Result::Taken) {
        window_.dialogs().message(
            locked == FileLock::Result::HeldElsewhere
                ? QStringLiteral("Another series is running.  The series has not been started.")
                : QStringLiteral("Error opening ") + lockPath() + QStringLiteral(", error: ") +
                      QString::fromStdString(lockError));
        tab_.showIdleButtons();
        return;
    }
    series_ = window_.locateSourceFile(window_.comboPoolPath->currentText(), QString(), QStringLiteral("vlm"),
                                       QStringLiteral("Velmorra Files"), QStringLiteral("Select Pool File"));
    parent_.clear();
    SelectionSlider* slider = tab_.sliderTimeDelay;
    slider->setSelectRange(true);
    slider->setSelStart(slider->minimum());
    retries_ = 0;
    lastCount_ = 1;
    afterFirstRun_ = false;
    reasonShown_ = false;

    try {
        while (goingOn()) {
            const Loaded loaded = loadParent();
            if (loaded == Loaded::End) break;
            if (loaded == Loaded::NextStep) continue;
            if (loaded == Loaded::Run) {
                applyStartOptions();
                if (!run()) break;
            } else {
                // Nothing alive to run: as after a run that reached its time limit, on what
                // the exchange file still holds from the last run.
                elapsed_ = limit_ = 0;
                windowLost_ = false;
            }
            if (!takeResult()) break;
        }
    } catch (const std::exception&) {
        // Out of memory or a failed copy: the series ends as after any other failure.
    }
    endSeries();
}

SeriesLoop::Loaded SeriesLoop::loadParent() {
    if (retries_ > kMostRetries) return Loaded::End;
    tab_.seriesSaveAndContinueRequested = false;
    tab_.seriesRestartRequested = false;
    if (series_.isEmpty()) return Loaded::End;
    // Continue mode: skip every parent whose offspring are all there. There are only so many
    // files, so some parent further on has a free offspring name. A name that cannot be looked
    // at is not free, but says nothing of what is there: no parent is skipped for it (in a
    // folder that cannot be searched the skip would otherwise never end).
    auto offspringThere = [this] {
        std::error_code ec;
        return std::filesystem::exists(
            std::filesystem::symlink_status(tab_.getOffspringSpec(series_, parent_, 0).toStdString(), ec));
    };
    for (long guard = 0; guard < 10'000'000 && tab_.optionContinueSeries->isChecked() && offspringThere() &&
                         !tab_.OffspringFileFree(series_, parent_, 1);
         ++guard)
        parent_ = tab_.getNextParent(parent_);

    BusyGuard busy(state_);
    PoolEditor& editor = *window_.poolEditor;
    PoolRecord& pool = state_.WorkPool;
    parentPath_ = SeriesTab::SuffixedPoolPath(series_, parent_);
    // A parent that is missing or cannot be read must not run the pool held from before.
    if (!editor.loadPoolFile(parentPath_, false)) pool.nekCount = pool.foodCount = -1;

    if (tab_.chkPlague->isChecked() && pool.nekCount > 100) Plague(state_);
    if (lastCount_ == 0 && tab_.chkGetSuc->isChecked()) {
        window_.services().random.seed(now());
        getSuccessful(false, true);
    }
    if (options().gravity()) GravitateTowardCenter(state_, 10.0f, true, true);

    if (pool.nekCount > 0) {
        // A retry runs more copies of the parent, each copy's ages halved once per pass.
        for (int i = 1; i <= retries_;) {
            HalveAges(state_, false);
            if (2 * i < retries_) {
                editor.savePoolFile(exchangePath(), false);
                editor.mergePoolFile(true, true, exchangePath(), false);
                i *= 2;
            } else {
                editor.mergePoolFile(true, true, parentPath_, false);
                i += 1;
            }
        }
        if (!options().allowExtinction() && retries_ > 0) FeedPool(state_, true, true, false, true, false);
    } else if (retries_ > 0 && retries_ < 20 && !(pool.nekCount < 0 && pool.foodCount < 0) &&
               (options().cloneWhenExtinct() || tab_.chkGetSuc->isChecked() || options().allowExtinction())) {
        // Skipping Velmorra moves toward an end only while the retry counts or the result is
        // written; otherwise, and for a parent that cannot be read, the checks below end it.
        return Loaded::SkipRun;
    }

    if (tab_.chkGetSuc->isChecked() && pool.nekCount < 1) getSuccessful(true, false);
    if (afterFirstRun_ && pool.foodCount < 26) editor.mergePoolFile(false, true, parentPath_, false);

    Dialogs& dialogs = window_.dialogs();
    if (pool.nekCount < 0 && pool.foodCount < 0) {
        dialogs.message(QStringLiteral("Nothing to Load"));
        return Loaded::End;
    }
    if (pool.nekCount <= 0) {
        if (options().allowExtinction()) {
            if (!tab_.chkBranchingSeries->isChecked()) {
                dialogs.message(parentPath_ +
                                QStringLiteral("\n\nAll animate life is extinct in this pool. There are "
                                               "no nektoids to load."));
                return Loaded::End;
            }
            const Answer answer = dialogs.message(
                parentPath_ + QStringLiteral("\n\nAll animate life in is extinct this pool. There "
                                             "are no nektoids to load. Continue the series anyway?"),
                QString(), Buttons::YesNo);
            if (answer != Answer::Yes) return Loaded::End;
            parent_ = tab_.getNextParent(parent_);
            return Loaded::NextStep;
        }
        if (tab_.chkGetSuc->isChecked()) getSuccessful(true, false);
        if (pool.nekCount <= 0) {
            dialogs.message(QStringLiteral("Unable to Load Nektoids."));
            return Loaded::End;
        }
    }
    if (pool.foodCount <= 0) {
        editor.mergePoolFile(false, true, series_, false);
        if (pool.foodCount <= 0) {
            dialogs.message(QStringLiteral("Error Loading Food."));
            return Loaded::End;
        }
    }
    return Loaded::Run;
}

void SeriesLoop::applyStartOptions() {
    if (options().eliminateStillborns()) {
        MarkStillborns(state_);
        EnsureLivingNektoids(state_, 1);
        deleteDeadNektoids(false);
    }
    if (options().startWithRoom()) {
        SortByAge(state_, false);
        CapLivingNektoids(state_, 1000);
        deleteDeadNektoids(false);
    }
    if (options().feedHungry() || options().feedFed() || options().addFoodNearYoungest())
        FeedPool(state_, options().feedHungry(), options().feedFed(), options().addFoodNearYoungest(), false,
                 false);
    if (options().feedsByColor())
        FeedByColor(state_, static_cast<std::int16_t>(options().feedColor()),
                    static_cast<std::int16_t>(options().feedMode()));
    if (options().groupAtStart() || options().feedAllAtStart() || options().gatherFoodAtStart())
        ArrangeAtStart(state_, options().groupAtStart(), options().feedAllAtStart(),
                       options().gatherFoodAtStart(), retries_,
                       static_cast<std::int16_t>(options().groupMode()), options().gravity());
    if (options().restoreYouth()) RestoreYouth(state_, false, false);
    if (options().resetMeals() || options().resetOffspring())
        ResetCounters(state_, options().resetMeals(), options().resetOffspring(), options().resetOffspring());
    if (options().drainEdge()) DrainEnergyNearEdge(state_);
}

bool SeriesLoop::run() {
    VmRun& vm = tab_.vmRun();
    // One that did not close before still owns the exchange file: none is started beside it.
    if (vm.simulationRunning() && !vm.CloseSimulation(0, closeBudget())) {
        didNotClose();
        return false;
    }
    // Velmorra would run whatever the file still holds, and its result would be written as
    // this parent's offspring; the writer has said why.
    if (!window_.poolEditor->savePoolFile(exchangePath(), false)) return false;
    startClock_ = static_cast<float>(state_.WorkPool.header.clock);
    processId_ = vm.StartSimulation();

    for (int probe = 0; probe < 5 && !closing_ && vm.FindSimulationWindow(processId_) == 0; ++probe)
        waitMoreThan(now(), 2.0f);
    if (processId_ == 0) {
        // Without wine, Velmorra is where it should be: StartSimulation has said what is missing.
        if (!vm.wineMissing())
            window_.dialogs().message(QStringLiteral(
                "Velmorra could not be found at the specified location.  Please select the correct "
                "Velmorra program path in the field provided."));
        return false;
    }

    runStart_ = now();
    for (float fixed : {7.0f, 15.0f, 20.0f})
        if (vm.FindSimulationWindow(processId_) == 0) waitMoreThan(runStart_, fixed);

    auto running = [this] {
        elapsed_ = since(runStart_);
        limit_ = static_cast<float>(tab_.sliderTimeDelay->value());
        return goingOn() && elapsed_ <= limit_ && !tab_.seriesSaveAndContinueRequested &&
               !tab_.seriesRestartRequested;
    };
    // A window never found means Velmorra never ran the pool: the buttons go idle and nothing
    // is taken from the run, also when the run was shorter than the waits for the window.
    bool lost = false;
    auto lookForWindow = [&] {
        if (vm.FindSimulationWindow(processId_) != 0) return;
        const float lookStart = now();
        while (vm.FindSimulationWindow(processId_) == 0 && since(lookStart) <= 10.0f && !closing_) pause();
        if (vm.FindSimulationWindow(processId_) != 0) return;
        // Without a display no window can ever be found: say so once.
        const std::string reason = vm.simulator().unavailableReason();
        if (!reason.empty() && !reasonShown_) window_.dialogs().message(QString::fromStdString(reason));
        reasonShown_ = true;
        tab_.showIdleButtons();
        lost = true;
    };
    while (running()) {
        const float slice = now();
        while (running() && since(slice) <= limit_ / 3) {
            showProgress();
            waitMoreThan(now(), 1.0f);
        }
        lookForWindow();
    }
    if (!lost) lookForWindow();
    windowLost_ = lost;
    return true;
}

bool SeriesLoop::takeResult() {
    VmRun& vm = tab_.vmRun();
    PoolEditor& editor = *window_.poolEditor;
    afterFirstRun_ = true;
    vm.CloseSimulation(vm.FindSimulationWindow(processId_), closeBudget());
    vm.FindSimulationWindow(0);
    // A Velmorra still running has saved nothing yet, or may save again at any time: the
    // run has no result, and no other Velmorra may start beside it.
    if (vm.simulator().isOwnProcess(processId_)) {
        didNotClose();
        return false;
    }
    if (windowLost_) return true;
    if (!(elapsed_ >= limit_ || tab_.seriesSaveAndContinueRequested || tab_.seriesRestartRequested))
        return true;

    PoolRecord& pool = state_.WorkPool;
    if (!editor.loadPoolFile(exchangePath(), false)) {
        // What WorkPool holds now is half a pool, or one from before the run that the editor may
        // since have used: never this parent's offspring. The reader has said why, unless the
        // file is not there at all.
        if (!QFileInfo(exchangePath()).isFile()) {
            BoundedFileReader in;
            const FileResult opened = in.open(exchangePath().toStdString(), kMaxPoolFileBytes);
            window_.dialogs().message(
                QStringLiteral("Error opening ") + exchangePath() + QStringLiteral(", error: ") +
                    QString::fromStdString(opened.ok() ? std::string("File not found") : opened.description),
                QStringLiteral("Velmorra File Manager - Load Pool File"));
        }
        return false;
    }
    lastCount_ = static_cast<std::int16_t>(std::clamp(pool.nekCount, -32768, 32767));

    const float clock = static_cast<float>(pool.header.clock);
    if (CountYoungerThan(state_, clock - startClock_ - 10.0f) > 4 && options().deleteStarters())
        DeleteStarters(state_, clock - startClock_ - 9.0f);

    const bool bySegments = options().minoritiesBySegmentCount();
    const bool byBranching = options().minoritiesByBranching();
    const bool byColorOrder = options().minoritiesByColorOrder();
    const bool byColors = options().minoritiesByColors();
    if (bySegments || byBranching || byColorOrder || byColors) {
        // The work pool is put in age order; the pool open in the editor keeps the order its
        // lists show.
        SortByAge(state_, false);
        MinorityOptions minority;
        minority.killMutants = true;
        minority.selectMutants = false;
        minority.stillbornsCount = !options().eliminateStillborns();
        minority.bySegmentCount = bySegments;
        minority.byBranching = byBranching;
        minority.byColorOrder = byColorOrder;
        minority.byColors = byColors;
        minority.deSelect = false;
        PoolMutants(state_, minority);
        EnsureLivingNektoids(state_, 1);
        deleteDeadNektoids(false);
    }

    if (options().cloneWhenExtinct() || tab_.chkGetSuc->isChecked()) {
        if (pool.nekCount == 0) {
            tab_.seriesRestartRequested = true;
            ++retries_;
        } else {
            retries_ = 0;
        }
    }

    const bool extinctionAllowed = options().allowExtinction();
    const bool cloneWhenExtinct = options().cloneWhenExtinct();
    if ((extinctionAllowed && retries_ > 2) || (pool.nekCount > 0 && !tab_.seriesRestartRequested) ||
        (extinctionAllowed && !cloneWhenExtinct)) {
        // The next parent would be read from a file this run did not write.
        if (!tab_.saveoffspring(series_, parent_)) return false;
        parent_ = tab_.getNextParent(parent_);
        retries_ = 0;
    }
    parentPath_ = SeriesTab::SuffixedPoolPath(series_, parent_);
    return true;
}

void SeriesLoop::endSeries() {
    SelectionSlider* slider = tab_.sliderTimeDelay;
    slider->setSelLength(0);
    slider->setSelStart(slider->maximum());
    slider->setSelectRange(false);
    if (!stuck_ && !tab_.vmRun().CloseSimulation(0, closeBudget())) didNotClose();
    tab_.showIdleButtons();
    tab_.vmRun().FindSimulationWindow(0);
    series_.clear();
    parent_.clear();
    closing_ = false;
    lock_.release();
}

void SeriesLoop::didNotClose() {
    stuck_ = true;
    if (closing_) return;
    window_.dialogs().message(QStringLiteral("Velmorra did not close.  The series has been stopped.\n\n") +
                              tab_.vmRun().stillRunningText());
}

}  // namespace vmfm
