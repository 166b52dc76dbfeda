#pragma once
// Counting the living nektoids of a pool and removing nektoids while keeping the order of the
// others. Records are moved whole; nothing inside a record changes.

#include <cstddef>
#include <vector>

#include "model/appstate.h"

namespace vmfm {

// Removes nektoid i (0 .. nekCount - 1) wherever remove[i] is true (indices past remove.size()
// are kept); the others keep their order, and nekCount and the array shrink to them. A pool
// whose count is 0 or negative is left alone. Returns how many were removed.
std::size_t RemoveNektoids(PoolRecord& pool, const std::vector<bool>& remove);

// Number of living nektoids (alive not 0) of GlobalPool or WorkPool.
int CountLiving(const AppState& state, bool globalPool);
int CountLiving(const PoolRecord& pool);

// Removes the dead nektoids of WorkPool.
void CompactWorkPool(AppState& state);
// Removes the dead nektoids of GlobalPool; sets openPoolModified when any was removed.
void CompactGlobalPool(AppState& state);
// CompactGlobalPool when globalPool, else CompactWorkPool.
void CompactLiving(AppState& state, bool globalPool);

}  // namespace vmfm
