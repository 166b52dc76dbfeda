/*
 * Gives each part of a pool file a plain struct whose bytes in memory are the file's bytes, so
 * that loading and saving copy whole records with no conversion of single fields. The file runs
 * header, nektoid count, nektoids, food count, food bits, trailer; PoolRecord holds these parts in
 * that order but is no file image itself, as its arrays are vectors. The assertions at the end pin
 * sizes and offsets, and a change to a member that moves another stops the build there.
 */
#pragma once
// The records of Velmorra's pool file, laid out exactly as they lie in the file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vmfm {

// Part of the file layout: the genes fill bytes 104 to 1103 of a nektoid, so another count would
// shift all that follows them.
constexpr int kGeneCount = 1000;
using GeneSequence = std::array<std::uint8_t, kGeneCount>;

struct PoolHeader {
    // Checked before either count is read: ReadPoolFile accepts 4 and 5, LoadDefaultPool only 4.
    std::int32_t version = 0;
    std::int32_t clock = 0;
    std::int32_t reserved = 0;
};

struct BodyPoint {
    float x = 0;
    float y = 0;
};

struct SegmentRecord {
    std::int32_t color = 0;  // 0 Red, 1 Orange, 2 Yellow, 3 Green, 4 Blue, 5 Purple
    std::int32_t branching = 0;
    // Reserved bytes keep their place and their content: records are copied whole, so what was
    // loaded is saved again.
    std::array<std::uint8_t, 80> reserved8{};
    float length = 0;
    float width = 0;
    std::array<std::uint8_t, 28> reserved96{};
    std::array<BodyPoint, 4> points{};
    std::array<std::uint8_t, 4> reserved156{};
};

// Each nektoid stores all 16 segments whatever its segmentCount: 16 x 160 = 2560 bytes, from 1312
// up to 3872.
constexpr int kMaxSegments = 16;

struct NektoidRecord {
    // NektoidState, bytes 0 .. 103
    std::int32_t age = 0;
    std::int32_t segmentCount = 0;
    std::int32_t number = 0;
    std::array<std::uint8_t, 8> reserved12{};
    // An integer rather than a bool, so that non-zero values other than 1 survive a load and a
    // save.
    std::int32_t alive = 0;
    std::int32_t paternalOffspring = 0;
    std::int32_t maternalOffspring = 0;
    std::int32_t mealsEaten = 0;
    std::array<std::uint8_t, 12> reserved36{};
    // May hold a NaN or an infinity from a file, since decoding copies the bits unexamined;
    // FeedShare leaves such values out of its sum.
    float energy = 0;
    float energyEfficiency = 0;
    float totalLength = 0;
    float mass = 0;
    float heading = 0;
    std::array<std::uint8_t, 4> reserved68{};
    float x = 0;
    float y = 0;
    float prevX = 0;
    float prevY = 0;
    float velocityX = 0;
    std::array<std::uint8_t, 12> reserved92{};
    // bytes 104 .. 1103
    GeneSequence genes{};
    // NektoidBody, bytes 1104 .. 4015
    std::array<std::uint8_t, 208> reserved1104{};
    std::array<SegmentRecord, kMaxSegments> segments{};
    std::array<std::uint8_t, 144> reserved3872{};
};

struct FoodBit {
    std::uint8_t family = 0;
    // Named rather than left to the compiler, so that these bytes start at zero and are copied
    // with the record; x then lies at 4.
    std::array<std::uint8_t, 3> pad{};
    float x = 0;
    float y = 0;
    std::array<std::uint8_t, 8> reserved12{};
};

struct GreatWall {
    std::int32_t vertical = 0;
    // Brings the doubles to offset 8, the alignment they need.
    std::array<std::uint8_t, 4> reserved4{};
    double minX = 0;
    double maxX = 0;
    double minY = 0;
    double maxY = 0;
    std::array<std::uint8_t, 8> reserved40{};
    double length = 0;
    std::array<std::uint8_t, 8> reserved56{};
};

// Everything of a pool file that follows the food array, in file order.
struct PoolTrailer {
    std::array<std::uint8_t, 4> reservedA{};
    float reservedB = 0;
    std::array<std::uint8_t, 24> reservedC{};
    float minX = 0;
    float minY = 0;
    float maxX = 0;
    float maxY = 0;
    std::array<GreatWall, 2> walls{};
    // Starts at 48 + 2 x 64 = 176 and ends at 32276, where reservedTail completes the 32280 bytes.
    std::array<std::uint8_t, 32100> reservedTable{};
    std::int32_t reservedTail = 0;
};

// One pool. When a count is 0 or negative its array is not used and may still hold
// earlier elements: loops are bounded by the count, never by the array's size.
struct PoolRecord {
    PoolHeader header;
    // Signed as in the file: a negative count is kept and written back as it is, with no elements
    // after it. A positive count must not exceed the array's size, because saving reads that many
    // elements from it.
    std::int32_t nekCount = 0;
    std::vector<NektoidRecord> neks;
    std::int32_t foodCount = 0;
    std::vector<FoodBit> food;
    PoolTrailer trailer;

    // Number of array elements actually in use.
    std::size_t nekUsed() const { return nekCount > 0 ? static_cast<std::size_t>(nekCount) : 0; }
    // The test comes before the cast, since -1 cast straight to size_t would become a huge length.
    std::size_t foodUsed() const { return foodCount > 0 ? static_cast<std::size_t>(foodCount) : 0; }
};

constexpr std::size_t kPoolFixedBytes = 32300;

// Takes the used counts, never raw negative ones. EncodePool sizes its buffer by this and then
// fills it without further checks, so the sum must match what it puts: 10 nektoids and 100 food
// bits give 32300 + 40160 + 2000 = 74460 bytes.
constexpr std::size_t PoolFileSize(std::size_t nektoids, std::size_t foodBits) {
    return kPoolFixedBytes + sizeof(NektoidRecord) * nektoids + sizeof(FoodBit) * foodBits;
}

static_assert(sizeof(PoolHeader) == 12);
static_assert(sizeof(SegmentRecord) == 160);
static_assert(offsetof(SegmentRecord, branching) == 4);
static_assert(offsetof(SegmentRecord, length) == 88);
static_assert(offsetof(SegmentRecord, width) == 92);
static_assert(offsetof(SegmentRecord, points) == 124);
static_assert(offsetof(SegmentRecord, reserved156) == 156);
// 104 + 1000 + 208 + 2560 + 144, with no padding at the end, so an array of these is contiguous in
// the file too.
static_assert(sizeof(NektoidRecord) == 4016);
static_assert(offsetof(NektoidRecord, number) == 8);
static_assert(offsetof(NektoidRecord, alive) == 20);
static_assert(offsetof(NektoidRecord, paternalOffspring) == 24);
static_assert(offsetof(NektoidRecord, maternalOffspring) == 28);
static_assert(offsetof(NektoidRecord, mealsEaten) == 32);
static_assert(offsetof(NektoidRecord, energy) == 48);
static_assert(offsetof(NektoidRecord, energyEfficiency) == 52);
static_assert(offsetof(NektoidRecord, totalLength) == 56);
static_assert(offsetof(NektoidRecord, mass) == 60);
static_assert(offsetof(NektoidRecord, heading) == 64);
static_assert(offsetof(NektoidRecord, x) == 72);
static_assert(offsetof(NektoidRecord, y) == 76);
static_assert(offsetof(NektoidRecord, prevX) == 80);
static_assert(offsetof(NektoidRecord, prevY) == 84);
static_assert(offsetof(NektoidRecord, velocityX) == 88);
static_assert(offsetof(NektoidRecord, genes) == 104);
static_assert(offsetof(NektoidRecord, reserved1104) == 1104);
static_assert(offsetof(NektoidRecord, segments) == 1312);
static_assert(offsetof(NektoidRecord, reserved3872) == 3872);
static_assert(sizeof(FoodBit) == 20);
static_assert(offsetof(FoodBit, x) == 4);
static_assert(offsetof(FoodBit, y) == 8);
static_assert(offsetof(FoodBit, reserved12) == 12);
static_assert(sizeof(GreatWall) == 64);
static_assert(offsetof(GreatWall, minX) == 8);
static_assert(offsetof(GreatWall, maxX) == 16);
static_assert(offsetof(GreatWall, minY) == 24);
static_assert(offsetof(GreatWall, maxY) == 32);
static_assert(offsetof(GreatWall, length) == 48);
static_assert(offsetof(GreatWall, reserved56) == 56);
static_assert(offsetof(PoolHeader, clock) == 4);
static_assert(offsetof(PoolHeader, reserved) == 8);
static_assert(offsetof(SegmentRecord, reserved8) == 8);
static_assert(offsetof(SegmentRecord, reserved96) == 96);
static_assert(offsetof(NektoidRecord, segmentCount) == 4);
static_assert(offsetof(NektoidRecord, reserved12) == 12);
static_assert(offsetof(NektoidRecord, reserved36) == 36);
static_assert(offsetof(NektoidRecord, reserved68) == 68);
static_assert(offsetof(NektoidRecord, reserved92) == 92);
static_assert(offsetof(FoodBit, pad) == 1);
static_assert(offsetof(GreatWall, reserved4) == 4);
static_assert(offsetof(GreatWall, reserved40) == 40);
static_assert(offsetof(PoolTrailer, minY) == 36);
static_assert(offsetof(PoolTrailer, maxX) == 40);
static_assert(offsetof(PoolTrailer, maxY) == 44);
static_assert(sizeof(PoolTrailer) == 32280);
static_assert(offsetof(PoolTrailer, reservedB) == 4);
static_assert(offsetof(PoolTrailer, reservedC) == 8);
static_assert(offsetof(PoolTrailer, minX) == 32);
static_assert(offsetof(PoolTrailer, walls) == 48);
static_assert(offsetof(PoolTrailer, reservedTable) == 176);
static_assert(offsetof(PoolTrailer, reservedTail) == 32276);
// The header, the two counts and the trailer: 12 + 4 + 4 + 32280 = 32300. The trailer follows at
// offset 20 in an empty pool, not a multiple of 8, so it has to be copied out of a file image
// rather than used in place.
static_assert(12 + 4 + 4 + sizeof(PoolTrailer) == kPoolFixedBytes);

}  // namespace vmfm
