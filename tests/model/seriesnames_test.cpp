// Series file names, the order of parents and the genetic split of offspring pools.

#include "model/seriesnames.h"

#include <gtest/gtest.h>

#include <set>

#include "model/genes.h"
#include "model/offspring.h"
#include "support/poolbuilder.h"

namespace vmfm::test {
namespace {

// A branching suffix counts up within its width and gains a digit when it is all nines, so "99"
// gives "000". A plain suffix counts as a number, so "99" gives "100" and the leading zero of "00"
// is lost in "1". Both kinds turn "09" into "10".
TEST(SeriesNames, NextParentInBothKindsOfSeries) {
    struct Case {
        const char* parent;
        const char* branching;
        const char* plain;
    };
    // The last row has 21 digits and is larger than 64 bits can hold, so the carry has to run over
    // the text and not through an integer.
    const Case cases[] = {
        {"", "0", "1"},          {"8", "9", "9"},
        {"9", "00", "10"},       {"09", "10", "10"},
        {"19", "20", "20"},      {"99", "000", "100"},
        {"999", "0000", "1000"}, {"0", "1", "1"},
        {"00", "01", "1"},       {"123456789012345678999", "123456789012345679000", "123456789012345679000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parent);
        EXPECT_EQ(NextParent(c.parent, true), c.branching);
        EXPECT_EQ(NextParent(c.parent, false), c.plain);
    }
}

// Walks the suffixes in the order of NextParent and notes what each step would write. 1 + 10 + 100
// + 1000 suffixes make 1111, so 1200 steps run through the lengths 0 to 3 and on to "0088".
TEST(SeriesNames, BranchingOrderReachesEveryParentAfterItsOwnParent) {
    // Every suffix written as offspring of an earlier parent is reached later, breadth first.
    std::set<std::string> written = {""};
    std::string parent;
    for (int step = 0; step < 1200; ++step) {
        // The check comes before this parent's own offspring are noted; the other way round a
        // parent could not be shown to come too early.
        ASSERT_TRUE(written.count(parent)) << parent;
        written.insert(parent + "0");
        // Only a last digit below 9 can be raised. After "29" the suffix "30" is still written,
        // but as the first offspring of "3".
        if (!parent.empty() && parent.back() != '9')
            written.insert(parent.substr(0, parent.size() - 1) + static_cast<char>(parent.back() + 1));
        parent = NextParent(parent, true);
    }
}

// In a branching series kind 0 appends a "0" and kind 1 raises the last digit. A plain series has
// kind 0 alone, which takes the next number. An empty path means that there is no such offspring,
// as for kind 1 of the start pool, which has no digit to raise.
TEST(SeriesNames, OffspringPathsOfTheExamples) {
    const std::string series = "/pools/pool_.vlm";
    struct Case {
        const char* parent;
        int n;
        bool branching;
        const char* expected;
    };
    const Case cases[] = {
        {"", 0, true, "/pools/pool_0.vlm"},
        {"0", 0, true, "/pools/pool_00.vlm"},
        {"0", 1, true, "/pools/pool_1.vlm"},
        {"23", 0, true, "/pools/pool_230.vlm"},
        {"23", 1, true, "/pools/pool_24.vlm"},
        {"99", 0, true, "/pools/pool_990.vlm"},
        {"", 0, false, "/pools/pool_1.vlm"},
        {"1", 0, false, "/pools/pool_2.vlm"},
        {"9", 0, false, "/pools/pool_10.vlm"},
        {"9", 1, false, ""},
        {"", 1, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parent) + " kind " + std::to_string(c.n));
        EXPECT_EQ(OffspringPath(series, c.parent, c.n, c.branching), c.expected);
    }
    EXPECT_EQ(OffspringPath("C:\\pools\\pool_.vlm", "23", 1, true, PathStyle::Windows),
              "C:\\pools\\pool_24.vlm");
}

// The suffix goes in front of the last dot only, so "my.pool.vlm" keeps its first dot. The
// extension is recognised in capitals too and stays as written.
TEST(SeriesNames, SuffixedPathsKeepTheExtensionAndAddOneWhenMissing) {
    EXPECT_EQ(SuffixedPoolPath("/p/start.vlm", ""), "/p/start.vlm");
    EXPECT_EQ(SuffixedPoolPath("/p/start.VLM", "12"), "/p/start12.VLM");
    EXPECT_EQ(SuffixedPoolPath("/p/start", ""), "/p/start.vlm");
    EXPECT_EQ(SuffixedPoolPath("/p/start", "3"), "/p/start3.vlm");
    EXPECT_EQ(SuffixedPoolPath("/p/my.pool.vlm", "0"), "/p/my.pool0.vlm");
    EXPECT_EQ(SuffixedPoolPath("C:\\p\\a.vlm", "7", PathStyle::Windows), "C:\\p\\a7.vlm");
}

// An offspring file is free only if the parent can have that offspring and no file bears its name;
// an empty path therefore counts as not free.
TEST(SeriesNames, OffspringFileFree) {
    TempFolder dir;
    const std::string series = dir.file("s.vlm");
    // One byte is enough, since the answers below rest on the file being there and not on its
    // content.
    WriteBytes(dir.file("s0.vlm"), "x");
    WriteBytes(dir.file("s1.vlm"), "x");
    EXPECT_FALSE(OffspringFileFree(series, "", 0, true));   // s0 exists
    EXPECT_FALSE(OffspringFileFree(series, "", 1, true));   // no kind 1 of the start pool
    EXPECT_TRUE(OffspringFileFree(series, "0", 0, true));   // s00
    EXPECT_FALSE(OffspringFileFree(series, "0", 1, true));  // s1 exists
    // No file is in the way here: a suffix that ends in 9 has no kind 1.
    EXPECT_FALSE(OffspringFileFree(series, "9", 1, true));
    EXPECT_TRUE(OffspringFileFree(series, "1", 1, true));   // s2
    EXPECT_FALSE(OffspringFileFree(series, "", 0, false));  // s1 exists
    EXPECT_TRUE(OffspringFileFree(series, "1", 0, false));  // s2
    EXPECT_FALSE(OffspringFileFree(series, "1", 1, false));
}

// ---- the split ---------------------------------------------------------------------------

class CountingRandom : public RandomSource {
public:
    std::vector<double> draws;
    // Counts the calls past the end of the script as well, so it gives the full number of draws.
    std::size_t used = 0;
    void seed(double) override {}
    double next() override {
        // The value after the script lies just below 1, which leads to the highest place,
        // floor(999.999 - 500) = 499.
        const double d = used < draws.size() ? draws[used] : 0.999999;
        ++used;
        return d;
    }
};

// With equal genes no nektoid is closer to either pole, so the index decides: 0, 2, 4, 6 go to the
// first part and 1, 3, 5 to the second. The odd count of 7 shows which part gets the extra one.
TEST(OffspringSplit, IdenticalGenesAlternateByIndex) {
    PoolRecord pool = MakePool(7, 150);
    for (int i = 0; i < 7; ++i) pool.neks[static_cast<std::size_t>(i)].genes = GenesFromPattern({9});
    CountingRandom random;
    PoolRecord a, b;
    SplitOffspringPool(pool, 1000, random, a, b);
    ASSERT_EQ(a.nekCount, 4);
    ASSERT_EQ(b.nekCount, 3);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(a.neks[static_cast<std::size_t>(k)].number, 2 * k);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(b.neks[static_cast<std::size_t>(k)].number, 2 * k + 1);
    EXPECT_EQ(a.foodCount, 150);  // enough food: kept, nothing drawn
    EXPECT_EQ(random.used, 0u);
}

TEST(OffspringSplit, NektoidsJoinTheCloserPoleAndTheLargerGeneSumIsPartZero) {
    // Two families: low genes (1) and high genes (200), each member a little different.
    PoolRecord pool = MakePool(6, 40);
    const GeneSequence low = GenesFromPattern({1}), high = GenesFromPattern({200});
    // Low and high take turns, so a split by index would give part a the numbers 0, 2, 4. The
    // expected 1, 3, 5 can come only from the genes.
    const GeneSequence genes[6] = {GenesAgreeing(low, 990, 1000, 1), GenesAgreeing(high, 995, 1000, 2),
                                   GenesAgreeing(low, 995, 1000, 3), GenesAgreeing(high, 990, 1000, 4),
                                   GenesAgreeing(low, 997, 1000, 5), GenesAgreeing(high, 999, 1000, 6)};
    for (int i = 0; i < 6; ++i) pool.neks[static_cast<std::size_t>(i)].genes = genes[i];
    CountingRandom random;
    random.draws = {0.0, 0.9999, 0.5, 0.25};
    PoolRecord a, b;
    SplitOffspringPool(pool, 1000, random, a, b);
    std::vector<int> inA, inB;
    for (const auto& n : a.neks) inA.push_back(n.number);
    for (const auto& n : b.neks) inB.push_back(n.number);
    EXPECT_EQ(inA, (std::vector<int>{1, 3, 5}));  // the high family has the larger sum
    EXPECT_EQ(inB, (std::vector<int>{0, 2, 4}));

    // 40 food bits each: the pool's 40 first, then 60 new ones at integer places.
    for (const PoolRecord* part : {&a, &b}) {
        ASSERT_EQ(part->foodCount, 100);
        ASSERT_EQ(part->food.size(), 100u);
        for (int k = 0; k < 40; ++k)
            EXPECT_EQ(part->food[static_cast<std::size_t>(k)].x, pool.food[static_cast<std::size_t>(k)].x);
        for (int k = 40; k < 100; ++k) {
            const FoodBit& f = part->food[static_cast<std::size_t>(k)];
            EXPECT_EQ(f.family, 0);
            EXPECT_GE(f.x, -500.0f);
            EXPECT_LE(f.x, 499.0f);
            EXPECT_EQ(f.x, std::floor(f.x));
            EXPECT_EQ(f.y, std::floor(f.y));
        }
    }
    EXPECT_EQ(a.food[40].x, -500.0f);  // x drawn first, floor(0 - 500)
    EXPECT_EQ(a.food[40].y, 499.0f);   // floor(999.9 - 500)
    EXPECT_EQ(a.food[41].x, 0.0f);
    EXPECT_EQ(a.food[41].y, -250.0f);
    // Two parts with 60 new bits of two coordinates each make 240, so the split itself draws
    // nothing.
    EXPECT_EQ(random.used, 240u);
}

TEST(OffspringSplit, SmallPartsAreFilledWithTheirPoleAndTinyPoolsStayWhole) {
    PoolRecord pool = MakePool(3, 5);
    pool.neks[0].genes = GenesFromPattern({1});
    pool.neks[1].genes = GenesFromPattern({200});                       // pole A, alone in part 0
    pool.neks[2].genes = GenesAgreeing(pool.neks[0].genes, 900, 1000);  // close to pole B
    CountingRandom random;
    PoolRecord a, b;
    SplitOffspringPool(pool, 1000, random, a, b);
    // Part a held only nektoid 1 and gets a second copy of it, while part b already has 0 and 2
    // and is left as it is.
    ASSERT_EQ(a.nekCount, 2);
    EXPECT_EQ(a.neks[0].number, 1);
    EXPECT_EQ(a.neks[1].number, 1);
    EXPECT_EQ(b.nekCount, 2);

    PoolRecord one = MakePool(1, 5);
    // The parts of the split above are passed in again; the counts of 1 show that their old
    // content is replaced and not added to.
    SplitOffspringPool(one, 1000, random, a, b);
    EXPECT_EQ(a.nekCount, 1);
    EXPECT_EQ(b.nekCount, 1);
    EXPECT_EQ(a.foodCount, 5);  // a whole copy: no food added
}

}  // namespace
}  // namespace vmfm::test
