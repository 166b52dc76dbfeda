#include "model/poolselection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/numbers.h"

namespace vmfm {

namespace {

// Nektoids that both the pool and the flags speak for.
std::size_t reach(const PoolRecord& pool, const std::vector<bool>& chosen) {
    return std::min({pool.nekUsed(), pool.neks.size(), chosen.size()});
}

}  // namespace

void KillNektoids(PoolRecord& pool, const std::vector<bool>& chosen) {
    for (std::size_t k = 0; k < reach(pool, chosen); ++k)
        if (chosen[k]) pool.neks[k].alive = 0;
}

void ReviveNektoids(PoolRecord& pool, const std::vector<bool>& chosen) {
    for (std::size_t k = 0; k < reach(pool, chosen); ++k)
        if (chosen[k] && pool.neks[k].alive == 0) pool.neks[k].alive = 1;
}

double FeedShare(const PoolRecord& pool, std::size_t listed, std::size_t chosenCount) {
    double energy = 0;
    const std::size_t n = std::min({listed, pool.nekUsed(), pool.neks.size()});
    // An energy that is no finite number (a damaged record) is left out: it would make every
    // share the same non-number.
    for (std::size_t k = 0; k < n; ++k)
        if (std::isfinite(pool.neks[k].energy)) energy += static_cast<double>(pool.neks[k].energy);
    // Wide enough for any food count a file can hold.
    const std::int64_t room = (static_cast<std::int64_t>(kFeedFoodRoom) - pool.foodCount) *
                              static_cast<std::int64_t>(kFeedEnergyPerFood);
    double budget = static_cast<double>(room) - energy;
    if (budget < kFeedLeastBudget) budget = kFeedLeastBudget;
    return MinOf(budget / static_cast<double>(chosenCount), kFeedLargestShare);
}

void FeedNektoids(PoolRecord& pool, const std::vector<bool>& chosen, double share) {
    for (std::size_t k = 0; k < reach(pool, chosen); ++k) {
        NektoidRecord& n = pool.neks[k];
        if (chosen[k] && n.energy < kFeedHungerLimit)
            n.energy = StoreF32(static_cast<double>(n.energy) + share);
    }
}

std::size_t RemoveFoodBits(PoolRecord& pool, const std::vector<bool>& remove) {
    const std::size_t used = std::min(pool.foodUsed(), pool.food.size());
    if (used == 0) return 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < used; ++i) {
        if (i < remove.size() && remove[i]) continue;
        if (kept != i) pool.food[kept] = pool.food[i];
        ++kept;
    }
    pool.food.resize(kept);
    pool.foodCount = static_cast<std::int32_t>(kept);
    return used - kept;
}

}  // namespace vmfm
