/*
 * Exercises the removal of nektoids from a pool and the counting of living ones. Pools come from
 * the test builder, get their alive values or counts overwritten, and go through the removal
 * either directly with a list of flags or through the state-level calls, which act on the alive
 * field. Survivors are recognised by their number, which the expectations take to be the original
 * position. Where both pools sit in one AppState, the other pool and openPoolModified are checked
 * too, so a call that touches the wrong one shows up.
 */
#include "model/compaction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/poolbuilder.h"

namespace vmfm {
namespace {

// Entry k goes unchanged into the alive field of nektoid k, so values such as 7 or -1 reach the
// code under test as they are.
PoolRecord PoolWithAlive(const std::vector<int>& alive) {
    PoolRecord pool = test::MakePool(static_cast<int>(alive.size()), 3, true);
    for (std::size_t i = 0; i < alive.size(); ++i) pool.neks[i].alive = alive[i];
    return pool;
}

// Each entry of kept is an original position and serves three ways: the list length is the
// expected count, the entries are the expected numbers, and they index the copy taken before the
// removal.
struct RemoveCase {
    const char* name;
    int nektoids;
    std::vector<bool> remove;
    std::vector<int> kept;
};

TEST(RemoveNektoids, KeepsTheOthersInOrder) {
    const RemoveCase cases[] = {
        {"none", 4, {}, {0, 1, 2, 3}},
        {"first and last", 4, {true, false, false, true}, {1, 2}},
        {"flags shorter than the pool", 5, {false, true}, {0, 2, 3, 4}},
        {"every one", 3, {true, true, true}, {}},
        {"flags longer than the pool", 2, {false, true, true, true}, {0}},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        PoolRecord pool = test::MakePool(c.nektoids, 2, true);
        const PoolRecord before = pool;
        const std::size_t removed = RemoveNektoids(pool, c.remove);
        // With 5 nektoids and flags {false, true}, positions 2 to 4 have no flag and stay, so kept
        // has 4 entries and the result must be 5 - 4 = 1.
        EXPECT_EQ(removed, static_cast<std::size_t>(c.nektoids) - c.kept.size());
        EXPECT_EQ(pool.nekCount, static_cast<int>(c.kept.size()));
        EXPECT_EQ(pool.neks.size(), c.kept.size());
        EXPECT_EQ(test::NektoidNumbers(pool), c.kept);
        // Records move whole, carried bytes included.
        for (std::size_t k = 0; k < c.kept.size(); ++k)
            EXPECT_EQ(std::memcmp(&pool.neks[k], &before.neks[static_cast<std::size_t>(c.kept[k])],
                                  sizeof(NektoidRecord)),
                      0);
        EXPECT_EQ(pool.foodCount, 2);
    }
}

TEST(RemoveNektoids, LeavesAPoolWithoutNektoidsAlone) {
    for (int count : {0, -1}) {
        PoolRecord pool = test::MakePool(3, 0);
        // All three records are flagged, so only the count can stop the removal; a count of -1
        // must also stay -1 instead of becoming 0.
        pool.nekCount = count;  // the array keeps earlier elements
        EXPECT_EQ(RemoveNektoids(pool, {true, true, true}), 0u);
        EXPECT_EQ(pool.nekCount, count);
        EXPECT_EQ(pool.neks.size(), 3u);
    }
}

TEST(CompactWorkPool, RemovesTheDeadOnly) {
    struct Case {
        std::vector<int> alive;
        std::vector<int> kept;
    };
    const Case cases[] = {
        {{1, 0, 1, 0, 0, 1}, {0, 2, 5}},
        {{0, 0, 0}, {}},
        {{7, -1, 0}, {0, 1}},  // any value but 0 is alive
        {{1, 1}, {0, 1}},
    };
    for (const Case& c : cases) {
        AppState state;
        state.WorkPool = PoolWithAlive(c.alive);
        // The same dead nektoids stand in the other pool, where they must survive.
        state.GlobalPool = PoolWithAlive(c.alive);
        CompactWorkPool(state);
        EXPECT_EQ(test::NektoidNumbers(state.WorkPool), c.kept);
        EXPECT_EQ(state.GlobalPool.nekCount, static_cast<int>(c.alive.size()));
        EXPECT_FALSE(state.openPoolModified);
    }
}

TEST(CompactGlobalPool, MarksTheOpenPoolChangedOnlyWhenItRemovedSome) {
    AppState state;
    state.GlobalPool = PoolWithAlive({1, 1, 1});
    CompactGlobalPool(state);
    EXPECT_FALSE(state.openPoolModified);
    EXPECT_EQ(state.GlobalPool.nekCount, 3);

    state.GlobalPool = PoolWithAlive({1, 0, 1});
    state.WorkPool = PoolWithAlive({0, 0});
    // The flag selects the pool: true compacts GlobalPool and leaves the two dead nektoids of
    // WorkPool for the call with false below.
    CompactLiving(state, true);
    EXPECT_TRUE(state.openPoolModified);
    EXPECT_EQ(test::NektoidNumbers(state.GlobalPool), (std::vector<int>{0, 2}));
    EXPECT_EQ(state.WorkPool.nekCount, 2);

    CompactLiving(state, false);
    EXPECT_EQ(state.WorkPool.nekCount, 0);
    EXPECT_TRUE(state.WorkPool.neks.empty());
}

TEST(CountLiving, CountsEveryNonZeroAliveWithinTheCount) {
    AppState state;
    state.GlobalPool = PoolWithAlive({1, 0, 5, -2, 0});
    state.WorkPool = PoolWithAlive({1, 1, 1});
    EXPECT_EQ(CountLiving(state, true), 3);
    EXPECT_EQ(CountLiving(state, false), 3);
    state.WorkPool.nekCount = 1;  // later elements are not in the pool
    EXPECT_EQ(CountLiving(state, false), 1);
    state.WorkPool.nekCount = -1;
    EXPECT_EQ(CountLiving(state, false), 0);
}

}  // namespace
}  // namespace vmfm
