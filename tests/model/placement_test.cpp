/*
 * Checks resetting a nektoid to a newborn and moving one to a new position, both addressed by
 * index in the global or the work pool. The fixture fills both pools and then copies them; a test
 * applies one operation, edits a copied record into the expected result and compares raw bytes.
 * That way a change to a field, segment or neighbouring record nobody listed also fails. The final
 * bool of each call picks the pool, true for GlobalPool and false for WorkPool.
 */
#include "model/placement.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/poolbuilder.h"

namespace vmfm {
namespace {

// Comparing bytes is stricter than comparing floats: it tells 0.0 from -0.0 and covers reserved
// bytes as well.
bool SameBytes(const NektoidRecord& a, const NektoidRecord& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The count and the array length are compared separately because they may differ, as in the index
// test below. Equal lengths also keep b.neks[i] in bounds. Headers, food and trailers are not
// compared.
bool SameNektoids(const PoolRecord& a, const PoolRecord& b) {
    if (a.nekCount != b.nekCount || a.neks.size() != b.neks.size()) return false;
    for (std::size_t i = 0; i < a.neks.size(); ++i) {
        if (!SameBytes(a.neks[i], b.neks[i])) return false;
    }
    return true;
}

// Nektoid 2 is the main subject, with a non-zero value in the fields a reset clears so that each
// clearing is visible.
class Placement : public ::testing::Test {
protected:
    void SetUp() override {
        state.GlobalPool = test::MakePool(4, 3, true, 1);
        state.WorkPool = test::MakePool(4, 3, true, 50);
        // Nektoid 2 uses 5 segments; the rest keep their (non-zero) points.
        NektoidRecord& n = state.GlobalPool.neks[2];
        n.segmentCount = 5;
        test::SetBody(n, test::CycleColors(5));
        test::PlaceAt(n, 120.0f, -40.0f);
        n.prevX = 119.5f;
        n.prevY = -41.0f;
        n.velocityX = 0.5f;
        n.mealsEaten = 7;
        n.paternalOffspring = 2;
        n.maternalOffspring = 3;
        n.alive = 0;
        // Segments past the count get a recognisable non-zero point, so an operation that runs
        // beyond segmentCount shows up.
        for (int k = 5; k < kMaxSegments; ++k)
            for (auto& p : n.segments[static_cast<std::size_t>(k)].points) p = {3.25f, -7.5f};
        // The copies must come last, after nektoid 2 is complete, or they would not match the
        // state each test starts from.
        globalBefore = state.GlobalPool;
        workBefore = state.WorkPool;
    }

    AppState state;
    PoolRecord globalBefore;
    PoolRecord workBefore;
};

TEST_F(Placement, ResetMakesANewbornAtTheOrigin) {
    ResetNektoid(state, 2, 3.5f, 12.25f, true);

    // Starting from the old record means that everything not assigned below must survive the reset
    // unchanged. The age argument 3.5 is a tie and rounds to the even 4.
    NektoidRecord expected = globalBefore.neks[2];
    expected.prevX = expected.prevY = 0;
    for (int k = 0; k < 5; ++k)
        for (auto& p : expected.segments[static_cast<std::size_t>(k)].points) p = {0, 0};
    expected.x = expected.y = 0;
    expected.age = 4;
    expected.alive = 1;
    expected.energy = 12.25f;
    expected.mealsEaten = expected.maternalOffspring = expected.paternalOffspring = 0;
    expected.velocityX = 0;
    EXPECT_TRUE(SameBytes(state.GlobalPool.neks[2], expected));

    // Segments beyond segmentCount keep their points; nothing else in either pool changes.
    EXPECT_EQ(state.GlobalPool.neks[2].segments[5].points[0].x, 3.25f);
    for (int i : {0, 1, 3})
        EXPECT_TRUE(SameBytes(state.GlobalPool.neks[static_cast<std::size_t>(i)],
                              globalBefore.neks[static_cast<std::size_t>(i)]));
    EXPECT_TRUE(SameNektoids(state.WorkPool, workBefore));
}

// -1.5 goes to the even -2, and 1e20, far beyond the int range, ends at the largest int,
// 2147483647.
TEST_F(Placement, ResetRoundsTheAgeHalfToEven) {
    const struct {
        float age;
        int expected;
    } cases[] = {{2.5f, 2}, {3.5f, 4}, {2.4f, 2}, {0.5f, 0}, {-1.5f, -2}, {7.0f, 7}, {1e20f, 2147483647}};
    for (const auto& c : cases) {
        ResetNektoid(state, 1, c.age, 1.0f, false);
        EXPECT_EQ(state.WorkPool.neks[1].age, c.expected) << c.age;
    }
    EXPECT_TRUE(SameNektoids(state.GlobalPool, globalBefore));
}

// The shift is the target minus the current position, here zero, so even the stored bits must stay
// the same.
TEST_F(Placement, MoveToOwnPositionChangesNothing) {
    for (int i = 0; i < 4; ++i) {
        const NektoidRecord& n = state.GlobalPool.neks[static_cast<std::size_t>(i)];
        MoveNektoid(state, i, n.x, n.y, true);
    }
    EXPECT_TRUE(SameNektoids(state.GlobalPool, globalBefore));
}

TEST_F(Placement, MoveShiftsTheWholeBody) {
    // From (120, -40) to (130, -45) the shift is (10, -5), and only the five used segments take
    // it.
    MoveNektoid(state, 2, 130.0f, -45.0f, true);

    const NektoidRecord& before = globalBefore.neks[2];
    NektoidRecord expected = before;
    expected.x = 130.0f;
    expected.y = -45.0f;
    // The previous position moves along, from 119.5 to 129.5, so the distance to the current one
    // stays 0.5 and the move does not look like motion.
    expected.prevX = before.prevX + 10.0f;
    expected.prevY = before.prevY - 5.0f;
    for (int k = 0; k < 5; ++k)
        for (auto& p : expected.segments[static_cast<std::size_t>(k)].points) {
            p.x += 10.0f;
            p.y -= 5.0f;
        }
    EXPECT_TRUE(SameBytes(state.GlobalPool.neks[2], expected));
    for (int i : {0, 1, 3})
        EXPECT_TRUE(SameBytes(state.GlobalPool.neks[static_cast<std::size_t>(i)],
                              globalBefore.neks[static_cast<std::size_t>(i)]));
    EXPECT_TRUE(SameNektoids(state.WorkPool, workBefore));
}

TEST_F(Placement, MoveComputesInDoubleBeforeStoring) {
    // In float, 1 - 1e8 is already -1e8, so a float computation would lose the 1.
    NektoidRecord& n = state.WorkPool.neks[0];
    n.segmentCount = 1;
    n.x = 1e8f;
    n.segments[0].points[0].x = 1.0f;
    // Floats near 1e8 lie 8 apart, so the target is exact and the shift is 8. The point must land
    // on 1 + 8 = 9; with the 1 lost it would land on 8.
    MoveNektoid(state, 0, 1e8f + 8.0f, n.y, false);
    EXPECT_EQ(state.WorkPool.neks[0].segments[0].points[0].x, 9.0f);
    EXPECT_EQ(state.WorkPool.neks[0].x, 1e8f + 8.0f);
}

// A segmentCount of 40 exceeds the array, so the loop must stop at kMaxSegments. Every existing
// segment still moves by 1, and the reserved bytes are compared to show that the move did not
// spill into them.
TEST_F(Placement, AtMostSixteenSegmentsAreMoved) {
    NektoidRecord& n = state.WorkPool.neks[1];
    n.segmentCount = 40;
    for (int k = 0; k < kMaxSegments; ++k)
        for (auto& p : n.segments[static_cast<std::size_t>(k)].points) p = {static_cast<float>(k), 2.0f};
    // This has to be a copy, since n refers to the live record that the move changes.
    const NektoidRecord before = n;
    MoveNektoid(state, 1, n.x + 1.0f, n.y, false);
    for (int k = 0; k < kMaxSegments; ++k)
        EXPECT_EQ(state.WorkPool.neks[1].segments[static_cast<std::size_t>(k)].points[3].x,
                  before.segments[static_cast<std::size_t>(k)].points[3].x + 1.0f);
    EXPECT_EQ(std::memcmp(state.WorkPool.neks[1].reserved3872.data(), before.reserved3872.data(),
                          before.reserved3872.size()),
              0);
}

// The limit is nekCount, not the array length: index 3 has a record but lies outside the count.
// Index 4 is past the array too, and -1 and 40000 cover both far ends.
TEST_F(Placement, IndexOutsideTheNektoidsDoesNothing) {
    state.GlobalPool.nekCount = 3;  // the array still holds a fourth record
    // SameNektoids compares counts as well, so the copy needs the same lowered count.
    globalBefore.nekCount = 3;
    for (int index : {-1, 3, 4, 40000}) {
        ResetNektoid(state, index, 1.0f, 1.0f, true);
        MoveNektoid(state, index, 99.0f, 99.0f, true);
    }
    EXPECT_TRUE(SameNektoids(state.GlobalPool, globalBefore));
}

}  // namespace
}  // namespace vmfm
