#pragma once
// What the editor does to the chosen nektoids and food bits of a pool: kill, revive, feed,
// and remove food bits. `chosen[k]` speaks for record k; records beyond the pool's count, or
// beyond the flags, are never touched.

#include <cstddef>
#include <vector>

#include "model/records.h"

namespace vmfm {

// Feeding budget: the pool holds energy for (4000 - food count) x 50, at least 50.
constexpr int kFeedFoodRoom = 4000;
constexpr int kFeedEnergyPerFood = 50;
constexpr double kFeedLeastBudget = 50.0;
constexpr double kFeedLargestShare = 50.0;
constexpr float kFeedHungerLimit = 2000.0f;

// alive = 0 for every chosen nektoid.
void KillNektoids(PoolRecord& pool, const std::vector<bool>& chosen);
// alive = 1 for every chosen dead nektoid (other non-zero values stay).
void ReviveNektoids(PoolRecord& pool, const std::vector<bool>& chosen);
// The share each chosen nektoid below the hunger limit gets: the energy budget left over
// the total energy of the first `listed` nektoids, shared equally among `chosenCount`,
// never more than 50 (chosenCount > 0).
double FeedShare(const PoolRecord& pool, std::size_t listed, std::size_t chosenCount);
// Adds the share to every chosen nektoid below the hunger limit, dead ones included.
void FeedNektoids(PoolRecord& pool, const std::vector<bool>& chosen, double share);

// Removes food bit i (0 .. foodCount - 1) wherever remove[i] is true (indices past
// remove.size() are kept); the others keep their order, and foodCount and the array shrink to
// them, as RemoveNektoids (model/compaction.h) does for the nektoids. Returns how many went.
std::size_t RemoveFoodBits(PoolRecord& pool, const std::vector<bool>& remove);

}  // namespace vmfm
