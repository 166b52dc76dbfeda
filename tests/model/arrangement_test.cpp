/*
 * Checks how a pool is pulled toward the origin, laid out at the start of a run and put in order
 * by genes, segment count or age. A test builds an AppState with numbered nektoids, calls one
 * function on it and reads back positions or the list of numbers, which shows how the records were
 * moved. Expected places are worked out from the angle and radius of the layout. For the gene and
 * age orders, two plain reference versions that move whole records say what the result must be,
 * ties included.
 */
#include "model/arrangement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <utility>
#include <vector>

#include "model/genes.h"
#include "support/poolbuilder.h"

namespace vmfm {
namespace {

// Works on WorkPool only; the tests on GlobalPool index it themselves. The reference is good until
// the pool is assigned anew, so fetch it again after that.
NektoidRecord& Nek(AppState& state, int i) {
    return state.WorkPool.neks[static_cast<std::size_t>(i)];
}

// --- Gravity ---

TEST(GravitateTowardCenter, ScalesNektoidsWithTheirBodiesAndFood) {
    AppState state;
    state.WorkPool = test::MakePool(1, 1);
    NektoidRecord& n = Nek(state, 0);
    test::PlaceAt(n, 1000, -500);
    n.segments[0].points[0] = {1010, -490};
    state.WorkPool.food[0].x = 100;
    state.WorkPool.food[0].y = 100;
    GravitateTowardCenter(state, 10.0f, true, true);
    EXPECT_FLOAT_EQ(n.x, 900);
    EXPECT_FLOAT_EQ(n.y, -450);
    EXPECT_FLOAT_EQ(n.segments[0].points[0].x, 910);
    EXPECT_FLOAT_EQ(n.segments[0].points[0].y, -440);
    EXPECT_FLOAT_EQ(state.WorkPool.food[0].x, 90);
    EXPECT_FLOAT_EQ(state.WorkPool.food[0].y, 90);

    // The factor is the fractional part of 1 - percent / 100, made positive.
    struct Case {
        float percent;
        bool nektoids, food;
        float nekX, foodX;
    };
    // At 150 percent 1 - 1.5 is -0.5, so the factor is 0.5. At 250 it is -1.5, whose fraction
    // again gives 0.5. A kind whose flag is off keeps its place: the food stays at 100 in the
    // second row, the nektoid at 1000 in the third.
    const Case cases[] = {
        {150, true, true, 500, 50},
        {250, true, false, 500, 100},
        {50, false, true, 1000, 50},
        {0, true, true, 0, 0},  // 1 - 0 has no fractional part: everything to the origin
    };
    for (const Case& c : cases) {
        // A new pool for each case, because the call before has already moved this one.
        state.WorkPool = test::MakePool(1, 1);
        test::PlaceAt(Nek(state, 0), 1000, 0);
        state.WorkPool.food[0].x = 100;
        GravitateTowardCenter(state, c.percent, c.nektoids, c.food);
        EXPECT_FLOAT_EQ(Nek(state, 0).x, c.nekX) << c.percent;
        EXPECT_FLOAT_EQ(state.WorkPool.food[0].x, c.foodX) << c.percent;
    }
}

// --- Start-of-run layout ---

double Radius(const NektoidRecord& n) {
    return std::hypot(static_cast<double>(n.x), static_cast<double>(n.y));
}

// The first flag asks for the placing and the value 3 picks the ring. The ring has a radius of
// 1000 times 0.9 for each step, so 3 steps give 729.
TEST(ArrangeAtStart, ArbitraryRingWithTheFirstAtTheOrigin) {
    struct Case {
        int n;
        std::int16_t step;
        bool gravity;
        int atOrigin;
        // Number of different points on the ring, not of nektoids there: several share a point
        // when the ring has fewer places than nektoids.
        int places;
        double radius;
    };
    const Case cases[] = {
        {120, 0, false, 2, 7, 1000},     // even above 6: 2 at the origin, 14 / 2 places
        {120, 3, false, 2, 7, 729},      // 0.9 cubed
        {120, 2, true, 2, 7, 729},       // gravity counts one step more
        {121, 0, false, 3, 7, 1000},     // odd above 5: 3 at the origin
        {6, 0, false, 0, 3, 1000},       // even, not above 6
        {5, 0, false, 0, 2, 1000},       // odd, not above 5: half a turn
        {3, 0, false, 3, 0, 0},          // fewer than 4: all at the origin
        {120, 60, false, 2, 7, 5.1538},  // steps held at 50
        {120, -5, false, 2, 7, 1000},    // and at 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        SCOPED_TRACE(c.step);
        AppState state;
        state.WorkPool = test::MakePool(c.n, 0);
        ArrangeAtStart(state, true, false, false, c.step, 3, c.gravity);
        EXPECT_EQ(test::NektoidNumbers(state.WorkPool)[1], 1);  // no ordering in this mode
        std::vector<std::pair<float, float>> places;
        for (int i = 0; i < c.n; ++i) {
            const NektoidRecord& n = Nek(state, i);
            // Skips the first nektoids, which stay at the origin. With 3 nektoids this takes the
            // whole pool, so the division by 0 places below is not reached.
            if (i < c.atOrigin) {
                EXPECT_EQ(n.x, 0);
                EXPECT_EQ(n.y, 0);
                continue;
            }
            EXPECT_NEAR(Radius(n), c.radius, 0.01) << i;
            // Counted from the index in the pool, not from the first one on the ring. With 7
            // places, nektoid 9 has gone round once and shares the point of nektoid 2. Angle 0
            // lies on the positive y axis, as x takes the sine.
            const double angle = 6.28318530717959 / c.places * i;
            EXPECT_NEAR(n.x, c.radius * std::sin(angle), 0.01);
            EXPECT_NEAR(n.y, c.radius * std::cos(angle), 0.01);
            // Rounded to whole units, so that points reached on different turns compare equal
            // despite small float differences.
            places.emplace_back(std::round(n.x), std::round(n.y));
        }
        // unique drops only neighbours that are equal, so the points have to be sorted first.
        std::sort(places.begin(), places.end());
        places.erase(std::unique(places.begin(), places.end()), places.end());
        EXPECT_EQ(static_cast<int>(places.size()), c.places);
    }

    // The ring factor 0.9^3 is used at full precision; only the stored place is 32-bit
    // (a factor rounded to 32 bits first ends one step lower at 710.72241 and -656.80627).
    AppState state;
    state.WorkPool = test::MakePool(120, 0);
    ArrangeAtStart(state, true, false, false, 3, 3, false);
    // Compared exactly on purpose: the two ways of rounding differ only in the last bit, which a
    // tolerance would hide.
    EXPECT_EQ(Nek(state, 2).x, 710.72247f);
    EXPECT_EQ(Nek(state, 3).y, -656.80634f);
    // With 7 places, nektoid 7 has made one full turn, so it lies straight up the y axis at the
    // full radius.
    EXPECT_EQ(Nek(state, 7).y, 729.0f);
}

// Colour c points 60 degrees times c from the x axis at a distance of 2500, and the weighted
// colours are added up. The expected values fit a share of 4 divided by the number of colours
// present: a colour with that many segments counts in full, one with fewer counts half.
TEST(ArrangeAtStart, ColourGroupsWeighColoursByTheirShare) {
    AppState state;
    state.WorkPool = test::MakePool(4, 0);
    test::SetBody(Nek(state, 0), {0, 0, 4});  // red, red, blue
    test::SetBody(Nek(state, 1), {3});        // green only
    test::SetBody(Nek(state, 2), {});         // no colour: the origin
    test::SetBody(Nek(state, 3), {9, 2, 2});  // 9 is no colour
    ArrangeAtStart(state, true, false, false, 0, 2, false);
    // Two colours make the share 2. Red has two segments and gives 2500 in x; blue has one and
    // gives half of -1250 and -2165.06. The sum is 1875 and -1082.53.
    EXPECT_NEAR(Nek(state, 0).x, 1875, 0.01);
    EXPECT_NEAR(Nek(state, 0).y, -1082.53, 0.01);
    // One colour of one segment: below the share of 4, so half weight.
    EXPECT_NEAR(Nek(state, 1).x, -1250, 0.01);
    EXPECT_NEAR(Nek(state, 1).y, 0, 0.01);
    EXPECT_EQ(Nek(state, 2).x, 0);
    EXPECT_EQ(Nek(state, 2).y, 0);
    // The 9 is left out, so colour 2 is the only one. Its two segments are below 4, and it counts
    // half in the direction of 120 degrees.
    EXPECT_NEAR(Nek(state, 3).x, 2500 * std::cos(2 * 1.0471975511966) / 2, 0.01);
    EXPECT_NEAR(Nek(state, 3).y, 2500 * std::sin(2 * 1.0471975511966) / 2, 0.01);
}

// The ordering comes first and runs even when placing is off. Counts of 3, 1, 2, 1 give the
// numbers 1, 3, 2, 0, the two equal ones in their old order.
TEST(ArrangeAtStart, SegmentCountGroupsShareAPointAfterTheOrdering) {
    AppState state;
    state.WorkPool = test::MakePool(4, 0);
    const int counts[] = {3, 1, 2, 1};
    for (int i = 0; i < 4; ++i) test::SetBody(Nek(state, i), test::CycleColors(counts[i]));
    // Copied before the first call, so that both calls start from the same unordered pool.
    AppState unplaced = state;
    ArrangeAtStart(unplaced, false, false, false, 0, 1, false);
    // Ordered whatever `group` says, but not moved.
    EXPECT_EQ(test::NektoidNumbers(unplaced.WorkPool), (std::vector<int>{1, 3, 2, 0}));
    // The record now in front still has the position it had as number 1.
    EXPECT_EQ(unplaced.WorkPool.neks[0].x, state.WorkPool.neks[1].x);

    ArrangeAtStart(state, true, false, false, 0, 1, false);
    EXPECT_EQ(test::NektoidNumbers(state.WorkPool), (std::vector<int>{1, 3, 2, 0}));
    for (int i = 0; i < 4; ++i) {
        // The constant is 24 degrees, so a segment count turns the point by 264 degrees for each
        // segment: one segment gives 264, two give 168 after a full turn, three give 72. The angle
        // depends on the count alone, which is why equal counts share a point.
        const double v = 11.0 * Nek(state, i).segmentCount * 0.41887902119724;
        EXPECT_NEAR(Nek(state, i).x, 2500 * std::sin(v), 0.01);
        EXPECT_NEAR(Nek(state, i).y, 2500 * std::cos(v), 0.01);
    }
    EXPECT_EQ(Nek(state, 0).x, Nek(state, 1).x);
}

TEST(ArrangeAtStart, GeneticGroupsOnACircleOf2000) {
    struct Case {
        int n;
        int points;
    };
    // n div 3, n div 4 above 10, at most 20; fewer than 3 nektoids share one point.
    const Case cases[] = {{12, 3}, {9, 3}, {10, 3}, {11, 2}, {100, 20}, {2, 1}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        AppState state;
        state.WorkPool = test::MakePool(c.n, 0);  // unrelated genes: the order stays
        ArrangeAtStart(state, true, false, false, 0, 0, false);
        // A pool of one is expected to hold two nektoids after the call, so the count is raised
        // here too. The ASSERT guards the loop, which reads up to that count.
        const int n = std::max(c.n, 2);
        ASSERT_EQ(state.WorkPool.nekCount, n);
        for (int i = 0; i < n; ++i) {
            // Cuts the ordered pool into runs of neighbours, one run to a point. Ten nektoids on 3
            // points give runs of 4, 3 and 3: index 3 gives 0.9 and stays on point 0, index 4
            // gives 1.2 and starts point 1.
            const double k = std::floor(static_cast<double>(i) / n * c.points);
            EXPECT_NEAR(Nek(state, i).x, 2000 * std::sin(k * 6.28318530717959 / c.points), 0.01) << i;
            EXPECT_NEAR(Nek(state, i).y, 2000 * std::cos(k * 6.28318530717959 / c.points), 0.01) << i;
        }
    }
}

TEST(ArrangeAtStart, FeedAllAndGatherFood) {
    AppState state;
    state.WorkPool = test::MakePool(10, 4);
    for (int i = 0; i < 10; ++i) Nek(state, i).energy = 100;
    Nek(state, 9).energy = 500;  // not below 500
    const float xs[] = {300, 150, -600, 0};
    const float ys[] = {-300, 0, 0, 201};
    for (int k = 0; k < 4; ++k) {
        state.WorkPool.food[static_cast<std::size_t>(k)].x = xs[k];
        state.WorkPool.food[static_cast<std::size_t>(k)].y = ys[k];
    }
    const float x3 = Nek(state, 3).x;
    // The value -1 is none of the four layouts, and grouping is off, so only the feeding and the
    // food can change the pool.
    ArrangeAtStart(state, false, true, true, 0, -1, true);
    // The first nektoid ends 500 above the others that were fed. The last one starts at 500 and
    // gets nothing.
    EXPECT_EQ(Nek(state, 0).energy, 670);
    for (int i = 1; i < 9; ++i) EXPECT_EQ(Nek(state, i).energy, 170) << i;
    EXPECT_EQ(Nek(state, 9).energy, 500);
    EXPECT_EQ(Nek(state, 3).x, x3);  // not grouped: not moved
    // Each coordinate is drawn in by itself and keeps its sign: 300 becomes 300 / 3 + 10 = 110,
    // -600 becomes -210 and 201 becomes 77, while 150 is near enough to stay.
    const float gx[] = {110, 150, -210, 0};
    const float gy[] = {-110, 0, 0, 77};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(state.WorkPool.food[static_cast<std::size_t>(k)].x, gx[k]) << k;
        EXPECT_FLOAT_EQ(state.WorkPool.food[static_cast<std::size_t>(k)].y, gy[k]) << k;
    }

    // No nektoids: none is added, unlike for a pool of one, and the food is still gathered, from
    // 900 to 900 / 3 + 10 = 310.
    AppState empty;
    empty.WorkPool = test::MakePool(0, 1);
    empty.WorkPool.food[0].x = 900;
    ArrangeAtStart(empty, true, true, true, 0, 0, false);
    EXPECT_EQ(empty.WorkPool.nekCount, 0);
    EXPECT_FLOAT_EQ(empty.WorkPool.food[0].x, 310);
}

// --- Orderings ---

// The chain as defined, on the records themselves, with plain distances.
std::vector<int> ChainByDefinition(PoolRecord pool, int limit) {
    const int n = pool.nekCount;
    for (int i = 0; i < n; ++i) {
        // Starting at 100 means that only relatives closer than 100 count; without one, b stays at
        // the next place and nothing moves. The strict comparison below keeps the first of several
        // equally close ones.
        int best = 100, b = i + 1;
        for (int j = i + 1; j < n; ++j) {
            const int d = GeneDistanceWith(GeneKernel::Bytewise, pool.neks[static_cast<std::size_t>(j)].genes,
                                           pool.neks[static_cast<std::size_t>(i)].genes, limit);
            if (d < best) {
                best = d;
                b = j;
            }
        }
        if (b != i + 1 && b < n) {
            // Copied out first, since the erase removes it. It stood behind place i + 1, so the
            // erase does not shift the place where it goes in.
            const NektoidRecord moved = pool.neks[static_cast<std::size_t>(b)];
            pool.neks.erase(pool.neks.begin() + b);
            pool.neks.insert(pool.neks.begin() + i + 1, moved);
        }
    }
    return test::NektoidNumbers(pool);
}

// Nektoids 3 and 4 are equally close to the first, so 3 follows as the earlier one. The search
// then goes on from 3 and not from the first: 4 comes next, then 2, and the unrelated one is left
// for the end.
TEST(OrderByGenes, FollowsEachNektoidWithItsClosestLaterRelative) {
    const GeneSequence base = test::GenesFromSeed(7);
    AppState state;
    state.WorkPool = test::MakePool(0, 0);
    const GeneSequence genes[] = {
        base,
        test::GenesFromSeed(99),                  // unrelated
        test::GenesAgreeing(base, 950, 1000, 1),  // 50 from base
        test::GenesAgreeing(base, 990, 1000, 2),  // 10 from base
        test::GenesAgreeing(base, 990, 1000, 3),  // 10 from base, about 10 from the one before
    };
    for (int i = 0; i < 5; ++i) {
        state.WorkPool.neks.push_back(test::MakeNektoid(i, genes[i]));
        // Gives the reserved bytes of each record their own content, so that the memcmp below
        // notices a move that leaves them behind.
        test::FillReserved(state.WorkPool.neks.back(), 40u + static_cast<std::uint32_t>(i));
    }
    state.WorkPool.nekCount = 5;
    const PoolRecord before = state.WorkPool;
    state.geneCompareLimit = 1000;
    OrderByGenes(state, false);
    EXPECT_EQ(test::NektoidNumbers(state.WorkPool), (std::vector<int>{0, 3, 4, 2, 1}));
    // Whole records move.
    EXPECT_EQ(std::memcmp(&state.WorkPool.neks[1], &before.neks[3], sizeof(NektoidRecord)), 0);

    // Only the first 100 genes compared: all but the unrelated one are equal there, so the
    // first of them follows.
    state.WorkPool = before;
    state.geneCompareLimit = 100;
    OrderByGenes(state, false);
    EXPECT_EQ(test::NektoidNumbers(state.WorkPool), (std::vector<int>{0, 2, 3, 4, 1}));

    // Nothing closer than 100 genes: the order stays.
    state.WorkPool = test::MakePool(30, 0);
    state.geneCompareLimit = 1000;
    OrderByGenes(state, false);
    std::vector<int> same(30);
    std::iota(same.begin(), same.end(), 0);
    EXPECT_EQ(test::NektoidNumbers(state.WorkPool), same);
}

TEST(OrderByGenes, MatchesTheDefinitionOnFamiliesOfRelatives) {
    // Families of relatives at distances around the limit of 100, shuffled.
    AppState state;
    state.WorkPool = test::MakePool(0, 0);
    // A fixed seed, so every run of the test builds the same pool.
    std::uint32_t s = 5;
    for (int i = 0; i < 150; ++i) {
        const GeneSequence root = test::GenesFromSeed(1000u + test::NextRandom(s) % 6);
        // Between 880 and 1000 genes agree with the root, so the distances from it run from 0 to
        // 120, on both sides of the limit of 100.
        const int agree = 880 + static_cast<int>(test::NextRandom(s) % 121);
        const int from = static_cast<int>(test::NextRandom(s) % 2) * 500;
        GeneSequence g = test::GenesAgreeing(root, agree, 1000, test::NextRandom(s));
        // Brings the second half of the genes to the front. Genes that differ at 880 and above
        // then lie from 380 on, so differences in the middle are met as well as those at the end.
        if (from > 0) std::rotate(g.begin(), g.begin() + from, g.end());
        state.WorkPool.neks.push_back(test::MakeNektoid(i, g));
    }
    state.WorkPool.nekCount = 150;
    for (int limit : {1000, 999, 100, 33, 0}) {
        SCOPED_TRACE(limit);
        // Each limit starts from the same unordered pool. The original stays untouched, as the
        // reference and the pointers below read it too.
        AppState copy = state;
        copy.geneCompareLimit = static_cast<std::int16_t>(limit);
        OrderByGenes(copy, false);
        const std::vector<int> expected = ChainByDefinition(state.WorkPool, limit);
        EXPECT_EQ(test::NektoidNumbers(copy.WorkPool), expected);
        // Both ways of finding the closest give the chain.
        std::vector<const GeneSequence*> genes;
        for (const NektoidRecord& n : state.WorkPool.neks) genes.push_back(&n.genes);
        EXPECT_EQ(GeneticChain(genes, limit, ChainMethod::Table), expected);
        EXPECT_EQ(GeneticChain(genes, limit, ChainMethod::Scan), expected);
        // The chain really reorders: many nektoids follow one that is not their predecessor.
        int moved = 0;
        // Counts the nektoids whose number is not one more than the number before. Without this, a
        // chain that left the pool as it was could agree with a reference that did the same.
        for (std::size_t k = 1; k < expected.size(); ++k) moved += expected[k] != expected[k - 1] + 1 ? 1 : 0;
        if (limit >= 100) {
            EXPECT_GT(moved, 50);
        }
    }
}

// Ordering GlobalPool overwrites WorkPool, so a caller must not keep anything there across the
// call. Ordering alone does not mark the open pool as modified.
TEST(OrderBySegmentCount, IsStableAscending) {
    AppState state;
    state.GlobalPool = test::MakePool(4, 0);
    const int counts[] = {3, 1, 2, 1};
    for (int i = 0; i < 4; ++i)
        test::SetBody(state.GlobalPool.neks[static_cast<std::size_t>(i)], test::CycleColors(counts[i]));
    OrderBySegmentCount(state, true);
    EXPECT_EQ(test::NektoidNumbers(state.GlobalPool), (std::vector<int>{1, 3, 2, 0}));
    // The work pool is the buffer the ordering used.
    EXPECT_EQ(test::NektoidNumbers(state.WorkPool), (std::vector<int>{1, 3, 2, 0}));
    EXPECT_FALSE(state.openPoolModified);
}

// The age order as defined: the passes exchange the records themselves.
std::vector<int> ShellSortByDefinition(PoolRecord pool) {
    const int n = pool.nekCount;
    for (int g = n / 2; g >= 1; g /= 2) {
        int p = 0;
        for (;;) {
            bool exchanged = false;
            // The range gets one gap shorter after each pass, because the highest age of that pass
            // has already reached the end.
            for (int j = 0; j <= (n - 1) - g * (p + 1); j += g)
                if (pool.neks[static_cast<std::size_t>(j + g)].age <
                    pool.neks[static_cast<std::size_t>(j)].age) {
                    std::swap(pool.neks[static_cast<std::size_t>(j + g)],
                              pool.neks[static_cast<std::size_t>(j)]);
                    exchanged = true;
                }
            if (!exchanged) break;
            ++p;
        }
    }
    return test::NektoidNumbers(pool);
}

TEST(SortByAge, OrdersByTheShellSortsOwnPasses) {
    struct Case {
        // The last case has the lowest and the highest int, so an order found by subtracting ages
        // would overflow there.
        std::vector<int> ages;
        std::vector<int> numbers;
    };
    const Case cases[] = {
        {{5, 3, 9, 1}, {3, 1, 0, 2}},
        {{7}, {0}},
        {{}, {}},
        // The gap-2 pass puts the later of the two 1s first, and the passes after it keep it so.
        {{1, 1, 0, 5}, {2, 1, 0, 3}},
        {{-4, 2147483647, -2147483647 - 1, 0}, {2, 0, 3, 1}},
    };
    for (const Case& c : cases) {
        AppState state;
        state.WorkPool = test::MakePool(static_cast<int>(c.ages.size()), 0);
        for (std::size_t i = 0; i < c.ages.size(); ++i) state.WorkPool.neks[i].age = c.ages[i];
        // Both pools start out equal, so the first call can show that it leaves GlobalPool alone
        // before the second call sorts it.
        state.GlobalPool = state.WorkPool;
        SortByAge(state, false);
        EXPECT_EQ(test::NektoidNumbers(state.WorkPool), c.numbers);
        std::vector<int> unsorted(c.ages.size());
        std::iota(unsorted.begin(), unsorted.end(), 0);
        EXPECT_EQ(test::NektoidNumbers(state.GlobalPool), unsorted);  // only the chosen pool
        SortByAge(state, true);
        EXPECT_EQ(test::NektoidNumbers(state.GlobalPool), c.numbers);
    }

    // Many equal ages, pools of every shape of gaps: the same order as the exchanges of the
    // definition.
    for (int n : {2, 3, 5, 8, 13, 31, 64, 777}) {
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(n);
            SCOPED_TRACE(seed);
            AppState state;
            state.WorkPool = test::MakePool(n, 0);
            std::uint32_t s = seed;
            // Only seven different ages, so the larger pools are full of ties, where a stable sort
            // could end in another order.
            for (NektoidRecord& nek : state.WorkPool.neks)
                nek.age = static_cast<int>(test::NextRandom(s) % 7);
            if (seed == 2) std::reverse(state.WorkPool.neks.begin(), state.WorkPool.neks.end());
            // Ages fall along the pool in groups of three: numbers 0 to 2 get 0, numbers 3 to 5
            // get -1. The groups have to change places while their ties follow the exchanges of
            // the definition.
            if (seed == 3)
                for (NektoidRecord& nek : state.WorkPool.neks) nek.age = -nek.number / 3;
            const std::vector<int> expected = ShellSortByDefinition(state.WorkPool);
            SortWorkPoolByAge(state);
            EXPECT_EQ(test::NektoidNumbers(state.WorkPool), expected);
            // Checks the order on its own too, since agreement with the reference would not show a
            // mistake made in both.
            EXPECT_TRUE(
                std::is_sorted(state.WorkPool.neks.begin(), state.WorkPool.neks.end(),
                               [](const NektoidRecord& a, const NektoidRecord& b) { return a.age < b.age; }));
        }
    }
}

}  // namespace
}  // namespace vmfm
