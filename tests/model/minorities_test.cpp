#include "model/minorities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "support/poolbuilder.h"

namespace vmfm {
namespace {

constexpr int R = 0, G = 3, B = 4;

// A run of equal nektoids.
struct Group {
    int count;
    std::vector<int> colors;  // one per segment
    std::vector<int> branching = {};
    bool moving = true;
    bool alive = true;
    float velocity = 0.5f;  // velocityX of a moving one
};

// The pool in group order; returns the first index of every group.
PoolRecord PoolOf(const std::vector<Group>& groups, std::vector<std::size_t>* starts = nullptr) {
    PoolRecord pool = test::MakePool(0, 0);
    for (const Group& g : groups) {
        if (starts) starts->push_back(pool.neks.size());
        for (int i = 0; i < g.count; ++i) {
            NektoidRecord n = test::MakeNektoid(static_cast<int>(pool.neks.size()), 1u);
            n.velocityX = g.moving ? g.velocity : 0.0f;
            n.alive = g.alive ? 1 : 0;
            test::SetBody(n, g.colors, g.branching);
            pool.neks.push_back(n);
        }
    }
    pool.nekCount = static_cast<std::int32_t>(pool.neks.size());
    return pool;
}

MinorityOptions Only(int criterion, bool stillbornsCount = true) {
    MinorityOptions o;
    o.killMutants = false;
    o.selectMutants = true;
    o.stillbornsCount = stillbornsCount;
    o.bySegmentCount = criterion == 0;
    o.byBranching = criterion == 1;
    o.byColorOrder = criterion == 2;
    o.byColors = criterion == 3;
    return o;
}

struct Case {
    std::string name;
    std::vector<Group> groups;
    MinorityOptions options;
    std::set<int> minorityGroups;  // groups whose members are marked
};

std::vector<int> Same(int segments, int color = R) {
    return std::vector<int>(static_cast<std::size_t>(segments), color);
}

TEST(Minorities, KindsAndTheFairShareTable) {
    const std::vector<Case> cases = {
        // K = 3, total / 4 = 25: 8 + 1 and 2 + 1 are below it, 90 + 1 is not.
        {"90/8/2 by segments", {{90, Same(4)}, {8, Same(3)}, {2, Same(5)}}, Only(0), {1, 2}},
        {"50/50 is no minority", {{50, Same(4)}, {50, Same(3)}}, Only(0), {}},
        {"one kind only", {{3, Same(4)}}, Only(0), {}},
        // The 72 motionless ones count when stillborns count, and only then do 20 and 8 fall
        // below a fair share.
        {"stillborns counted",
         {{20, Same(4)}, {8, Same(3)}, {72, Same(5), {}, false}},
         Only(0, true),
         {0, 1}},
        {"stillborns not counted",
         {{20, Same(4)}, {8, Same(3)}, {72, Same(5), {}, false}},
         Only(0, false),
         {}},
        // Motion is the magnitude of velocityX, and exactly 4e-5 is none: the 72 then count
        // only when they move backwards.
        {"4e-5 is no motion",
         {{20, Same(4)}, {8, Same(3)}, {72, Same(5), {}, true, true, 4e-5f}},
         Only(0, false),
         {}},
        {"moving backwards is motion",
         {{20, Same(4)}, {8, Same(3)}, {72, Same(5), {}, true, true, -0.5f}},
         Only(0, false),
         {0, 1}},
        {"all motionless, stillborns not counted",
         {{90, Same(4), {}, false}, {2, Same(3), {}, false}},
         Only(0, false),
         {}},
        // Dead nektoids are neither a kind nor part of the total.
        {"the dead are no kind", {{90, Same(4)}, {8, Same(3), {}, true, false}, {2, Same(5)}}, Only(0), {2}},
        // Colour order folds runs: R R B and R B B are one kind of 40, not two of 20, so with
        // the 60 of B there are two kinds and a share of 33.3 that 41 does not fall below.
        {"colour order folds runs", {{20, {R, R, B}}, {20, {R, B, B}}, {60, {B, B, B}}}, Only(2), {}},
        {"colour order keeps the order", {{45, {R, B}}, {45, {R, G}}, {5, {B, R}}}, Only(2), {2}},
        // Branching 2 1 1 0 and 2 1 0 0 fold to one kind.
        {"branching folds runs",
         {{20, Same(4), {2, 1, 1, 0}}, {20, Same(4), {2, 1, 0, 0}}, {60, Same(4), {0, 0, 0, 0}}},
         Only(1),
         {}},
        // Colour sets ignore order and repeats: R B R and B R are one set.
        {"colour sets", {{20, {R, B, R}}, {20, {B, R}}, {60, {G}}}, Only(3), {}},
        {"colour sets differ", {{60, {R, B, R}}, {5, {B, G}}, {35, {G}}}, Only(3), {1}},
        // A colour beyond 9 is no part of a set: R 10 is the kind of R, 65 strong.
        {"colour sets ignore colours beyond 9", {{60, {R}}, {5, {R, 10}}, {35, {G}}}, Only(3), {}},
        // Strictly less: 32 + 1 is no less than 99 / 3.
        {"exactly the fair share", {{32, Same(3)}, {67, Same(4)}}, Only(0), {}},
        {"one below the fair share", {{31, Same(3)}, {68, Same(4)}}, Only(0), {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::size_t> starts;
        PoolRecord pool = PoolOf(c.groups, &starts);
        const PoolRecord before = pool;
        std::vector<int> marked(pool.neks.size(), 0);
        FindMinorities(pool, c.options, [&](std::size_t k, MarkChange change) {
            ASSERT_LT(k, marked.size());
            EXPECT_EQ(change, MarkChange::Set);
            ++marked[k];
        });
        for (std::size_t g = 0; g < c.groups.size(); ++g) {
            const int expected = c.minorityGroups.count(static_cast<int>(g)) ? 1 : 0;
            for (int i = 0; i < c.groups[g].count; ++i)
                EXPECT_EQ(marked[starts[g] + static_cast<std::size_t>(i)], expected) << "group " << g;
        }
        // Marking alone changes no record.
        for (std::size_t k = 0; k < pool.neks.size(); ++k)
            EXPECT_EQ(std::memcmp(&pool.neks[k], &before.neks[k], sizeof(NektoidRecord)), 0);
    }
}

TEST(Minorities, KillingChangesOnlyAliveAndAKillHidesTheNektoidFromLaterCriteria) {
    // By segments the ten 3-segment nektoids are a minority (11 < 100 / 3) and die. By
    // branching the living are then 62 of one kind and 28 of another: two kinds, a share of
    // 33.3, and 29 falls below it. Were the dead still a kind, the share would be 25.
    std::vector<std::size_t> starts;
    PoolRecord pool =
        PoolOf({{62, Same(4), {3, 2, 1, 0}}, {28, Same(4), {1, 1, 1, 1}}, {10, Same(3)}}, &starts);
    test::FillReserved(pool, 9);
    const PoolRecord before = pool;

    AppState state;
    state.WorkPool = pool;
    state.GlobalPool = test::MakePool(3, 2);
    const PoolRecord globalBefore = state.GlobalPool;
    state.busyFlag = false;
    PoolMutants(state, {.killMutants = true,
                        .selectMutants = false,
                        .stillbornsCount = true,
                        .bySegmentCount = true,
                        .byBranching = true,
                        .byColorOrder = true,
                        .byColors = true,
                        .deSelect = false});

    EXPECT_FALSE(state.busyFlag);
    ASSERT_EQ(state.WorkPool.nekCount, 100);
    ASSERT_EQ(state.WorkPool.neks.size(), 100u);
    for (std::size_t k = 0; k < 100; ++k) {
        SCOPED_TRACE(k);
        NektoidRecord expected = before.neks[k];
        if (k >= starts[1]) expected.alive = 0;
        EXPECT_EQ(std::memcmp(&state.WorkPool.neks[k], &expected, sizeof expected), 0);
    }
    EXPECT_EQ(state.GlobalPool.neks.size(), globalBefore.neks.size());
    for (std::size_t k = 0; k < globalBefore.neks.size(); ++k)
        EXPECT_EQ(std::memcmp(&state.GlobalPool.neks[k], &globalBefore.neks[k], sizeof(NektoidRecord)), 0);

    // The busy flag is put back as it was found.
    state.busyFlag = true;
    state.WorkPool = pool;
    PoolMutants(state);
    EXPECT_TRUE(state.busyFlag);
}

TEST(Minorities, TheTotalShrinksFromOneCriterionToTheNext) {
    // Marking by segments takes the ten 3-segment members out of the total (100 -> 90). By
    // branching there are then three kinds and a share of 90 / 4 = 22.5: the ten are marked
    // again, the 23 are not (24 > 22.5, though 24 < 100 / 4). Toggling marks the ten twice,
    // which leaves them as they were.
    PoolRecord pool = PoolOf({{67, Same(4), {3, 2, 1, 0}}, {23, Same(4), {1, 1, 1, 1}}, {10, Same(3)}});
    MinorityOptions o;
    o.killMutants = false;
    o.selectMutants = true;
    o.deSelect = true;
    o.byColorOrder = o.byColors = false;
    std::vector<int> toggles(100, 0);
    FindMinorities(pool, o, [&](std::size_t k, MarkChange change) {
        EXPECT_EQ(change, MarkChange::Toggle);
        ++toggles[k];
    });
    for (std::size_t k = 0; k < 100; ++k) EXPECT_EQ(toggles[k], k >= 90 ? 2 : 0) << k;

    // Deselecting alone clears.
    o.selectMutants = false;
    int clears = 0;
    FindMinorities(pool, o, [&](std::size_t, MarkChange change) {
        EXPECT_EQ(change, MarkChange::Clear);
        ++clears;
    });
    EXPECT_EQ(clears, 20);
}

TEST(Minorities, EachCriterionLeavesTheTotalTheNextOneUses) {
    // By segments a member still alive leaves the total, a killed one does not; by an order
    // criterion a member still alive leaves it, and every member leaves it once more. Each
    // case has a second criterion whose verdict turns on the total the first one left.
    struct Case {
        std::string name;
        std::vector<Group> groups;
        bool kill;
        bool bySegments;    // else by branching, then by colour order
        std::set<int> hit;  // groups marked (without kill) or killed
    };
    // Branching: ten of kind 1 among 100, a minority (11 < 100 / 3). Colour order: then 20 of
    // green, 45 of blue and 35 of red-blue.
    const std::vector<Group> ordered = {{10, Same(4, B), {1, 1, 1, 1}},
                                        {20, Same(4, G), {3, 2, 1, 0}},
                                        {35, Same(4, B), {3, 2, 1, 0}},
                                        {35, {R, B, B, B}, {3, 2, 1, 0}}};
    // Segments: ten of 3 among 100, killed. Branching: then 60 and 30 alive.
    const std::vector<Group> counted = {
        {10, Same(3)}, {60, Same(4), {3, 2, 1, 0}}, {30, Same(4), {1, 1, 1, 1}}};
    const std::vector<Case> cases = {
        // 100 - 2 x 10 = 80: a share of 80 / 4 = 20, which 20 + 1 does not fall below.
        {"marking by branching takes each member out twice", ordered, false, false, {0}},
        // 100 - 10 = 90 and the ten no kind: 90 / 4 = 22.5, and 21 falls below it.
        {"killing by branching takes each member out once", ordered, true, false, {0, 1}},
        // The total stays 100: 100 / 3 = 33.3, and 31 falls below it.
        {"killing by segments leaves the total", counted, true, true, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::size_t> starts;
        PoolRecord pool = PoolOf(c.groups, &starts);
        MinorityOptions o;
        o.killMutants = c.kill;
        o.selectMutants = !c.kill;
        o.bySegmentCount = c.bySegments;
        o.byBranching = true;
        o.byColorOrder = !c.bySegments;
        o.byColors = false;
        std::vector<int> marks(pool.neks.size(), 0);
        FindMinorities(pool, o, [&](std::size_t k, MarkChange) { ++marks[k]; });
        for (std::size_t g = 0; g < c.groups.size(); ++g) {
            const bool hit = c.hit.count(static_cast<int>(g)) > 0;
            for (int i = 0; i < c.groups[g].count; ++i) {
                const std::size_t k = starts[g] + static_cast<std::size_t>(i);
                EXPECT_EQ(marks[k], !c.kill && hit ? 1 : 0) << "group " << g;
                EXPECT_EQ(pool.neks[k].alive, c.kill && hit ? 0 : 1) << "group " << g;
            }
        }
    }
}

TEST(Minorities, MarkingWorksOnACopyOfTheOpenPool) {
    AppState state;
    state.GlobalPool = PoolOf({{90, Same(4)}, {8, Same(3)}, {2, Same(5)}});
    state.WorkPool = test::MakePool(5, 0);
    std::vector<std::size_t> marked;
    PoolMutants(state, Only(0), [&](std::size_t k, MarkChange) {
        EXPECT_TRUE(state.busyFlag);
        marked.push_back(k);
    });
    ASSERT_EQ(marked.size(), 10u);
    for (std::size_t i = 0; i < marked.size(); ++i) EXPECT_EQ(marked[i], 90 + i);  // ascending
    EXPECT_EQ(state.WorkPool.nekCount, 100);
    EXPECT_FALSE(state.busyFlag);
}

TEST(Minorities, RecordsOutsideTheModelAreReadWithinTheirSegments) {
    // A count above 16, a negative one and colours beyond 9 must neither crash nor read past
    // the record; counts and arrays that disagree are walked by the shorter.
    PoolRecord pool = PoolOf({{90, Same(4)}, {5, {R, 42, -1}}});
    pool.neks[0].segmentCount = 400;
    pool.neks[1].segmentCount = -3;
    pool.nekCount = 120;  // more than the array holds
    int marks = 0;
    MinorityOptions o = Only(0);
    o.byBranching = o.byColorOrder = o.byColors = true;
    FindMinorities(pool, o, [&](std::size_t k, MarkChange) {
        EXPECT_LT(k, pool.neks.size());
        ++marks;
    });
    EXPECT_GT(marks, 0);
}

}  // namespace
}  // namespace vmfm
