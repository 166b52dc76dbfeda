#pragma once
// Arranging and ordering the nektoids of a pool before a series run: pulling the pool toward
// its centre, the start-of-run layouts, and the three orderings of the nektoid array.
// Positions are relative to the origin, the centre of the pool. Reordering moves whole records.

#include <cstdint>
#include <span>
#include <vector>

#include "model/appstate.h"

namespace vmfm {

// Scales the positions of WorkPool toward the origin by the factor 1 - percent / 100 (its
// fractional part, made positive): food bits when `food`, nektoids (moved rigidly with their
// bodies) when `nektoids`.
void GravitateTowardCenter(AppState& state, float percent, bool nektoids, bool food);

// The start-of-run layout of WorkPool. groupMode (the series grouping mode) orders the pool
// first, whatever `group` says: 0 by genes, 1 by segment count. With `group` each nektoid is
// moved rigidly to its place: 0 genetic groups on a circle of radius 2000, 1 segment-count
// groups on one of radius 2500, 2 colour groups around the origin, any other value one ring of
// at most 7 places (radius 1000, shrunk by 0.9 per step, and one step more with `gravity`)
// with the first nektoids at the origin. `feedAll` gives every nektoid below 500 energy a
// share and nektoid 0 500 more; `gatherFood` pulls food bits farther than 200 toward the
// origin. A pool of one nektoid first gets a copy of it. gravity is the check mark of the
// series option "Gravitate Toward Center on Load".
void ArrangeAtStart(AppState& state, bool group, bool feedAll, bool gatherFood, std::int16_t step,
                    std::int16_t groupMode, bool gravity);

// A greedy chain: each nektoid is followed by its closest later relative (fewest genes
// unequal among the first geneCompareLimit, fewer than 100; the first of equals). With
// globalPool, GlobalPool is copied into WorkPool, ordered there, and copied back.
void OrderByGenes(AppState& state, bool globalPool);

// The chain of OrderByGenes for these genes: their indices in chain order. Table tabulates the
// distances of each group of possible relatives at once, Scan looks the closest up nektoid by
// nektoid; both give the same chain, Automatic takes the table up to a few thousand nektoids.
enum class ChainMethod { Automatic, Table, Scan };
std::vector<int> GeneticChain(std::span<const GeneSequence* const> genes, int geneCompareLimit,
                              ChainMethod method = ChainMethod::Automatic);

// Ascending segment count, equal counts keeping their order. globalPool as OrderByGenes.
void OrderBySegmentCount(AppState& state, bool globalPool);

// Ascending age by the series' own shell sort; the order of equal ages is the one its passes
// give (not a stable order). SortByAge calls SortGlobalPoolByAge with globalPool, else
// SortWorkPoolByAge.
void SortByAge(AppState& state, bool globalPool);
void SortGlobalPoolByAge(AppState& state);
void SortWorkPoolByAge(AppState& state);
void SortPoolByAge(PoolRecord& pool);

}  // namespace vmfm
