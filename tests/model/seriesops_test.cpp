/*
 * Checks the operations that change a pool in place: reviving, capping and killing nektoids,
 * rescaling ages, feeding, draining, the plague and random placement. A test builds a small pool
 * in an AppState, sets the few fields that matter, runs one operation and compares the records.
 * Most of them work on WorkPool, while halving ages and feeding can be pointed at GlobalPool by a
 * flag. The tables sit on both sides of the limits, so a changed comparison or rounding shows up.
 * Placement takes its randomness from a script, which fixes both the points and the number of
 * draws.
 */
#include "model/seriesops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "model/compaction.h"
#include "support/poolbuilder.h"

namespace vmfm {
namespace {

// Hands out the scripted draws; a draw beyond them fails the test unless a fallback is set.
class ScriptedRandom : public RandomSource {
public:
    std::deque<double> draws;
    bool hasFallback = false;
    double fallback = 0;
    // Counts calls and not script entries, so draws answered by the fallback are included.
    long long drawn = 0;
    // The operations have to use the generator in the state they get it; a reseed would break the
    // sequence of the caller.
    void seed(double) override { ADD_FAILURE() << "no seeding expected"; }
    double next() override {
        ++drawn;
        if (!draws.empty()) {
            const double d = draws.front();
            draws.pop_front();
            return d;
        }
        // The failure is only recorded and the call still returns a value, so the operation under
        // test runs on to its end.
        if (!hasFallback) ADD_FAILURE() << "more draws than scripted";
        return fallback;
    }
};

// The reference points into the vector of WorkPool and is lost when records are added or the pool
// is replaced. The tests therefore mostly call this anew for each access.
NektoidRecord& Nek(AppState& state, int i) {
    return state.WorkPool.neks[static_cast<std::size_t>(i)];
}

// Keeps the pool order, so comparing the list shows which records live and not just how many.
std::vector<int> AliveFlags(const PoolRecord& pool) {
    std::vector<int> alive;
    for (std::size_t i = 0; i < pool.nekUsed(); ++i) alive.push_back(pool.neks[i].alive);
    return alive;
}

// --- Population ---

TEST(EnsureLivingNektoids, RevivesTheFirstDeadOrFillsUpWithCopies) {
    struct Case {
        const char* name;
        std::vector<int> alive;
        std::int16_t minimum;
        std::vector<int> numbers;  // the records afterwards, by the number of their original
        std::vector<int> aliveAfter;
    };
    const Case cases[] = {
        {"one nektoid gets a copy", {0}, 1, {0, 0}, {1, 1}},
        {"ten dead: the first two revived",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         1,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         {1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"living ones count first", {0, 1, 0, 0}, 2, {0, 1, 2, 3}, {1, 1, 0, 0}},
        {"enough alive: nothing", {0, 1, 1, 0}, 2, {0, 1, 2, 3}, {0, 1, 1, 0}},
        {"too few records: copies in turn", {0, 1, 0}, 5, {0, 1, 2, 0, 1}, {1, 1, 1, 1, 1}},
        {"negative minimum: no more than the pool", {0, 0, 0}, -5, {0, 1, 2}, {1, 1, 1}},
        {"negative minimum on a larger pool", {0, 0, 0, 0, 0, 0}, -3, {0, 1, 2, 3, 4, 5}, {1, 1, 1, 0, 0, 0}},
        {"zero means two", {0, 0, 0}, 0, {0, 1, 2}, {1, 1, 0}},
        {"at most 200", std::vector<int>(250, 0), 300, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state;
        state.WorkPool = test::MakePool(static_cast<int>(c.alive.size()), 2);
        for (std::size_t i = 0; i < c.alive.size(); ++i) state.WorkPool.neks[i].alive = c.alive[i];
        EnsureLivingNektoids(state, c.minimum);
        // An empty list marks the case that is too long to write out; there only the totals are
        // checked. All 250 records stay and 200 of them live.
        if (c.numbers.empty()) {
            EXPECT_EQ(CountLiving(state, false), 200);
            EXPECT_EQ(state.WorkPool.nekCount, 250);
            continue;
        }
        EXPECT_EQ(state.WorkPool.nekCount, static_cast<int>(c.numbers.size()));
        // The count field and the vector are kept apart in the record, so both have to grow
        // together.
        EXPECT_EQ(state.WorkPool.neks.size(), c.numbers.size());
        EXPECT_EQ(test::NektoidNumbers(state.WorkPool), c.numbers);
        EXPECT_EQ(AliveFlags(state.WorkPool), c.aliveAfter);
    }
}

// A pool of one is always short of the least minimum of 2, so the call has to copy its record. An
// energy below 50 then rises by 50, or by 10 beyond 3900 on a positive side: 20 becomes 70 or 30.
TEST(EnsureLivingNektoids, FilledUpRecordsBelow50GetTheBonusOfTheirPlace) {
    struct Case {
        float x, y, energy, expected;
    };
    const Case cases[] = {
        {3950, 0, 20, 30},                        // near the positive edge: 10
        {-3950, 0, 20, 70},                       // the negative edge does not count
        {0, 3901, 20, 30},    {3900, 0, 20, 70},  // not beyond 3900
        {0, 0, 49.5f, 99.5f}, {0, 0, 50, 50},     // not below 50
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        AppState state;
        state.WorkPool = test::MakePool(1, 0);
        test::PlaceAt(Nek(state, 0), c.x, c.y);
        Nek(state, 0).energy = c.energy;
        EnsureLivingNektoids(state, 1);
        ASSERT_EQ(state.WorkPool.nekCount, 2);
        EXPECT_FLOAT_EQ(Nek(state, 0).energy, c.expected);
        // The copy ends with the same energy as its original, so the bonus reaches both and is not
        // given twice.
        EXPECT_FLOAT_EQ(Nek(state, 1).energy, c.expected);
    }
    AppState empty;
    // With no record to copy from, the minimum of 5 cannot be met and the pool stays empty.
    EnsureLivingNektoids(empty, 5);
    EXPECT_EQ(empty.WorkPool.nekCount, 0);
}

// Surplus nektoids are marked dead and their records stay in place, so the indexes of the others
// do not shift. The maximum is used by its absolute value and kept from 2 to 2000.
TEST(CapLivingNektoids, KeepsTheFirstLivingOnes) {
    AppState state;
    state.WorkPool = test::MakePool(1200, 0);
    CapLivingNektoids(state, 1000);
    const std::vector<int> alive = AliveFlags(state.WorkPool);
    EXPECT_EQ(std::count(alive.begin(), alive.begin() + 1000, 1), 1000);
    EXPECT_EQ(std::count(alive.begin() + 1000, alive.end(), 0), 200);

    struct Case {
        std::vector<int> alive;
        std::int16_t maximum;
        std::vector<int> after;
    };
    // In the second row the living are 1, 3, 4 and 5. With a maximum of 2 the indexes 1 and 3 are
    // kept, and 4 and 5 die.
    const Case cases[] = {
        {{1, 1, 1, 1}, 0, {1, 1, 0, 0}},              // at least 2
        {{0, 1, 0, 1, 1, 1}, 2, {0, 1, 0, 1, 0, 0}},  // dead ones are passed over
        {{1, 1, 1, 1}, -3, {1, 1, 1, 0}},             // |maximum|
        {{1, 1, 1}, 5, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        state.WorkPool = test::MakePool(static_cast<int>(c.alive.size()), 0);
        for (std::size_t i = 0; i < c.alive.size(); ++i) state.WorkPool.neks[i].alive = c.alive[i];
        CapLivingNektoids(state, c.maximum);
        EXPECT_EQ(AliveFlags(state.WorkPool), c.after) << c.maximum;
    }
    state.WorkPool = test::MakePool(2100, 0);
    CapLivingNektoids(state, 30000);
    EXPECT_EQ(CountLiving(state, false), 2000);
}

// Two conditions have to meet: a speed along x below 0.00004 in either direction, and an age above
// energy + 200. An energy of 799.5 gives a limit of 999.5, which the age 1000 passes; an energy of
// 800 gives exactly 1000, which it does not.
TEST(MarkStillborns, KillsTheMotionlessOlderThanTheirEnergyAndCentresThem) {
    struct Case {
        float velocityX, energy;
        int age;
        bool stillborn;
    };
    const Case cases[] = {
        {0.00004f, 10, 1000, false},                                  // exactly the motion limit: moving
        {0.0000399f, 10, 1000, true}, {-0.0000399f, 10, 1000, true},  // either direction
        {0, 800, 1000, false},                                        // energy + 200 equals the age
        {0, 799.5f, 1000, true},      {0, 10, 100, false},           {-0.01f, 10, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.velocityX);
        SCOPED_TRACE(c.energy);
        AppState state;
        state.WorkPool = test::MakePool(1, 0);
        NektoidRecord& n = Nek(state, 0);
        n.velocityX = c.velocityX;
        test::PlaceAt(n, 300, -200);
        n.energy = c.energy;
        n.age = c.age;
        n.segments[5].points[0] = {7, 7};  // beyond the used segment: never touched
        const NektoidRecord before = n;
        MarkStillborns(state);
        if (!c.stillborn) {
            // Comparing the bytes of the whole record also catches a change to a field that this
            // test does not name.
            EXPECT_EQ(std::memcmp(&n, &before, sizeof n), 0);
            continue;
        }
        EXPECT_EQ(n.alive, 0);
        EXPECT_EQ(n.x, 0);
        EXPECT_EQ(n.y, 0);
        // The previous position has to go to the centre too, or the record would still hold a jump
        // there from (300, -200).
        EXPECT_EQ(n.prevX, 0);
        EXPECT_EQ(n.prevY, 0);
        for (const BodyPoint& p : n.segments[0].points) {
            EXPECT_EQ(p.x, 0);
            EXPECT_EQ(p.y, 0);
        }
        EXPECT_EQ(n.segments[5].points[0].x, 7);
        EXPECT_EQ(n.energy, c.energy);
    }
}

TEST(RestoreYouth, DividesAgesBySegmentsAndBoostsEnergyNearTheCentre) {
    struct Case {
        int segments, age;
        float x, y;
        int expectedAge;
    };
    // The distance is measured in a straight line and not along each axis: (2757, -2757) lies at
    // about 3899 and is still inside, though 2758 on both axes is already outside.
    const Case ages[] = {
        {3, 30, 100, 0, 2},      {3, 45, 0, 100, 3}, {1, 5, 0, 0, 2},      {2, 20, 0, 0, 2},  // 2.5 to even
        {2, 28, 0, 0, 4},        {0, 7, 0, 0, 2},    {3, 30, 3900, 0, 30}, {3, 30, 2757, -2757, 2},
        {3, 30, 2758, 2758, 30},  // distance 3900.3
    };
    for (const Case& c : ages) {
        AppState state;
        state.WorkPool = test::MakePool(1, 0);
        test::SetBody(Nek(state, 0), test::CycleColors(c.segments));
        test::PlaceAt(Nek(state, 0), c.x, c.y);
        Nek(state, 0).age = c.age;
        Nek(state, 0).energy = 10;
        // With both flags off the ages still shrink, but the energy stays at 10.
        RestoreYouth(state, false, false);
        EXPECT_EQ(Nek(state, 0).age, c.expectedAge) << c.segments << " " << c.age << " " << c.x;
        EXPECT_EQ(Nek(state, 0).energy, 10);
    }

    struct Boost {
        float energy, expected;
    };
    // Below 5000 the energy is doubled and 50 added, so 4999 gives 10048. From 5000 up to 10000 it
    // is set to 10000, and more than that is left alone. The result therefore falls slightly at
    // 5000.
    const Boost boosts[] = {{10, 70},      {4999, 10048},  {5000, 10000},
                            {9999, 10000}, {10000, 10000}, {20000, 20000}};
    for (const Boost& b : boosts) {
        AppState state;
        state.WorkPool = test::MakePool(2, 0);
        test::PlaceAt(Nek(state, 1), 0, 3900);
        for (int i = 0; i < 2; ++i) Nek(state, i).energy = b.energy;
        RestoreYouth(state, true, true);
        EXPECT_EQ(Nek(state, 0).energy, b.expected) << b.energy;
        EXPECT_EQ(Nek(state, 0).age, 0);
        EXPECT_EQ(Nek(state, 1).energy, b.energy);  // at 3900: untouched
        // Test pools start with age 100 + index, so 101 is the untouched age of the second
        // nektoid.
        EXPECT_EQ(Nek(state, 1).age, 101);
    }
}

// The flag of HalveAges picks the pool: true for GlobalPool, false for WorkPool. Halves are
// rounded to the even number on both sides of zero, so 3 gives 2, 5 gives 2, 7 gives 4, -3 gives
// -2 and 1 gives 0.
TEST(HalveAgesAndCounters, ChangeOnlyTheChosenPoolAndFields) {
    AppState state;
    state.WorkPool = test::MakePool(5, 0);
    state.GlobalPool = test::MakePool(5, 0);
    const int ages[] = {3, 5, 7, -3, 1};
    const int halved[] = {2, 2, 4, -2, 0};
    for (int i = 0; i < 5; ++i) state.GlobalPool.neks[static_cast<std::size_t>(i)].age = ages[i];
    HalveAges(state, true);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(state.GlobalPool.neks[static_cast<std::size_t>(i)].age, halved[i]);
        EXPECT_EQ(Nek(state, i).age, 100 + i);
    }
    HalveAges(state, false);
    EXPECT_EQ(Nek(state, 4).age, 52);

    // The three bits stand for the three flags, so the eight rounds cover every combination. The
    // counters are filled anew in each round because the one before may have cleared them.
    for (int mask = 0; mask < 8; ++mask) {
        for (int i = 0; i < 5; ++i) {
            Nek(state, i).mealsEaten = 3;
            Nek(state, i).maternalOffspring = 4;
            Nek(state, i).paternalOffspring = 5;
        }
        ResetCounters(state, mask & 1, mask & 2, mask & 4);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(Nek(state, i).mealsEaten, mask & 1 ? 0 : 3);
            EXPECT_EQ(Nek(state, i).maternalOffspring, mask & 2 ? 0 : 4);
            EXPECT_EQ(Nek(state, i).paternalOffspring, mask & 4 ? 0 : 5);
        }
    }
}

// The limits are strict both ways: a nektoid exactly as old as the limit is neither younger nor
// older. At 20.0 the ages 10 and 5 are counted, and at 20.5 both 20s as well.
TEST(Starters, CountKillAndRemoveByAge) {
    AppState state;
    state.WorkPool = test::MakePool(5, 0);
    const int ages[] = {10, 20, 30, 20, 5};
    for (int i = 0; i < 5; ++i) Nek(state, i).age = ages[i];
    Nek(state, 4).alive = 0;  // dead ones count too
    EXPECT_EQ(CountYoungerThan(state, 20.0f), 2);
    EXPECT_EQ(CountYoungerThan(state, 20.5f), 4);
    EXPECT_EQ(CountYoungerThan(state, 5.0f), 0);

    KillOlderThan(state, 20.0f);
    EXPECT_EQ(AliveFlags(state.WorkPool), (std::vector<int>{1, 1, 0, 1, 0}));
    // Killing leaves the records in the pool, unlike DeleteStarters below.
    EXPECT_EQ(state.WorkPool.nekCount, 5);

    for (int i = 0; i < 5; ++i) Nek(state, i).alive = 1;
    Nek(state, 0).alive = 0;
    // Index 0 has age 10 and would pass the limit of 15.5, so it can only go for being dead. The
    // ages 20, 30 and 20 go for being too old.
    DeleteStarters(state, 15.5f);
    EXPECT_EQ(test::NektoidNumbers(state.WorkPool), (std::vector<int>{4}));  // the dead one goes too
}

// --- Feeding ---

TEST(FeedPool, FeedsTheHungryTheFedAndTheYoungestHalf) {
    AppState state;
    state.WorkPool = test::MakePool(4, 0);
    const float energies[] = {10, 10, 2500, 10};
    const int meals[] = {0, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        Nek(state, i).energy = energies[i];
        Nek(state, i).mealsEaten = meals[i];
    }
    FeedPool(state, true, true, false, true, false);
    EXPECT_EQ(Nek(state, 0).energy, 460);
    EXPECT_EQ(Nek(state, 1).energy, 310);
    EXPECT_EQ(Nek(state, 2).energy, 2500);
    EXPECT_EQ(Nek(state, 3).energy, 60);
    EXPECT_EQ(state.WorkPool.foodCount, 0);

    // Five nektoids: half is 2 (2.5 to even), the budget 2000 / 6.
    state.WorkPool = test::MakePool(5, 0);
    for (int i = 0; i < 5; ++i) Nek(state, i).energy = 100;
    Nek(state, 1).energy = 3000;  // not below 3000: no share
    FeedPool(state, false, false, false, true, false);
    EXPECT_FLOAT_EQ(Nek(state, 0).energy, 100 + 2000.0f / 6);
    EXPECT_EQ(Nek(state, 1).energy, 3000);
    // The share that the second nektoid is too rich for does not pass to the third.
    EXPECT_EQ(Nek(state, 2).energy, 100);

    // Seven nektoids: half is 4 (3.5 to even); the share falls by a quarter each.
    state.WorkPool = test::MakePool(7, 0);
    for (int i = 0; i < 7; ++i) Nek(state, i).energy = 0;
    // The first share is 2000 / 8 = 250, followed by 187.5, 125 and 62.5.
    FeedPool(state, false, false, false, true, false);
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(Nek(state, i).energy, i < 4 ? 250.0 * (1 - i / 4.0) : 0.0, 1e-3) << i;
}

// A nektoid with energy 10 that has eaten gets both gifts, so the amount by place counts twice: 2
// x 50 up to 3850, 2 x 30 beyond it and 2 x 10 beyond 3900. Only the positive sides reduce it.
TEST(FeedPool, AmountsFallNearThePositiveEdges) {
    struct Case {
        float x, y, energy;
        int meals;
        float expected;
    };
    const Case cases[] = {
        {3850, 0, 10, 1, 110},   // not beyond 3850
        {3851, 0, 10, 1, 70},    // 30 twice
        {0, 3901, 10, 1, 30},    // 10 twice
        {-3999, 0, 10, 1, 110},  // the negative side does not count
        {0, 0, 49, 0, 99},       // hungry only
        {0, 0, 50, 1, 100},      // fed only
        {0, 0, 2000, 1, 2000},   // fed, but not below 2000
        {0, 0, 1999, 0, 1999},
    };
    for (const Case& c : cases) {
        AppState state;
        state.WorkPool = test::MakePool(1, 0);
        test::PlaceAt(Nek(state, 0), c.x, c.y);
        Nek(state, 0).energy = c.energy;
        Nek(state, 0).mealsEaten = c.meals;
        FeedPool(state, true, true, false, false, false);
        EXPECT_EQ(Nek(state, 0).energy, c.expected) << c.x << " " << c.y << " " << c.energy;
    }
}

// The nektoids are sorted by age, and the new food goes round them in that order. Each new bit
// lies 40 nearer to the centre on both axes, so 100 becomes 60 and -200 becomes -160, while a
// coordinate of 0 stays.
TEST(FeedPool, AddsFoodNextToTheYoungestNektoidsFirst) {
    AppState state;
    state.WorkPool = test::MakePool(3, 2, true);
    // Ages out of order: the youngest (index 2) comes first after the sort.
    const int ages[] = {50, 70, 10};
    const float xs[] = {100, -200, 0};
    const float ys[] = {-300, 0, 500};
    for (int i = 0; i < 3; ++i) {
        Nek(state, i).age = ages[i];
        test::PlaceAt(Nek(state, i), xs[i], ys[i]);
    }
    // Taken before the call, since the sort changes the order of the records and the food grows.
    const PoolRecord before = state.WorkPool;
    FeedPool(state, false, false, true, false, false);
    const PoolRecord& pool = state.WorkPool;
    EXPECT_EQ(test::NektoidNumbers(pool), (std::vector<int>{2, 0, 1}));
    ASSERT_EQ(pool.foodCount, 100);
    ASSERT_EQ(pool.food.size(), 100u);
    EXPECT_EQ(std::memcmp(&pool.food[0], &before.food[0], sizeof(FoodBit)), 0);
    EXPECT_EQ(std::memcmp(&pool.food[1], &before.food[1], sizeof(FoodBit)), 0);
    // Nektoid positions in age order: (0, 500), (100, -300), (-200, 0).
    const float nearX[] = {0, 60, -160};
    const float nearY[] = {460, -260, 0};
    for (std::size_t k = 2; k < 100; ++k) {
        SCOPED_TRACE(k);
        const FoodBit& bit = pool.food[k];
        // The new bits take their other fields from the old food in turn: with two old bits, even
        // places follow bit 0 and odd ones bit 1.
        const FoodBit& source = before.food[k % 2];
        EXPECT_EQ(bit.family, source.family);
        EXPECT_EQ(std::memcmp(bit.reserved12.data(), source.reserved12.data(), bit.reserved12.size()), 0);
        // Bit 2 is the first new one and belongs to the youngest nektoid, hence the shift by 2
        // before the remainder.
        EXPECT_EQ(bit.x, nearX[(k - 2) % 3]);
        EXPECT_EQ(bit.y, nearY[(k - 2) % 3]);
    }
}

// One call takes 60 bits to 110. The result is then raised to at least 100 or held to at most
// 2000, so 1990 gains only 10 and 2500 loses its last 500.
TEST(FeedPool, FoodCountsStayWithin100And2000) {
    struct Case {
        int food, nektoids, expected;
    };
    const Case cases[] = {{0, 2, 100}, {60, 2, 110}, {1990, 2, 2000}, {2500, 2, 2000}, {5, 0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.food);
        AppState state;
        state.GlobalPool = test::MakePool(c.nektoids, c.food);
        // The last flag sends the food to GlobalPool; WorkPool has to stay without any.
        FeedPool(state, false, false, true, false, true);
        const PoolRecord& pool = state.GlobalPool;
        EXPECT_EQ(pool.foodCount, c.expected);
        EXPECT_EQ(pool.food.size(), static_cast<std::size_t>(c.expected));
        EXPECT_EQ(state.WorkPool.foodCount, 0);
        if (c.food == 0) {
            // One zero bit stands in for the missing food; the new ones sit by the nektoids.
            EXPECT_EQ(pool.food[0].x, 0);
            EXPECT_EQ(pool.food[1].x, pool.neks[0].x + 40);
        }
        if (c.nektoids == 0) {
            // Five old bits are repeated in turn, so bit 7 comes from 7 % 5 = 2. Without nektoids
            // there is no place to move it to.
            EXPECT_EQ(pool.food[7].x, pool.food[2].x);  // plain copies
        }
        if (c.food == 2500) {
            EXPECT_EQ(pool.food[1999].x, test::MakePool(0, 2500).food[1999].x);
        }
    }
}

// The mode decides how the colour has to occur in the body. The empty body separates the modes: it
// passes the test for wholly blue, as no segment speaks against it, but fails those that need a
// blue segment. Modes outside 0 to 3 feed nobody.
TEST(FeedByColor, FeedsByTheModeOfTheColourMenu) {
    // Bodies by colour: 4 is Blue, 0 Red.
    const std::vector<std::vector<int>> bodies = {{4, 4, 4}, {4, 0}, {0, 4}, {0, 0}, {}};
    struct Case {
        std::int16_t mode;
        std::vector<bool> fed;
    };
    const Case cases[] = {
        {0, {true, false, false, false, true}},  // wholly blue (no segment counts as wholly)
        {1, {true, true, false, false, false}},  // headed blue
        {2, {true, true, true, false, false}},   // any blue part
        {3, {false, true, true, false, false}},  // blue among other colours
        {-1, {false, false, false, false, false}}, {4, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        AppState state;
        state.WorkPool = test::MakePool(static_cast<int>(bodies.size()), 0);
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            test::SetBody(state.WorkPool.neks[i], bodies[i]);
            state.WorkPool.neks[i].energy = 20;
        }
        FeedByColor(state, 4, c.mode);
        for (std::size_t i = 0; i < bodies.size(); ++i)
            EXPECT_EQ(state.WorkPool.neks[i].energy, c.fed[i] ? 70 : 20)
                << "mode " << c.mode << " nektoid " << i;
    }
    // Mode 2 is the widest, yet a colour outside the range feeds nobody. The body has colour 0, so
    // a 6 that wrapped round to 0 would show as 70.
    for (std::int16_t color : {-1, 6}) {
        AppState state;
        state.WorkPool = test::MakePool(1, 0);
        test::SetBody(Nek(state, 0), {0});
        Nek(state, 0).energy = 20;
        FeedByColor(state, color, 2);
        EXPECT_EQ(Nek(state, 0).energy, 20);
    }
}

// The usual gift is 50, farther than 4100 from the centre it is 25, and beyond 3870 on the
// positive x side it is 10. (-3000, -3000) lies at about 4243 and gets 25, while (-3999, 0) is
// still within 4100 and gets 50.
TEST(FeedByColor, AmountsByPlaceAndNoneAt100) {
    struct Case {
        float x, y, energy, expected;
    };
    const Case cases[] = {
        {0, 0, 99, 149},    {0, 0, 100, 100},     {-3000, -3000, 20, 45},  // farther than 4100
        {3871, 0, 20, 30},  {3871, 3000, 20, 30},  // beyond 3870 wins over the distance
        {-3999, 0, 20, 70},
    };
    for (const Case& c : cases) {
        AppState state;
        state.WorkPool = test::MakePool(1, 0);
        test::SetBody(Nek(state, 0), {2, 2});
        test::PlaceAt(Nek(state, 0), c.x, c.y);
        Nek(state, 0).energy = c.energy;
        FeedByColor(state, 2, 0);
        EXPECT_EQ(Nek(state, 0).energy, c.expected) << c.x << " " << c.y;
    }
}

// Within 300 of a side the drain is the root of ten times what is missing to 300: at -3900 the
// distance is 100, so it is sqrt(200 x 10), about 44.72. The cap fits half the energy plus 5,
// which is 25 for 40 and 9 for 8. A drain is taken only if it is above 1 and leaves more than 5.
TEST(DrainEnergyNearEdge, DrainsByTheDistanceToTheNearestSide) {
    struct Case {
        float x, y, energy;
        double expected;
    };
    const Case cases[] = {
        {-3900, 0, 100, 100 - std::sqrt(2000.0)},  // about 55.28
        {-3900, 0, 40, 15},                        // capped at 25
        {-3900, 0, 8, 8},                          // 9 + 5 is not below 8
        {3650, 0, 100, 100},                       // 350 from the side
        {0, 3700, 100, 100},                       // exactly 300: sqrt(0)
        {0, 3990, 100, 100 - std::sqrt(2900.0)},
        {4100, 0, 100, 100 - std::sqrt(3000.0)},  // outside the square: the most
        {3700.05f, 0, 100, 100},                  // a drain of 1 or less is none
    };
    for (const Case& c : cases) {
        AppState state;
        state.WorkPool = test::MakePool(1, 0);
        test::PlaceAt(Nek(state, 0), c.x, c.y);
        Nek(state, 0).energy = c.energy;
        DrainEnergyNearEdge(state);
        EXPECT_NEAR(Nek(state, 0).energy, c.expected, 1e-4) << c.x << " " << c.y << " " << c.energy;
    }

    // The drain is taken off at full precision; a drain rounded to 32 bits first would leave
    // 81.27017 and 65.35898.
    struct Exact {
        float x, y, energy, expected;
    };
    const Exact exact[] = {{-3850, 0, 120, 81.270164f}, {0, -3820, 100, 65.358986f}};
    for (const Exact& c : exact) {
        AppState state;
        state.WorkPool = test::MakePool(1, 0);
        test::PlaceAt(Nek(state, 0), c.x, c.y);
        Nek(state, 0).energy = c.energy;
        DrainEnergyNearEdge(state);
        // Compared exactly, because the two roundings differ by less than the tolerance of 1e-4
        // used above.
        EXPECT_EQ(Nek(state, 0).energy, c.expected) << c.x << " " << c.y;
    }
}

// --- Plague ---

// n nektoids of one body kind (three segments of the given colours); `lengthStep` above 0
// gives each its own total length, so that their detailed keys differ but their short keys
// do not. Meals set the fitness.
void AddKind(PoolRecord& pool, int n, std::vector<int> colors, int meals, float lengthStep = 0) {
    for (int k = 0; k < n; ++k) {
        // The number is the place in the pool, so kinds added one after another keep distinct
        // numbers.
        NektoidRecord nek = test::MakeNektoid(static_cast<int>(pool.neks.size()), 5u);
        test::SetBody(nek, colors);
        nek.totalLength += lengthStep * static_cast<float>(k) * 30.0f;
        nek.mealsEaten = meals;
        pool.neks.push_back(nek);
    }
    pool.nekCount = static_cast<int>(pool.neks.size());
}

// A kind is first judged by its detailed key and falls if it holds more than a quarter of the
// pool. Then a short kind falls if it holds more than three quarters of what is left. In the
// fourth case 30 of 100 go, and the 60 rivals are then 60 of 70, about 86 percent. A kind that
// makes up the whole pool is spared, since nobody would remain.
TEST(Plague, KillsAKindThatHasTakenOver) {
    struct Case {
        const char* name;
        int fittest, rivals, others;
        bool rivalsShareShortKey;  // the rivals differ in detail but share one short key
        int left;
    };
    const Case cases[] = {
        {"30 of 100, the rest one short kind", 30, 70, 0, true, 70},
        {"25 of 100 is not above a quarter", 25, 75, 0, false, 100},
        {"26 of 100", 26, 74, 0, false, 74},
        {"then a short kind of more than three quarters", 30, 60, 10, true, 10},
        {"a kind that is the whole pool", 100, 0, 0, false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state;
        state.WorkPool = test::MakePool(0, 5);
        // Meals of 50, 20 and 0 rank the three groups by fitness, so the first one is the kind to
        // be judged first.
        AddKind(state.WorkPool, c.fittest, {1, 2, 3}, 50);
        // Rivals: fitter than the others, each of its own detailed key.
        AddKind(state.WorkPool, c.rivals, {4, 5, 4}, 20, c.rivalsShareShortKey ? 1.0f : 0.0f);
        if (!c.rivalsShareShortKey)
            for (int k = 0; k < c.rivals; ++k) {
                NektoidRecord& n = state.WorkPool.neks[static_cast<std::size_t>(c.fittest + k)];
                // The digits of k in base 6 give each rival its own three colours; k = 74 gives 2,
                // 0, 2.
                test::SetBody(n, {k % 6, (k / 6) % 6, (k / 36) % 6});
                if (n.segments[0].color == 1 && n.segments[1].color == 2 && n.segments[2].color == 3)
                    n.segments[2].color = 4;
            }
        AddKind(state.WorkPool, c.others, {0, 0, 5}, 0, 1.0f);
        Plague(state);
        // The victims are removed and not just marked dead, so the record count equals the number
        // of the living.
        EXPECT_EQ(state.WorkPool.nekCount, c.left);
        EXPECT_EQ(CountLiving(state, false), c.left);
        EXPECT_EQ(state.WorkPool.foodCount, 5);
    }
    AppState empty;
    Plague(empty);
    EXPECT_EQ(empty.WorkPool.nekCount, 0);
}

// --- Random placement ---

TEST(PlaceRandomlyWithin, DrawsPointsOfTheBoundsUntilOneIsInTheDisc) {
    AppState state;
    state.WorkPool = test::MakePool(2, 0);
    test::PlaceAt(Nek(state, 1), 500, 500);
    const NektoidRecord before = Nek(state, 1);
    ScriptedRandom random;
    // (3200, 3200) lies outside radius 1000; (0, 400) inside.
    random.draws = {0.9, 0.9, 0.5, 0.55};
    EXPECT_TRUE(PlaceRandomlyWithin(state, random, 1, 1000.0f));
    EXPECT_EQ(random.drawn, 4);
    EXPECT_EQ(Nek(state, 1).x, 0);
    EXPECT_FLOAT_EQ(Nek(state, 1).y, 400);
    // The body moves with it.
    EXPECT_FLOAT_EQ(Nek(state, 1).segments[0].points[0].x, before.segments[0].points[0].x - 500);
    EXPECT_FLOAT_EQ(Nek(state, 1).segments[0].points[0].y, before.segments[0].points[0].y - 100);
    // The other nektoid keeps its place.
    EXPECT_EQ(Nek(state, 0).x, -500);
}

// These cases have to be turned down before the first draw, since no number of tries could
// succeed. Not a number needs care, as any ordering comparison with it is false. The corner (800,
// 800) is within 1000 on each axis but about 1131 from the centre, so the axes cannot be checked
// one by one.
TEST(PlaceRandomlyWithin, RefusesADiscThatCannotMeetTheBounds) {
    struct Case {
        const char* name;
        float radius;
        float minX, minY, maxX, maxY;
        int index;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"radius 0", 0, -4000, -4000, 4000, 4000, 0},
        {"negative radius", -5, -4000, -4000, 4000, 4000, 0},
        {"radius not a number", std::nanf(""), -4000, -4000, 4000, 4000, 0},
        {"bounds beside the disc", 1000, 1001, -10, 3000, 10, 0},
        {"bounds beyond the disc's corner", 1000, 800, 800, 900, 900, 0},
        {"reversed bounds beside the disc", 1000, -1001, 10, -3000, -10, 0},
        {"unbounded pool", 1000, -inf, -4000, inf, 4000, 0},
        {"no such nektoid", 1000, -4000, -4000, 4000, 4000, 3},
        {"negative index", 1000, -4000, -4000, 4000, 4000, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state;
        state.WorkPool = test::MakePool(2, 0);
        PoolTrailer& t = state.WorkPool.trailer;
        t.minX = c.minX, t.minY = c.minY, t.maxX = c.maxX, t.maxY = c.maxY;
        const PoolRecord before = state.WorkPool;
        ScriptedRandom random;
        EXPECT_FALSE(PlaceRandomlyWithin(state, random, static_cast<std::int16_t>(c.index), c.radius));
        // The script is empty as well, so even a single draw would also be reported by the
        // generator itself.
        EXPECT_EQ(random.drawn, 0);
        EXPECT_EQ(std::memcmp(state.WorkPool.neks.data(), before.neks.data(), 2 * sizeof(NektoidRecord)), 0);
    }

    // Bounds that reach the disc are taken, however little of them lies in it.
    AppState state;
    state.WorkPool = test::MakePool(1, 0);
    PoolTrailer& t = state.WorkPool.trailer;
    t.minX = 900, t.maxX = 1100, t.minY = -100, t.maxY = 100;
    ScriptedRandom random;
    random.draws = {0.9, 0.5, 0.25, 0.5};  // (1080, 0) misses, (950, 0) hits
    EXPECT_TRUE(PlaceRandomlyWithin(state, random, 0, 1000.0f));
    EXPECT_EQ(Nek(state, 0).x, 950);
}

TEST(PlaceRandomlyWithin, GivesUpAfterItsDrawLimit) {
    // A disc that touches the bounds at one corner only: no draw can hit it.
    AppState state;
    state.WorkPool = test::MakePool(1, 0);
    PoolTrailer& t = state.WorkPool.trailer;
    // The corner (600, 800) is exactly 1000 from the centre, so the check made in advance lets
    // these bounds through and only the limit ends the search.
    t.minX = 600, t.minY = 800, t.maxX = 4000, t.maxY = 4000;
    ScriptedRandom random;
    random.hasFallback = true;
    random.fallback = 0.5;
    const float x = Nek(state, 0).x;
    EXPECT_FALSE(PlaceRandomlyWithin(state, random, 0, 1000.0f, 5000));
    // The limit counts points and not draws: 5000 tries take two draws each. The repeated 0.5
    // gives (2300, 2400), which misses every time.
    EXPECT_EQ(random.drawn, 10000);
    EXPECT_EQ(Nek(state, 0).x, x);
}

// The new age is age / 75 + 150, with the fraction dropped or rounded away: 7500 gives 250, and 37
// gives 150. Energy is set to 50 whatever it was. The disc shrinks with the number of nektoids, so
// a small group starts close together.
TEST(ResetSuccessfulNektoids, RescalesAgesClearsCountersAndPlacesInAShrunkDisc) {
    AppState state;
    state.WorkPool = test::MakePool(2, 0);
    Nek(state, 0).age = 7500;  // 100 + 150
    Nek(state, 1).age = 37;    // 150.49
    for (int i = 0; i < 2; ++i) {
        Nek(state, i).mealsEaten = 9;
        Nek(state, i).maternalOffspring = 8;
        Nek(state, i).paternalOffspring = 7;
        Nek(state, i).energy = 900;
    }
    ScriptedRandom random;
    // Two nektoids: radius 2500 / 250 x 2 = 20. (0, 0) hits; (0, 32) misses, (0, 8) hits.
    random.draws = {0.5, 0.5, 0.5, 0.504, 0.5, 0.501};
    ResetSuccessfulNektoids(state, random, 2500.0f);
    // An empty script shows that the second nektoid needed exactly one more try than the first.
    EXPECT_EQ(random.draws.size(), 0u);
    EXPECT_EQ(Nek(state, 0).age, 250);
    EXPECT_EQ(Nek(state, 1).age, 150);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Nek(state, i).mealsEaten, 0);
        EXPECT_EQ(Nek(state, i).maternalOffspring, 0);
        EXPECT_EQ(Nek(state, i).paternalOffspring, 0);
        EXPECT_EQ(Nek(state, i).energy, 50);
        EXPECT_EQ(Nek(state, i).x, 0);
    }
    EXPECT_EQ(Nek(state, 0).y, 0);
    EXPECT_FLOAT_EQ(Nek(state, 1).y, 8);

    // Radius 0: nothing drawn, nobody moved.
    ScriptedRandom none;
    test::PlaceAt(Nek(state, 0), 70, 70);
    // A radius of 0 is no disc to place anyone in, so the position set just before has to survive.
    ResetSuccessfulNektoids(state, none, 0.0f);
    EXPECT_EQ(none.drawn, 0);
    EXPECT_EQ(Nek(state, 0).x, 70);
}

}  // namespace
}  // namespace vmfm
