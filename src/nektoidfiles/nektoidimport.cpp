#include "nektoidfiles/nektoidimport.h"

#include <sys/stat.h>

#include <QComboBox>
#include <QString>
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "app/folderfields.h"
#include "app/frmvmfile.h"
#include "model/appstate.h"
#include "model/genes.h"
#include "model/numbers.h"
#include "model/paths.h"
#include "nektoidfiles/nektoidfiles.h"
#include "platform/waitcursor.h"
#include "pooledit/pooleditor.h"

namespace vmfm {

namespace {

// Paths compared as the list compares them: letter case ignored, in one spelling, and by the
// folder itself where it exists, so that "/dst/x.dna", "/dst/./x.dna" and a linked folder's
// "/link/x.dna" are one name.
std::string NameKey(const std::string& path) {
    const std::string name = QString::fromStdString(FileNameOf(path)).toCaseFolded().toStdString();
    struct stat folder {};
    if (::stat(FolderOf(path).c_str(), &folder) == 0)
        return std::to_string(folder.st_dev) + ':' + std::to_string(folder.st_ino) + '/' + name;
    return QString::fromStdString(TidyFolder(path)).toCaseFolded().toStdString();
}

}  // namespace

std::string ImportNameBase(const std::string& openPoolPath) {
    std::string base = FileNameOf(openPoolPath);
    const auto dot = base.find('.');
    if (dot != std::string::npos) base.resize(dot + 1);
    return base;
}

std::string ImportName(const std::string& base, const NektoidRecord& nektoid) {
    static constexpr char kColourLetters[] = {'r', 'o', 'y', 'g', 'b', 'p'};
    std::string name = base;
    const int segments = std::clamp(nektoid.segmentCount, 0, kMaxSegments);
    for (int k = 0; k < segments; ++k) {
        const int colour = nektoid.segments[static_cast<std::size_t>(k)].color;
        if (colour >= 0 && colour < 6) name += kColourLetters[colour];
    }
    return name + IntegerText(nektoid.number);
}

NektoidImport::NektoidImport(NektoidFiles& room) : QObject(nullptr), room_(room), state_(room.state()) {
    setObjectName(QStringLiteral("nektoidImport"));
}

void NektoidImport::importNektoids() {
    Dialogs& dialogs = room_.dialogs();
    frmVmFile& window = room_.window();
    // The new entries are named in the Nektoid File Archive folder: without one, nothing is asked.
    if (window.folderFields->commandFolder(window.comboNektoidPath).isEmpty()) return;
    bool fromOpenPool = false;
    if (state_.poolLoaded) {
        const Answer answer =
            dialogs.message(QStringLiteral("Would you like to import the nektoids from the currently open "
                                           "pool file into the Nektoid Files "
                                           "list?"),
                            QString(), Buttons::YesNoCancel);
        if (answer == Answer::Cancel) return;
        fromOpenPool = answer == Answer::Yes;
    }
    if (fromOpenPool) {
        state_.WorkPool = state_.GlobalPool;
    } else {
        if (dialogs.message(
                QStringLiteral(
                    "Would you like to import the nektoids from a pool file into the Nektoid Files list?"),
                QString(), Buttons::YesNo) != Answer::Yes)
            return;
        const QString file =
            window.locateSourceFile(window.comboPoolPath->currentText(), QString(), QStringLiteral("vlm"),
                                    QStringLiteral("Velmorra Files"), QStringLiteral("Select Pool File"));
        if (file.isEmpty()) return;
        // The reader has said why it failed; the work pool then holds some earlier pool, whose
        // nektoids are not the ones asked for.
        if (!window.poolEditor->loadPoolFile(file, false)) return;
    }
    importNektoidsFromVmPool();
}

void NektoidImport::importNektoidsFromVmPool() {
    const std::string base = ImportNameBase(state_.openPoolPath);
    const PoolRecord& pool = state_.WorkPool;
    const int nektoids = static_cast<int>(std::min(pool.nekUsed(), pool.neks.size()));
    const int before = state_.nektoidFileCount();
    if (nektoids + before < 1) return;
    frmVmFile& window = room_.window();
    const std::string folder = window.folderFields->commandFolder(window.comboNektoidPath).toStdString();
    if (folder.empty()) return;
    WaitCursor wait;

    std::vector<GeneSequence> genes = state_.nektoidFileGenes;
    std::vector<bool> changed = state_.nektoidFileChanged;
    std::vector<std::string> paths = state_.nektoidFilePaths;
    genes.reserve(genes.size() + static_cast<std::size_t>(nektoids));
    changed.reserve(changed.size() + static_cast<std::size_t>(nektoids));
    paths.reserve(paths.size() + static_cast<std::size_t>(nektoids));
    std::unordered_set<std::string> listed;
    for (const std::string& path : paths) listed.insert(NameKey(path));

    for (int k = 0; k < nektoids; ++k) {
        const NektoidRecord& nektoid = pool.neks[static_cast<std::size_t>(k)];
        // Only the entries from before the import count: two equal new nektoids both come in.
        const bool duplicate = std::any_of(genes.begin(), genes.begin() + before, [&](const GeneSequence& g) {
            return GeneDistance(g, nektoid.genes, state_.geneCompareLimit) == 0;
        });
        if (duplicate) continue;

        const std::string name = ImportName(base, nektoid);
        std::string candidate = JoinPath(folder, name + ".dna");
        // Numbered names until one is free both on disk and in the list, so that saving the
        // new entry can never write over another file.
        for (long long c = 0; NameOnDisk(candidate) || listed.count(NameKey(candidate)); ++c)
            candidate = JoinPath(folder, name + "_" + IntegerText(c) + ".dna");

        genes.push_back(nektoid.genes);
        changed.push_back(true);
        paths.push_back(candidate);
        listed.insert(NameKey(candidate));
        state_.nektoidFilesNeverSaved[candidate] = name;
    }
    state_.nektoidFileGenes = std::move(genes);
    state_.nektoidFileChanged = std::move(changed);
    state_.nektoidFilePaths = std::move(paths);

    room_.showNewList();
    state_.nektoidFilesLoaded = true;
}

}  // namespace vmfm
