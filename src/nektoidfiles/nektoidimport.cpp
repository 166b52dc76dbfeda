#include "nektoidfiles/nektoidimport.h"

#include <QComboBox>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_set>
#include <vector>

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

// Something of that name is on disk, a folder or a dangling link too. A name that cannot be
// looked at (below a file, say, or too long) holds nothing a save could write over, and every
// numbered name after it would fail the same way: it is free, and its save reports why.
bool TakenOnDisk(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    return !error && status.type() != std::filesystem::file_type::not_found;
}

// Paths compared as the list compares them: letter case ignored.
std::string CaseKey(const std::string& path) {
    return QString::fromStdString(path).toCaseFolded().toStdString();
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
    WaitCursor wait;

    std::vector<GeneSequence> genes = state_.nektoidFileGenes;
    std::vector<bool> changed = state_.nektoidFileChanged;
    std::vector<std::string> paths = state_.nektoidFilePaths;
    genes.reserve(genes.size() + static_cast<std::size_t>(nektoids));
    changed.reserve(changed.size() + static_cast<std::size_t>(nektoids));
    paths.reserve(paths.size() + static_cast<std::size_t>(nektoids));
    std::unordered_set<std::string> listed;
    for (const std::string& path : paths) listed.insert(CaseKey(path));

    const std::string folder = room_.window().comboNektoidPath->currentText().toStdString();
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
        for (long long c = 0; TakenOnDisk(candidate) || listed.count(CaseKey(candidate)); ++c)
            candidate = JoinPath(folder, name + "_" + IntegerText(c) + ".dna");

        genes.push_back(nektoid.genes);
        changed.push_back(true);
        paths.push_back(candidate);
        listed.insert(CaseKey(candidate));
    }
    state_.nektoidFileGenes = std::move(genes);
    state_.nektoidFileChanged = std::move(changed);
    state_.nektoidFilePaths = std::move(paths);

    room_.showNewList();
    state_.nektoidFilesLoaded = true;
}

}  // namespace vmfm
