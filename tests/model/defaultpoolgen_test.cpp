/*
 * Checks the generated default pool in two ways: its encoded bytes must equal the committed
 * resource, and its fields must meet expectations written out here. The byte comparison catches
 * any difference, while the field tests show which part moved: header, food, trailer, walls,
 * nektoid ranges or bodies. Each test builds its own pool, so none depends on another. A
 * deliberate change to the generator needs the resource regenerated and the affected numbers here
 * updated with it.
 */
#include "defaultpoolgen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "model/poolfile.h"
#include "support/poolbuilder.h"

namespace vmfm {
namespace {

const std::string kDefaultPoolFile = std::string(VMFM_RESOURCES_DIR) + "/default_pool.vlm";

// Rounds a decimal to the float a record can hold. A stored 86.6f widened to double differs from
// the double 86.6, so an exact comparison needs both sides rounded alike.
float F(double v) {
    return static_cast<float>(v);
}

template <class T>
T At(const std::array<std::uint8_t, 24>& bytes, std::size_t offset) {
    // Copying the bytes avoids reading through a misaligned or wrongly typed pointer. The offset
    // plus the size of T must stay within the 24 bytes, as nothing checks it.
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// Whether some tree with each segment hanging from an earlier one gives every segment
// exactly its branching (the number of segments below it): hang the segments from the
// last one up, each under an earlier segment that still has room.
bool FormsABodyTree(const std::vector<int>& branching, std::vector<int>& room, int k) {
    if (k == 0)
        return std::all_of(room.begin() + 1, room.end(), [](int r) { return r == 0; }) && room[0] == 0;
    // A segment uses up room for itself and for everything below it. With branching {2, 1, 0},
    // segment 2 needs 1: under segment 0 it leaves segment 1 unfilled and fails, under segment 1
    // it fits, and segment 1 then takes the 2 places of segment 0.
    const int need = branching[static_cast<std::size_t>(k)] + 1;
    if (room[static_cast<std::size_t>(k)] != 0) return false;  // its own subtree must be complete
    for (int j = 0; j < k; ++j) {
        auto& r = room[static_cast<std::size_t>(j)];
        if (r < need) continue;
        r -= need;
        if (FormsABodyTree(branching, room, k - 1)) return true;
        // Undo the placement before trying the next parent. After a success room stays used up, so
        // the caller passes a copy of the branching values, with at least one entry.
        r += need;
    }
    return false;
}

TEST(DefaultPoolGenerator, ReproducesTheCommittedResource) {
    const std::string image = EncodePool(BuildDefaultPool());
    EXPECT_EQ(image.size(), 229204u);
    // Comparing inside EXPECT_TRUE keeps a failure to the short message instead of printing both
    // images.
    EXPECT_TRUE(image == test::ReadBytes(kDefaultPoolFile))
        << "resources/default_pool.vlm is not what poolgen makes";
}

TEST(DefaultPoolGenerator, HeaderFoodBoundsWallsAndCarriedValues) {
    const PoolRecord p = BuildDefaultPool();
    EXPECT_EQ(p.header.version, 4);
    EXPECT_EQ(p.header.clock, 51);
    EXPECT_EQ(p.header.reserved, 1);

    ASSERT_EQ(p.foodCount, 6);
    // Six points 60 degrees apart on a circle of radius 100, with 86.6 as the rounded height; the
    // family follows the order round the ring.
    const float ring[6][2] = {{100, 0},  {50, F(86.6)},   {-50, F(86.6)},
                              {-100, 0}, {-50, F(-86.6)}, {50, F(-86.6)}};
    for (int f = 0; f < 6; ++f) {
        EXPECT_EQ(p.food[f].family, f);
        EXPECT_EQ(p.food[f].x, ring[f][0]);
        EXPECT_EQ(p.food[f].y, ring[f][1]);
    }

    const PoolTrailer& t = p.trailer;
    float a;
    std::memcpy(&a, t.reservedA.data(), 4);
    EXPECT_EQ(a, 8000.0f);
    EXPECT_EQ(t.reservedB, F(4.890998840332031));
    // The five reads at offsets 0, 4, 8, 12 and 16 cover all 24 bytes, the last one taking eight.
    EXPECT_EQ(At<std::int32_t>(t.reservedC, 0), 0);
    EXPECT_EQ(At<float>(t.reservedC, 4), F(37.17367935180664));
    EXPECT_EQ(At<float>(t.reservedC, 8), F(128.82022094726562));
    EXPECT_EQ(At<std::int32_t>(t.reservedC, 12), 14);
    EXPECT_EQ(At<std::int64_t>(t.reservedC, 16), 0);
    EXPECT_EQ(t.minX, -4000.0f);
    EXPECT_EQ(t.minY, -4000.0f);
    EXPECT_EQ(t.maxX, 4000.0f);
    EXPECT_EQ(t.maxY, 4000.0f);

    struct Wall {
        int vertical;
        double minX, maxX, minY, maxY, length;
    };
    // The length is the extent along the wall: -2250 + 2950 = 700 for the vertical one, -1800 +
    // 2800 = 1000 for the other. Both are 60 thick.
    const Wall walls[2] = {{1, -2430, -2370, -2950, -2250, 700}, {0, -2800, -1800, -3230, -3170, 1000}};
    for (int w = 0; w < 2; ++w) {
        SCOPED_TRACE(w);
        EXPECT_EQ(t.walls[w].vertical, walls[w].vertical);
        EXPECT_EQ(t.walls[w].minX, walls[w].minX);
        EXPECT_EQ(t.walls[w].maxX, walls[w].maxX);
        EXPECT_EQ(t.walls[w].minY, walls[w].minY);
        EXPECT_EQ(t.walls[w].maxY, walls[w].maxY);
        EXPECT_EQ(t.walls[w].length, walls[w].length);
    }
    EXPECT_EQ(t.reservedTail, 2);
}

TEST(DefaultPoolGenerator, NektoidsMeetTheirRanges) {
    const PoolRecord p = BuildDefaultPool();
    ASSERT_EQ(p.nekCount, 49);
    ASSERT_EQ(p.neks.size(), 49u);
    std::vector<int> ages, segments;
    std::vector<float> energies, xs, ys;
    for (int i = 0; i < 49; ++i) {
        const NektoidRecord& n = p.neks[i];
        EXPECT_EQ(n.number, i);
        EXPECT_EQ(n.alive, 1);
        ages.push_back(n.age);
        energies.push_back(n.energy);
        segments.push_back(n.segmentCount);
        xs.push_back(n.x);
        ys.push_back(n.y);
    }
    // The extremes must be reached exactly, not merely respected, so a pool that stays inside the
    // range but misses an end fails as well.
    auto [ageMin, ageMax] = std::minmax_element(ages.begin(), ages.end());
    EXPECT_EQ(*ageMin, 1052);
    EXPECT_EQ(*ageMax, 2882);
    auto [eMin, eMax] = std::minmax_element(energies.begin(), energies.end());
    EXPECT_EQ(*eMin, F(38.1));
    EXPECT_EQ(*eMax, F(93.8));
    auto [sMin, sMax] = std::minmax_element(segments.begin(), segments.end());
    EXPECT_EQ(*sMin, 1);
    EXPECT_EQ(*sMax, 15);
    auto [xMin, xMax] = std::minmax_element(xs.begin(), xs.end());
    EXPECT_EQ(*xMin, F(-398.6));
    EXPECT_EQ(*xMax, F(339.8));
    auto [yMin, yMax] = std::minmax_element(ys.begin(), ys.end());
    EXPECT_EQ(*yMin, F(-493.8));
    EXPECT_EQ(*yMax, F(232.3));
}

TEST(DefaultPoolGenerator, BodiesArePlausibleAndGenesDistinct) {
    const PoolRecord p = BuildDefaultPool();
    std::set<GeneSequence> genes;
    for (int i = 0; i < p.nekCount; ++i) {
        SCOPED_TRACE(i);
        const NektoidRecord& n = p.neks[i];
        genes.insert(n.genes);
        const int count = n.segmentCount;
        // Summed in double and rounded to float once at the end; a running float sum rounds at
        // each step and could miss the exact comparison below.
        double length = 0, mass = 0;
        for (int k = 0; k < count; ++k) {
            const SegmentRecord& s = n.segments[k];
            EXPECT_GE(s.color, 0);
            EXPECT_LE(s.color, 5);
            EXPECT_GT(s.length, 0.0f);
            EXPECT_GT(s.width, 0.0f);
            length += s.length;
            mass += static_cast<double>(s.length) * s.width;
            // Segment 0 carries the whole tree; a segment has at most the later ones below it.
            if (k == 0) {
                EXPECT_EQ(s.branching, count - 1);
            }
            EXPECT_GE(s.branching, 0);
            EXPECT_LE(s.branching, count - 1 - k);
            for (const BodyPoint& pt : s.points) EXPECT_LT(std::hypot(pt.x - n.x, pt.y - n.y), 250.0);
        }
        std::vector<int> branching, room;
        for (int k = 0; k < count; ++k) branching.push_back(n.segments[k].branching);
        room = branching;
        // The limits per segment are not enough: {3, 1, 1, 0} passes each of them, yet segment 3
        // can fill only one of segments 1 and 2, so no tree fits.
        EXPECT_TRUE(FormsABodyTree(branching, room, count - 1));
        EXPECT_EQ(n.totalLength, F(length));
        EXPECT_EQ(n.mass, F(mass));
        for (int k = count; k < kMaxSegments; ++k) {
            const SegmentRecord empty{};
            EXPECT_EQ(std::memcmp(&n.segments[k], &empty, sizeof empty), 0) << "unused segment " << k;
        }
    }
    // The set drops equal sequences, so it reaches 49 only when no two nektoids share their genes.
    EXPECT_EQ(genes.size(), 49u);

    // The Dot: one segment and the simplest genes.
    EXPECT_EQ(p.neks[0].segmentCount, 1);
    EXPECT_TRUE(
        std::all_of(p.neks[0].genes.begin(), p.neks[0].genes.end(), [](std::uint8_t g) { return g == 0; }));
}

}  // namespace
}  // namespace vmfm
