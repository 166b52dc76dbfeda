/*
 * Finds the smallest and largest count of equal genes over all pairs of entries, and converts such
 * a range to per mille. ScanSimilarityRange packs the genes once and lets WidenRange work through
 * blocks of rows, while ScanSimilarityRangePlain does the same job with three plain loops. Both
 * start from an empty range of 1000 and -1, which stays as it is for fewer than two entries.
 */
#include "model/similarityrange.h"

#include <algorithm>
#include <cmath>

#include "model/genekernels.h"

namespace vmfm {

namespace {

constexpr int kProgressRows = 8;  // rows scanned between progress reports

int ClampLimit(int compareLimit) {
    return std::clamp(compareLimit, 0, kGeneCount);
}

// The two tests are independent because the first count has to set both ends: 400 turns 1000 and
// -1 into 400 and 400.
void Widen(SimilarityRange& range, int count) {
    if (count > range.highest) range.highest = count;
    if (count < range.lowest) range.lowest = count;
}

}  // namespace

SimilarityRange ScanSimilarityRange(std::span<const GeneSequence* const> entries, int compareLimit,
                                    bool earlyStop, const std::function<void(int)>& progress) {
    SimilarityRange range;
    const int n = static_cast<int>(entries.size());
    PackedGenes packed;
    packed.assign(n >= 2 ? entries : std::span<const GeneSequence* const>(), ClampLimit(compareLimit));
    for (int i = 0; i < n; i += kProgressRows) {
        const int end = std::min(i + kProgressRows, n);
        if (n >= 2) WidenRange(packed, i, end, earlyStop, range.lowest, range.highest);
        // Called even for a single entry, and in bursts of up to eight once a block is done.
        if (progress)
            for (int k = i; k < end; ++k) progress(k);
    }
    return range;
}

SimilarityRange ScanSimilarityRangePlain(std::span<const GeneSequence* const> entries, int compareLimit,
                                         bool earlyStop) {
    SimilarityRange range;
    const int n = static_cast<int>(entries.size());
    const int limit = ClampLimit(compareLimit);
    for (int i = 0; i < n; ++i) {
        const GeneSequence& a = *entries[static_cast<std::size_t>(i)];
        for (int j = 0; j < i; ++j) {
            const GeneSequence& b = *entries[static_cast<std::size_t>(j)];
            int m = 0, d = 0;
            bool complete = true;
            for (int g = 0; g < limit; ++g) {
                // The final count lies between m and limit - d. With a range of 300 to 700 and
                // 1000 genes, m = 300 and d = 300 settle the pair. The first pair never stops
                // early, since m cannot be <= -1.
                if (earlyStop && m >= range.lowest && m <= range.highest && limit - d <= range.highest) {
                    complete = false;
                    break;
                }
                if (a[static_cast<std::size_t>(g)] == b[static_cast<std::size_t>(g)])
                    ++m;
                else
                    ++d;
            }
            if (complete) Widen(range, m);
        }
    }
    return range;
}

// With 400 genes compared, 1 equal gene gives 2.5 and becomes 2, while 3 give 7.5 and become 8.
SimilarityRange RangeInPerMille(SimilarityRange range, int compareLimit) {
    const int limit = ClampLimit(compareLimit);
    if (limit == kGeneCount || limit == 0) return range;
    // Halves to even under the default rounding mode.
    range.lowest = static_cast<int>(std::nearbyint(range.lowest * 1000.0 / limit));
    range.highest = static_cast<int>(std::nearbyint(range.highest * 1000.0 / limit));
    return range;
}

}  // namespace vmfm
