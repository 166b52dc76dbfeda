#include "model/bodykeys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/poolbuilder.h"

namespace vmfm {
namespace {

const std::string kGreater = "\xC2\xBB";  // U+00BB
const std::string kLess = "\xC2\xAB";     // U+00AB

TEST(KeyTexts, DropFirstChar) {
    const struct {
        std::string text, expected;
    } cases[] = {
        {"", ""},
        {"7", ""},
        {"70", "0"},
        {"210", "10"},
        {kGreater, ""},
        {kGreater + "x", "x"},
        {"x" + kLess, kLess},
    };
    for (const auto& c : cases) EXPECT_EQ(DropFirstChar(c.text), c.expected) << c.text;
}

TEST(KeyTexts, CollapseRepeats) {
    const struct {
        std::string text, expected;
    } cases[] = {
        {"", ""},
        {"00}", "}"},    // the run goes first, then "0}"
        {"}0}", "}}"},   // no second pass
        {"100}", "1}"},  // 10} after the run
        {"0}0}", "}}"},  // every occurrence
        {"3224{10}", "324{1}"},
        {"{1100}", "{1}"},
        {"aaaa", "a"},
        {"322{10}14=><", "32{1}14=><"},
        {kGreater + kGreater + "=", kGreater + "="},  // whole characters, not bytes
        {kGreater + kLess, kGreater + kLess},
        {"0}}", "}"},     // "0}}" collapses to "0}" first
        {"a0}0", "a}0"},  // a last "0" stays
        {kGreater + "0}", kGreater + "}"},
        {"0" + kGreater + "}", "0" + kGreater + "}"},
        {"\xBB\xBB" + kGreater, "\xBB" + kGreater},  // a stray byte is a character of its own
    };
    for (const auto& c : cases) EXPECT_EQ(CollapseRepeats(c.text), c.expected) << c.text;
}

TEST(KeyTexts, KeysShareLineComparesLinesAtTheSamePosition) {
    const struct {
        const char* a;
        const char* b;
        bool expected;
    } cases[] = {
        {"A\r\nB", "C\r\nB", true},
        {"A\r\nB", "A\r\nC", true},
        {"A\r\nB", "B\r\nA", false},  // positions, not membership
        {"A", "", false},
        {"", "", false},  // an empty text has no lines
        {"A\r\nB", "A", true},
        {"X\r\nB", "A", false},  // line 2 has no partner
        {"A", "A", true},
        {"AB", "A", false},        // whole lines only
        {"A\nB", "A\nC", false},   // a bare line feed does not split
        {"A\r\n", "B\r\n", true},  // the empty second lines are equal
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeysShareLine(c.a, c.b), c.expected) << c.a << " | " << c.b;
        EXPECT_EQ(KeysShareLine(c.b, c.a), c.expected) << c.b << " | " << c.a;
    }
}

struct Seg {
    int color = 0;
    int branching = 0;
    float length = 10;
    float width = 4;
};

NektoidRecord Body(const std::vector<Seg>& segs, float totalLength, float mass) {
    NektoidRecord n = test::MakeNektoid(7, 3u, 0);
    n.segmentCount = static_cast<int>(segs.size());
    for (std::size_t k = 0; k < segs.size(); ++k) {
        SegmentRecord& s = n.segments[k];
        s.color = segs[k].color;
        s.branching = segs[k].branching;
        s.length = segs[k].length;
        s.width = segs[k].width;
    }
    n.totalLength = totalLength;
    n.mass = mass;
    return n;
}

// The worked nektoid: yellow, yellow, blue; branching 2, 1, 0; lengths 20, 20, 10; width 8.
NektoidRecord Worked() {
    return Body({{2, 2, 20, 8}, {2, 1, 20, 8}, {4, 0, 10, 8}}, 50, 400);
}

class BodyKeys : public ::testing::Test {
protected:
    std::int16_t Add(const NektoidRecord& n) {
        state.WorkPool.neks.push_back(n);
        return static_cast<std::int16_t>(state.WorkPool.nekCount++);
    }
    std::string Part(std::int16_t i, int part, bool profile) {
        return BodyKeyPart(state, i, static_cast<std::int16_t>(part), profile);
    }
    AppState state;
};

TEST_F(BodyKeys, ColourPart) {
    const struct {
        std::vector<int> colors;
        const char* detailed;
        const char* profile;
    } cases[] = {
        {{2, 2, 4}, "24", "22"},
        {{3, 1, 3, 1}, "31", "32"},
        {{5, 5, 5, 5, 5}, "5", "51"},
        {{1, 2, 1, 2, 3}, "123", "13"},
        {{4, 5, 5, 4}, "4554", "42"},
        {{1, 3, 1, 3}, "13", "12"},
        {{1, 1, 3, 1, 1}, "131", "12"},
        {{5}, "5", "51"},
        {{3, 4, 3, 4, 3, 4, 3}, "343", "32"},  // the pair rule repeats
        {{2, 2, 3, 2, 3}, "23", "22"},         // pair rule at the end, then the front
        {{1, 16}, "10", "12"},                 // hex 1 then 10; rule 3 drops the leading 1
        {{16, 1}, "101", "101"},               // "1" already occurs in "10": one distinct colour
        {{-1}, "F", "FFFFFFFF1"},
    };
    for (const auto& c : cases) {
        NektoidRecord n = test::MakeNektoid(1, 1u, 0);
        test::SetBody(n, c.colors);
        const auto i = Add(n);
        EXPECT_EQ(Part(i, 2, false), c.detailed) << i;
        EXPECT_EQ(Part(i, 2, true), c.profile) << i;
    }
}

TEST_F(BodyKeys, ColourPartOfANektoidWithoutSegments) {
    NektoidRecord n = Body({}, 0, 0);
    n.segments[0].color = 4;
    const auto i = Add(n);
    EXPECT_EQ(Part(i, 2, false), "");
    EXPECT_EQ(Part(i, 2, true), "40");  // segment 0's colour, no distinct colours
}

TEST_F(BodyKeys, BranchingPart) {
    const struct {
        std::vector<int> branching;
        const char* expected;
    } cases[] = {
        {{2, 1, 0}, "{10}"},
        {{7}, "{}"},
        {{7, 0}, "{0}"},
        {{0, 10, 11}, "{AB}"},
        {{0, 16, 255}, "{10FF}"},
        {{0, -1}, "{FFFFFFFF}"},
        {{}, "{}"},
    };
    for (const auto& c : cases) {
        NektoidRecord n = test::MakeNektoid(1, 1u, 0);
        test::SetBody(n, std::vector<int>(c.branching.size(), 3), c.branching);
        const auto i = Add(n);
        EXPECT_EQ(Part(i, 3, false), c.expected) << i;
        EXPECT_EQ(Part(i, 3, true), c.expected) << i;
    }
}

TEST_F(BodyKeys, AverageLengthAndMassParts) {
    const struct {
        int segments;
        float totalLength, mass;
        const char *length, *profileLength, *mass_, *profileMass;
    } cases[] = {
        {3, 50, 400, "3", "1", "5", "4"},
        {1, 225, 400, "1B", "B", "E", "A"},  // 27.5 and 11.8; 14.8 and 10.04
        {2, 0, 0, "0", "0", "0", "0"},
        {0, 50, 400, "", "", "", ""},                       // no segments: division by zero
        {1, -10, 400, "", "", "E", "A"},                    // square root of a negative average
        {1, 2e10f, 400, "77364C24", "2C273D01", "E", "A"},  // still a 32-bit value
        {1, 1e11f, 400, "", "", "E", "A"},                  // too large for one
    };
    for (const auto& c : cases) {
        const auto i =
            Add(Body(std::vector<Seg>(static_cast<std::size_t>(c.segments)), c.totalLength, c.mass));
        EXPECT_EQ(Part(i, 4, false), c.length) << i;
        EXPECT_EQ(Part(i, 4, true), c.profileLength) << i;
        EXPECT_EQ(Part(i, 5, false), c.mass_) << i;
        EXPECT_EQ(Part(i, 5, true), c.profileMass) << i;
    }
}

TEST_F(BodyKeys, NeighbourRelationPart) {
    const struct {
        std::vector<float> widths, lengths;
        std::string expected;
    } cases[] = {
        {{8}, {20}, "="},  // compared with itself
        {{0}, {20}, ""},   // both widths 0
        {{8, 8}, {0, 0}, ""},
        {{3, -3}, {20, 20}, ""},  // widths summing to 0
        {{8, 8, 8}, {20, 20, 10}, "=><"},
        {{8, 8}, {20, 20}, "="},
        {{10, 5}, {20, 20}, "><"},
        {{8, 8}, {30, 20}, "><"},
        {{10, 5}, {30, 20}, kGreater + kLess},
        {{5, 10}, {30, 20}, "*."},
        {{1001, 999}, {20, 20}, "><"},            // 2/2000 rounds to the threshold itself: not below it
        {{1000.5f, 999.5f}, {20, 20}, "="},       // 1/2000
        {{8, 8, 8}, {40, 30, 20}, "><"},          // the second ">" is not repeated
        {{10, 5, 5}, {20, 20, 10}, ">" + kLess},  // nor a ">" from other relations
        {{8, 8, 8, 8}, {30, 20, 30, 20}, "><><"},
    };
    for (const auto& c : cases) {
        std::vector<Seg> segs;
        for (std::size_t k = 0; k < c.widths.size(); ++k) segs.push_back({1, 0, c.lengths[k], c.widths[k]});
        const auto i = Add(Body(segs, 60, 60));
        EXPECT_EQ(Part(i, 6, false), c.expected) << i;
    }
}

TEST_F(BodyKeys, WorkedExample) {
    const auto i = Add(Worked());
    EXPECT_EQ(BodyKey(state, i, false, false), "324{1}35");
    EXPECT_EQ(BodyKey(state, i, false, true), "32{1}14=><");
    EXPECT_EQ(BodyKey(state, i, true, false), "324{10}");  // not collapsed
    EXPECT_EQ(BodyKeyPair(state, i), "324{1}35\r\n32{1}14=><");
}

TEST_F(BodyKeys, CollapsingSpansParts) {
    // One purple segment of length 10 and width 4: parts 1, 5, {}, 2, 2 and 1, 51, {}, 1, 1, =.
    const auto i = Add(Body({{5, 0, 10, 4}}, 10, 40));
    EXPECT_EQ(BodyKey(state, i, false, false), "15{}2");
    EXPECT_EQ(BodyKey(state, i, false, true), "151{}1=");
    EXPECT_EQ(BodyKey(state, i, true, false), "15{}");
}

TEST_F(BodyKeys, NektoidOutsideThePoolGivesEmptyTexts) {
    Add(Worked());
    state.WorkPool.neks.push_back(Worked());  // beyond nekCount: not in the pool
    for (const std::int16_t i : {std::int16_t{1}, std::int16_t{-1}, std::int16_t{2}}) {
        for (int part = 1; part <= 6; ++part) EXPECT_EQ(Part(i, part, false), "") << i << " part " << part;
        EXPECT_EQ(BodyKey(state, i, false, true), "") << i;
        EXPECT_EQ(BodyKeyPair(state, i), "\r\n") << i;
    }
    EXPECT_EQ(Part(0, 0, false), "");
    EXPECT_EQ(Part(0, 7, true), "");
}

TEST_F(BodyKeys, FailedPartsLeaveTheOthers) {
    // 17 segments do not fit the record: colours, branching and relations fail.
    NektoidRecord n = Worked();
    n.segmentCount = 17;
    n.totalLength = 170;  // average 10: parts 2 and 1
    n.mass = 680;         // average 40: parts 2 and 1
    const auto i = Add(n);
    EXPECT_EQ(Part(i, 1, false), "11");
    EXPECT_EQ(Part(i, 2, false), "");
    EXPECT_EQ(Part(i, 2, true), "");
    EXPECT_EQ(Part(i, 3, false), "");
    EXPECT_EQ(Part(i, 6, false), "");
    EXPECT_EQ(BodyKey(state, i, false, false), "12");  // 11 22 collapsed
    EXPECT_EQ(BodyKey(state, i, false, true), "1");    // 11 1 1
    EXPECT_EQ(BodyKey(state, i, true, false), "11");

    NektoidRecord negative = Worked();
    negative.segmentCount = -1;
    const auto j = Add(negative);
    EXPECT_EQ(Part(j, 1, false), "FFFFFFFF");
    EXPECT_EQ(BodyKey(state, j, false, false), "F{}");  // negative averages have no square root
}

TEST_F(BodyKeys, KeysDependOnlyOnTheUsedBody) {
    const auto a = Add(Worked());
    NektoidRecord other = Worked();
    other.genes = test::GenesFromSeed(99);
    other.energy = 3;
    other.number = 1234;
    for (int k = 3; k < kMaxSegments; ++k) {  // leftovers beyond the count
        other.segments[static_cast<std::size_t>(k)].color = 9;
        other.segments[static_cast<std::size_t>(k)].branching = 5;
        other.segments[static_cast<std::size_t>(k)].width = 0;
        other.segments[static_cast<std::size_t>(k)].length = 77;
    }
    const auto b = Add(other);
    EXPECT_EQ(BodyKeyPair(state, a), BodyKeyPair(state, b));
    EXPECT_EQ(BodyKey(state, a, true, false), BodyKey(state, b, true, false));
}

TEST_F(BodyKeys, PairsShareALineWhenEitherKeyIsEqual) {
    const auto a = Add(Worked());
    // Same totals, lengths in another order: only the relations differ.
    const auto b = Add(Body({{2, 2, 10, 8}, {2, 1, 20, 8}, {4, 0, 20, 8}}, 50, 400));
    // Orange instead of yellow: both keys differ.
    const auto c = Add(Body({{1, 2, 20, 8}, {1, 1, 20, 8}, {4, 0, 10, 8}}, 50, 400));

    EXPECT_EQ(BodyKeyPair(state, b), "324{1}35\r\n32{1}14<=>");
    EXPECT_EQ(BodyKeyPair(state, c), "314{1}35\r\n312{1}14=><");
    EXPECT_TRUE(KeysShareLine(BodyKeyPair(state, a), BodyKeyPair(state, b)));
    EXPECT_FALSE(KeysShareLine(BodyKeyPair(state, a), BodyKeyPair(state, c)));
    EXPECT_FALSE(KeysShareLine(BodyKeyPair(state, b), BodyKeyPair(state, c)));
}

}  // namespace
}  // namespace vmfm
