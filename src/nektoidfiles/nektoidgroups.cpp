/*
 * Provides the criterion box and the similarity threshold above the list of DNA files, and spreads
 * one check mark over the whole group the criterion describes. The threshold exists three times:
 * as the bar's value in tenths of a percent, as text in the editable field and as a percentage in
 * the shared AppState. Typed text is only noted at first, then validated into the bar, whose
 * change handler stores the value and asks for a new grouping pass. A click on the percent sign
 * compares the loaded files and narrows the bar to the range of similarities found. While busyFlag
 * is set, check marks and validation are put off or ignored.
 */
#include "nektoidfiles/nektoidgroups.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalBlocker>
#include <cmath>
#include <vector>

#include "app/frmvmfile.h"
#include "model/appstate.h"
#include "model/genes.h"
#include "model/numbers.h"
#include "model/similarityrange.h"
#include "nektoidfiles/geneeditor.h"
#include "nektoidfiles/nektoidfiles.h"
#include "nektoidfiles/throttledprogress.h"
#include "pooledit/poolgrouping.h"
#include "pooledit/thresholds.h"

namespace vmfm {

namespace {

// The values are positions in kCriterionItems, so the two must keep the same order.
enum Criterion { kIndividual = 0, kLocalSpecies = 1, kExtendedSpecies = 2 };

const char* const kCriterionItems[] = {
    "Click selects individual nektoid.",         "Click selects entire local species.",
    "Click selects entire extended species.",    "Click selects nektoids of same color.",
    "Click selects nektoids of same age-group.", "Click selects nektoids of similar length.",
    "Click selects nektoids of similar mass.",
};

// The starting choices; showing a new list or finding a range replaces them with evenly spaced
// ones.
const char* const kThresholdItems[] = {"5",  "10", "20", "30", "35", "40", "45", "50", "55", "60", "65",
                                       "70", "75", "80", "85", "90", "92", "94", "96", "98", "100"};

const QString kNothingToCompare =
    QStringLiteral("There are fewer than two nektoid files in the list, so there is nothing to compare.");
const QString kRangeTail = QStringLiteral("% of each other's genetic sequences.");

template <class T>
T* makeControl(QWidget* parent, const char* name) {
    // The parent owns the control, so the plain pointer may be kept without deleting it.
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A threshold item: tenths of a percent as a percentage, "655" giving "65.5%".
QString PercentItem(double tenths) {
    return QString::fromStdString(ShortDecimalText64(tenths / 10.0)) + QStringLiteral("%");
}

}  // namespace

void ShowToDo(Dialogs& dialogs) {
    dialogs.message(QStringLiteral("ToDo"), QString(), Buttons::Ok);
}

// Runs while the room is still being built: its window, state, list and progress bar exist, but
// room.groups is still null, so nothing called from here may go through it.
NektoidGroups::NektoidGroups(NektoidFiles& room) : QObject(nullptr), room_(room), state_(room.state()) {
    setObjectName(QStringLiteral("nektoidGroups"));
    buildControls();
}

// The two rows above the list: the criterion box, then the threshold.
void NektoidGroups::buildControls() {
    QGroupBox* frame = room_.window().frame(5);
    comboSpeciateNektoidGroup = makeControl<QComboBox>(frame, "comboSpeciateNektoidGroup");
    comboSpeciateNektoidGroup->setGeometry(8, 20, 260, 22);
    for (const char* item : kCriterionItems) comboSpeciateNektoidGroup->addItem(QString::fromLatin1(item));
    comboSpeciateNektoidGroup->setCurrentIndex(-1);  // chosen at start-up
    comboSpeciateNektoidGroup->setToolTip(QStringLiteral(
        "Select or deselect the group of nektoids indicated here by clicking the checkbox for a nektoid in "
        "the desired group in the list below."));

    lblNektoidThreshold = makeControl<QLabel>(frame, "lblNektoidThreshold");
    lblNektoidThreshold->setText(QStringLiteral("Similarity Threshold"));
    lblNektoidThreshold->setGeometry(8, 47, 124, 20);

    scrollNektoidSpeciesThreshold = makeControl<QScrollBar>(frame, "scrollNektoidSpeciesThreshold");
    scrollNektoidSpeciesThreshold->setOrientation(Qt::Horizontal);
    // The bar counts tenths of a percent, so 1000 is 100% and the starting value 965 is the 96.5%
    // written into the field below.
    scrollNektoidSpeciesThreshold->setRange(0, 1000);
    scrollNektoidSpeciesThreshold->setPageStep(5);
    scrollNektoidSpeciesThreshold->setValue(965);
    // Like the pool bars: the change comes once the thumb is let go, not while it is dragged.
    scrollNektoidSpeciesThreshold->setTracking(false);
    scrollNektoidSpeciesThreshold->setGeometry(136, 49, 320, 17);

    comboNektoidSpeciesThreshold = makeControl<QComboBox>(frame, "comboNektoidSpeciesThreshold");
    comboNektoidSpeciesThreshold->setEditable(true);
    // A typed value is a threshold, not a new item of the list.
    comboNektoidSpeciesThreshold->setInsertPolicy(QComboBox::NoInsert);
    for (const char* item : kThresholdItems) comboNektoidSpeciesThreshold->addItem(QString::fromLatin1(item));
    comboNektoidSpeciesThreshold->setEditText(QStringLiteral("96.5%"));
    comboNektoidSpeciesThreshold->setGeometry(464, 46, 76, 22);
    comboNektoidSpeciesThreshold->installEventFilter(this);

    lblNekPer = makeControl<QLabel>(frame, "lblNekPer");
    lblNekPer->setText(QStringLiteral("%"));
    lblNekPer->setToolTip(QStringLiteral("Click here to calculate Species Threshold range"));
    lblNekPer->setGeometry(544, 47, 16, 20);
    // A label has no clicked signal, so its mouse events are watched in eventFilter.
    lblNekPer->installEventFilter(this);

    // The criterion box and the threshold field do not look at busyFlag.
    connect(comboSpeciateNektoidGroup, &QComboBox::currentIndexChanged, this,
            [this] { comboSpeciateNektoidGroup_Click(); });
    // Also fires when the user picks the item already shown, which is no index change.
    connect(comboSpeciateNektoidGroup, &QComboBox::activated, this,
            [this] { comboSpeciateNektoidGroup_Click(); });
    // Connected only after the starting values are set, so that setting them does not already run
    // the handlers.
    connect(scrollNektoidSpeciesThreshold, &QScrollBar::valueChanged, this,
            [this] { scrollNektoidSpeciesThreshold_Change(); });
    connect(comboNektoidSpeciesThreshold, &QComboBox::editTextChanged, this,
            [this] { thresholdTextChanged(); });
    connect(comboNektoidSpeciesThreshold, &QComboBox::activated, this, [this] { thresholdTextChanged(); });
}

bool NektoidGroups::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblNekPer && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // As with a button, the click counts only if the left button is released over the label;
        // dragging off it cancels.
        if (mouse->button() == Qt::LeftButton && lblNekPer->rect().contains(mouse->position().toPoint()))
            findNektoidThresholdRange();
    }
    if (watched == comboNektoidSpeciesThreshold && event->type() == QEvent::FocusOut) {
        // Opening the field's own drop-down list is not leaving the field.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) thresholdFieldLeft();
    }
    return QObject::eventFilter(watched, event);
}

// ---- item check ---------------------------------------------------------------------------

void NektoidGroups::itemCheck(int row) {
    // Besides guarding other work, this stops the marks set below from starting a new round each.
    if (state_.busyFlag) return;
    QListWidget* list = room_.lstSpeciateNektoids;
    QListWidgetItem* clicked = list->item(row);
    if (!clicked) return;
    {
        BusyGuard busy(state_);
        // The clicked line already has its new state, and the others copy it, so one click can
        // select or deselect the group.
        const Qt::CheckState checkState = clicked->checkState();
        const int lines = list->count();
        const auto& genes = state_.nektoidFileGenes;
        switch (comboSpeciateNektoidGroup->currentIndex()) {
            case kIndividual:
                break;
            // Each entry is compared with the clicked one only. If A resembles B and B resembles C
            // but A does not resemble C, a click on A marks A and B and leaves C alone.
            case kLocalSpecies:
                // A line without an entry has no genes to compare.
                if (row < static_cast<int>(genes.size()))
                    for (int j = 0; j < lines && j < static_cast<int>(genes.size()); ++j)
                        if (GenesSimilar(genes[static_cast<std::size_t>(row)],
                                         genes[static_cast<std::size_t>(j)], state_.nektoidSpeciesThreshold,
                                         state_.geneCompareLimit))
                            list->item(j)->setCheckState(checkState);
                break;
            case kExtendedSpecies: {
                // The numbers of the last finished pass; the list is disabled while a pass is pending.
                const int group = clicked->data(Qt::UserRole).toInt();
                // Lines with the same number follow the click. A single entry, which is never
                // grouped, keeps -1 and matches just itself.
                for (int j = 0; j < lines; ++j)
                    if (list->item(j)->data(Qt::UserRole).toInt() == group)
                        list->item(j)->setCheckState(checkState);
                break;
            }
            default:
                if (comboSpeciateNektoidGroup->currentIndex() > kExtendedSpecies) ShowToDo(room_.dialogs());
                break;
        }
        // Makes the clicked line the current one without touching the highlighted selection.
        list->setCurrentRow(row, QItemSelectionModel::NoUpdate);
        list->setVisible(true);
    }
    // Comes after the guarded block, when all marks are set and the current line is the clicked
    // one.
    room_.geneEditor->setGeneSliders();
}

void NektoidGroups::comboSpeciateNektoidGroup_Click() {
    // Only the extended-species criterion needs finished group numbers, so choosing another one
    // frees the list at once, even while a pass is pending.
    const bool wait =
        comboSpeciateNektoidGroup->currentIndex() == kExtendedSpecies && state_.nektoidSpeciationPending;
    room_.lstSpeciateNektoids->setEnabled(!wait);
}

// ---- threshold ----------------------------------------------------------------------------

void NektoidGroups::scrollNektoidSpeciesThreshold_Change() {
    const int value = scrollNektoidSpeciesThreshold->value();
    // A bar value of 965 becomes a threshold of 96.5.
    state_.nektoidSpeciesThreshold = StoreF32(value / 10.0);
    // Without an archive folder no list has been asked for yet, so there is nothing to group
    // again.
    if (!state_.nektoidArchiveFolder.empty()) {
        // Ends a pass under way (unless busy), so that the next slice starts over with the new value.
        state_.nektoidSpeciationPending = false;
        room_.speciateNektoidList();
        // Must follow the call above: the slice has to see the flag cleared to end the old pass,
        // and setting it now requests the new one.
        state_.nektoidSpeciationPending = true;
        // The numbers on the lines belong to the old threshold, so they may not be used until the
        // new pass is done.
        if (comboSpeciateNektoidGroup->currentIndex() == kExtendedSpecies)
            room_.lstSpeciateNektoids->setEnabled(false);
    }
    if (!state_.busyFlag) {
        // A text that differs from the old one fires editTextChanged, so this echo also passes
        // through thresholdTextChanged and marks the field as edited.
        comboNektoidSpeciesThreshold->setEditText(ThresholdEcho(value) + QStringLiteral("%"));
        state_.thresholdEditTime = room_.window().services().clock.secondsSinceMidnight();
    }
}

// Notes only that and when the text changed. The text is checked later, through the validation
// hook or on leaving the field, so a half-typed "9" on the way to "96" is not applied here.
void NektoidGroups::thresholdTextChanged() {
    state_.thresholdEditTime = room_.window().services().clock.secondsSinceMidnight();
    state_.nektoidThresholdEdited = true;
}

void NektoidGroups::thresholdFieldLeft() {
    validateNektoidSpeciesThreshold();
    // Called outright because the bar stays silent when validation leaves its value as it was; the
    // threshold is stored and the grouping requested in either case.
    scrollNektoidSpeciesThreshold_Change();
}

void NektoidGroups::validateNektoidSpeciesThreshold() {
    if (state_.busyFlag) {
        state_.nektoidThresholdEdited = true;  // a later tick tries again
        return;
    }
    QLineEdit* field = comboNektoidSpeciesThreshold->lineEdit();
    // Validation may rewrite the text and so move the caret; the place is remembered, the start of
    // a selection if there is one, and put back at the end.
    const int caret = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
    room_.window().speciation->thresholds->validateThreshold(comboNektoidSpeciesThreshold->currentText(),
                                                             scrollNektoidSpeciesThreshold,
                                                             state_.nektoidThresholdEdited);
    field->setCursorPosition(caret);
}

void NektoidGroups::readThreshold() {
    // Takes over the bar's value alone, without a new pass and without writing to the field.
    state_.nektoidSpeciesThreshold = StoreF32(scrollNektoidSpeciesThreshold->value() / 10.0);
}

// Opens the full range but leaves the drop-down items, unlike restoreNektoidSpeciateScroll.
void NektoidGroups::setThresholdRange() {
    scrollNektoidSpeciesThreshold->setMaximum(1000);
    scrollNektoidSpeciesThreshold->setMinimum(0);
}

// ---- range search -------------------------------------------------------------------------

void NektoidGroups::findNektoidThresholdRange() {
    const int count = state_.nektoidFileCount();
    if (count < 2) {
        // No pair to compare: the bar keeps the range it has.
        room_.dialogs().message(kNothingToCompare);
        return;
    }
    // The pointers lead into the state's vector, so no entry may be added or removed until the
    // scan is done.
    std::vector<const GeneSequence*> genes;
    genes.reserve(static_cast<std::size_t>(count));
    for (const GeneSequence& g : state_.nektoidFileGenes) genes.push_back(&g);

    QProgressBar* bar = room_.nektoidProgressBar1;
    bar->setRange(0, count - 1);
    bar->setValue(0);
    // The list is not hidden here, so the bar has to be lifted above it to be seen.
    bar->raise();
    bar->setVisible(true);
    ThrottledProgress progress(bar);
    SimilarityRange range = ScanSimilarityRange(genes, state_.geneCompareLimit, false,
                                                [&progress](int i) { progress.setValue(i); });
    bar->setVisible(false);
    // Brings the result to the bar's unit, tenths of a percent, before it is used as limits.
    range = RangeInPerMille(range, state_.geneCompareLimit);

    // Every pair matches to the same degree, so a range would have no width; the bar gets its full
    // range back instead.
    if (range.highest == range.lowest) {
        restoreNektoidSpeciateScroll();
        room_.dialogs().note(QStringLiteral("No range found.  Listed nektoids all match ") +
                             ThresholdEcho(range.lowest) + kRangeTail);
        return;
    }
    // A value outside the new limits is moved to the nearer one: 965 with limits 400 and 900
    // becomes 900, and the change handler then stores 90% and requests a new pass.
    scrollNektoidSpeciesThreshold->setRange(range.lowest, range.highest);
    QCoreApplication::processEvents();

    {
        // Only the drop-down list is replaced; the field keeps its text.
        const QSignalBlocker quiet(comboNektoidSpeciesThreshold);
        const QString text = comboNektoidSpeciesThreshold->currentText();
        comboNektoidSpeciesThreshold->clear();
        // The step starts at a tenth of the width and shrinks until it divides it evenly, so that
        // the last item is exactly the highest value. For 400 to 475 the width is 75: 7 and 6
        // leave a remainder, 5 fits and gives 16 items.
        const int width = range.highest - range.lowest;
        int s = std::max(width / 10, 1);
        while (s > 1 && width % s != 0) --s;
        for (int v = range.lowest; v <= range.highest; v += s)
            comboNektoidSpeciesThreshold->addItem(PercentItem(std::floor(v + 0.5)));
        comboNektoidSpeciesThreshold->setEditText(text);
    }
    room_.dialogs().note(QStringLiteral("Range found.  Listed nektoids all match from") +
                         ThresholdEcho(range.lowest) + QStringLiteral("% to ") +
                         ThresholdEcho(range.highest) + kRangeTail);
}

void NektoidGroups::restoreNektoidSpeciateScroll() {
    // Widening the limits does not move the bar's value, so the threshold stays as it is and no
    // new pass is requested from here.
    scrollNektoidSpeciesThreshold->setMinimum(0);
    scrollNektoidSpeciesThreshold->setMaximum(1000);
    const QSignalBlocker quiet(comboNektoidSpeciesThreshold);
    const QString text = comboNektoidSpeciesThreshold->currentText();
    comboNektoidSpeciesThreshold->clear();
    // The full range gives a step of 100, which makes eleven items from 0% to 100%, ten percent
    // apart.
    const int step =
        (scrollNektoidSpeciesThreshold->maximum() - scrollNektoidSpeciesThreshold->minimum()) / 10;
    for (int v = 0; v <= 1000; v += step)
        comboNektoidSpeciesThreshold->addItem(PercentItem(std::floor(v * 10.0) / 10.0));
    // The refill has wiped the field, so the remembered text is put back while signals are still
    // blocked.
    comboNektoidSpeciesThreshold->setEditText(text);
}

}  // namespace vmfm
