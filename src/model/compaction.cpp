#include "model/compaction.h"

#include <algorithm>
#include <utility>

namespace vmfm {

namespace {

// Nektoids in use: bounded by the count and by the array, whichever is smaller.
std::size_t Used(const PoolRecord& pool) {
    return std::min(pool.nekUsed(), pool.neks.size());
}

// Removes the dead nektoids; true when any was removed.
bool RemoveDead(PoolRecord& pool) {
    const std::size_t used = Used(pool);
    std::vector<bool> dead(used);
    bool any = false;
    for (std::size_t i = 0; i < used; ++i) {
        dead[i] = pool.neks[i].alive == 0;
        any = any || dead[i];
    }
    return any && RemoveNektoids(pool, dead) > 0;
}

}  // namespace

std::size_t RemoveNektoids(PoolRecord& pool, const std::vector<bool>& remove) {
    const std::size_t used = Used(pool);
    if (used == 0) return 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < used; ++i) {
        if (i < remove.size() && remove[i]) continue;
        if (kept != i) pool.neks[kept] = std::move(pool.neks[i]);
        ++kept;
    }
    const std::size_t removed = used - kept;
    // A count that claimed more records than the array holds is set to what is really there.
    if (removed == 0 && static_cast<std::size_t>(pool.nekCount) == used) return 0;
    pool.neks.resize(kept);
    pool.nekCount = static_cast<std::int32_t>(kept);
    return removed;
}

int CountLiving(const PoolRecord& pool) {
    const std::size_t used = Used(pool);
    int living = 0;
    for (std::size_t i = 0; i < used; ++i) living += pool.neks[i].alive != 0 ? 1 : 0;
    return living;
}

int CountLiving(const AppState& state, bool globalPool) {
    return CountLiving(globalPool ? state.GlobalPool : state.WorkPool);
}

void CompactWorkPool(AppState& state) {
    RemoveDead(state.WorkPool);
}

void CompactGlobalPool(AppState& state) {
    if (RemoveDead(state.GlobalPool)) state.openPoolModified = true;
}

void CompactLiving(AppState& state, bool globalPool) {
    if (globalPool)
        CompactGlobalPool(state);
    else
        CompactWorkPool(state);
}

}  // namespace vmfm
