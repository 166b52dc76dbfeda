/*
 * Builds the tab page from which a series of pool files is evolved, and turns its options into
 * file names and saved offspring pools. A click on Create Series Now hands control to SeriesLoop,
 * which is given this object and so can reach the process control, the request flags and the
 * naming methods. That call lasts as long as the series, so the other clicks come in while it is
 * still running; they only set flags or swap buttons. running_ marks that time, and
 * closeAfterSeries_ carries a postponed window close to its end. Offspring pass through the shared
 * WorkPool and splitPools of AppState.
 */
#include "series/seriestab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "app/frmvmfile.h"
#include "archive/filecopy.h"
#include "model/offspring.h"
#include "model/paths.h"
#include "model/seriesnames.h"
#include "platform/simulator.h"
#include "pooledit/pooleditor.h"
#include "pooledit/selectionslider.h"
#include "series/seriesloop.h"
#include "series/vmrun.h"

namespace vmfm {

namespace {

// The Qt parent owns the control and deletes it, so the raw pointers kept in the tab need no
// delete.
template <class T>
T* makeControl(QWidget* parent, const char* name, const char* caption = nullptr) {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    // A type without setText, such as QGroupBox, compiles too, but a caption given for it is
    // dropped silently. That is why frCreateSeriesExists gets its text through setTitle.
    if constexpr (requires { w->setText(QString()); })
        if (caption) w->setText(QString::fromLatin1(caption));
    return w;
}

std::string ss(const QString& s) {
    return s.toStdString();
}
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

const char* const kCaution =
    "Caution: This is an advanced feature! Once started, the series will be evolved in Velmorra, which will "
    "be "
    "launched and closed as needed automatically.  Keep in mind that anything done in the instance of "
    "Velmorra "
    "that is processing the series will effect the series development.  For example, opening a new startup "
    "pool will cause that pool to be placed in the series at the current location.  It is therefore "
    "recommended that you leave the nektoids in Velmorra evolve with little or no interference.";

}  // namespace

// A Simulator supplied by the window's services is used but not owned. With none supplied, an
// X11Simulator is made and kept in ownSimulator_ for the life of the tab.
SeriesTab::SeriesTab(frmVmFile& window)
    : window_(window), state_(window.state()), dialogs_(window.dialogs()) {
    buildControls();
    Simulator* simulator = window.services().simulator;
    if (!simulator) {
        ownSimulator_ = std::make_unique<X11Simulator>();
        simulator = ownSimulator_.get();
    }
    // The path goes in as a function, so the combo box is read at the moment of the call and a
    // path chosen later still counts.
    vmRun_ = std::make_unique<VmRun>(
        *simulator, dialogs_, [this] { return window_.comboVelmorraPath->currentText(); },
        window.services().appFolder, &window.services().clock);
    // Made last because the loop receives the whole tab: the controls exist by now, and vmRun()
    // has an object to return.
    loop_ = std::make_unique<SeriesLoop>(*this);
}

// Defined here, where SeriesLoop, VmRun and Simulator are complete types, as unique_ptr needs for
// deleting them. Members are destroyed in reverse order: loop_, then vmRun_, then ownSimulator_,
// so an owned Simulator outlives the VmRun that was given it.
SeriesTab::~SeriesTab() = default;

void SeriesTab::buildControls() {
    QGroupBox* frame = window_.frame(6);

    Label1 = makeControl<QLabel>(frame, "Label1", kCaution);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(8, 20, 768, 72);

    sliderTimeDelay = makeControl<SelectionSlider>(frame, "sliderTimeDelay");
    sliderTimeDelay->setGeometry(8, 100, 560, 40);
    // In seconds: 7 up to 20 minutes, with a tick for each minute.
    sliderTimeDelay->setRange(7, 1200);
    sliderTimeDelay->setValue(500);
    sliderTimeDelay->setTickInterval(60);
    sliderTimeDelay->setTickPosition(QSlider::TicksBelow);
    sliderTimeDelay->setToolTip(QStringLiteral("Number of seconds to run each pool in the series."));
    sliderTimeDelay->setValueTip(QStringLiteral("%1 s"));

    chkPlague = makeControl<QCheckBox>(frame, "chkPlague", "Allow Plagues");
    chkPlague->setGeometry(8, 152, 340, 20);
    chkGetSuc = makeControl<QCheckBox>(frame, "chkGetSuc", "Upon Extinction - Get Successful Nektoids");
    chkGetSuc->setGeometry(8, 176, 340, 20);
    chkBranchingSeries = makeControl<QCheckBox>(frame, "chkBranchingSeries", "Branching Series");
    chkBranchingSeries->setGeometry(8, 200, 340, 20);
    chkBranchingSeries->setChecked(true);

    frCreateSeriesExists = makeControl<QGroupBox>(frame, "frCreateSeriesExists");
    frCreateSeriesExists->setTitle(QStringLiteral("If the series already exists"));
    frCreateSeriesExists->setGeometry(360, 144, 416, 100);
    // The three choices share one parent, and Qt makes such radio buttons exclusive. saveoffspring
    // does not read this one: asking is what it does unless over-writing is chosen.
    optionCreateSeriesPrompt =
        makeControl<QRadioButton>(frCreateSeriesExists, "optionCreateSeriesPrompt",
                                  "Start series from the beginning and prompt before over-writing files.");
    optionCreateSeriesPrompt->setGeometry(8, 20, 404, 22);
    optionContinueSeries =
        makeControl<QRadioButton>(frCreateSeriesExists, "optionContinueSeries",
                                  "Continue evolving the series and don't over-write files");
    optionContinueSeries->setGeometry(8, 44, 404, 22);
    optionCreateSeriesOverwrite =
        makeControl<QRadioButton>(frCreateSeriesExists, "optionCreateSeriesOverwrite",
                                  "Start series from the beginning and over-write files without asking.");
    optionCreateSeriesOverwrite->setGeometry(8, 68, 404, 22);
    optionContinueSeries->setChecked(true);

    cmdCreateSeriesNow = makeControl<QPushButton>(frame, "cmdCreateSeriesNow", "Create Series Now");
    cmdCreateSeriesNow->setGeometry(8, 256, 168, 28);
    cmdCreateSeriesStop = makeControl<QPushButton>(frame, "cmdCreateSeriesStop", "Stop");
    // Stop lies exactly over Create Series Now, so the two must never be visible together; the
    // click handlers swap them.
    cmdCreateSeriesStop->setGeometry(8, 256, 168, 28);
    cmdCreateSeriesRestart =
        makeControl<QPushButton>(frame, "cmdCreateSeriesRestart", "Restart Current Pool");
    cmdCreateSeriesRestart->setGeometry(184, 256, 168, 28);
    cmdCreateSeriesNext = makeControl<QPushButton>(frame, "cmdCreateSeriesNext", "Save and Continue");
    cmdCreateSeriesNext->setGeometry(360, 256, 168, 28);
    for (QPushButton* b : {cmdCreateSeriesStop, cmdCreateSeriesRestart, cmdCreateSeriesNext})
        b->setVisible(false);

    lblCreateSeriesHelp = makeControl<QLabel>(
        frame, "lblCreateSeriesHelp", "Click the Create Series Now button to evolve a series of pool files.");
    lblCreateSeriesHelp->setWordWrap(true);
    lblCreateSeriesHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblCreateSeriesHelp->setGeometry(8, 296, 768, 100);

    // With this as the context object, Qt drops the connections when the tab is destroyed. The
    // buttons belong to the window's frame and may live longer than the tab.
    connect(cmdCreateSeriesNow, &QPushButton::clicked, this, [this] { cmdCreateSeriesNow_Click(); });
    connect(cmdCreateSeriesStop, &QPushButton::clicked, this, [this] { cmdCreateSeriesStop_Click(); });
    connect(cmdCreateSeriesRestart, &QPushButton::clicked, this, [this] { cmdCreateSeriesRestart_Click(); });
    connect(cmdCreateSeriesNext, &QPushButton::clicked, this, [this] { cmdCreateSeriesNext_Click(); });

    for (QWidget* w : {static_cast<QWidget*>(cmdCreateSeriesNow), static_cast<QWidget*>(chkBranchingSeries),
                       static_cast<QWidget*>(cmdCreateSeriesStop)}) {
        // Without tracking, Qt reports mouse moves only while a button is held down, and hovering
        // would change no help text.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

// Only the help text changes; the base method returns false, so the control still gets the event.
// The text stays until another of the three controls is hovered.
bool SeriesTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        if (watched == cmdCreateSeriesNow)
            lblCreateSeriesHelp->setText(QStringLiteral(
                "Click the Create Series Now button to select a pool file and to create a series of "
                "pool files using that pool as a starting point.\nVelmorra will be opened with the "
                "selected file, and periodically will be closed to save the state of the open pool "
                "and re-opened with a pool from the series to continue evolution from that point."));
        else if (watched == chkBranchingSeries)
            lblCreateSeriesHelp->setText(QStringLiteral(
                "If Branching Series is chosen, each pool will generate 1 or 2 offspring pools.  For "
                "example, pool_24 and pool_230 would be produced when pool_23 reaches it's time "
                "limit, and pool_990 would be produced when pool_99 reaches it's time limit.  If "
                "Branching Series is deselected, then each pool will produce a single numerically "
                "incremented pool upon it's completion."));
        else if (watched == cmdCreateSeriesStop)
            lblCreateSeriesHelp->setText(
                QStringLiteral("Click the Stop button to terminate the pool series production."));
    }
    return QObject::eventFilter(watched, event);
}

// ---- the four buttons --------------------------------------------------------------------

void SeriesTab::cmdCreateSeriesNow_Click() {
    // Stop shows this button at once, while the series may still be closing Velmorra or
    // waiting for its window: no second series may start inside the first.
    if (running_) return;
    for (QPushButton* b : {cmdCreateSeriesStop, cmdCreateSeriesRestart, cmdCreateSeriesNext})
        b->setVisible(true);
    cmdCreateSeriesNow->setVisible(false);
    // Hiding the clicked button takes the focus from it, so Stop is given it explicitly.
    cmdCreateSeriesStop->setFocus();
    // Must be set before the loop starts: a click or a window close handled during the next call
    // relies on it.
    running_ = true;
    loop_->EvolvePoolSeries();
    running_ = false;
    // Events still waiting are handled with running_ already false, so a close request among them
    // is no longer postponed.
    QCoreApplication::processEvents();
    if (closeAfterSeries_) {
        // Cleared first, so the request is used once and cannot close the window after a later
        // series. With running_ false, endSeriesBeforeClose now lets this close through.
        closeAfterSeries_ = false;
        window_.close();
    }
}

void SeriesTab::showIdleButtons() {
    cmdCreateSeriesNow->setVisible(true);
    for (QPushButton* b : {cmdCreateSeriesStop, cmdCreateSeriesRestart, cmdCreateSeriesNext})
        b->setVisible(false);
    cmdCreateSeriesNow->setFocus();
}

// Swaps the buttons and nothing more: running_ stays true until EvolvePoolSeries returns, and
// until then a click on the reappeared Create Series Now is ignored.
void SeriesTab::cmdCreateSeriesStop_Click() {
    showIdleButtons();
}

void SeriesTab::cmdCreateSeriesRestart_Click() {
    seriesRestartRequested = true;
}

void SeriesTab::cmdCreateSeriesNext_Click() {
    seriesSaveAndContinueRequested = true;
}

// The flag is set before the loop is told to end, so the click handler finds it once
// EvolvePoolSeries returns. Without a running series nothing is changed and the close can go
// ahead.
bool SeriesTab::endSeriesBeforeClose() {
    if (!running_) return false;
    closeAfterSeries_ = true;
    loop_->endForClose();
    return true;
}

void SeriesTab::reportVelmorraStillRunning() {
    if (vmRun_->simulationRunning())
        dialogs_.message(QStringLiteral("Velmorra did not close.\n\n") + vmRun_->stillRunningText());
}

// ---- names -------------------------------------------------------------------------------

QString SeriesTab::getNextParent(const QString& parent) const {
    // The check box is read at each call, so changing it during a series changes the names worked
    // out from then on.
    return qs(NextParent(ss(parent), chkBranchingSeries->isChecked()));
}

// n counts the offspring from 0; saveoffspring uses 0 and, for a split pool, 1.
QString SeriesTab::getOffspringSpec(const QString& series, const QString& parent, int n) const {
    return qs(OffspringPath(ss(series), ss(parent), n, chkBranchingSeries->isChecked()));
}

QString SeriesTab::FormGetOffspringSpec(const QString& series, const QString& parent, int n) const {
    return getOffspringSpec(series, parent, n);
}

bool SeriesTab::OffspringFileFree(const QString& series, const QString& parent, int n) const {
    // The vmfm:: prefix is needed: without it the name would find this member function instead of
    // the free one.
    return vmfm::OffspringFileFree(ss(series), ss(parent), n, chkBranchingSeries->isChecked());
}

QString SeriesTab::SuffixedPoolPath(const QString& poolPath, const QString& suffix) {
    return qs(vmfm::SuffixedPoolPath(ss(poolPath), ss(suffix)));
}

// ---- offspring ---------------------------------------------------------------------------

bool SeriesTab::saveoffspring(const QString& series, const QString& parent) {
    int parts = 2;
    // A parent ending in 3 can give two pools, one ending in 9 or an empty one gives a single
    // pool. This agrees with the hover help, where pool_99 leads only to pool_990.
    if (!chkBranchingSeries->isChecked() || parent.isEmpty() || parent.endsWith(QLatin1Char('9'))) parts = 1;
    // When continuing, one taken name of the two is enough to give up the split: the whole pool
    // then goes out as part 0, whose name is still checked below.
    if (optionContinueSeries->isChecked() && parts == 2 &&
        (!OffspringFileFree(series, parent, 0) || !OffspringFileFree(series, parent, 1)))
        parts = 1;

    bool written = true;
    // Empties both slots, so a single-part save leaves no half from an earlier parent in the
    // second one.
    state_.splitPools = {};
    if (parts == 1)
        state_.splitPools[0] = state_.WorkPool;
    else
        SplitOffspringPool(state_.WorkPool, state_.geneCompareLimit, window_.services().random,
                           state_.splitPools[0], state_.splitPools[1]);

    for (int k = 0; k < parts; ++k) {
        // savePoolFile gets a path but no pool, so the part has to be in WorkPool first. This
        // overwrites the parent's pool, which is why splitPools was filled before the loop.
        state_.WorkPool = state_.splitPools[static_cast<std::size_t>(k)];
        QString target = getOffspringSpec(series, parent, k);
        const QString label = QString::number(k + 1);
        // A link at the name, even one that leads nowhere, is a file there.
        if (!optionCreateSeriesOverwrite->isChecked() && NameTaken(target)) {
            const Answer answer = dialogs_.ask(QStringLiteral("Would you like to save over ") + target,
                                               QStringLiteral("Save Split Pool - Part #") + label,
                                               Buttons::YesNoCancel, Answer::Cancel);
            // Cancel also drops the parts not yet reached. If part 1 was saved and part 2 is
            // cancelled, the result is still true, since no write failed.
            if (answer == Answer::Cancel) return written;
            // Yes keeps the target. No asks for another place, and an empty answer skips this part
            // without counting as a failure.
            if (answer == Answer::No)
                target = window_.locateDestFile(
                    qs(FolderOf(ss(target))), qs(FileNameOf(ss(target))), QStringLiteral("vlm"),
                    QStringLiteral("Pool Files"),
                    QStringLiteral("Save Split Pool (") + label + QStringLiteral(") As"));
        }
        // A failed part is reported there; the next part is still written.
        if (!target.isEmpty() && !window_.poolEditor->savePoolFile(target, false)) written = false;
    }
    return written;
}

}  // namespace vmfm
