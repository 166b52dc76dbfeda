/*
 * Checks the startup pool generator against values worked out by hand or recomputed in the test.
 * The free functions for the template list, counts, layout and refusal are tested directly; the
 * rest builds whole pools from a default pool and inspects nektoids, food, walls and trailer.
 * Building tests share a fixture whose state holds both the default pool and the built one, so
 * each build replaces the pool before it. Randomness comes from a scripted source that counts
 * draws, which lets the tests pin down which draw feeds which value. Many position checks use
 * exact float equality, so their formulas repeat the generator's narrowing steps.
 */
#include "model/startuppool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "defaultpoolgen.h"
#include "support/poolbuilder.h"

namespace vmfm {
namespace {

constexpr double kTwoPi = 6.28318530717959;
// Number of templates in the default pool, and so the first radix of the template list and the
// factor that scales a chaotic pick.
constexpr int kG = 49;

float F(double v) {
    return static_cast<float>(v);
}

// Hands out draw k as script(k) and records every seed.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::function<double(int)> script = [](int) { return 0.5; })
        : script_(std::move(script)) {}
    // Records the seed but leaves the draw counter alone, so the script index keeps growing across
    // builds. Tests that build again and need draw 0 first assign a fresh ScriptedRandom.
    void seed(double value) override { seeds.push_back(value); }
    // The script gets the index before the increment, so draws count from 0 and drawn equals the
    // number of draws taken so far.
    double next() override { return script_(drawn++); }
    int drawn = 0;
    std::vector<double> seeds;

private:
    std::function<double(int)> script_;
};

// Every draw differs from its neighbours, none is 0.
double Varied(int k) {
    // 37 shares no factor with 100, so the remainders run through all of 0 to 99 before repeating
    // and the results stay between 0.005 and 0.995. Draws 0, 1, 2 and 3 give 0.005, 0.375, 0.745
    // and 0.115.
    return ((k * 37) % 100 + 0.5) / 100.0;
}

StartupOptions StartSettings(std::int32_t seed) {
    StartupOptions o;  // Ordered, Spiral, Central Ring, Default walls
    o.seedNumber = seed;
    o.extraFood = true;
    return o;
}

class StartupPool : public ::testing::Test {
protected:
    // Each test gets its own default pool, so a test may change it, as the one with the larger
    // carried value does, without affecting others.
    void SetUp() override { state.DefaultPool = BuildDefaultPool(); }

    // Returns a reference into the fixture's state, not a copy. After a second call in the same
    // test, references from earlier calls show the new pool, so finish checking one pool before
    // building the next.
    const PoolRecord& Built(const StartupOptions& options) {
        BuildStartupPool(state, random, options);
        return state.WorkPool;
    }
    const NektoidRecord& Template(int j) const { return state.DefaultPool.neks[static_cast<std::size_t>(j)]; }

    AppState state;
    ScriptedRandom random;
};

// ---- template list and counts -----------------------------------------------------------

TEST(StartupTemplateList, MixedRadixDigitsOfTheSeedNumber) {
    struct Case {
        std::int32_t seed;
        std::vector<int> list;
    };
    // The sign of the seed is ignored and 0 yields an empty list. In the two-entry cases the
    // second entry is the first plus the second digit plus one: 1000 = 20 + 20 * 49 has digits 20
    // and 20, giving 20 and 20 + 20 + 1 = 41; 49 has digits 0 and 1, giving 0 and 2.
    const Case cases[] = {
        {1, {1}}, {49, {0, 2}}, {50, {1, 3}}, {1000, {20, 41}}, {-5, {5}}, {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        const StartupTemplates t = StartupTemplateList(c.seed, kG);
        ASSERT_EQ(t.count, static_cast<int>(c.list.size()));
        for (std::size_t k = 0; k < c.list.size(); ++k) EXPECT_EQ(t.t[k], c.list[k]);
        // Slots beyond count must be zero, which also makes it meaningful to compare whole arrays,
        // as the ten-template test does.
        for (std::size_t k = c.list.size(); k < t.t.size(); ++k) EXPECT_EQ(t.t[k], 0);
    }
    // The largest seed numbers fit in six digits of radix 49, 48, ...
    for (std::int32_t seed : {2147483647, -2147483647}) {
        const StartupTemplates t = StartupTemplateList(seed, kG);
        EXPECT_EQ(t.count, 6);
        for (int k = 0; k < t.count; ++k) {
            EXPECT_GE(t.t[static_cast<std::size_t>(k)], 0);
            EXPECT_LT(t.t[static_cast<std::size_t>(k)], kG);
        }
    }
}

// With ten templates the radices run 10, 9, ..., 1, and the list stops after ten digits:
// seed numbers that differ only beyond them give the same list.
TEST(StartupTemplateList, OnlyTheFirstTenDigitsCount) {
    // 10!, the product of the radices 10 down to 1. Adding a multiple of it leaves the first ten
    // digits unchanged and alters just the quotient left after them, which is dropped.
    const int tenFactorial = 3628800;
    const StartupTemplates a = StartupTemplateList(12345 + tenFactorial, 10);
    const StartupTemplates b = StartupTemplateList(12345 + 7 * tenFactorial, 10);
    EXPECT_EQ(a.count, 10);
    EXPECT_EQ(b.count, 10);
    EXPECT_EQ(a.t, b.t);
    EXPECT_NE(a.t, StartupTemplateList(12346 + tenFactorial, 10).t);
    // Without the higher digits the list ends early.
    EXPECT_EQ(StartupTemplateList(12345, 10).count, 5);
}

// The expected nektoid total includes the leads: the test type has 12 nektoids, and 14 once a
// negative seed adds two. Splitting raises 120 nektoids to 136 and 200 food bits to 216, both
// divisible by the eight groups. Peripheral placement takes precedence over splitting for nektoids
// (256, not 136), while the food count still follows the split.
TEST(StartupPoolCounts, ByPoolTypeAndOptions) {
    struct Case {
        const char* what;
        StartupOptions options;
        int nektoids, food, leads;
    };
    auto with = [](std::int32_t seed, std::int16_t type, std::int16_t nekPlace, bool split, bool extraFood,
                   bool extraNektoids) {
        StartupOptions o;
        o.seedNumber = seed;
        o.poolType = type;
        o.nekPlace = nekPlace;
        o.splitPool = split;
        o.extraFood = extraFood;
        o.extraNektoids = extraNektoids;
        return o;
    };
    using namespace startup;
    // Arguments after the description are seed, pool type, nektoid placement, split, extra food
    // and extra nektoids; the three numbers are nektoids, food and leads. An unlisted pool type is
    // still counted, with totals of its own, so the function must not depend on a known type.
    const Case cases[] = {
        {"start settings", with(1, kOrdered, kCentralRing, false, true, false), 120, 400, 0},
        {"split pool", with(1, kOrdered, kCentralRing, true, false, false), 136, 216, 0},
        {"peripheral before split", with(5, kOrdered, kNekPeripheral, true, false, false), 256, 216, 0},
        {"largest ordered", with(-1, kOrdered, kNekPeripheral, true, true, true), 512, 432, 2},
        {"largest chaotic", with(-1, kChaotic, kNekPeripheral, true, true, true), 512, 432, 2},
        {"unlisted type", with(-1, 3, kNekPeripheral, true, true, true), 832, 432, 2},
        {"test type", with(1, kTest, kCentralRing, false, false, false), 12, 20, 0},
        {"test type, negative", with(-3, kTest, kCentralRing, false, false, false), 14, 20, 2},
        {"seed 0 ordered", with(0, kOrdered, kCentralRing, false, true, false), 12, 400, 2},
        {"seed 0 chaotic peripheral", with(0, kChaotic, kNekPeripheral, false, false, false), 24, 200, 2},
        {"seed 0 test", with(0, kTest, kRandom, false, false, false), 14, 20, 2},
        {"seed 0 unlisted", with(0, 7, kRandom, false, false, true), 404, 200, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StartupCounts n = StartupPoolCounts(c.options);
        EXPECT_EQ(n.nektoids, c.nektoids);
        EXPECT_EQ(n.food, c.food);
        EXPECT_EQ(n.leads, c.leads);
    }
}

// Unsplit, all eight centres coincide at the origin and the local box is the whole pool, so the
// same placement code can add a centre in either mode. Split, the centres sit at 0.6 of the half
// width of 4000 and the local box reaches 0.4 of it, so an outer group ends exactly at the pool's
// edge: 2400 + 1600 = 4000.
TEST_F(StartupPool, SplitPoolCentresAndLocalBox) {
    const StartupLayout plain = StartupPoolLayout(state.DefaultPool, false);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(plain.cx[static_cast<std::size_t>(k)], 0.0f);
        EXPECT_EQ(plain.cy[static_cast<std::size_t>(k)], 0.0f);
    }
    EXPECT_EQ(plain.lminX, -4000.0f);
    EXPECT_EQ(plain.lmaxY, 4000.0f);
    EXPECT_EQ(plain.rangeX, 8000.0f);

    const StartupLayout split = StartupPoolLayout(state.DefaultPool, true);
    const float expected[8][2] = {{0, 2400},  {2400, 2400},   {2400, 0},  {2400, -2400},
                                  {0, -2400}, {-2400, -2400}, {-2400, 0}, {-2400, 2400}};
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(split.cx[static_cast<std::size_t>(k)], expected[k][0]);
        EXPECT_EQ(split.cy[static_cast<std::size_t>(k)], expected[k][1]);
    }
    EXPECT_EQ(split.lminX, -1600.0f);
    EXPECT_EQ(split.lmaxX, 1600.0f);
    EXPECT_EQ(split.lminY, -1600.0f);
    EXPECT_EQ(split.lmaxY, 1600.0f);
    EXPECT_EQ(split.rangeX, 3200.0f);
    EXPECT_EQ(split.rangeY, 3200.0f);
}

TEST_F(StartupPool, RefusesWhatTheStepsCannotHandle) {
    EXPECT_EQ(StartupPoolRefusal(state.DefaultPool, 0), "");
    EXPECT_EQ(StartupPoolRefusal(state.DefaultPool, 2147483647), "");
    EXPECT_EQ(StartupPoolRefusal(state.DefaultPool, -2147483647), "");
    // The smallest 32-bit integer has no positive counterpart in 32 bits, and the generator works
    // with the seed's magnitude. It is therefore refused, while -2147483647 passes.
    EXPECT_EQ(StartupPoolRefusal(state.DefaultPool, std::numeric_limits<std::int32_t>::min()),
              "Seed number -2147483648 cannot be used.  Please choose a seed number from -2147483647 to "
              "2147483647.");

    const std::string broken = "The default pool cannot be used to generate a startup pool.";
    PoolRecord few = test::MakePool(9, 3);
    // Each made-up pool borrows the valid default trailer, so a refusal can come from just the
    // property under test. Ten templates and one food bit are the accepted minimum; nine templates
    // or no food are refused.
    few.trailer = state.DefaultPool.trailer;
    EXPECT_EQ(StartupPoolRefusal(few, 1), broken);
    PoolRecord ten = test::MakePool(10, 1);
    ten.trailer = state.DefaultPool.trailer;
    EXPECT_EQ(StartupPoolRefusal(ten, 1), "");
    PoolRecord hungry = test::MakePool(10, 0);
    hungry.trailer = state.DefaultPool.trailer;
    EXPECT_EQ(StartupPoolRefusal(hungry, 1), broken);
    PoolRecord flat = ten;
    // Zero height is refused, so the upper bound must lie strictly above the lower one.
    flat.trailer.maxY = flat.trailer.minY;
    EXPECT_EQ(StartupPoolRefusal(flat, 1), broken);
    PoolRecord odd = ten;
    // Every ordered comparison with NaN is false, so a check that merely looks for a maximum at or
    // below the minimum would let this bound through.
    odd.trailer.maxX = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(StartupPoolRefusal(odd, 1), broken);
}

// ---- whole pools --------------------------------------------------------------------------

// Seed 0 with the start settings: the two lead nektoids, ten copies of The Dot in a ring of
// pairs, a shrunken spiral of food, and the carried value raised.
TEST_F(StartupPool, SeedZeroWithTheStartSettings) {
    const PoolRecord& pool = Built(StartSettings(0));
    ASSERT_EQ(pool.nekCount, 12);
    ASSERT_EQ(pool.neks.size(), 12u);
    ASSERT_EQ(pool.foodCount, 400);
    ASSERT_EQ(pool.food.size(), 400u);
    EXPECT_EQ(random.seeds, std::vector<double>{0.0});
    // Ordered type, central ring and spiral food are all computed from indices, so this build
    // takes no draws although the source is still seeded.
    EXPECT_EQ(random.drawn, 0);

    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const NektoidRecord& n = pool.neks[static_cast<std::size_t>(i)];
        EXPECT_EQ(n.genes, Template(0).genes);
        EXPECT_EQ(n.segmentCount, Template(0).segmentCount);
        EXPECT_EQ(n.alive, 1);
        EXPECT_EQ(n.mealsEaten, 0);
    }
    EXPECT_EQ(pool.neks[0].energy, 20777.0f);
    EXPECT_EQ(pool.neks[0].age, 30000);
    EXPECT_EQ(pool.neks[1].energy, 50.0f);
    EXPECT_EQ(pool.neks[1].age, 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(pool.neks[static_cast<std::size_t>(i)].x, 0.0f);
        EXPECT_EQ(pool.neks[static_cast<std::size_t>(i)].y, 0.0f);
    }
    // The radius uses the total of 12, leads included, while the angle below is divided among the
    // ten ring nektoids.
    const double radius = 89.0 * std::sqrt(12.0);
    for (int i = 2; i < 12; ++i) {
        SCOPED_TRACE(i);
        const NektoidRecord& n = pool.neks[static_cast<std::size_t>(i)];
        EXPECT_EQ(n.energy, i % 2 == 0 ? 7000.0f : 250.0f);
        EXPECT_EQ(n.age, (i % 4) * 10000);
        // The integer division puts neighbours 2 and 3, 4 and 5 and so on at the same angle, and
        // the factor 2 spreads the five pairs over a full circle. Nektoids 4 and 5 stand at 2 * (1
        // * 360 / 10) = 72 degrees.
        const double a = 2.0 * (((i - 2) / 2) * kTwoPi / 10.0);
        EXPECT_EQ(n.x, F(std::cos(a) * radius));
        EXPECT_EQ(n.y, F(std::sin(a) * radius));
    }
    EXPECT_EQ(pool.neks[2].x, pool.neks[3].x);
    EXPECT_EQ(pool.neks[2].y, pool.neks[3].y);
    EXPECT_NE(pool.neks[3].x, pool.neks[4].x);

    // The spiral, shrunk to 1/25: its radius climbs by 3000 / F a bit and falls back to 500
    // after the 57th bit (57 > 400 / 7 >= 58 fails).
    const float invF = F(1.0 / 400);
    for (int f : {0, 1, 55, 56, 57, 58, 399}) {
        SCOPED_TRACE(f);
        // The step counts 1 to 57 and then 0, because 58 exceeds 400 / 7 = 57.14. Bit 56 has step
        // 57 and radius 500 + 57 * 7.5 = 927.5, or 37.1 after shrinking; bit 57 has step 0 and
        // radius 500, or 20.
        const int ring = (f + 1) % 58;
        const double b = f * static_cast<double>(invF) * 12.5663706143592;
        const double r = static_cast<double>(invF) * 3000.0 * ring + 500.0;
        const FoodBit& bit = pool.food[static_cast<std::size_t>(f)];
        EXPECT_EQ(bit.x, F(F(std::cos(b) * r) / 25.0));
        EXPECT_EQ(bit.y, F(F(std::sin(b) * r) / 25.0));
    }
    EXPECT_NEAR(std::hypot(pool.food[57].x, pool.food[57].y), 20.0, 1e-4);
    EXPECT_NEAR(std::hypot(pool.food[56].x, pool.food[56].y), (500.0 + 57 * 7.5) / 25.0, 1e-3);

    // Seed 0 raises the carried value to at least 150000. The next test shows that a larger value,
    // 200000, is kept, and the test with seed -5 that other seeds leave it as it was.
    EXPECT_EQ(pool.trailer.reservedB, 150000.0f);
}

TEST_F(StartupPool, SeedZeroKeepsALargerCarriedValueAndShrinksNoEvenFood) {
    state.DefaultPool.trailer.reservedB = 200000.0f;
    StartupOptions o = StartSettings(0);
    o.foodPlace = startup::kEvenlyDistributed;
    random = ScriptedRandom([](int) { return 0.75; });
    const PoolRecord& pool = Built(o);
    EXPECT_EQ(pool.trailer.reservedB, 200000.0f);
    // 0.95 of the point three quarters across the pool, not shrunk.
    EXPECT_EQ(pool.food[0].x, F(0.95 * F(-4000.0 + 8000.0 * 0.75)));
    EXPECT_EQ(pool.food[0].x, 1900.0f);
}

TEST_F(StartupPool, NegativeSeedMakesTwoLeadNektoids) {
    const PoolRecord& pool = Built(StartSettings(-5));
    ASSERT_EQ(pool.nekCount, 122);
    // The source is seeded with the magnitude, so -5 and 5 start the same random sequence; the
    // sign decides whether two leads go in front of the 120 ordinary nektoids.
    EXPECT_EQ(random.seeds, std::vector<double>{5.0});
    EXPECT_EQ(pool.neks[0].genes, Template(0).genes);
    EXPECT_EQ(pool.neks[1].genes, Template(0).genes);
    EXPECT_EQ(pool.neks[0].energy, 5000.0f);
    EXPECT_EQ(pool.neks[0].age, 0);
    EXPECT_EQ(pool.neks[1].energy, 50.0f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(pool.neks[static_cast<std::size_t>(i)].x, 0.0f);
        EXPECT_EQ(pool.neks[static_cast<std::size_t>(i)].y, 0.0f);
    }
    // The leads come first, so ordinary nektoids start at index 2. They follow the list for the
    // magnitude, here (5), and not the template 0 that the leads copy.
    for (int i = 2; i < 122; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pool.neks[static_cast<std::size_t>(i)].genes, Template(5).genes);
        EXPECT_EQ(pool.neks[static_cast<std::size_t>(i)].energy, 50.0f);
    }
    // Not shrunk: the first bit lies at the spiral's full radius.
    EXPECT_NEAR(pool.food[0].x, 500.0 + 3000.0 / 400, 1e-3);
    EXPECT_EQ(pool.trailer.reservedB, state.DefaultPool.trailer.reservedB);
}

TEST_F(StartupPool, OrderedAndTestPoolsCycleThroughTheTemplateList) {
    const PoolRecord& one = Built(StartSettings(1));
    ASSERT_EQ(one.nekCount, 120);
    ASSERT_EQ(one.foodCount, 400);
    for (int i = 0; i < 120; ++i) {
        const NektoidRecord& n = one.neks[static_cast<std::size_t>(i)];
        EXPECT_EQ(n.genes, Template(1).genes) << i;
        EXPECT_EQ(n.age, 0) << i;
        EXPECT_EQ(n.energy, 50.0f) << i;
    }

    StartupOptions test = StartSettings(1000);
    test.poolType = startup::kTest;
    test.extraFood = false;
    const PoolRecord& small = Built(test);
    ASSERT_EQ(small.nekCount, 12);
    ASSERT_EQ(small.foodCount, 20);
    // Seed 1000 lists templates 20 and 41, and nektoid i takes entry i modulo the list length, so
    // even indices get 20 and odd ones 41.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(small.neks[static_cast<std::size_t>(i)].genes, Template(i % 2 == 0 ? 20 : 41).genes) << i;

    // Seed 49's list starts with The Dot: its copies get ages by position and more energy.
    const PoolRecord& dots = Built(StartSettings(49));
    for (int i = 0; i < 8; ++i) {
        const NektoidRecord& n = dots.neks[static_cast<std::size_t>(i)];
        if (i % 2 == 0) {
            EXPECT_EQ(n.genes, Template(0).genes) << i;
            // Since the copies of template 0 fall on even indices here, their ages alternate
            // between 0 and 20000. The multiplier uses the position in the pool, not a count of
            // copies.
            EXPECT_EQ(n.age, (i % 4) * 10000) << i;
            EXPECT_EQ(n.energy, 250.0f) << i;
        } else {
            EXPECT_EQ(n.genes, Template(2).genes) << i;
            EXPECT_EQ(n.age, 0) << i;
        }
    }
}

// Everything but the nektoids, the food and (here unchanged) walls is the default pool's,
// and every food bit is a template's bytes with a new position.
TEST_F(StartupPool, CarriesTheDefaultPoolsOtherRecords) {
    // Fills the target with an unrelated pool first, so any header, trailer or food left over from
    // an earlier pool would show up in the comparisons.
    state.WorkPool = test::MakePool(3, 3, true, 9);
    const PoolRecord& pool = Built(StartSettings(7));
    const PoolRecord& d = state.DefaultPool;
    EXPECT_EQ(std::memcmp(&pool.header, &d.header, sizeof pool.header), 0);
    EXPECT_EQ(std::memcmp(&pool.trailer, &d.trailer, sizeof pool.trailer), 0);
    for (int f = 0; f < pool.foodCount; ++f) {
        const FoodBit& bit = pool.food[static_cast<std::size_t>(f)];
        // The food templates are used in a cycle of six. Copying the position from the bit under
        // test into the expected record lets the byte comparison cover everything except the
        // position.
        FoodBit expected = d.food[static_cast<std::size_t>(f % 6)];
        expected.x = bit.x;
        expected.y = bit.y;
        ASSERT_EQ(std::memcmp(&bit, &expected, sizeof bit), 0) << f;
    }
    // A template keeps its body shape, moved rigidly to its place.
    const NektoidRecord& n = pool.neks[0];
    const NektoidRecord& t = Template(7);  // seed 7's list is (7)
    EXPECT_EQ(std::memcmp(&n.reserved1104, &t.reserved1104, sizeof n.reserved1104), 0);
    EXPECT_EQ(n.segments[0].color, t.segments[0].color);
    EXPECT_EQ(n.segments[0].length, t.segments[0].length);
}

TEST_F(StartupPool, CentralRingAboutEachGroupCentre) {
    StartupOptions o = StartSettings(1);
    o.splitPool = true;
    const PoolRecord& pool = Built(o);
    ASSERT_EQ(pool.nekCount, 136);
    const StartupLayout box = StartupPoolLayout(state.DefaultPool, true);
    const double radius = 89.0 * std::sqrt(136.0);
    for (int i = 0; i < 136; ++i) {
        SCOPED_TRACE(i);
        // Consecutive nektoids go to consecutive groups while the ring angle keeps advancing over
        // all 136. Each group therefore gets 17 nektoids, eight ring steps apart, which still
        // close a full circle around its centre.
        const auto g = static_cast<std::size_t>((i + 1) % 8);  // the first nektoid joins group 1
        const double a = i * kTwoPi / 136.0;
        // The offset is rounded to float before the centre is added, so both roundings are needed
        // for an exact match.
        EXPECT_EQ(pool.neks[static_cast<std::size_t>(i)].x, F(F(std::cos(a) * radius) + box.cx[g]));
        EXPECT_EQ(pool.neks[static_cast<std::size_t>(i)].y, F(F(std::sin(a) * radius) + box.cy[g]));
    }
    EXPECT_EQ(pool.neks[0].x, F(F(radius) + 2400.0));
    EXPECT_EQ(pool.neks[0].y, 2400.0f);
    EXPECT_EQ(random.drawn, 0);
}

TEST_F(StartupPool, PeripheralNektoidsInFoursOnTheSides) {
    StartupOptions o = StartSettings(5);
    o.nekPlace = startup::kNekPeripheral;
    o.splitPool = true;
    const PoolRecord& pool = Built(o);
    ASSERT_EQ(pool.nekCount, 256);
    // Draws the ring of nektoids in from the box edge by an amount that depends on the count: 2000
    // / 256 + 0.25 = 8.0625, leaving 3191.9375. With the factor 0.9, a coordinate of 1600 becomes
    // about 1436.37 before the centre is added.
    const double pull = 3200.0 - (2000.0 / 256 + 0.25);
    auto in = [&](double v) { return F(pull * v * 0.9 / 3200.0); };
    struct Case {
        int i;
        double x, y;  // the point on the local box before it is pulled in
        float cx, cy;
    };
    // The index modulo 4 picks the side, and the index over 256 gives the distance along it, so
    // each side is filled evenly by every fourth nektoid. The group is (i / 4 + 1) modulo 8 in
    // whole numbers, which keeps each run of four sides together.
    const Case cases[] = {
        {0, -1600, 1600, 2400, 2400},                      // top side, group 1
        {1, -1600, -1600 + 3200.0 * 1 / 256, 2400, 2400},  // left side, still group 1
        {2, 1600 - 3200.0 * 2 / 256, -1600, 2400, 2400},   // bottom side
        {3, 1600, 1600 - 3200.0 * 3 / 256, 2400, 2400},    // right side
        {4, -1600 + 3200.0 * 4 / 256, 1600, 2400, 0},      // group 2
        {255, 1600, 1600 - 3200.0 * 255 / 256, 0, 2400},   // group (63 + 1) mod 8 = 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.i);
        const NektoidRecord& n = pool.neks[static_cast<std::size_t>(c.i)];
        EXPECT_EQ(n.x, F(static_cast<double>(in(F(c.x))) + c.cx));
        EXPECT_EQ(n.y, F(static_cast<double>(in(F(c.y))) + c.cy));
    }
    EXPECT_EQ(random.drawn, 0);
}

TEST_F(StartupPool, PeripheralAndSpiralFood) {
    StartupOptions o = StartSettings(3);
    o.foodPlace = startup::kFoodPeripheral;
    o.extraFood = false;
    const PoolRecord& pool = Built(o);
    ASSERT_EQ(pool.foodCount, 200);
    struct Case {
        int f;
        double x, y;
    };
    // Food walks the four sides in the same way as nektoids, but is scaled by a fixed 0.7 that
    // does not depend on the count: bit 0 lands at (-2800, 2800).
    const Case cases[] = {
        {0, -4000, 4000},
        {1, -4000, -4000 + 8000.0 * 1 / 200},
        {2, 4000 - 8000.0 * 2 / 200, -4000},
        {3, 4000, 4000 - 8000.0 * 3 / 200},
        {198, 4000 - 8000.0 * 198 / 200, -4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(pool.food[static_cast<std::size_t>(c.f)].x, F(0.7 * F(c.x)));
        EXPECT_EQ(pool.food[static_cast<std::size_t>(c.f)].y, F(0.7 * F(c.y)));
    }

    o.foodPlace = startup::kSpiral;
    o.splitPool = true;  // 216 bits in eight groups
    const PoolRecord& spiral = Built(o);
    ASSERT_EQ(spiral.foodCount, 216);
    const StartupLayout box = StartupPoolLayout(state.DefaultPool, true);
    const float invF = F(1.0 / 216);
    int ring = 0;
    for (int f = 0; f < 216; ++f) {
        SCOPED_TRACE(f);
        // Incremented before use, so bit 0 is already one step out. With 216 / 7 = 30.86 the step
        // reaches 30 at bit 29 and is reset to 0 at bit 30, where the radius is 500 again.
        if (++ring > 216 / 7.0) ring = 0;
        const double b = f * static_cast<double>(invF) * 12.5663706143592;
        const double r = static_cast<double>(invF) * 3000.0 * ring + 500.0;
        const auto g = static_cast<std::size_t>((f + 1) % 8);
        EXPECT_EQ(spiral.food[static_cast<std::size_t>(f)].x, F(F(std::cos(b) * r) + box.cx[g]));
        EXPECT_EQ(spiral.food[static_cast<std::size_t>(f)].y, F(F(std::sin(b) * r) + box.cy[g]));
    }
    EXPECT_EQ(random.drawn, 0);
}

// The placements that draw: how many draws each item takes and in which order they are
// used, checked with distinct scripted draws.
TEST_F(StartupPool, DrawsInTheirOrder) {
    random = ScriptedRandom(Varied);
    StartupOptions o;
    o.seedNumber = 7;
    o.poolType = startup::kChaotic;
    o.nekPlace = startup::kRandom;
    o.foodPlace = startup::kGathered;
    const PoolRecord& pool = Built(o);
    const int n = 120, nf = 200;
    ASSERT_EQ(pool.nekCount, n);
    EXPECT_EQ(random.seeds, std::vector<double>{7.0});
    // A chaotic, randomly placed nektoid takes four draws: template, radius, angle, heading.
    // Gathered food takes three per bit: two multiplied for the radius and one for the angle. All
    // nektoid draws come before the first food draw, so the food index starts at 4 * 120 = 480.
    EXPECT_EQ(random.drawn, 4 * n + 3 * nf);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const NektoidRecord& nek = pool.neks[static_cast<std::size_t>(i)];
        // For nektoid 0 this is floor(0.005 * 49) = 0, a template 0 copy with energy 100; for
        // nektoid 1 it is floor(0.485 * 49) = 23, with energy 50.
        const int j = static_cast<int>(std::floor(Varied(4 * i) * kG));
        EXPECT_EQ(nek.genes, Template(j).genes);
        EXPECT_EQ(nek.energy, j == 0 ? 100.0f : 50.0f);
        const double r = Varied(4 * i + 1) * 80.0 * std::sqrt(120.0);
        const double a = Varied(4 * i + 2) * kTwoPi;
        EXPECT_EQ(nek.x, F(std::cos(a) * r));
        EXPECT_EQ(nek.y, F(std::sin(a) * r));
        EXPECT_EQ(nek.heading, F(Varied(4 * i + 3) * 360.0));
    }
    // The logarithm of the food count is narrowed to float before it scales the radius, and the
    // expected values must do the same to match exactly.
    const float lnF = F(std::log(200.0));
    for (int f = 0; f < nf; ++f) {
        SCOPED_TRACE(f);
        const int k = 4 * n + 3 * f;
        const double r = Varied(k) * Varied(k + 1) * 20.0 * static_cast<double>(lnF);
        const double a = Varied(k + 2) * kTwoPi;
        EXPECT_EQ(pool.food[static_cast<std::size_t>(f)].x, F(std::cos(a) * r));
        EXPECT_EQ(pool.food[static_cast<std::size_t>(f)].y, F(std::sin(a) * r));
    }

    // Ordered pools pick no template by chance; scattered food draws two per bit.
    random = ScriptedRandom(Varied);
    o.poolType = startup::kOrdered;
    o.foodPlace = startup::kCentrallyScattered;
    const PoolRecord& scattered = Built(o);
    EXPECT_EQ(random.drawn, 3 * n + 2 * nf);
    for (int i : {0, 1, 119}) {
        const double r = Varied(3 * i) * 80.0 * std::sqrt(120.0);
        const double a = Varied(3 * i + 1) * kTwoPi;
        EXPECT_EQ(scattered.neks[static_cast<std::size_t>(i)].x, F(std::cos(a) * r)) << i;
        EXPECT_EQ(scattered.neks[static_cast<std::size_t>(i)].heading, F(Varied(3 * i + 2) * 360.0)) << i;
    }
    for (int f : {0, 1, 199}) {
        const int k = 3 * n + 2 * f;
        const double r = Varied(k) * 150.0 * static_cast<double>(lnF);
        const double a = Varied(k + 1) * kTwoPi;
        EXPECT_EQ(scattered.food[static_cast<std::size_t>(f)].x, F(std::cos(a) * r)) << f;
        EXPECT_EQ(scattered.food[static_cast<std::size_t>(f)].y, F(std::sin(a) * r)) << f;
    }

    // Evenly distributed food: x from the first draw, y from the second, within the local box.
    random = ScriptedRandom(Varied);
    o.nekPlace = startup::kCentralRing;
    o.foodPlace = startup::kEvenlyDistributed;
    o.splitPool = true;
    const PoolRecord& even = Built(o);
    // The central ring draws nothing, so bit f uses draws 2f and 2f + 1 directly.
    EXPECT_EQ(random.drawn, 2 * 216);
    const StartupLayout box = StartupPoolLayout(state.DefaultPool, true);
    for (int f : {0, 1, 215}) {
        const auto g = static_cast<std::size_t>((f + 1) % 8);
        // The 0.95 scaling applies to the local point before the group centre is added, keeping
        // bits off the edge of their own box. For bit 0, -1600 + 3200 * 0.005 = -1584 becomes
        // -1504.8, and group 1's centre moves it to 895.2.
        const float x = F(0.95 * F(-1600.0 + 3200.0 * Varied(2 * f)));
        const float y = F(0.95 * F(-1600.0 + 3200.0 * Varied(2 * f + 1)));
        EXPECT_EQ(even.food[static_cast<std::size_t>(f)].x, F(static_cast<double>(x) + box.cx[g])) << f;
        EXPECT_EQ(even.food[static_cast<std::size_t>(f)].y, F(static_cast<double>(y) + box.cy[g])) << f;
    }
}

// A draw that would round u * G up to G still picks the last template.
TEST_F(StartupPool, ChaoticPickStaysInTheTemplates) {
    // 1.0 * 49 = 49 is one past the last index, so the pick has to be limited to 48.
    random = ScriptedRandom([](int) { return 1.0; });
    StartupOptions o = StartSettings(2);
    o.poolType = startup::kChaotic;
    const PoolRecord& pool = Built(o);
    EXPECT_EQ(pool.neks[0].genes, Template(kG - 1).genes);
}

TEST_F(StartupPool, WallsOfSplitPoolAndEachPlacement) {
    struct Wall {
        double minX, maxX, minY, maxY;
    };
    struct Case {
        bool split;
        std::int16_t wallPlace;
        Wall w0, w1;
        int vertical0, vertical1;  // which record each wall was copied from shows in its flag
    };
    using namespace startup;
    // Mirroring negates and swaps the bounds, so the range -2430 to -2370 becomes 2370 to 2430.
    // The double placements flip one source wall across an axis for the first record and mirror
    // that through the origin for the second. Splitting centres the walls at 800 either side of an
    // axis, keeps the thickness of 60 and stretches them over the local box from -1600 to 1600.
    const Case cases[] = {
        {false, kDefaultWalls, {-2430, -2370, -2950, -2250}, {-2800, -1800, -3230, -3170}, 1, 0},
        {false, kDoubleVertical, {2370, 2430, -2950, -2250}, {-2430, -2370, 2250, 2950}, 1, 1},
        {false, kDoubleHorizontal, {-2800, -1800, 3170, 3230}, {1800, 2800, -3230, -3170}, 0, 0},
        {true, kDefaultWalls, {-830, -770, -1600, 1600}, {-1600, 1600, -830, -770}, 1, 0},
        {true, kDoubleVertical, {770, 830, -1600, 1600}, {-830, -770, -1600, 1600}, 1, 1},
        {true, kDoubleHorizontal, {-1600, 1600, 770, 830}, {-1600, 1600, -830, -770}, 0, 0},
        // An unlisted placement only mirrors the first wall through the origin.
        {false, 5, {-2430, -2370, -2950, -2250}, {2370, 2430, 2250, 2950}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "split " << c.split << ", walls " << c.wallPlace);
        StartupOptions o = StartSettings(3);
        o.splitPool = c.split;
        o.wallPlace = c.wallPlace;
        const PoolRecord& pool = Built(o);
        const GreatWall& w0 = pool.trailer.walls[0];
        const GreatWall& w1 = pool.trailer.walls[1];
        EXPECT_EQ(w0.minX, c.w0.minX);
        EXPECT_EQ(w0.maxX, c.w0.maxX);
        EXPECT_EQ(w0.minY, c.w0.minY);
        EXPECT_EQ(w0.maxY, c.w0.maxY);
        EXPECT_EQ(w1.minX, c.w1.minX);
        EXPECT_EQ(w1.maxX, c.w1.maxX);
        EXPECT_EQ(w1.minY, c.w1.minY);
        EXPECT_EQ(w1.maxY, c.w1.maxY);
        EXPECT_EQ(w0.vertical, c.vertical0);
        EXPECT_EQ(w1.vertical, c.vertical1);
        const GreatWall& source0 =
            state.DefaultPool.trailer.walls[static_cast<std::size_t>(c.vertical0 ? 0 : 1)];
        // The length field is copied from the source wall and stays the same even when splitting
        // changes the wall's bounds.
        EXPECT_EQ(w0.length, source0.length);
    }
}

// The same seed number and options give the same pool whatever was drawn before.
TEST_F(StartupPool, ReproducibleWithTheDefaultSource) {
    DefaultRandomSource source;
    StartupOptions o = StartSettings(-123);
    o.poolType = startup::kChaotic;
    o.nekPlace = startup::kRandom;
    o.foodPlace = startup::kGathered;
    BuildStartupPool(state, source, o);
    // Copies the raw nektoid bytes, because the second build overwrites the same pool and a
    // reference would compare it with itself.
    const std::string first = std::string(reinterpret_cast<const char*>(state.WorkPool.neks.data()),
                                          state.WorkPool.neks.size() * sizeof(NektoidRecord));
    // Moves the source to a different point in its sequence, so the builds can match only if each
    // one seeds the source before drawing.
    source.next();
    BuildStartupPool(state, source, o);
    const std::string second = std::string(reinterpret_cast<const char*>(state.WorkPool.neks.data()),
                                           state.WorkPool.neks.size() * sizeof(NektoidRecord));
    EXPECT_TRUE(first == second);
}

}  // namespace
}  // namespace vmfm
