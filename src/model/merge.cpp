#include "model/merge.h"

#include <algorithm>

#include "model/poolfile.h"

namespace vmfm {

namespace {

// Elements of a pool's array actually usable for a count: a count of 0 or below adds
// nothing, and a short array never reads past its end.
template <class T>
std::size_t usable(std::int32_t count, const std::vector<T>& array) {
    return count > 0 ? std::min(static_cast<std::size_t>(count), array.size()) : 0;
}

// The merged array of one kind: own items first, then the file's, cut at the cap.
template <class T>
std::int32_t combine(const std::vector<T>& own, std::size_t ownUsed, const std::vector<T>& file,
                     std::size_t fileUsed, bool capped, std::vector<T>& out) {
    std::size_t total = ownUsed + fileUsed;
    if (capped) total = std::min<std::size_t>(total, kMergeCap);
    const std::size_t fromOwn = std::min(ownUsed, total);
    out.assign(own.begin(), own.begin() + static_cast<std::ptrdiff_t>(fromOwn));
    out.insert(out.end(), file.begin(), file.begin() + static_cast<std::ptrdiff_t>(total - fromOwn));
    return static_cast<std::int32_t>(total);
}

}  // namespace

void MergePool(AppState& state, ModelHost& host, MergeHost& form, bool mergeNektoids, bool mergeFood,
               const std::string& fileSpec, bool globalPool) {
    state.BackupPool = state.WorkPool;

    if (globalPool && !state.poolLoaded) {
        // No pool open: the file becomes the open pool, without the kind not merged.
        ReadPoolFile(state, host, fileSpec, true);
        if (!mergeFood) state.GlobalPool.foodCount = 0;
        if (!mergeNektoids) state.GlobalPool.nekCount = 0;
        state.poolLoaded = true;
        return;
    }

    // The target's content from before the read: for WorkPool that is BackupPool.
    const PoolRecord& own = globalPool ? state.GlobalPool : state.BackupPool;

    std::string path = fileSpec;
    if (path.empty())
        path = form.FormLocateSourceFile(form.PoolArchiveFolder(), "", "vlm", "Velmorra Files",
                                         "Select Pool File");
    if (path.empty()) return;

    if (!ReadPoolFile(state, host, path, false)) {
        // The reader has said why a file failed; a name the user chose with no file to read
        // behind it is said here. A caller's own name (a series) is its own to report.
        if (fileSpec.empty()) ReportNoRegularFile(host, path);
        // Merge nothing and leave WorkPool as it was.
        state.WorkPool = state.BackupPool;
        return;
    }
    if (globalPool) state.openPoolModified = true;

    const PoolRecord& file = state.WorkPool;
    PoolRecord& merged = state.SelectionPool;
    merged.header = own.header;
    merged.trailer = own.trailer;

    // A kind not merged keeps the target's items and count as they are; a negative count
    // of a merged kind counts as none.
    if (mergeNektoids) {
        merged.nekCount = combine(own.neks, usable(own.nekCount, own.neks), file.neks,
                                  usable(file.nekCount, file.neks), true, merged.neks);
    } else {
        merged.nekCount = own.nekCount;
        combine(own.neks, usable(own.nekCount, own.neks), file.neks, 0, false, merged.neks);
        if (own.nekCount <= 0) merged.neks = own.neks;
    }
    if (mergeFood) {
        merged.foodCount = combine(own.food, usable(own.foodCount, own.food), file.food,
                                   usable(file.foodCount, file.food), true, merged.food);
    } else {
        merged.foodCount = own.foodCount;
        combine(own.food, usable(own.foodCount, own.food), file.food, 0, false, merged.food);
        if (own.foodCount <= 0) merged.food = own.food;
    }
    for (std::size_t k = 0; k < merged.nekUsed() && k < merged.neks.size(); ++k)
        merged.neks[k].number = static_cast<std::int32_t>(k);

    if (globalPool) {
        state.GlobalPool = state.SelectionPool;
        state.WorkPool = state.BackupPool;
    } else {
        state.WorkPool = state.SelectionPool;
        return;
    }

    state.openPoolModified = true;
    if (state.busyFlag) return;
    form.FormHoldPoolListForGrouping();
    form.FormPopulateSpeciatePoolList();
    form.FormPopulateFoodList();
    state.poolSpeciationPending = true;
}

}  // namespace vmfm
