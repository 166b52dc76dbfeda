#pragma once
// Builders for pool records in tests: nektoids, food bits and whole pools, made by code
// and deterministic. Header-only and free of Qt so that model tests can use it too.

#include <stdlib.h>  // mkdtemp

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/records.h"

namespace vmfm::test {

// A small deterministic generator (splitmix32) for genes and fill patterns.
inline std::uint32_t NextRandom(std::uint32_t& state) {
    std::uint32_t z = (state += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

// 1,000 genes drawn from seed; equal seeds give equal genes, different seeds differ.
inline GeneSequence GenesFromSeed(std::uint32_t seed) {
    GeneSequence g{};
    std::uint32_t s = seed * 2654435761u + 12345u;
    for (auto& gene : g) gene = static_cast<std::uint8_t>(NextRandom(s) >> 24);
    return g;
}

// 1,000 genes repeating the given pattern (a single value gives a uniform sequence).
inline GeneSequence GenesFromPattern(std::initializer_list<std::uint8_t> pattern) {
    GeneSequence g{};
    if (pattern.size() == 0) return g;
    for (std::size_t i = 0; i < g.size(); ++i) g[i] = *(pattern.begin() + (i % pattern.size()));
    return g;
}

// A copy of base that agrees with it in exactly k of its first n genes: genes 0 .. k-1
// agree, genes k .. n-1 differ (by a seed-driven non-zero offset), genes from n on are
// base's. Requires 0 <= k <= n <= 1000.
inline GeneSequence GenesAgreeing(const GeneSequence& base, int k, int n, std::uint32_t seed = 1) {
    GeneSequence g = base;
    std::uint32_t s = seed;
    for (int i = std::max(k, 0); i < std::min(n, kGeneCount); ++i) {
        const auto offset = static_cast<std::uint8_t>(1 + NextRandom(s) % 255);  // 1 .. 255, never 0
        g[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(base[static_cast<std::size_t>(i)] + offset);
    }
    return g;
}

// Lays out a body of colors.size() segments (at most 16) as a chain around (x, y):
// segment k has the given colour, branching = the segments below it, length 10 + 2k,
// width 3 + k % 3, four points near the position. totalLength and mass are the sums,
// computed in double and stored as float. branching, when given, replaces the chain's.
inline void SetBody(NektoidRecord& n, const std::vector<int>& colors,
                    const std::vector<int>& branching = {}) {
    const int count = std::clamp(static_cast<int>(colors.size()), 0, kMaxSegments);
    n.segmentCount = count;
    double total = 0, mass = 0;
    for (int k = 0; k < count; ++k) {
        SegmentRecord& s = n.segments[static_cast<std::size_t>(k)];
        s.color = colors[static_cast<std::size_t>(k)];
        s.branching =
            k < static_cast<int>(branching.size()) ? branching[static_cast<std::size_t>(k)] : count - 1 - k;
        s.length = static_cast<float>(10 + 2 * k);
        s.width = static_cast<float>(3 + k % 3);
        total += static_cast<double>(s.length);
        mass += static_cast<double>(s.length) * static_cast<double>(s.width);
        const float dy = static_cast<float>(k) * 2.0f;
        s.points[0] = {n.x - 1.0f, n.y + dy};
        s.points[1] = {n.x + 1.0f, n.y + dy};
        s.points[2] = {n.x + 1.0f, n.y + dy + 2.0f};
        s.points[3] = {n.x - 1.0f, n.y + dy + 2.0f};
    }
    n.totalLength = static_cast<float>(total);
    n.mass = static_cast<float>(mass);
}

// Colours 0 .. 5 in turn starting at firstColor, for a body of count segments.
inline std::vector<int> CycleColors(int count, int firstColor = 0) {
    std::vector<int> c;
    for (int k = 0; k < count; ++k) c.push_back((firstColor + k) % 6);
    return c;
}

// Moves a nektoid and its used segments' points by the same offset.
inline void PlaceAt(NektoidRecord& n, float x, float y) {
    const float dx = x - n.x, dy = y - n.y;
    for (int k = 0; k < std::min(n.segmentCount, kMaxSegments); ++k)
        for (auto& p : n.segments[static_cast<std::size_t>(k)].points) {
            p.x += dx;
            p.y += dy;
        }
    n.x = x;
    n.y = y;
    n.prevX = x - n.velocityX;
    n.prevY = y;
}

struct NektoidSpec {
    int number = 0;
    std::uint32_t geneSeed = 1;
    int segmentCount = 3;  // colours cycle from geneSeed % 6
    float x = 0, y = 0;
    float energy = 50.0f;
    int age = 100;
    bool alive = true;
    float velocityX = 0.5f;  // moving, so not a stillborn
};

inline NektoidRecord MakeNektoid(const NektoidSpec& shape) {
    NektoidRecord n{};
    n.number = shape.number;
    n.age = shape.age;
    n.alive = shape.alive ? 1 : 0;
    n.energy = shape.energy;
    n.energyEfficiency = 1.0f;
    n.heading = 90.0f;
    n.x = shape.x;
    n.y = shape.y;
    n.velocityX = shape.velocityX;
    n.prevX = shape.x - shape.velocityX;
    n.prevY = shape.y;
    n.genes = GenesFromSeed(shape.geneSeed);
    SetBody(n, CycleColors(shape.segmentCount, static_cast<int>(shape.geneSeed % 6)));
    return n;
}

inline NektoidRecord MakeNektoid(int number, std::uint32_t geneSeed, int segmentCount = 3, float x = 0,
                                 float y = 0) {
    NektoidSpec shape;
    shape.number = number;
    shape.geneSeed = geneSeed;
    shape.segmentCount = segmentCount;
    shape.x = x;
    shape.y = y;
    return MakeNektoid(shape);
}

// The same, with the given genes.
inline NektoidRecord MakeNektoid(int number, const GeneSequence& genes, int segmentCount = 3, float x = 0,
                                 float y = 0) {
    NektoidRecord n = MakeNektoid(number, 1u, segmentCount, x, y);
    n.genes = genes;
    return n;
}

inline FoodBit MakeFood(int family, float x, float y) {
    FoodBit f{};
    f.family = static_cast<std::uint8_t>(family);
    f.x = x;
    f.y = y;
    return f;
}

// Fills bytes with a non-zero pattern that depends on salt and the position.
inline void FillNonZero(void* data, std::size_t size, std::uint32_t salt) {
    auto* p = static_cast<std::uint8_t*>(data);
    std::uint32_t s = salt;
    for (std::size_t i = 0; i < size; ++i) p[i] = static_cast<std::uint8_t>(1 + NextRandom(s) % 255);
}

template <class A>
void FillNonZero(A& array, std::uint32_t salt) {
    FillNonZero(array.data(), sizeof(array), salt);
}

// Gives every carried byte of a nektoid a non-zero value; unused segments entirely.
inline void FillReserved(NektoidRecord& n, std::uint32_t salt) {
    FillNonZero(n.reserved12, salt + 1);
    FillNonZero(n.reserved36, salt + 2);
    FillNonZero(n.reserved68, salt + 3);
    FillNonZero(n.reserved92, salt + 4);
    FillNonZero(n.reserved1104, salt + 5);
    FillNonZero(n.reserved3872, salt + 6);
    for (int k = 0; k < kMaxSegments; ++k) {
        SegmentRecord& s = n.segments[static_cast<std::size_t>(k)];
        if (k >= n.segmentCount) {
            FillNonZero(&s, sizeof s, salt + 100 + static_cast<std::uint32_t>(k));
            continue;
        }
        FillNonZero(s.reserved8, salt + 10 + static_cast<std::uint32_t>(k));
        FillNonZero(s.reserved96, salt + 30 + static_cast<std::uint32_t>(k));
        FillNonZero(s.reserved156, salt + 50 + static_cast<std::uint32_t>(k));
    }
}

inline void FillReserved(FoodBit& f, std::uint32_t salt) {
    FillNonZero(f.pad, salt + 1);
    FillNonZero(f.reserved12, salt + 2);
}

// Gives every carried byte of the pool, its nektoids and food bits a non-zero value.
inline void FillReserved(PoolRecord& pool, std::uint32_t salt = 7) {
    pool.header.reserved = static_cast<std::int32_t>(0x5A5A0000u | (salt & 0xFFFFu));
    for (std::size_t i = 0; i < pool.nekUsed(); ++i)
        FillReserved(pool.neks[i], salt + 1000u * static_cast<std::uint32_t>(i + 1));
    for (std::size_t i = 0; i < pool.foodUsed(); ++i)
        FillReserved(pool.food[i], salt + 7u * static_cast<std::uint32_t>(i + 1));
    PoolTrailer& t = pool.trailer;
    FillNonZero(t.reservedA, salt + 11);
    FillNonZero(t.reservedC, salt + 12);
    for (std::size_t w = 0; w < t.walls.size(); ++w) {
        FillNonZero(t.walls[w].reserved4, salt + 20 + static_cast<std::uint32_t>(w));
        FillNonZero(t.walls[w].reserved40, salt + 30 + static_cast<std::uint32_t>(w));
        FillNonZero(t.walls[w].reserved56, salt + 40 + static_cast<std::uint32_t>(w));
    }
    FillNonZero(t.reservedTable, salt + 13);
    t.reservedTail = static_cast<std::int32_t>(0x01020304u + salt);
}

struct PoolSpec {
    int nektoids = 0;
    int food = 0;
    std::uint32_t seed = 1;     // nektoid i gets gene seed seed + i
    bool fillReserved = false;  // every carried byte non-zero
};

// A valid version-4 pool: nektoids numbered 0 .. n-1 in a row along x, 1 to 16 segments,
// food of families 0 .. 5 in turn, bounds -4000 .. 4000 and two walls.
inline PoolRecord MakePool(const PoolSpec& shape) {
    PoolRecord pool;
    pool.header = {4, 51, 1};
    pool.nekCount = shape.nektoids;
    pool.foodCount = shape.food;
    for (int i = 0; i < shape.nektoids; ++i) {
        NektoidSpec n;
        n.number = i;
        n.geneSeed = shape.seed + static_cast<std::uint32_t>(i);
        n.segmentCount = 1 + i % kMaxSegments;
        n.x = static_cast<float>(-500 + 10 * (i % 100));
        n.y = static_cast<float>(-500 + 10 * (i / 100));
        n.age = 100 + i;
        n.energy = 40.0f + static_cast<float>(i % 50);
        pool.neks.push_back(MakeNektoid(n));
    }
    for (int i = 0; i < shape.food; ++i)
        pool.food.push_back(
            MakeFood(i % 6, static_cast<float>(20 * (i % 50)), static_cast<float>(-20 * (i / 50))));
    PoolTrailer& t = pool.trailer;
    const float a = 8000.0f;
    std::memcpy(t.reservedA.data(), &a, 4);
    t.reservedB = 4.890998840332031f;
    t.minX = t.minY = -4000.0f;
    t.maxX = t.maxY = 4000.0f;
    t.walls[0] = {};
    t.walls[0].vertical = 1;
    t.walls[0].minX = -2430, t.walls[0].maxX = -2370, t.walls[0].minY = -2950, t.walls[0].maxY = -2250;
    t.walls[0].length = 700;
    t.walls[1] = {};
    t.walls[1].minX = -2800, t.walls[1].maxX = -1800, t.walls[1].minY = -3230, t.walls[1].maxY = -3170;
    t.walls[1].length = 1000;
    t.reservedTail = 2;
    if (shape.fillReserved) FillReserved(pool, shape.seed);
    return pool;
}

inline PoolRecord MakePool(int nektoids, int food, bool fillReserved = false, std::uint32_t seed = 1) {
    PoolSpec shape;
    shape.nektoids = nektoids;
    shape.food = food;
    shape.seed = seed;
    shape.fillReserved = fillReserved;
    return MakePool(shape);
}

// The number field of each nektoid in use, in array order: which records a reordering or a
// removal left where.
inline std::vector<int> NektoidNumbers(const PoolRecord& pool) {
    std::vector<int> numbers;
    for (std::size_t i = 0; i < pool.nekUsed() && i < pool.neks.size(); ++i)
        numbers.push_back(pool.neks[i].number);
    return numbers;
}

// Whole-file helpers for fixtures on disk.
inline void WriteBytes(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    WriteBytes(path, bytes.data(), bytes.size());
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vmfm-test-XXXXXX").string();
        // Without the folder every name would fall back to the current directory.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace vmfm::test
