#include "pooledit/pooleditor.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>

#include "app/focusreturn.h"
#include "app/folderfields.h"
#include "app/frmvmfile.h"
#include "app/linedelegate.h"
#include "app/progresshost.h"
#include "model/merge.h"
#include "model/numbers.h"
#include "model/paths.h"
#include "model/poolfile.h"
#include "model/successful.h"
#include "pooledit/foodselection.h"
#include "pooledit/groupselection.h"
#include "pooledit/poolgrouping.h"
#include "pooledit/poollines.h"
#include "pooledit/selectionmenu.h"
#include "pooledit/selectmenu.h"
#include "pooledit/sliders.h"

namespace vmfm {

namespace {

// Layout of the two tabs (frames of 784 x 404). The nektoid tab keeps the top row right of
// comboSpeciatePoolGroup0 for the operator and further criterion boxes, the second row for
// the species threshold, and the column right of the list for the four position sliders;
// the food tab keeps its top row for the food group box and threshold, the same column for
// its sliders.
constexpr int kListLeft = 8, kListTop = 72, kListWidth = 560, kListHeight = 324;

const char* const kGroup0Items[] = {
    "Select individual nektoids.",
    "local species.",
    "extended species.",
    "similar age.",
    "similar length.",
    "similar mass.",
    "same colors.",
    "same base color.",
    "same color order.",
    "same number of color.",
    "same color sequence.",
    "same age or older.",
    "same age or younger.",
    "same total segemt lenth or higher.",
    "same total segemt lenth or lower.",
    "same mass or heavier.",
    "same mass or lighter.",
    "same energy level or higher.",
    "same energy level or lower.",
    "same energy efficiency or heavier.",
    "same energy efficiency or lower.",
    "same maternal offspring count or higher.",
    "same maternal offspring count or lower.",
    "same paternal offspring count or higher.",
    "same paternal offspring count or lower.",
    "same number of meals eaten or higher.",
    "same number of meals eaten or lower.",
    "same number of segments.",
};

constexpr int kExtendedSpecies = 2;

QListWidget* makeList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setGeometry(kListLeft, kListTop, kListWidth, kListHeight);
    // Every line has the same height, so the view need not measure 2,000 of them; the
    // delegate keeps longer lines from being cut to the width of the one measured.
    list->setUniformItemSizes(true);
    list->setItemDelegate(new LineDelegate(list));
    list->setFocusPolicy(Qt::StrongFocus);
    // Grouping and rebuilding hide the list; the focus it had comes back with it.
    FocusReturn::Install(list);
    return list;
}

QListWidgetItem* newCheckItem(const QString& text) {
    auto* item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

// Number of records a list shows: the count, never more than the array holds.
template <class T>
int listedCount(std::int32_t count, const std::vector<T>& array) {
    if (count <= 0) return 0;
    return static_cast<int>(std::min(static_cast<std::size_t>(count), array.size()));
}

// Holds a list still while it is rebuilt: one redraw at the end and no item-change
// signal per line.
class ListRebuild {
public:
    explicit ListRebuild(QListWidget* list) : list_(list), blocker_(list), updates_(list->updatesEnabled()) {
        list_->setUpdatesEnabled(false);
    }
    ~ListRebuild() { list_->setUpdatesEnabled(updates_); }
    // Removes the items from position count onwards in one step.
    void trimTo(int count) {
        if (list_->count() > count) list_->model()->removeRows(count, list_->count() - count);
    }

private:
    QListWidget* list_;
    QSignalBlocker blocker_;
    bool updates_;
};

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
std::string ss(const QString& s) {
    return s.toStdString();
}

}  // namespace

// What the merge asks of the window.
class PoolEditor::Bridge : public MergeHost {
public:
    explicit Bridge(PoolEditor& editor) : editor_(editor) {}
    std::string FormLocateSourceFile(const std::string& defaultPath, const std::string& defaultFile,
                                     const std::string& defaultExtension,
                                     const std::string& defaultExtensionDescription,
                                     const std::string& caption) override {
        return ss(editor_.window_.locateSourceFile(qs(defaultPath), qs(defaultFile), qs(defaultExtension),
                                                   qs(defaultExtensionDescription), qs(caption)));
    }
    std::string PoolArchiveFolder() override { return ss(editor_.poolArchiveFolder()); }
    void FormPopulateSpeciatePoolList() override { editor_.populateSpeciatePoolList(); }
    void FormPopulateFoodList() override { editor_.populateFoodList(); }
    void FormHoldPoolListForGrouping() override { editor_.holdPoolListForGrouping(); }

private:
    PoolEditor& editor_;
};

PoolEditor::PoolEditor(frmVmFile& window)
    : QObject(nullptr),
      window_(window),
      state_(window.state()),
      dialogs_(window.dialogs()),
      bridge_(std::make_unique<Bridge>(*this)) {
    setObjectName(QStringLiteral("poolEditor"));
    buildNektoidTab();
    buildFoodTab();
    sliders = std::make_unique<PoolSliders>(window, *this);
    groupSelection = std::make_unique<PoolGroupSelection>(window, *this);
    foodSelection = std::make_unique<FoodGroupSelection>(window, *this);
    buildMenu();
    selectMenu = std::make_unique<SelectMenu>(window, *this);
    selectionCommands = std::make_unique<SelectionCommands>(window, *this);
}

PoolEditor::~PoolEditor() = default;

void PoolEditor::buildNektoidTab() {
    QGroupBox* frame = window_.frame(3);
    comboSpeciatePoolGroup0 = new QComboBox(frame);
    comboSpeciatePoolGroup0->setObjectName(QStringLiteral("comboSpeciatePoolGroup0"));
    comboSpeciatePoolGroup0->setGeometry(8, 20, 256, 22);
    for (const char* item : kGroup0Items) comboSpeciatePoolGroup0->addItem(QString::fromLatin1(item));
    comboSpeciatePoolGroup0->setCurrentIndex(-1);  // chosen at start-up
    comboSpeciatePoolGroup0->setToolTip(QStringLiteral(
        "Select or deselect the group of nektoids indicated here by clicking the checkbox for a "
        "nektoid in the desired group in the list below."));

    lstSpeciatePool = makeList(frame, "lstSpeciatePool");
    lstSpeciatePool->installEventFilter(this);
}

void PoolEditor::buildFoodTab() {
    lstPoolFood = makeList(window_.frame(4), "lstPoolFood");
    lstPoolFood->installEventFilter(this);
}

void PoolEditor::buildMenu() {
    mFilePool = window_.mFile->addMenu(QStringLiteral("&Pool File"));
    mFilePool->setObjectName(QStringLiteral("mFilePool"));
    mFilePool->menuAction()->setObjectName(QStringLiteral("mFilePool"));
    auto add = [this](const char* name, const QString& caption) {
        QAction* action = mFilePool->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    mLoadPool = add("mLoadPool", QStringLiteral("&Load Pool File"));
    mMergePool = add("mMergePool", QStringLiteral("&Merge in Nektoids from another Pool"));
    mMergeFood = add("mMergeFood", QStringLiteral("Merge in &Food from another Pool"));
    mGetSuc = add("mGetSuc", QStringLiteral("Get Successful Nektoids from Pool Archive"));
    mSavePool = add("mSavePool", QStringLiteral("&Save Pool File"));

    // Menu commands run whatever busyFlag says.
    connect(mLoadPool, &QAction::triggered, this, [this] { initiateLoadPoolFile(); });
    connect(mMergePool, &QAction::triggered, this, [this] { mergeNektoidsCommand(); });
    connect(mMergeFood, &QAction::triggered, this, [this] { mergeFoodCommand(); });
    connect(mGetSuc, &QAction::triggered, this, [this] { getSuccessfulCommand(); });
    connect(mSavePool, &QAction::triggered, this, [this] { savePoolCommand(); });
}

// ---- the lists ---------------------------------------------------------------------------

void PoolEditor::listPoolNektoid(int i) {
    BusyGuard busy(state_);
    const NektoidRecord& nektoid = state_.GlobalPool.neks.at(static_cast<std::size_t>(i));
    if (lstSpeciatePool->count() <= i) {
        QListWidgetItem* item = newCheckItem(NektoidLine(nektoid));
        item->setData(Qt::UserRole, -1);
        lstSpeciatePool->insertItem(i, item);
        return;
    }
    QListWidgetItem* item = lstSpeciatePool->item(i);
    item->setText(NektoidLine(nektoid, item->data(Qt::UserRole).toInt()));
}

void PoolEditor::listPoolFood(int i) {
    BusyGuard busy(state_);
    const QString line =
        FoodLine(state_.GlobalPool.food.at(static_cast<std::size_t>(i)), LocaleDecimalSeparator());
    if (lstPoolFood->count() <= i)
        lstPoolFood->insertItem(i, newCheckItem(line));
    else
        lstPoolFood->item(i)->setText(line);
}

void PoolEditor::populateSpeciatePoolList() {
    const int n = listedCount(state_.GlobalPool.nekCount, state_.GlobalPool.neks);
    ListRebuild rebuild(lstSpeciatePool);
    for (int i = 0; i < n; ++i) listPoolNektoid(i);
    rebuild.trimTo(n);
}

void PoolEditor::populateFoodList() {
    const int n = listedCount(state_.GlobalPool.foodCount, state_.GlobalPool.food);
    ListRebuild rebuild(lstPoolFood);
    for (int i = 0; i < n; ++i) listPoolFood(i);
    rebuild.trimTo(n);
}

void PoolEditor::holdPoolListForGrouping() {
    // A pass over the list from before would go on over nektoids it never saw.
    if (window_.speciation) window_.speciation->startPoolGroupingAfresh();
    if (comboSpeciatePoolGroup0->currentIndex() == kExtendedSpecies) lstSpeciatePool->setEnabled(false);
}

void PoolEditor::showLoadedPool() {
    holdPoolListForGrouping();
    populateSpeciatePoolList();
    populateFoodList();
    state_.poolSpeciationPending = true;
}

void PoolEditor::showNewPool() {
    lstSpeciatePool->clear();
    lstPoolFood->clear();
    showLoadedPool();
}

bool PoolEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == lstSpeciatePool || watched == lstPoolFood)) {
        // Entering an empty list opens the Load Pool File flow. Focus that comes back when a
        // dialog or menu closes is not the user entering the list, or a cancelled Open
        // dialog would reopen itself at once.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool returning = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
                               reason == Qt::MenuBarFocusReason;
        if (!returning && !state_.poolLoaded && !loadDialogueOpen_) {
            loadDialogueOpen_ = true;
            // After the focus change is complete, not inside it.
            QTimer::singleShot(0, this, [this] {
                if (!state_.poolLoaded) initiateLoadPoolFile();
                loadDialogueOpen_ = false;
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- pool files --------------------------------------------------------------------------

QString PoolEditor::poolArchiveFolder() const {
    return window_.comboPoolPath->currentText();
}

bool PoolEditor::savePoolFile(const QString& fileName, bool globalPool) {
    return WritePoolFile(state_, window_.host(), ss(fileName), globalPool);
}

void PoolEditor::mergePoolFile(bool mergeNektoids, bool mergeFood, const QString& fileSpec, bool globalPool) {
    MergePool(state_, window_.host(), *bridge_, mergeNektoids, mergeFood, ss(fileSpec), globalPool);
}

bool PoolEditor::loadPoolFile(const QString& fileName, bool globalPool) {
    return ReadPoolFile(state_, window_.host(), ss(fileName), globalPool);
}

bool PoolEditor::saveChangedOpenPool() {
    QString target = qs(state_.openPoolPath);
    if (target.isEmpty()) {
        // No file to save it over: an empty name could never be written.
        target = window_.locateDestFile(poolArchiveFolder(), QString(), QStringLiteral("vlm"),
                                        QStringLiteral("Pool Files"), QStringLiteral("Save Pool As"),
                                        ExistingFile::DialogAsks);
        if (target.isEmpty()) return false;
    }
    while (!savePoolFile(target, true)) {
        if (dialogs_.message(QStringLiteral("Error saving file."),
                             QStringLiteral("Velmorra File Manager - Species Load"),
                             Buttons::RetryCancel) != Answer::Retry)
            return false;
    }
    state_.openPoolModified = false;
    state_.openPoolPath = ss(target);
    return true;
}

void PoolEditor::initiateLoadPoolFile() {
    if (state_.openPoolModified) {
        const Answer answer = dialogs_.message(
            QStringLiteral(
                "The currently open pool file has been changed.  Save changes before opening another file?"),
            QStringLiteral("File Has Changed"), Buttons::YesNoCancel);
        if (answer == Answer::Cancel) return;
        if (answer == Answer::Yes && !saveChangedOpenPool()) return;
    }

    const std::string previousPath = state_.openPoolPath;
    const bool previousModified = state_.openPoolModified;

    // A cancelled dialog changes nothing: the lists keep the open pool, its marks and groups.
    const QString chosen =
        window_.locateSourceFile(poolArchiveFolder(), QString(), QStringLiteral("vlm"),
                                 QStringLiteral("Velmorra Files"), QStringLiteral("Select Pool File"));
    if (chosen.isEmpty()) return;

    lstSpeciatePool->clear();
    lstPoolFood->clear();
    state_.openPoolPath = ss(chosen);
    const bool read = loadPoolFile(chosen, true);
    state_.openPoolModified = false;

    if (!read) {
        // A name with no regular file behind it reads nothing and is said so; otherwise the
        // reader has reported why the file could not be read. The open pool is still the one
        // from before: show it again under its own name, so that a later save cannot write it
        // over the file that failed to load.
        ReportNoRegularFile(window_.host(), ss(chosen));
        state_.openPoolPath = previousPath;
        state_.openPoolModified = previousModified;
        if (state_.poolLoaded && state_.GlobalPool.nekCount >= 0 && state_.GlobalPool.foodCount >= 0)
            showLoadedPool();
        return;
    }

    const bool badNektoids = state_.GlobalPool.nekCount < 0;
    const bool badFood = state_.GlobalPool.foodCount < 0;
    if (badNektoids || badFood) {
        state_.openPoolPath.clear();
        const QString text = badNektoids && badFood ? QStringLiteral("Nothing to Load")
                             : badNektoids          ? QStringLiteral("Error Loading Nektoids.")
                                                    : QStringLiteral("Error Loading Food.");
        dialogs_.message(text, QString(), Buttons::Ok);
        return;
    }
    showLoadedPool();
}

void PoolEditor::mergeNektoidsCommand() {
    if (state_.poolLoaded && state_.GlobalPool.nekCount >= kMergeCap) {
        dialogs_.message(QStringLiteral("Limit reached. No more nektoids can be added at this time."),
                         QStringLiteral("Merge Nektoids into Pool"), Buttons::Ok);
        return;
    }
    mergePoolFile(true, false, QString(), true);
}

void PoolEditor::mergeFoodCommand() {
    if (state_.poolLoaded && state_.GlobalPool.foodCount >= kMergeCap) {
        dialogs_.message(QStringLiteral("Limit reached. No more food can be added at this time."),
                         QStringLiteral("Merge Food into Pool"), Buttons::Ok);
        return;
    }
    mergePoolFile(false, true, QString(), true);
}

void PoolEditor::getSuccessfulCommand() {
    // The pools ranked are the Pool File Archive folder's: without a full path there, nothing
    // is asked (a relative one would rank the working folder's pools).
    const QString folder = window_.folderFields->commandFolder(window_.comboPoolPath);
    if (folder.isEmpty()) return;
    if (dialogs_.message(QStringLiteral("This feature can take a very long time, and the program will not "
                                        "respond until it is finished.  Would you like to continue anyway?"),
                         QString(), Buttons::YesNo) != Answer::Yes)
        return;
    const QString most = qs(SignedForm(IntegerText(kSuccessLimit)));
    const QString answer = dialogs_.input(
        QStringLiteral(
            "You can set the maximum number of nektoids for the resulting pool anywhere from 1 to ") +
            most + QStringLiteral(".\nThe default is 2000.  What is the maximum would you like to set?"),
        QStringLiteral("Set Maximum"), most);
    long long n = kSuccessLimit;
    long long typed = 0;
    // An answer too large for a 16-bit count keeps the default.
    if (RoundHalfEven(ReadNumber(ss(answer)), typed) && typed >= INT16_MIN && typed <= INT16_MAX) n = typed;
    if (n < 1) return;  // no number, 0 or Cancel
    n = std::min<long long>(n, kSuccessLimit);
    // A folder of hundreds of pools takes a while: the progress shows on the bar over the list.
    QProgressBar* bar = window_.speciation->PoolProgressBar1;
    ProgressHost host(window_.host(), window_, bar);
    GetSuccessfulNektoidsGlobal(state_, host, *bridge_, window_.services().random, ss(folder), false,
                                static_cast<std::int16_t>(n), true, false);
}

std::optional<QString> PoolEditor::askSaveTarget() {
    const QString openPath = qs(state_.openPoolPath);
    QString offeredName;
    if (!openPath.isEmpty()) {
        const Answer answer = dialogs_.message(QStringLiteral("Would you like to save over ") + openPath,
                                               QStringLiteral("Save Speciated Pool"), Buttons::YesNoCancel);
        if (answer == Answer::Cancel) return std::nullopt;
        if (answer == Answer::Yes) return openPath;
        offeredName = qs(FileNameOf(state_.openPoolPath));
    }
    return window_.locateDestFile(poolArchiveFolder(), offeredName, QStringLiteral("vlm"),
                                  QStringLiteral("Pool Files"), QStringLiteral("Save Pool As"),
                                  ExistingFile::DialogAsks);
}

void PoolEditor::savePoolCommand() {
    if (!state_.poolLoaded) return;
    const std::optional<QString> target = askSaveTarget();
    if (!target) return;
    if (savePoolFile(*target, true)) {
        state_.openPoolModified = false;
        state_.openPoolPath = ss(*target);
    }
}

bool PoolEditor::offerToSaveOpenPool() {
    if (!state_.openPoolModified) return true;
    const Answer answer = dialogs_.message(
        QStringLiteral(
            "The currently open pool file has been changed.  Changes will be lost if the file is not "
            "saved now.\n\nSave changes to the open pool file?"),
        QStringLiteral("Pool File Has Changed"), Buttons::YesNoCancel);
    if (answer == Answer::Cancel) return false;
    if (answer != Answer::Yes) return true;

    const std::optional<QString> target = askSaveTarget();
    if (!target) return false;
    // The Save dialog was cancelled: the user let it go. One that could not start was not.
    if (target->isEmpty()) return !window_.fileDialogs().lastDialogFailed();
    if (!savePoolFile(*target, true)) return false;  // the writer said why; keep the pool
    state_.openPoolModified = false;
    state_.openPoolPath = ss(*target);
    return true;
}

}  // namespace vmfm
