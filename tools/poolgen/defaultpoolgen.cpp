#include "defaultpoolgen.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace vmfm {

namespace {

// Every value below comes from integer draws and plain double arithmetic stored as float,
// so the pool does not depend on the compiler, its optimisation or the maths library.
class Draws {
public:
    explicit Draws(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A whole number from lo to hi, both included.
    int range(int lo, int hi) {
        return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    float tenths(int lo, int hi) { return static_cast<float>(range(lo, hi) / 10.0); }

private:
    std::uint64_t state_;
};

constexpr int kNektoids = 49;

// Which nektoid takes each end of a range, so that the ranges are reached exactly.
constexpr int kOldest = 0, kYoungest = 5;
constexpr int kWeakest = 13, kStrongest = 29;
constexpr int kWest = 8, kEast = 41, kSouth = 22, kNorth = 35;
constexpr int kLongest = 47;  // 15 segments

// Twelve headings around the circle with exact rational coordinates.
constexpr std::array<std::array<double, 2>, 12> kDirections{{
    {1.0, 0.0},
    {0.8, 0.6},
    {0.6, 0.8},
    {0.0, 1.0},
    {-0.6, 0.8},
    {-0.8, 0.6},
    {-1.0, 0.0},
    {-0.8, -0.6},
    {-0.6, -0.8},
    {0.0, -1.0},
    {0.6, -0.8},
    {0.8, -0.6},
}};

// A body of count segments as a tree rooted at segment 0: each segment hangs from an
// earlier one, starts where its parent ends and carries four corner points.
void buildBody(NektoidRecord& n, int count, Draws& draw) {
    n.segmentCount = count;
    std::array<int, kMaxSegments> parent{};
    std::array<int, kMaxSegments> below{};
    std::array<int, kMaxSegments> heading{};
    std::array<std::array<double, 2>, kMaxSegments> end{};
    double totalLength = 0, mass = 0;
    for (int k = 0; k < count; ++k) {
        SegmentRecord& s = n.segments[static_cast<std::size_t>(k)];
        s.color = draw.range(0, 5);
        s.length = draw.tenths(30, 120);
        s.width = draw.tenths(10, 50);
        totalLength += static_cast<double>(s.length);
        mass += static_cast<double>(s.length) * static_cast<double>(s.width);

        std::array<double, 2> start{static_cast<double>(n.x), static_cast<double>(n.y)};
        int dir = draw.range(0, 11);
        if (k > 0) {
            parent[static_cast<std::size_t>(k)] = draw.range(k > 3 ? k - 3 : 0, k - 1);
            const auto p = static_cast<std::size_t>(parent[static_cast<std::size_t>(k)]);
            start = end[p];
            dir = (heading[p] + 12 + draw.range(-2, 2)) % 12;
        }
        heading[static_cast<std::size_t>(k)] = dir;
        const auto& d = kDirections[static_cast<std::size_t>(dir)];
        const double len = static_cast<double>(s.length);
        const double half = static_cast<double>(s.width) / 2.0;
        end[static_cast<std::size_t>(k)] = {start[0] + d[0] * len, start[1] + d[1] * len};
        const double px = -d[1] * half, py = d[0] * half;
        const auto& e = end[static_cast<std::size_t>(k)];
        s.points[0] = {static_cast<float>(start[0] + px), static_cast<float>(start[1] + py)};
        s.points[1] = {static_cast<float>(e[0] + px), static_cast<float>(e[1] + py)};
        s.points[2] = {static_cast<float>(e[0] - px), static_cast<float>(e[1] - py)};
        s.points[3] = {static_cast<float>(start[0] - px), static_cast<float>(start[1] - py)};
    }
    // Parents come before their children, so one backward pass counts every subtree.
    for (int k = count - 1; k > 0; --k)
        below[static_cast<std::size_t>(parent[static_cast<std::size_t>(k)])] +=
            below[static_cast<std::size_t>(k)] + 1;
    for (int k = 0; k < count; ++k)
        n.segments[static_cast<std::size_t>(k)].branching = below[static_cast<std::size_t>(k)];
    n.totalLength = static_cast<float>(totalLength);
    n.mass = static_cast<float>(mass);
}

NektoidRecord buildNektoid(int i, Draws& draw) {
    NektoidRecord n{};
    n.number = i;
    n.alive = 1;
    n.age = i == kOldest ? 2882 : i == kYoungest ? 1052 : draw.range(1053, 2881);
    n.energy = i == kWeakest     ? static_cast<float>(38.1)
               : i == kStrongest ? static_cast<float>(93.8)
                                 : draw.tenths(382, 937);
    n.energyEfficiency = static_cast<float>(draw.range(50, 100) / 100.0);
    n.paternalOffspring = draw.range(0, 5);
    n.maternalOffspring = draw.range(0, 5);
    n.mealsEaten = draw.range(0, 40);
    n.heading = draw.tenths(0, 3599);
    n.x = i == kWest   ? static_cast<float>(-398.6)
          : i == kEast ? static_cast<float>(339.8)
                       : draw.tenths(-3985, 3397);
    n.y = i == kSouth   ? static_cast<float>(-493.8)
          : i == kNorth ? static_cast<float>(232.3)
                        : draw.tenths(-4937, 2322);
    // A small last step, never zero: the templates are swimming.
    int step = draw.range(-25, 25);
    if (step == 0) step = 7;
    n.prevX = static_cast<float>(static_cast<double>(n.x) - step / 100.0);
    n.prevY = static_cast<float>(static_cast<double>(n.y) - draw.range(-25, 25) / 100.0);
    n.velocityX = static_cast<float>(static_cast<double>(n.x) - static_cast<double>(n.prevX));

    if (i == 0) {
        // The Dot: one segment and the simplest genes, all zero.
        n.genes.fill(0);
        buildBody(n, 1, draw);
        return n;
    }
    for (auto& g : n.genes) g = static_cast<std::uint8_t>(draw.next() >> 56);
    buildBody(n, i == kLongest ? 15 : draw.range(1, 14), draw);
    return n;
}

void putInt(std::uint8_t* at, std::int32_t v) {
    std::memcpy(at, &v, 4);
}
void putFloat(std::uint8_t* at, float v) {
    std::memcpy(at, &v, 4);
}

}  // namespace

PoolRecord BuildDefaultPool() {
    PoolRecord pool;
    pool.header = {4, 51, 1};

    Draws draw(0x564D464D44454650ull);
    pool.nekCount = kNektoids;
    pool.neks.reserve(kNektoids);
    for (int i = 0; i < kNektoids; ++i) pool.neks.push_back(buildNektoid(i, draw));

    // A ring of radius 100, one bit of each family.
    const float h = static_cast<float>(86.6);
    const std::array<std::array<float, 2>, 6> ring{
        {{100, 0}, {50, h}, {-50, h}, {-100, 0}, {-50, -h}, {50, -h}}};
    pool.foodCount = 6;
    for (int f = 0; f < 6; ++f) {
        FoodBit bit{};
        bit.family = static_cast<std::uint8_t>(f);
        bit.x = ring[static_cast<std::size_t>(f)][0];
        bit.y = ring[static_cast<std::size_t>(f)][1];
        pool.food.push_back(bit);
    }

    PoolTrailer& t = pool.trailer;
    putFloat(t.reservedA.data(), 8000.0f);
    t.reservedB = 4.890998840332031f;
    putInt(t.reservedC.data(), 0);
    putFloat(t.reservedC.data() + 4, 37.17367935180664f);
    putFloat(t.reservedC.data() + 8, 128.82022094726562f);
    putInt(t.reservedC.data() + 12, 14);
    t.minX = t.minY = -4000.0f;
    t.maxX = t.maxY = 4000.0f;
    GreatWall& w0 = t.walls[0];
    w0.vertical = 1;
    w0.minX = -2430, w0.maxX = -2370, w0.minY = -2950, w0.maxY = -2250;
    w0.length = 700;
    GreatWall& w1 = t.walls[1];
    w1.vertical = 0;
    w1.minX = -2800, w1.maxX = -1800, w1.minY = -3230, w1.maxY = -3170;
    w1.length = 1000;
    t.reservedTail = 2;
    return pool;
}

}  // namespace vmfm
