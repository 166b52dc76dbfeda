#pragma once
// Building a pool of the most successful nektoids of the open pool and a folder of pool files.

#include <cstdint>
#include <string>

#include "model/appstate.h"
#include "model/merge.h"
#include "model/modelhost.h"
#include "model/randomsource.h"

namespace vmfm {

// Most entries of the ranked list, and the list limit of random mode.
constexpr int kSuccessLimit = 2000;

// Ranks every nektoid with a relative fitness above 0 of the open pool and of every pool file
// (*.vlm, any letter case, in name order) of folder, keeping only the fittest of each body
// kind (look-alikes by KeysShareLine), and replaces the open pool's nektoids by the ranking:
// ranked mode (randomDraw false) keeps the list in rank order, at most |count| entries (0 and
// more than 2000 give 2000); random mode draws count nektoids (0 .. 2000) from a list of up to
// 2000, favouring its weaker end. The result is in WorkPool (and GlobalPool with globalPool),
// marked loaded and changed; unless busyFlag is set the editor lists show it, grouping is
// pending and openPoolPath is empty. openPoolOnly skips the folder; favourBest is implied by
// the mode. A pool file that cannot be read is reported by the reader and skipped.
void GetSuccessfulNektoids(AppState& state, ModelHost& host, MergeHost& form, RandomSource& random,
                           const std::string& folder, bool openPoolOnly, std::int16_t count, bool favourBest,
                           bool randomDraw, bool globalPool);

// The same on the open pool (globalPool true).
void GetSuccessfulNektoidsGlobal(AppState& state, ModelHost& host, MergeHost& form, RandomSource& random,
                                 const std::string& folder, bool openPoolOnly, std::int16_t count,
                                 bool favourBest, bool randomDraw);

}  // namespace vmfm
