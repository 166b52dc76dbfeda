#include "model/fitness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/poolbuilder.h"

namespace vmfm {
namespace {

struct Shape {
    int segments = 3;
    int alive = 1;
    int meals = 0;
    int maternal = 0;
    int paternal = 0;
    float velocityX = 0.5f;
    int age = 1;
};

NektoidRecord Make(const Shape& s, int number = 0) {
    NektoidRecord n = test::MakeNektoid(number, static_cast<std::uint32_t>(number + 1));
    n.segmentCount = s.segments;
    n.alive = s.alive;
    n.mealsEaten = s.meals;
    n.maternalOffspring = s.maternal;
    n.paternalOffspring = s.paternal;
    n.velocityX = s.velocityX;
    n.age = s.age;
    return n;
}

void SetNektoids(AppState& state, const std::vector<Shape>& shapes) {
    state.WorkPool = test::MakePool(0, 2);
    for (std::size_t i = 0; i < shapes.size(); ++i)
        state.WorkPool.neks.push_back(Make(shapes[i], static_cast<int>(i)));
    state.WorkPool.nekCount = static_cast<std::int32_t>(shapes.size());
}

float Below(float v) {
    return std::nextafter(v, -1.0f);
}

// Expected values are the formulas worked through with a rounding to float after every
// step; 9 significant digits name one float exactly, so the checks are exact.
TEST(NektoidFitness, ScoresFromBodyMealsOffspringMotionAndAge) {
    struct Case {
        const char* name;
        Shape shape;
        float expected;
    };
    const std::vector<Case> cases = {
        // 4/35 = 0.114285715, + 10 + 1 + 2 = 13.1142855, times 65536^(1/8) = 4.
        {"four segments, fed, parent", {4, 1, 10, 3, 2, 0.5f, 65536}, 52.4571419f},
        {"dead: segments / 35 only", {12, 0, 99, 9, 9, 0.0f, 5000}, 0.342857152f},
        {"alive -1 counts as dead", {12, -1, 99, 9, 9, 0.5f, 5000}, 0.342857152f},
        // (1/35) / 1.1 / 1.2 / 1.05 / 1.07 / 1.09, age 1.
        {"one segment, still", {1, 1, 0, 0, 0, 0.0f, 1}, 0.0176749602f},
        // 2/35 + 5 = 5.05714273, / 1.1 only.
        {"two segments", {2, 1, 5, 0, 0, 0.5f, 1}, 4.59740257f},
        {"living, age 0", {5, 1, 10, 3, 2, 0.5f, 0}, 0.0f},
        // 3/35 + 1 = 1.08571434, times 256^(1/8) = 2.
        {"negative age uses its size", {3, 1, 1, 0, 0, 0.5f, -256}, 2.17142868f},
        // 7/35 = 0.200000003, + 1/3 = 0.533333361 (rounded), times 7^(1/8) = 1.27537311.
        // Without the rounding after each step the result is 0.680198967.
        {"rounded after each step", {7, 1, 0, 1, 0, 0.5f, 7}, 0.680199027f},
        // The lowest age: its size is taken without an integer overflow; 35/35 = 1 times
        // (2^31)^(1/8) = 2^3.875.
        {"lowest age", {35, 1, 0, 0, 0, 0.5f, INT32_MIN}, 14.6720648f},
    };
    AppState state;
    std::vector<Shape> shapes;
    for (const Case& c : cases) shapes.push_back(c.shape);
    SetNektoids(state, shapes);
    const PoolRecord before = state.WorkPool;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const auto index = static_cast<std::int16_t>(i);
        EXPECT_EQ(NektoidFitness(state, index, false), cases[i].expected);
        EXPECT_EQ(NektoidFitness(state, index, true), cases[i].expected);  // penalise is ignored
    }
    ASSERT_EQ(state.WorkPool.neks.size(), before.neks.size());
    EXPECT_EQ(std::memcmp(state.WorkPool.neks.data(), before.neks.data(),
                          before.neks.size() * sizeof(NektoidRecord)),
              0);
}

TEST(NektoidFitness, MotionThresholdsAreFloatsComparedWithTheSignedVelocity) {
    // Three segments, one meal, age 1: 3/35 + 1 = 1.08571434, then the motion divisions.
    // The float thresholds lie just below 0.0001, 0.00005 and 0.00002, so a velocity equal
    // to one of them is not slower than it (but would be slower than the double constant).
    const float d105 = 1.03401363f;   // 1.08571434 / 1.05
    const float d107 = 0.9663679f;    // then / 1.07
    const float d109 = 0.886576056f;  // then / 1.09
    struct Case {
        const char* name;
        float velocityX;
        float expected;
    };
    const std::vector<Case> cases = {
        {"moving", 0.5f, 1.08571434f},
        {"at 0.0001", 0.0001f, 1.08571434f},
        {"just below 0.0001", Below(0.0001f), d105},
        {"at 0.00005", 0.00005f, d105},
        {"just below 0.00005", Below(0.00005f), d107},
        {"at 0.00002", 0.00002f, d107},
        {"just below 0.00002", Below(0.00002f), d109},
        {"zero", 0.0f, d109},
        {"tiny negative", -1e-30f, d109},
        {"negative", -0.5f, d109},
    };
    AppState state;
    std::vector<Shape> shapes;
    for (const Case& c : cases) shapes.push_back({3, 1, 1, 0, 0, c.velocityX, 1});
    SetNektoids(state, shapes);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(NektoidFitness(state, static_cast<std::int16_t>(i), false), cases[i].expected);
    }
}

TEST(BestFitness, ReferenceScoreOfThePool) {
    const Shape dead1{1, 0, 0, 0, 0};
    const Shape worked{4, 1, 10, 3, 2};
    const Shape none{0, 1, 50, 50, 50};
    struct Case {
        const char* name;
        std::vector<Shape> neks;
        float expected;
    };
    const std::vector<Case> cases = {
        {"empty", {}, 1.0f},
        // f stays 1.0, + 1 = 2, / sqrt(1).
        {"dead one-segment nektoids", {dead1, dead1, dead1}, 2.0f},
        // ((11 + 0.6 + 1) / 2 + 1) / 2.
        {"four segments, fed, parent", {worked}, 3.6500001f},
        // (1 / 2 + 1) / 2 = 0.75 is below the start value.
        {"dead four segments keep 1.0", {{4, 0, 5, 5, 5}}, 1.0f},
        // (5 + 1 + 0.2 + 0.5) is not divided for one segment: + 1 = 7.7 (rounded 7.69999981).
        {"living one segment", {{1, 1, 5, 1, 1}}, 7.69999981f},
        // 1.2 + 0.5 = 1.70000005, / sqrt 2 = 1.20208156, + 1 = 2.20208168, / sqrt 2.
        // Without the rounding after each step the result is 1.55710673.
        {"rounded after each step", {{2, 1, 0, 1, 1}}, 1.55710685f},
        {"largest wins wherever it is", {dead1, worked, {4, 0, 0, 0, 0}}, 3.6500001f},
        {"no segments after others", {{3, 1, 5, 1, 1}, {0, 0, 0, 0, 0}}, -1.0f},
        {"no segments before a strong one", {none, worked}, -1.0f},
        {"living with no segments", {worked, none}, -1.0f},
        {"negative segment count", {{-2, 0, 0, 0, 0}}, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state;
        SetNektoids(state, c.neks);
        EXPECT_EQ(BestFitness(state), c.expected);
    }
}

TEST(Fitness, WorkedNektoidAloneInAPool) {
    AppState state;
    SetNektoids(state, {{4, 1, 10, 3, 2, 0.5f, 65536}});
    const float score = NektoidFitness(state, 0, false);
    const float best = BestFitness(state);
    EXPECT_EQ(score, 52.4571419f);
    EXPECT_EQ(best, 3.6500001f);
    EXPECT_NEAR(static_cast<double>(score) / static_cast<double>(best), 14.37, 0.005);
}

TEST(BestFitness, ReadsOnlyTheCountedNektoids) {
    AppState state;
    // The stale entries would give -1 (no segments) or more than 1 if they were read.
    SetNektoids(state, {{0, 1, 0, 0, 0}, {1, 1, 50, 0, 0}});
    state.WorkPool.nekCount = 0;
    EXPECT_EQ(BestFitness(state), 1.0f);
    state.WorkPool.nekCount = -3;
    EXPECT_EQ(BestFitness(state), 1.0f);
    SetNektoids(state, {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}});
    state.WorkPool.nekCount = 1;
    EXPECT_EQ(BestFitness(state), 2.0f);
}

TEST(Fitness, DamagedCountsGiveNoPositiveRelativeScore) {
    // A pool with a nektoid without segments has reference -1; its nektoids' scores must
    // not be negative, or the ratio would turn positive and be ranked.
    AppState state;
    SetNektoids(state, {{-5, 0, 0, 0, 0}, {3, 1, -100, 0, 0, 0.5f, 16}, {0, 0, 0, 0, 0}});
    const float best = BestFitness(state);
    ASSERT_EQ(best, -1.0f);
    for (std::int16_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const float score = NektoidFitness(state, i, false);
        EXPECT_EQ(score, 0.0f);
        EXPECT_FALSE(static_cast<double>(score) / static_cast<double>(best) > 0.0);
    }
}

}  // namespace
}  // namespace vmfm
