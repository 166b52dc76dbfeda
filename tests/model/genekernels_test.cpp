/*
 * Holds the routines that compare many packed gene rows at once to a count made pair by pair with
 * the bytewise kernel. The tests draw their rows from fixed seeds, collect pointers to them once
 * the vector has stopped growing, pack them for one compared length and run the routine under test
 * on the packed form. Expected values come from the unpacked rows, so an error in the packing
 * shows up as well as one in the comparison.
 */
#include "model/genekernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/genes.h"
#include "support/poolbuilder.h"

namespace vmfm {
namespace {

// Rows of relatives at many distances: copies of a few roots agreeing in 850 to 1000 genes
// with a random run of disagreement, some of them unrelated.
std::vector<GeneSequence> Relatives(int count) {
    std::vector<GeneSequence> rows;
    std::uint32_t s = 9;
    for (int i = 0; i < count; ++i) {
        const GeneSequence root = test::GenesFromSeed(300u + test::NextRandom(s) % 2);
        if (test::NextRandom(s) % 5 == 0) {
            rows.push_back(test::GenesFromSeed(test::NextRandom(s)));
            continue;
        }
        GeneSequence g = test::GenesAgreeing(root, 850 + static_cast<int>(test::NextRandom(s) % 151), 1000,
                                             test::NextRandom(s));
        // Turning the row by half moves the disagreement from the end to the middle: genes 850 to
        // 999 land at 350 to 499. It also takes the row far from the unturned copies of its root,
        // so close pairs arise between rows turned alike.
        if (test::NextRandom(s) % 2 == 0) std::rotate(g.begin(), g.begin() + 500, g.end());
        rows.push_back(g);
    }
    return rows;
}

// The reference for the tests below: it looks at the first limit genes of two unpacked rows, and a
// limit of 0 gives distance 0.
int Plain(const GeneSequence& a, const GeneSequence& b, int limit) {
    return GeneDistanceWith(GeneKernel::Bytewise, a, b, limit);
}

TEST(GeneKernels, NearDistancesAreTheDistancesUpToTheCap) {
    const std::vector<GeneSequence> rows = Relatives(37);  // tiles of 8 and a tail
    std::vector<const GeneSequence*> entries;
    for (const GeneSequence& g : rows) entries.push_back(&g);
    // 129 and 33 are one gene past a multiple of 32, and 0 compares nothing, so that whole table
    // has to be 0.
    for (int limit : {1000, 999, 129, 100, 33, 1, 0}) {
        PackedGenes packed;
        packed.assign(entries, limit);
        for (int cap : {100, 255, 7}) {
            SCOPED_TRACE(limit);
            SCOPED_TRACE(cap);
            // The fill 0xEE is 238, above the caps 100 and 7, so at those caps a cell left
            // unwritten cannot pass for a distance.
            std::vector<std::uint8_t> table(rows.size() * rows.size(), 0xEE);
            NearDistances(packed, cap, table.data());
            int below = 0;
            for (std::size_t i = 0; i < rows.size(); ++i)
                for (std::size_t j = 0; j < rows.size(); ++j) {
                    const int expected = std::min(Plain(rows[i], rows[j], limit), cap);
                    below += expected < cap ? 1 : 0;
                    ASSERT_EQ(table[i * rows.size() + j], expected) << i << " " << j;
                }
            // Both halves of the table are counted, so more than 150 cells means at least (151 -
            // 37) / 2 = 57 different close pairs.
            if (limit == 1000 && cap == 255) {
                EXPECT_GT(below, 150);  // many pairs besides the 37 of a row with itself
            }
        }
    }
}

// Families of a root with a share of their genes changed, some changed to the same gene, and the
// mixed rows of Relatives: taken by their differences, every table is the plain one.
TEST(GeneKernels, NearDistancesBySetsGiveTheSameTable) {
    std::vector<std::vector<GeneSequence>> cases;
    // At 0 the rows are identical; at 200 about a fifth of the genes are redrawn, which takes many
    // pairs beyond the smaller caps. A redrawn gene may get the root's value again and then counts
    // as unchanged.
    for (int perMille : {0, 15, 50, 200}) {
        std::vector<GeneSequence> rows;
        std::uint32_t s = 77u + static_cast<std::uint32_t>(perMille);
        const GeneSequence root = test::GenesFromSeed(41);
        for (int i = 0; i < 41; ++i) {
            GeneSequence g = root;
            for (std::size_t p = 0; p < g.size(); ++p)
                if (static_cast<int>(test::NextRandom(s) % 1000) < perMille)
                    g[p] = static_cast<std::uint8_t>(test::NextRandom(s) % 3);  // few genes: shared changes
            rows.push_back(g);
        }
        cases.push_back(rows);
    }
    cases.push_back(Relatives(37));
    cases.push_back({test::GenesFromSeed(5)});
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const std::vector<GeneSequence>& rows = cases[c];
        std::vector<const GeneSequence*> entries;
        for (const GeneSequence& g : rows) entries.push_back(&g);
        for (int limit : {1000, 999, 129, 33, 1, 0}) {
            PackedGenes packed;
            packed.assign(entries, limit);
            // 300 is more than a byte of the table can hold; the two routines must agree there
            // too.
            for (int cap : {100, 255, 300, 7}) {
                SCOPED_TRACE(testing::Message() << "case " << c << " limit " << limit << " cap " << cap);
                std::vector<std::uint8_t> plain(rows.size() * rows.size(), 0xEE);
                // The two fills differ, so a cell that neither routine writes still makes the
                // tables unequal.
                std::vector<std::uint8_t> bySets(rows.size() * rows.size(), 0xDD);
                NearDistances(packed, cap, plain.data());
                ASSERT_TRUE(NearDistancesBySets(packed, cap, bySets.data(), SIZE_MAX));
                ASSERT_EQ(bySets, plain);
            }
        }
    }
}

// A budget of 1000 is too small for 20 rows. The refusal must come before the first write, so that
// a false return leaves the caller's table as it was.
TEST(GeneKernels, NearDistancesBySetsDeclineWorkBeyondTheirBudget) {
    const std::vector<GeneSequence> rows = Relatives(20);
    std::vector<const GeneSequence*> entries;
    for (const GeneSequence& g : rows) entries.push_back(&g);
    PackedGenes packed;
    packed.assign(entries, 1000);
    std::vector<std::uint8_t> table(rows.size() * rows.size(), 0xEE);
    EXPECT_FALSE(NearDistancesBySets(packed, 100, table.data(), 1000));
    EXPECT_EQ(table, std::vector<std::uint8_t>(rows.size() * rows.size(), 0xEE));
}

// The promise goes one way: rows in different groups are at least 100 apart, while rows sharing a
// group may be further apart than that.
TEST(GeneKernels, CloseGroupsKeepEveryCloserPairTogether) {
    const std::vector<GeneSequence> rows = Relatives(120);
    std::vector<const GeneSequence*> entries;
    for (const GeneSequence& g : rows) entries.push_back(&g);
    for (int limit : {1000, 999, 317, 300, 299, 100, 0}) {
        SCOPED_TRACE(limit);
        PackedGenes packed;
        packed.assign(entries, limit);
        std::vector<int> group;
        CloseGroups(packed, 100, group);
        ASSERT_EQ(group.size(), rows.size());
        int groups = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // A row joins a group already numbered or opens the next one, as in 0, 0, 1, 0, 2; a
            // skipped number fails here.
            EXPECT_LE(group[i], groups);  // numbered in the order of their first row
            groups = std::max(groups, group[i] + 1);
            for (std::size_t j = 0; j < i; ++j)
                if (group[i] != group[j]) {
                    EXPECT_GE(Plain(rows[i], rows[j], limit), 100) << i << " " << j;
                }
        }
        if (limit >= 317) {
            EXPECT_GT(groups, 15);  // the unrelated rows stand alone
        }
        // Below 300 compared genes a single group is expected even though unrelated rows are
        // present, which the promise above allows.
        if (limit < 300) {
            EXPECT_EQ(groups, 1);
        }
    }
}

// The result is a position in the candidate list, not a row number. The bound is exclusive, and
// among equal distances the earliest position wins.
TEST(GeneKernels, NearestRowIsTheFirstOfTheClosestBelowTheBound) {
    const std::vector<GeneSequence> rows = Relatives(60);
    std::vector<const GeneSequence*> entries;
    for (const GeneSequence& g : rows) entries.push_back(&g);
    std::uint32_t s = 4;
    for (int limit : {1000, 100, 40}) {
        PackedGenes packed;
        packed.assign(entries, limit);
        for (int round = 0; round < 40; ++round) {
            const int x = static_cast<int>(test::NextRandom(s) % rows.size());
            std::vector<int> candidates;
            for (int k = 0; k < static_cast<int>(rows.size()); ++k)
                if (k != x && test::NextRandom(s) % 3 != 0) candidates.push_back(k);
            // Descending order keeps list positions and row numbers apart, so returning one for
            // the other is noticed.
            std::reverse(candidates.begin(), candidates.end());
            // An equal of the best found so far later in the list must not win.
            candidates.push_back(candidates.front());
            for (int below : {100, 150, 20, 1000}) {
                int expected = -1, best = below;
                for (std::size_t c = 0; c < candidates.size(); ++c) {
                    const int d = Plain(rows[static_cast<std::size_t>(x)],
                                        rows[static_cast<std::size_t>(candidates[c])], limit);
                    if (d < best) {
                        best = d;
                        expected = static_cast<int>(c);
                    }
                }
                int distance = -7;
                EXPECT_EQ(NearestRow(packed, x, candidates.data(), static_cast<int>(candidates.size()), below,
                                     distance),
                          expected)
                    << limit << " " << below;
                // Without a candidate below the bound the distance argument must keep what the
                // caller put there, here -7.
                EXPECT_EQ(distance, expected >= 0 ? best : -7);
            }
        }
    }
}

}  // namespace
}  // namespace vmfm
