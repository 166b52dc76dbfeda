#pragma once
// The similarity range of a list of gene sequences: the smallest and the largest number of
// equal genes over every pair of entries.

#include <functional>
#include <span>

#include "model/records.h"

namespace vmfm {

struct SimilarityRange {
    int lowest = 1000;  // stays 1000 and -1 when no pair was compared
    int highest = -1;
};

// Compares the first compareLimit genes of every pair (j < i) of entries. progress(i) is
// called once per entry i, in order. earlyStop lets a pair stop as soon as it can no longer
// widen the range; the result is the same either way.
SimilarityRange ScanSimilarityRange(std::span<const GeneSequence* const> entries, int compareLimit,
                                    bool earlyStop, const std::function<void(int)>& progress = {});

// The same scan gene by gene, pair by pair: the reference for tests and benchmarks.
SimilarityRange ScanSimilarityRangePlain(std::span<const GeneSequence* const> entries, int compareLimit,
                                         bool earlyStop);

// Counts of equal genes turned into per mille of the compared genes (tenths of a percent,
// the unit of the threshold scroll bars), halves to even; unchanged when compareLimit is
// 1000 (or no genes were compared at all).
SimilarityRange RangeInPerMille(SimilarityRange range, int compareLimit);

}  // namespace vmfm
