#include "model/poolselection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/poolbuilder.h"

namespace vmfm {
namespace {

PoolRecord WithEnergies(const std::vector<float>& energies, int food) {
    PoolRecord pool = test::MakePool(static_cast<int>(energies.size()), food);
    for (std::size_t k = 0; k < energies.size(); ++k) pool.neks[k].energy = energies[k];
    return pool;
}

TEST(FeedShare, BudgetTable) {
    struct Case {
        std::string name;
        int nektoids;
        float energyEach;
        int food;
        std::size_t chosen;
        double share;
    };
    const Case cases[] = {
        // (4000 - 100) x 50 - 100,000 = 95,000 shared by 10 is 9,500: capped at 50.
        {"room to spare", 20, 5000.0f, 100, 10, 50.0},
        // 195,000 - 194,000 = 1,000 shared by 40 is 25.
        {"a small budget", 40, 4850.0f, 100, 40, 25.0},
        // More than 4,000 food bits: the budget is raised to 50 and shared.
        {"more than 4000 food bits", 5, 10.0f, 4100, 4, 12.5},
        // Total energy above the budget: the same least budget.
        {"energy above the budget", 10, 30000.0f, 0, 8, 6.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PoolRecord pool =
            WithEnergies(std::vector<float>(static_cast<std::size_t>(c.nektoids), c.energyEach), c.food);
        EXPECT_DOUBLE_EQ(FeedShare(pool, pool.neks.size(), c.chosen), c.share);
    }
    // Only the nektoids the list shows count towards the total.
    const PoolRecord pool = WithEnergies({190000.0f, 1000.0f}, 100);
    EXPECT_DOUBLE_EQ(FeedShare(pool, 0, 200), 50.0);  // 195,000 / 200, capped
    EXPECT_DOUBLE_EQ(FeedShare(pool, 1, 200), 25.0);  // 5,000 / 200
    EXPECT_DOUBLE_EQ(FeedShare(pool, 2, 200), 20.0);  // 4,000 / 200
}

TEST(FeedNektoids, OnlyTheChosenBelowTheHungerLimitAndTheDeadToo) {
    PoolRecord pool = WithEnergies({100.0f, 1999.0f, 2000.0f, 2500.0f, 100.0f, 100.0f}, 0);
    pool.neks[4].alive = 0;
    FeedNektoids(pool, {true, true, true, true, true, false}, 50.0);
    const float expected[] = {150.0f, 2049.0f, 2000.0f, 2500.0f, 150.0f, 100.0f};
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(pool.neks[k].energy, expected[k]) << k;
}

TEST(KillRevive, AliveFlags) {
    PoolRecord pool = test::MakePool(5, 0);
    pool.neks[1].alive = 0;
    pool.neks[2].alive = 7;
    pool.neks[3].alive = 0;
    ReviveNektoids(pool, {true, true, true, false});
    EXPECT_EQ(pool.neks[0].alive, 1);
    EXPECT_EQ(pool.neks[1].alive, 1);
    EXPECT_EQ(pool.neks[2].alive, 7);                                   // another living value stays
    EXPECT_EQ(pool.neks[3].alive, 0);                                   // not chosen
    KillNektoids(pool, {false, false, true, false, true, true, true});  // flags beyond the pool are ignored
    EXPECT_EQ(pool.neks[1].alive, 1);
    EXPECT_EQ(pool.neks[2].alive, 0);
    EXPECT_EQ(pool.neks[4].alive, 0);
}

TEST(RemoveFoodBits, TheOthersKeepTheirOrderAndEveryByte) {
    PoolRecord pool = test::MakePool(2, 5, true, 3);
    const PoolRecord before = pool;
    EXPECT_EQ(RemoveFoodBits(pool, {true, false, true, false}), 2u);  // the last is past the flags: kept
    ASSERT_EQ(pool.foodCount, 3);
    ASSERT_EQ(pool.food.size(), 3u);
    const std::size_t kept[] = {1, 3, 4};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::memcmp(&pool.food[i], &before.food[kept[i]], sizeof(FoodBit)), 0);
    EXPECT_EQ(std::memcmp(&pool.trailer, &before.trailer, sizeof(PoolTrailer)), 0);
    EXPECT_EQ(pool.nekCount, 2);

    // Elements beyond the count are not brought back; removing all leaves no food.
    pool.foodCount = 2;
    EXPECT_EQ(RemoveFoodBits(pool, {true, true}), 2u);
    EXPECT_EQ(pool.foodCount, 0);
    EXPECT_TRUE(pool.food.empty());
}

}  // namespace
}  // namespace vmfm
