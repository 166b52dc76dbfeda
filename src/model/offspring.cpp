/*
 * Divides one pool into two by gene distance. SplitOffspringPool copies the whole pool into both
 * parts, finds the two nektoids furthest apart, rebuilds each part's nektoid list around one of
 * them, and then lets topUpFood fill the food. Both parts draw from the same random source, so the
 * order of the draws is part of the result.
 */
#include "model/offspring.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/genes.h"

namespace vmfm {

namespace {

// The limit is clamped to the gene array, so a negative one gives 0 and one that is too large sums
// all genes.
int geneSum(const GeneSequence& genes, int limit) {
    int sum = 0;
    for (int k = 0; k < std::clamp(limit, 0, kGeneCount); ++k) sum += genes[static_cast<std::size_t>(k)];
    return sum;
}

void topUpFood(const PoolRecord& pool, RandomSource& random, PoolRecord& part) {
    if (part.foodCount >= kOffspringFood) return;
    const std::size_t m = std::min(pool.foodUsed(), pool.food.size());
    part.food.assign(pool.food.begin(), pool.food.begin() + static_cast<std::ptrdiff_t>(m));
    while (part.food.size() < static_cast<std::size_t>(kOffspringFood)) {
        FoodBit bit{};
        // A draw of 0.1234 gives floor(-376.6) = -377. x is drawn before y; swapping the two would
        // change the food for a given random sequence.
        bit.x = static_cast<float>(std::floor(random.next() * 1000.0 - 500.0));
        bit.y = static_cast<float>(std::floor(random.next() * 1000.0 - 500.0));
        part.food.push_back(bit);
    }
    part.foodCount = kOffspringFood;
}

}  // namespace

// The pool must be a different object from both parts: the poles are references into its nektoid
// list, which has to outlive the clearing of theirs.
void SplitOffspringPool(const PoolRecord& pool, int geneCompareLimit, RandomSource& random, PoolRecord& part0,
                        PoolRecord& part1) {
    part0 = pool;
    part1 = pool;
    const int n = static_cast<int>(std::min(pool.nekUsed(), pool.neks.size()));
    // Without a pair there are no poles; both parts stay plain copies and no food is added.
    if (n < 2) return;
    const auto& neks = pool.neks;
    // The genes side by side: the pair scan then reads 1 KB per nektoid, not a 4 KB record.
    std::vector<GeneSequence> genes(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) genes[static_cast<std::size_t>(i)] = neks[static_cast<std::size_t>(i)].genes;

    // Poles: the first pair (i, j), j < i, with the largest distance.
    int best = -1, a = 1, b = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j) {
            const int d = GeneDistance(genes[static_cast<std::size_t>(i)], genes[static_cast<std::size_t>(j)],
                                       geneCompareLimit);
            // Strictly greater keeps the earliest pair on equal distances.
            if (d > best) {
                best = d;
                a = i;
                b = j;
            }
        }
    if (geneSum(neks[static_cast<std::size_t>(a)].genes, geneCompareLimit) <
        geneSum(neks[static_cast<std::size_t>(b)].genes, geneCompareLimit))
        std::swap(a, b);
    const NektoidRecord& poleA = neks[static_cast<std::size_t>(a)];
    const NektoidRecord& poleB = neks[static_cast<std::size_t>(b)];

    part0.neks.clear();
    part1.neks.clear();
    int t = 0;
    for (int k = 0; k < n; ++k) {
        const NektoidRecord& nek = neks[static_cast<std::size_t>(k)];
        int dA = GeneDistance(nek.genes, poleA.genes, geneCompareLimit);
        const int dB = GeneDistance(nek.genes, poleB.genes, geneCompareLimit);
        // The first tie, say 5 and 5, stays equal and goes to part 0; the next becomes 6 against 5
        // and goes to part 1. Identical nektoids are thus shared out evenly.
        if (dA == dB) {
            dA += t;
            t = 1 - t;
        }
        (dB < dA ? part1 : part0).neks.push_back(nek);
    }
    while (part0.neks.size() < 2) part0.neks.push_back(poleA);
    while (part1.neks.size() < 2) part1.neks.push_back(poleB);
    part0.nekCount = static_cast<std::int32_t>(part0.neks.size());
    part1.nekCount = static_cast<std::int32_t>(part1.neks.size());

    topUpFood(pool, random, part0);
    topUpFood(pool, random, part1);
}

}  // namespace vmfm
