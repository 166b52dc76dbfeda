/*
 * Keeps a folder of DNA files in memory, shows them as a checkable list, sorts them into species
 * groups in time slices and writes them back. Loading fills the vectors of genes, change flags and
 * paths in the shared AppState; index i means the same entry in these and the same line of the
 * list, so they must change together. showNewList then rebuilds the lines and sets
 * nektoidSpeciationPending, and later calls of speciateNektoidList let the grouping engine work on
 * the list through the FileList adapter. A save asks its questions first, then writes entry by
 * entry, with busyFlag keeping the grouping out meanwhile.
 */
#include "nektoidfiles/nektoidfiles.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "app/focusreturn.h"
#include "app/folderfields.h"
#include "app/frmvmfile.h"
#include "app/layoutfit.h"
#include "app/linedelegate.h"
#include "model/appstate.h"
#include "model/dnafile.h"
#include "model/grouping.h"
#include "model/numbers.h"
#include "model/paths.h"
#include "nektoidfiles/geneeditor.h"
#include "nektoidfiles/nektoidgroups.h"
#include "nektoidfiles/nektoidimport.h"
#include "nektoidfiles/nektoidmoves.h"
#include "nektoidfiles/throttledprogress.h"
#include "platform/files.h"
#include "platform/waitcursor.h"
#include "pooledit/poolgrouping.h"

namespace vmfm {

namespace {

constexpr int kListLeft = 8, kListTop = 72, kListWidth = 560, kListHeight = 324;
// Must stay equal to the position of the extended-species text in the criterion box, which
// nektoidgroups.cpp fills.
constexpr int kExtendedSpecies = 2;  // item of comboSpeciateNektoidGroup

const QString kLoadTitle = QStringLiteral("Velmorra File Manager - Load Nektoid Files");
const QString kSaveTitle = QStringLiteral("Velmorra File Manager - Save DNA File");

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
std::string ss(const QString& s) {
    return s.toStdString();
}
QString number(long long n) {
    return qs(IntegerText(n));
}

// The line of a grouped entry: an old group prefix ("{" up to the first ", ") removed, and a
// new one put in front only when the pass found at least two groups and fewer groups than files.
QString RegroupedLine(QString text, int group, int highest, int last) {
    // "{3}, a.dna" has its comma at 3, so five characters go and "a.dna" is left. Without a comma
    // only the brace is removed.
    if (text.startsWith(QLatin1Char('{'))) {
        const qsizetype comma = text.indexOf(QStringLiteral(", "));
        text.remove(0, comma < 0 ? 1 : comma + 2);
    }
    // Group numbers start at 0. With five files (last 4), highest 0 means one common group and
    // highest 4 means each file alone, and both leave the bare name; highest 2 puts "{2}, " before
    // an entry of group 2.
    if (highest > 0 && highest < last) text.prepend(QStringLiteral("{%1}, ").arg(number(group)));
    return text;
}

}  // namespace

// Each sentence ends in a space so that several can be joined as they are, and the empty result
// for a count below 1 lets the caller see from the joined text whether anything happened.
QString CountSentence(int count, const char* verb, const char* one, const char* many) {
    if (count < 1) return {};
    return QString::fromLatin1(verb) + QLatin1Char(' ') + number(count) + QLatin1Char(' ') +
           QString::fromLatin1(count == 1 ? one : many) + QStringLiteral(". ");
}

// The DNA-file list as the grouping sees it: entry k is loaded file k and line k of
// lstSpeciateNektoids, whose item data holds the group number.
class NektoidFiles::FileList : public GroupingList {
public:
    // Built in the room's initializer list, when the list widget and groups are still null, so it
    // may only bind references here. room.state_ is already bound because it is declared before
    // fileList_.
    explicit FileList(NektoidFiles& room) : room_(room), state_(room.state_) {}

    int entryCount() const override { return state_.nektoidFileCount(); }
    const GeneSequence& genes(int k) const override {
        if (k < 0 || k >= static_cast<int>(state_.nektoidFileGenes.size()))
            throw std::out_of_range("nektoid file");
        return state_.nektoidFileGenes[static_cast<std::size_t>(k)];
    }
    // The number lives on the line, not in the state, so rebuilding the lines discards the result
    // of an earlier pass.
    int group(int k) const override { return item(k)->data(Qt::UserRole).toInt(); }
    void setGroup(int k, int group) override {
        QListWidgetItem* it = item(k);
        // Silences the widget's own signals. The model still emits dataChanged, which the handler
        // in buildControls drops because the changed role is not the check mark.
        const QSignalBlocker quiet(list());
        it->setData(Qt::UserRole, group);
    }
    // The file list always considers the notice, whatever hover hint was shown last.
    bool noticeWanted() override {
        return room_.groups->comboSpeciateNektoidGroup->currentIndex() == kExtendedSpecies;
    }
    // The list is shown but disabled, so that nobody can check a line while its group number
    // belongs to an unfinished pass; enableList is the counterpart.
    void showNotice(const std::string& text) override {
        list()->setEnabled(false);
        list()->setVisible(true);
        room_.window_.showNotification(qs(text));
    }
    void beginRewrite(int last) override {
        list()->setVisible(false);
        QProgressBar* bar = room_.nektoidProgressBar1;
        // The bar runs from 0 to the last line, so rewriteLine can hand over its index as it is; a
        // negative last is raised to 0.
        bar->setRange(0, std::max(last, 0));
        bar->setValue(0);
        bar->setVisible(true);
        // The progress helper exists just between beginRewrite and endRewrite, which is why
        // rewriteLine tests for it.
        progress_.emplace(bar);
    }
    void rewriteLine(int i, int highest, int last) override {
        if (progress_) progress_->setValue(i);
        QListWidgetItem* it = item(i);
        // The new text is made from the old one, whose prefix RegroupedLine strips first, so
        // prefixes do not pile up from pass to pass.
        it->setText(RegroupedLine(it->text(), it->data(Qt::UserRole).toInt(), highest, last));
    }
    void endRewrite() override {
        progress_.reset();
        room_.nektoidProgressBar1->setVisible(false);
        list()->setVisible(true);
    }
    void enableList() override { list()->setEnabled(true); }

private:
    QListWidget* list() const { return room_.lstSpeciateNektoids; }
    // Throws for a line that does not exist, so the methods above can use the result without a
    // null test of their own.
    QListWidgetItem* item(int k) const {
        QListWidgetItem* it = k >= 0 ? list()->item(k) : nullptr;
        if (!it) throw std::out_of_range("nektoid file line");
        return it;
    }

    NektoidFiles& room_;
    AppState& state_;
    std::optional<ThrottledProgress> progress_;
};

// The engine reads the time through a reference to the window's clock, so the window and its
// services must outlive this object.
NektoidFiles::NektoidFiles(frmVmFile& window)
    : QObject(nullptr),
      window_(window),
      state_(window.state()),
      dialogs_(window.dialogs()),
      grouping_(std::make_unique<GroupingEngine>(
          [&clock = window.services().clock] { return clock.secondsSinceMidnight(); })),
      fileList_(std::make_unique<FileList>(*this)) {
    setObjectName(QStringLiteral("nektoidFiles"));
    // The order matters: the parts created next receive *this and may look for the list and the
    // bar, and hookTimer needs the threshold bar that groups creates. The check-mark handler
    // connected here uses groups too, but it cannot run while the list has no lines.
    buildControls();
    groups = std::make_unique<NektoidGroups>(*this);
    geneEditor = std::make_unique<GeneEditor>(*this);
    moves = std::make_unique<NektoidMoves>(*this);
    importer = std::make_unique<NektoidImport>(*this);
    buildMenu();
    hookTimer();
}

// Defined here and not in the header because the unique_ptr members need the complete types to
// delete, and the header only declares them.
NektoidFiles::~NektoidFiles() = default;

// The frame is the Qt parent of both widgets and deletes them; the public pointers own nothing.
void NektoidFiles::buildControls() {
    QGroupBox* frame = window_.frame(5);
    lstSpeciateNektoids = new QListWidget(frame);
    lstSpeciateNektoids->setObjectName(QStringLiteral("lstSpeciateNektoids"));
    lstSpeciateNektoids->setGeometry(kListLeft, kListTop, kListWidth, kListHeight);
    // Every line has the same height, so that 2,000 lines need not be measured one by one.
    lstSpeciateNektoids->setUniformItemSizes(true);
    // A view does not take ownership of its delegate, so the list is passed as parent to have it
    // deleted along with the list.
    lstSpeciateNektoids->setItemDelegate(new LineDelegate(lstSpeciateNektoids));
    // The list takes focus by click and by Tab, and either way the event filter installed below
    // can start the first load.
    lstSpeciateNektoids->setFocusPolicy(Qt::StrongFocus);
    lstSpeciateNektoids->installEventFilter(this);
    // Grouping hides the list while it rewrites the lines; the focus it had comes back with it.
    FocusReturn::Install(lstSpeciateNektoids);

    nektoidProgressBar1 = new QProgressBar(frame);
    nektoidProgressBar1->setObjectName(QStringLiteral("nektoidProgressBar1"));
    PlaceProgressBarOver(nektoidProgressBar1, lstSpeciateNektoids);
    nektoidProgressBar1->setVisible(false);

    // A check mark set by the user or by code; other changes of a line (its text, its group
    // number) are no item check.
    connect(lstSpeciateNektoids->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                // A change reported without any role is ignored as well.
                if (!roles.contains(Qt::CheckStateRole)) return;
                // Marks that itemCheck sets on further lines arrive here again; they go no further
                // because itemCheck returns at once while busyFlag is set.
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row) groups->itemCheck(row);
            });
}

void NektoidFiles::buildMenu() {
    mFileNektoid = window_.mFile->addMenu(QStringLiteral("&Nektoid Files"));
    mFileNektoid->setObjectName(QStringLiteral("mFileNektoid"));
    mFileNektoid->menuAction()->setObjectName(QStringLiteral("mFileNektoid"));
    // Each action belongs to the menu and gets its object name here, so the names must be passed
    // as plain Latin-1 text.
    auto add = [this](const char* name, const QString& caption) {
        QAction* action = mFileNektoid->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    mLoadNektoid = add("mLoadNektoid", QStringLiteral("&Load Nektoid Files"));
    mImportNektoids = add("mImportNektoids", QStringLiteral("&Import Nektoids from Pool File"));
    mSaveSelectedNektoids = add("mSaveSelectedNektoids", QStringLiteral("&Save Selected Nektoid Files"));
    mSaveNektoid = add("mSaveNektoid", QStringLiteral("&Save Changed Nektoid Files"));

    // Menu commands run whatever busyFlag says.
    connect(mLoadNektoid, &QAction::triggered, this, [this] { initiateLoadNektoidArchive(); });
    connect(mImportNektoids, &QAction::triggered, this, [this] { importer->importNektoids(); });
    // The arguments are lastChance and allSelected: this command takes the checked lines whether
    // changed or not, the next one takes the changed lines whether checked or not.
    connect(mSaveSelectedNektoids, &QAction::triggered, this,
            [this] { saveChangedNektoidFiles(false, true); });
    connect(mSaveNektoid, &QAction::triggered, this, [this] { saveChangedNektoidFiles(false, false); });
}

// The grouping room's timer and Quick Speciate serve this list through these hooks.
void NektoidFiles::hookTimer() {
    // The lambdas capture this room, so the hooks may be called only while it exists. groups must
    // have been created before, since its scroll bar is handed over by pointer.
    Speciation::NektoidFileList& hooks = window_.speciation->nektoidFiles;
    hooks.speciateNektoidList = [this] { speciateNektoidList(); };
    hooks.validateNektoidSpeciesThreshold = [this] { groups->validateNektoidSpeciesThreshold(); };
    hooks.scrollNektoidSpeciesThreshold_Change = [this] { groups->scrollNektoidSpeciesThreshold_Change(); };
    hooks.scrollNektoidSpeciesThreshold = groups->scrollNektoidSpeciesThreshold;
}

bool NektoidFiles::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstSpeciateNektoids && event->type() == QEvent::FocusIn) {
        // Focus that comes back when a dialog or menu closes is not the user entering the
        // list: the "Nothing to load" box would otherwise come back the moment it is closed.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool returning = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
                               reason == Qt::MenuBarFocusReason;
        if (!returning && !loadDialogueOpen_) {
            // Set before the timer starts and cleared only after the load has ended, so focus that
            // moves while a message box of the load is open does not queue a second load.
            loadDialogueOpen_ = true;
            // After the focus change is complete, not inside it.
            QTimer::singleShot(0, this, [this] {
                // Focus starts a load only as long as none has succeeded. A folder that yields no
                // entries leaves the flag unset, so the next visit tries again; after a successful
                // load a visit just refreshes the sliders.
                if (!state_.nektoidFilesLoaded) initiateLoadNektoidArchive();
                geneEditor->setGeneSliders();
                loadDialogueOpen_ = false;
            });
        }
    }
    // The event is watched, not consumed: the list still handles its own focus change.
    return QObject::eventFilter(watched, event);
}

// ---- loading -----------------------------------------------------------------------------

void NektoidFiles::initiateLoadNektoidArchive() {
    // A blank or relative field would list the working folder, whose files no save can write
    // back; the list stays as it was.
    const QString folder = window_.folderFields->commandFolder(window_.comboNektoidPath);
    if (folder.isEmpty()) return;
    // The lines go first, but the entries stay until loadNektoidFiles replaces them. If the folder
    // cannot be read, the old entries are kept, the count below is still above 0 and showNewList
    // brings their lines back.
    lstSpeciateNektoids->clear();
    // A folder name that is not empty also tells the threshold bar's handler that there may be a
    // list to group again.
    state_.nektoidArchiveFolder = ss(folder);
    loadNektoidFiles(qs(state_.nektoidArchiveFolder));
    if (state_.nektoidFileCount() > 0)
        showNewList();
    else
        dialogs_.message(QStringLiteral("Nothing to load.  Try a different Nektoid Archive path."));
}

void NektoidFiles::showNewList() {
    // A pass over the list from before would go on over entries it never saw.
    grouping_->startAfresh();
    // A range search may have narrowed the bar to the limits of the previous files, so the full
    // range is put back for the new ones.
    groups->restoreNektoidSpeciateScroll();
    // The extended-species criterion relies on group numbers, and the new lines have none yet; the
    // list stays disabled until a pass has supplied them.
    if (groups->comboSpeciateNektoidGroup->currentIndex() == kExtendedSpecies)
        lstSpeciateNektoids->setEnabled(false);
    populateSpeciateNektoidsList();
    // Set only after the lines exist, because the grouping reads and writes its numbers on them.
    state_.nektoidSpeciationPending = true;
    // One entry has nothing to be compared with, so the request is withdrawn and the list, perhaps
    // disabled a few lines above, is usable at once.
    if (state_.nektoidFileCount() == 1) {
        state_.nektoidSpeciationPending = false;
        lstSpeciateNektoids->setEnabled(true);
        lstSpeciateNektoids->setVisible(true);
    }
}

// Replaces the entries only after the folder has proved readable. The files are read into local
// vectors, each failure is reported on its own, and the remaining files still load.
void NektoidFiles::loadNektoidFiles(const QString& path) {
    const std::string folder = ss(path);
    {
        std::error_code error;
        // Opened only to learn whether the folder can be read. The list of names fetched further
        // down carries no error, so an unreadable folder would look like an empty one and the
        // entries would be dropped.
        std::filesystem::directory_iterator probe(folder, error);
        if (error) {
            dialogs_.message(
                QStringLiteral("Error reading ") + path + QStringLiteral(", error: ") + qs(error.message()),
                kLoadTitle);
            return;
        }
    }
    // A name that is not valid UTF-8 cannot be listed; the user is told it is there.
    for (const QString& name : UnlistableFiles(path, QStringLiteral("*.dna")))
        dialogs_.message(QStringLiteral("Error opening ") + name +
                             QStringLiteral(", error: The file name is not valid UTF-8 text.  Rename the "
                                            "file to load it."),
                         kLoadTitle);
    const QStringList names = ListFiles(path, QStringLiteral("*.dna"));
    // A readable folder without DNA files is a valid result: the entries are emptied, all four
    // containers together.
    if (names.isEmpty()) {
        state_.nektoidFileGenes.clear();
        state_.nektoidFileChanged.clear();
        state_.nektoidFilePaths.clear();
        state_.nektoidFilesNeverSaved.clear();
        return;
    }

    // Collected apart and moved into the state after the last possible message box, so the state
    // holds the old entries complete until the new ones are complete.
    std::vector<GeneSequence> genes;
    std::vector<bool> changed;
    std::vector<std::string> paths;
    genes.reserve(static_cast<std::size_t>(names.size()));
    paths.reserve(static_cast<std::size_t>(names.size()));
    // Optional, so that the wait cursor can be taken off while an error box is open and put back
    // afterwards.
    std::optional<WaitCursor> wait(std::in_place);
    for (const QString& name : names) {
        const std::string file = JoinPath(folder, ss(name));
        GeneSequence read{};
        const FileResult result = ReadDnaFile(file, read);
        if (!result.ok()) {
            // Left out of the list, so that every entry has genes that were really read.
            wait.reset();
            dialogs_.message(QStringLiteral("Error opening ") + name + QStringLiteral(", error: ") +
                                 qs(result.description),
                             kLoadTitle);
            wait.emplace();
            continue;
        }
        // The three vectors grow together and only after a successful read, so a skipped file
        // leaves no gap and the indexes keep matching.
        genes.push_back(read);
        changed.push_back(false);
        paths.push_back(file);
    }
    state_.nektoidFileGenes = std::move(genes);
    state_.nektoidFileChanged = std::move(changed);
    state_.nektoidFilePaths = std::move(paths);
    // Every entry now comes from a file on disk, so none may be treated as an import that still
    // has to be written.
    state_.nektoidFilesNeverSaved.clear();
    // If every file failed to read, the flag keeps the value it had.
    if (!state_.nektoidFilePaths.empty()) state_.nektoidFilesLoaded = true;
}

void NektoidFiles::populateSpeciateNektoidsList() {
    QListWidget* list = lstSpeciateNektoids;
    const QSignalBlocker quiet(list);
    // The former setting is remembered and put back at the end, in case a caller had already
    // switched updates off.
    const bool updates = list->updatesEnabled();
    list->setUpdatesEnabled(false);
    list->clear();
    for (const std::string& path : state_.nektoidFilePaths) {
        // Flags, check mark and number are set before the item joins the list. Until then it has
        // no model to report to, so itemCheck does not run for new lines.
        auto* item = new QListWidgetItem(qs(FileNameOf(path)));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // -1 stands for not grouped yet; the numbers of a pass start at 0.
        item->setData(Qt::UserRole, -1);
        list->addItem(item);
    }
    list->setUpdatesEnabled(updates);
}

// ---- saving ------------------------------------------------------------------------------

QString RenamedSentence(int count) {
    if (count < 1) return {};
    // Singular and plural are written out in full because several words change, not just the noun
    // as in CountSentence.
    if (count == 1)
        return QStringLiteral(
            "Saved 1 file under a new name, as a file of its name had appeared since the "
            "import. ");
    return QStringLiteral("Saved ") + number(count) +
           QStringLiteral(" files under new names, as files of their names had appeared since the import. ");
}

bool NameOnDisk(const std::string& path) {
    std::error_code error;
    // Looks at the name itself and does not follow a link, so a link whose target is gone still
    // counts as taken.
    const auto status = std::filesystem::symlink_status(path, error);
    return !error && status.type() != std::filesystem::file_type::not_found;
}

namespace {

// Candidate k of an entry never written: its own path, then stem_0.dna, stem_1.dna, ... in its
// folder.
std::string NumberedCandidate(const std::string& path, const std::string& stem, long long k) {
    // For the stem "worm", k = 0 gives the entry's own path, k = 1 gives worm_0.dna and k = 3
    // gives worm_2.dna, each in the folder of the path.
    if (k == 0) return path;
    return JoinPath(FolderOf(path), stem + "_" + IntegerText(k - 1) + ".dna");
}

// An upper bound that makes the searches for a free name end even when every candidate is taken.
constexpr long long kMaxNumberedNames = 1'000'000;

}  // namespace

// Only looks and reserves nothing: the answer can be out of date a moment later, which is why
// saveEntry asks again when a write finds the name taken.
std::string NektoidFiles::savePathFor(int i) const {
    const std::string& path = state_.nektoidFilePaths[static_cast<std::size_t>(i)];
    const auto never = state_.nektoidFilesNeverSaved.find(path);
    // An entry that has been on disk before is saved over its own file, and an import whose name
    // is still free keeps that name. Only an unwritten import with a taken name needs a number.
    if (never == state_.nektoidFilesNeverSaved.end() || !NameOnDisk(path)) return path;
    // Another entry's name is not free either, letter case ignored, as the import compares.
    auto listedElsewhere = [&](const std::string& candidate) {
        const QString c = qs(candidate);
        for (std::size_t j = 0; j < state_.nektoidFilePaths.size(); ++j) {
            const std::string& other = state_.nektoidFilePaths[j];
            // The entry is no rival to itself, and names of another length are passed over before
            // the costlier conversion and comparison.
            if (static_cast<int>(j) == i || other.size() != candidate.size()) continue;
            if (QString::compare(qs(other), c, Qt::CaseInsensitive) == 0) return true;
        }
        return false;
    };
    // Starts at 1 because candidate 0 is the path just found taken. If worm.dna is on disk and
    // another entry is called Worm_0.dna, the result is worm_1.dna.
    for (long long k = 1; k < kMaxNumberedNames; ++k) {
        const std::string candidate = NumberedCandidate(path, never->second, k);
        if (!NameOnDisk(candidate) && !listedElsewhere(candidate)) return candidate;
    }
    // No free name was found. The entry's own path comes back, and saveEntry ends its retries when
    // the same name is offered twice.
    return path;
}

bool NektoidFiles::saveEntry(int i, bool& renamed) {
    renamed = false;
    const std::string path = state_.nektoidFilePaths[static_cast<std::size_t>(i)];
    // An entry already on disk overwrites its own file and keeps its name, so renamed stays false.
    if (!state_.nektoidFilesNeverSaved.count(path)) return saveNektoidFile(qs(path), i);

    const GeneSequence& genes = state_.nektoidFileGenes[static_cast<std::size_t>(i)];
    std::string target = savePathFor(i);
    FileResult result;
    // Each name found taken at the moment of writing is someone's file: the next one is tried.
    for (long long tries = 0; tries < kMaxNumberedNames; ++tries) {
        {
            WaitCursor wait;
            result = WriteNewDnaFile(target, genes);
        }
        // Success and every failure other than a taken name end the loop; another name would not
        // help with a full disk, for example.
        if (result.number != EEXIST) break;
        const std::string next = savePathFor(i);
        // The same name again means that the search has nothing better to offer, so trying on
        // would repeat the same failure.
        if (next == target) break;
        target = next;
    }
    if (!result.ok()) {
        dialogs_.message(QStringLiteral("Error saving ") + qs(target) + QStringLiteral(", error: ") +
                             qs(result.description),
                         kSaveTitle);
        return false;
    }
    // From now on the entry counts as being on disk, and its next save overwrites the file written
    // here. The key is the old path, so it is removed whether or not the name changed.
    state_.nektoidFilesNeverSaved.erase(path);
    if (target != path) {
        state_.nektoidFilePaths[static_cast<std::size_t>(i)] = target;
        if (QListWidgetItem* item = lstSpeciateNektoids->item(i)) {
            // The group prefix stays; the name is the new one.
            QString text = item->text();
            // In "{3}, worm.dna" the mark "}, " starts at 2, so the first five characters, "{3},
            // ", are kept. A line without a group prefix gets the bare new name.
            const qsizetype comma =
                text.startsWith(QLatin1Char('{')) ? text.indexOf(QStringLiteral("}, ")) : -1;
            const QString prefix = comma < 0 ? QString() : text.left(comma + 3);
            const QSignalBlocker quiet(lstSpeciateNektoids);
            item->setText(prefix + qs(FileNameOf(target)));
        }
        renamed = true;
    }
    return true;
}

bool NektoidFiles::saveNektoidFile(const QString& fileName, int index) {
    // The index is tested against the genes, and anything outside, including the default -1,
    // selects the spare sequence instead.
    const bool listed = index >= 0 && index < static_cast<int>(state_.nektoidFileGenes.size());
    const GeneSequence& genes =
        listed ? state_.nektoidFileGenes[static_cast<std::size_t>(index)] : spareGenes_;
    if (fileName.isEmpty()) return false;
    FileResult result;
    {
        // The block ends the wait cursor before an error box can open.
        WaitCursor wait;
        result = WriteDnaFile(ss(fileName), genes);
    }
    if (result.ok()) return true;
    dialogs_.message(
        QStringLiteral("Error saving ") + fileName + QStringLiteral(", error: ") + qs(result.description),
        kSaveTitle);
    return false;
}

bool NektoidFiles::isSelected(int i) const {
    const QListWidgetItem* item = lstSpeciateNektoids->item(i);
    // A line that does not exist counts as not selected, so callers need not test the index first.
    return item && item->checkState() == Qt::Checked;
}

int NektoidFiles::countSelected() const {
    int n = 0;
    for (int i = 0; i < lstSpeciateNektoids->count(); ++i)
        if (isSelected(i)) ++n;
    return n;
}

bool NektoidFiles::saveChangedNektoidFiles(bool lastChance, bool allSelected) {
    // With nothing loaded there is nothing to lose, and true lets the caller go on.
    if (!state_.nektoidFilesLoaded) return true;
    // Lines and entries agree; should they not, only lines that have an entry count.
    const int lines = std::min(lstSpeciateNektoids->count(), state_.nektoidFileCount());
    // The flag is read from the state at each call, so the loop further down sees the current
    // value and not the one counted here.
    auto changedAt = [this](int i) {
        return static_cast<bool>(state_.nektoidFileChanged[static_cast<std::size_t>(i)]);
    };
    int changedCount = 0;
    for (int i = 0; i < lines; ++i)
        if (changedAt(i)) ++changedCount;
    bool saveAll = false;

    const int selectedCount = countSelected();
    // One question for all is asked from three entries up: two changed files are asked about
    // singly, three first bring up the common question.
    const bool groupQuestion = allSelected ? selectedCount > 2 : changedCount > 2;
    if (groupQuestion) {
        const Answer answer =
            allSelected ? dialogs_.message(QStringLiteral("Save all ") + number(selectedCount) +
                                               QStringLiteral(" selected nektoids?"),
                                           QStringLiteral("Save Selected Nektoids"), Buttons::YesNo)
                        : dialogs_.message(QStringLiteral("Save changes to all ") + number(changedCount) +
                                               QStringLiteral(" altered nektoids?"),
                                           QStringLiteral("Save All Changes"), Buttons::YesNo);
        // Yes writes all candidates without further questions. No leads to a second question: Yes
        // there ends the command with nothing written, while No leaves saveAll false, so each file
        // is asked about in turn.
        if (answer == Answer::Yes) {
            saveAll = true;
        } else {
            const QString text =
                lastChance ? QStringLiteral("Do you wish not to save any of the ") + number(changedCount) +
                                 QStringLiteral(
                                     " changed nektoid files?\n\nWARNING: If you answer YES, all "
                                     "changes to the loaded nektoid files will be lost!")
                : allSelected ? QStringLiteral("Do you wish not to save any nektoids at this time?")
                              : QStringLiteral("Do you wish not to save any changes at this time?");
            // No is passed as the default answer, since Yes at shut-down gives up the changes.
            // Leaving by choice returns true because no save has failed.
            if (dialogs_.ask(text, QStringLiteral("Don't Save Any Changes"), Buttons::YesNo, Answer::No) ==
                Answer::Yes)
                return true;
        }
    }

    int savedCount = 0;
    int errorCount = 0;
    int renamedCount = 0;
    {
        // Held through all questions and writes, so that a grouping slice or a check mark arriving
        // meanwhile does nothing.
        BusyGuard busy(state_);
        for (int i = 0; i < lines; ++i) {
            const bool changed = changedAt(i);
            // A plain save takes the changed entries and a save of the selection the checked ones,
            // so a changed but unchecked entry is passed over there. With lastChance every changed
            // entry is a candidate in either case.
            const bool candidate =
                (changed && (lastChance || !allSelected)) || (allSelected && isSelected(i));
            if (!candidate) continue;
            // The question names the file as it would be written now, numbered if need be;
            // saveEntry works the name out again when it writes.
            const QString path = qs(savePathFor(i));
            if (!saveAll) {
                const Answer answer =
                    changed ? dialogs_.message(path + QStringLiteral(" has changed.\n\nSave file now?"),
                                               QStringLiteral("Save Changed Nektoid"), Buttons::YesNo)
                            : dialogs_.message(path + QStringLiteral("\n\nSave file now?"),
                                               QStringLiteral("Save Nektoid"), Buttons::YesNo);
                // A declined file keeps its changed flag, is offered again at the next save and
                // does not count as an error.
                if (answer != Answer::Yes) continue;
            }
            bool renamed = false;
            if (saveEntry(i, renamed)) {
                // Cleared only after a successful write, so a failed entry remains changed.
                state_.nektoidFileChanged[static_cast<std::size_t>(i)] = false;
                ++savedCount;
                if (renamed) ++renamedCount;
            } else {
                ++errorCount;
            }
        }
    }

    QString summary = CountSentence(savedCount, "Saved", "file", "files") + RenamedSentence(renamedCount) +
                      CountSentence(errorCount, "Encountered", "error", "errors");
    // Said only when there were changes to save; declining unchanged selected files ends without a
    // message.
    if (changedCount > 0 && summary.isEmpty()) summary = QStringLiteral("No files saved.");
    if (!summary.isEmpty()) dialogs_.message(summary, QStringLiteral("Done"), Buttons::Ok);
    // Declined files do not make the result false, only failed writes do.
    return errorCount == 0;
}

// ---- grouping ----------------------------------------------------------------------------

void NektoidFiles::speciateNektoidList() {
    // The pending flag is left as it is, so a later call takes up the work.
    if (state_.busyFlag) return;
    // Threshold and compare limit are handed over from the state at each slice; a new threshold
    // therefore has to end the running pass first, as the scroll bar's handler does.
    grouping_->runSlice(*fileList_, {state_.busyFlag, state_.nektoidSpeciationPending,
                                     state_.nektoidSpeciesThreshold, state_.geneCompareLimit});
}

}  // namespace vmfm
