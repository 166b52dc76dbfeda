/*
 * Checks the yes-or-no similarity of two gene sequences and the count of their unequal genes.
 * Hand-picked threshold cases and random pairs go through the default function, the plain one and
 * each kernel the processor can run, and all must give the same answer. The expected answers come
 * from a full count of equal genes or from sequences built with a known agreement, so they do not
 * depend on where a comparison stops early.
 */
#include "model/genes.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <ostream>
#include <random>
#include <vector>

#include "support/poolbuilder.h"

namespace vmfm {
namespace {

using test::GenesAgreeing;
using test::GenesFromSeed;

// A copy of base that differs from it at exactly the given positions.
GeneSequence WithDifferences(const GeneSequence& base, const std::vector<int>& positions) {
    // New values are taken from base and not from g, so a position listed twice still ends up
    // different. Adding 1 to 255 wraps to 0, which differs too.
    GeneSequence g = base;
    for (int i : positions)
        g[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(base[static_cast<std::size_t>(i)] + 1);
    return g;
}

// Disagreement first, agreement last: the opposite order to GenesAgreeing.
GeneSequence AgreeingAtEnd(const GeneSequence& base, int k, int n) {
    // With k = 44 and n = 100, genes 0 to 55 are changed and 56 to 99 agree; genes from n on stay
    // equal to base.
    std::vector<int> positions;
    for (int i = 0; i < n - k; ++i) positions.push_back(i);
    return WithDifferences(base, positions);
}

// Every build this processor can run, so that each is checked wherever the tests run.
std::vector<GeneKernel> Kernels() {
    std::vector<GeneKernel> kernels;
    for (GeneKernel k : {GeneKernel::Bytewise, GeneKernel::Sse2, GeneKernel::Avx2})
        if (GeneKernelAvailable(k)) kernels.push_back(k);
    return kernels;
}

// One threshold case. The number of equal genes needed is pct percent of the compared genes,
// rounded to nearest with ties to even; a negative result is worked out again from pct + 100.
struct SimilarCase {
    const char* name;
    int limit;
    float pct;
    int agreeing;  // among the first n compared genes
    bool expected;
};

// Names the case instead of dumping its bytes (a pointer among them) into the test's name.
void PrintTo(const SimilarCase& c, std::ostream* os) {
    *os << c.name;
}

class GenesSimilarEdges : public ::testing::TestWithParam<SimilarCase> {};

TEST_P(GenesSimilarEdges, BothOrdersOfAgreement) {
    const SimilarCase& c = GetParam();
    // Mirrors the rule for the limit: 0 and values beyond the sequence both mean the whole
    // sequence, so 5000 becomes 1000.
    const int n = c.limit == 0 || c.limit > kGeneCount ? kGeneCount : c.limit;
    const GeneSequence a = GenesFromSeed(11);
    // Genes beyond n differ in both variants, so they must not count.
    GeneSequence front = GenesAgreeing(a, c.agreeing, n, 3);
    GeneSequence back = AgreeingAtEnd(a, c.agreeing, n);
    // Flipping bits with a nonzero mask changes the gene whatever its value. When n is the whole
    // sequence the loop has nothing to do.
    for (int i = n; i < kGeneCount; ++i) {
        front[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(a[static_cast<std::size_t>(i)] ^ 0x5A);
        back[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(a[static_cast<std::size_t>(i)] ^ 0x5A);
    }
    // Agreement at the front tempts a comparison to accept too soon, disagreement at the front to
    // reject too soon; both orders must give the same answer.
    EXPECT_EQ(GenesSimilar(a, front, c.pct, c.limit), c.expected);
    EXPECT_EQ(GenesSimilar(a, back, c.pct, c.limit), c.expected);
    EXPECT_EQ(GenesSimilarPlain(a, front, c.pct, c.limit), c.expected);
    EXPECT_EQ(GenesSimilarPlain(a, back, c.pct, c.limit), c.expected);
    for (GeneKernel kernel : Kernels()) {
        EXPECT_EQ(GenesSimilarWith(kernel, a, front, c.pct, c.limit), c.expected) << static_cast<int>(kernel);
        EXPECT_EQ(GenesSimilarWith(kernel, a, back, c.pct, c.limit), c.expected) << static_cast<int>(kernel);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, GenesSimilarEdges,
    ::testing::Values(SimilarCase{"t44_agree44", 100, 44.4f, 44, true},
                      SimilarCase{"t44_agree43", 100, 44.4f, 43, false},
                      SimilarCase{"pct100_identical", 100, 100.0f, 100, true},
                      SimilarCase{"pct100_oneDiff", 100, 100.0f, 99, false},
                      SimilarCase{"pct100_oneDiff_1000", 1000, 100.0f, 999, false},
                      SimilarCase{"pct0_unrelated", 1000, 0.0f, 0, true},
                      SimilarCase{"negative_t900_agree900", 1000, -10.0f, 900, true},
                      SimilarCase{"negative_t900_agree899", 1000, -10.0f, 899, false},
                      SimilarCase{"pct100_5_roundsToEven100", 100, 100.5f, 100, true},
                      SimilarCase{"pct101_5_beyondN", 100, 101.5f, 100, false},
                      SimilarCase{"atNinetyPercent_agree900", 1000, 90.0f, 900, true},
                      SimilarCase{"atNinetyPercent_agree899", 1000, 90.0f, 899, false},
                      SimilarCase{"related_agree965", 1000, 96.5f, 965, true},
                      SimilarCase{"related_agree964", 1000, 96.5f, 964, false},
                      SimilarCase{"limitZeroMeansAll_agree500", 0, 50.0f, 500, true},
                      SimilarCase{"limitZeroMeansAll_agree499", 0, 50.0f, 499, false},
                      SimilarCase{"limitBeyondGenes", 5000, 50.0f, 499, false},
                      SimilarCase{"oddLimit_halfRoundsDown_agree18", 37, 50.0f, 18, true},
                      SimilarCase{"oddLimit_agree17", 37, 50.0f, 17, false},
                      SimilarCase{"minusHundredIsZero", 1000, -100.0f, 0, true}),
    [](const ::testing::TestParamInfo<SimilarCase>& info) { return std::string(info.param.name); });

// NaN and plus infinity refuse even a sequence compared with itself, and minus infinity accepts
// unrelated ones.
TEST(GenesSimilar, NonFinitePercentages) {
    const GeneSequence a = GenesFromSeed(5);
    EXPECT_FALSE(GenesSimilar(a, a, std::nanf(""), 1000));
    EXPECT_FALSE(GenesSimilar(a, a, INFINITY, 1000));
    EXPECT_TRUE(GenesSimilar(a, GenesFromSeed(6), -INFINITY, 1000));
    EXPECT_FALSE(GenesSimilarPlain(a, a, std::nanf(""), 1000));
    EXPECT_FALSE(GenesSimilarPlain(a, a, INFINITY, 1000));
}

// The block comparison must give the bytewise answer for every pair, threshold and limit,
// and both must agree with counting all compared genes.
TEST(GenesSimilar, FastPathEqualsPlainLoop) {
    std::mt19937 rng(20240611);
    // Several rates put the agreement right beside a threshold tested below: changing 0.556 of the
    // genes leaves about 44.4% equal, 0.035 leaves 96.5% and 0.1 leaves 90%.
    const std::vector<double> changeRates = {0.0, 0.002, 0.01, 0.035, 0.1, 0.3, 0.556, 0.9, 1.0};
    // Lengths on and around multiples of 16 and 32 exercise the genes left over after whole
    // blocks.
    const std::vector<int> limits = {100, 1000, 1, 15, 16, 17, 31, 32, 33, 63, 999, 0};
    std::vector<float> pcts = {44.4f, 96.5f,  90.0f,  89.95f, 99.9f, 100.0f,
                               0.0f,  -10.0f, -55.5f, 100.5f, 101.5f};
    for (int i = 0; i < 40; ++i) pcts.push_back(std::uniform_real_distribution<float>(-5.0f, 105.0f)(rng));

    // nearbyint follows the current rounding mode, so the ties to even expected below depend on
    // this one.
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    int checked = 0;
    int trueCount = 0;
    for (int pair = 0; pair < 100; ++pair) {
        GeneSequence a{};
        for (auto& g : a) g = static_cast<std::uint8_t>(rng());
        const double rate = changeRates[static_cast<std::size_t>(pair) % changeRates.size()];
        GeneSequence b = a;
        std::bernoulli_distribution change(rate);
        for (auto& g : b) {
            // Adds 1 to 255 modulo 256, so a chosen gene does change: 250 + 10 gives 4.
            if (change(rng)) g = static_cast<std::uint8_t>(g + 1 + rng() % 255);
        }
        for (int limit : limits) {
            const int n = limit == 0 ? kGeneCount : limit;
            int equal = 0;
            for (int i = 0; i < n; ++i)
                equal += a[static_cast<std::size_t>(i)] == b[static_cast<std::size_t>(i)];
            for (float pct : pcts) {
                // Independent reading of the definition: round to nearest, ties to even.
                double t = std::nearbyint(n * static_cast<double>(pct) / 100.0);
                // With pct -10 and 16 genes, -1.6 rounds to -2, so 90% applies: 14.4, that is 14.
                // With one gene -0.1 rounds to minus zero, which is not below 0, and the pair
                // counts as similar.
                if (t < 0) t = std::nearbyint((static_cast<double>(pct) + 100.0) * n / 100.0);
                const bool expected = t <= 0 || equal >= t;
                const bool fast = GenesSimilar(a, b, pct, limit);
                ASSERT_EQ(fast, expected) << "pair " << pair << " limit " << limit << " pct " << pct;
                ASSERT_EQ(GenesSimilarPlain(a, b, pct, limit), expected)
                    << "pair " << pair << " limit " << limit << " pct " << pct;
                for (GeneKernel kernel : Kernels())
                    ASSERT_EQ(GenesSimilarWith(kernel, a, b, pct, limit), expected)
                        << "kernel " << static_cast<int>(kernel) << " pair " << pair << " limit " << limit
                        << " pct " << pct;
                // 100 pairs, 12 limits and 51 percentages make 61200 checks, so the bounds at the
                // end ask for more than 12240 of either answer.
                ++checked;
                trueCount += fast;
            }
        }
    }
    // Both answers must have occurred often, or the comparison above proves little.
    EXPECT_GT(trueCount, checked / 5);
    EXPECT_LT(trueCount, checked * 4 / 5);
}

// Here a limit of 0 compares nothing and gives 0, unlike in GenesSimilar, where it stands for the
// whole sequence.
TEST(GeneDistance, CountsUnequalGenesUpToTheLimit) {
    const GeneSequence a = GenesFromSeed(21);
    EXPECT_EQ(GeneDistance(a, a, 1000), 0);
    EXPECT_EQ(GeneDistance(a, GenesFromSeed(22), 0), 0);

    std::vector<int> late;
    for (int i = 100; i < 1000; ++i) late.push_back(i);
    const GeneSequence lateDiffs = WithDifferences(a, late);
    EXPECT_EQ(GeneDistance(a, lateDiffs, 100), 0);
    EXPECT_EQ(GeneDistance(a, lateDiffs, 1000), 900);
    EXPECT_EQ(GeneDistance(a, lateDiffs, 101), 1);

    // The positions sit at the edges of blocks of 16 and 32 and at the very end. Six of them lie
    // below 100, two below 16, one below 1 and seven below 999.
    const GeneSequence some = WithDifferences(a, {0, 15, 16, 31, 32, 99, 998, 999});
    EXPECT_EQ(GeneDistance(a, some, 1000), 8);
    EXPECT_EQ(GeneDistance(a, some, 100), 6);
    EXPECT_EQ(GeneDistance(a, some, 16), 2);
    EXPECT_EQ(GeneDistance(a, some, 1), 1);
    EXPECT_EQ(GeneDistance(some, a, 999), 7);
}

TEST(GeneDistance, MatchesDirectCountOnRandomPairs) {
    std::mt19937 rng(7);
    for (int pair = 0; pair < 200; ++pair) {
        GeneSequence a{}, b{};
        for (auto& g : a) g = static_cast<std::uint8_t>(rng() % 4);  // many equal genes
        for (auto& g : b) g = static_cast<std::uint8_t>(rng() % 4);
        // The first 100 pairs alternate between limits 1000 and 100; the rest draw a limit from 0
        // to 1000.
        const int limit = pair < 100 ? (pair % 2 ? 100 : 1000) : static_cast<int>(rng() % 1001);
        int expected = 0;
        for (int i = 0; i < limit; ++i)
            expected += a[static_cast<std::size_t>(i)] != b[static_cast<std::size_t>(i)];
        ASSERT_EQ(GeneDistance(a, b, limit), expected) << "limit " << limit;
        for (GeneKernel kernel : Kernels())
            ASSERT_EQ(GeneDistanceWith(kernel, a, b, limit), expected)
                << "kernel " << static_cast<int>(kernel) << " limit " << limit;
    }
}

}  // namespace
}  // namespace vmfm
