#pragma once
// Startup pools: a new pool made in WorkPool from the default pool's nektoids and food bits,
// chosen and placed by a seed number and a few options. Everything that draws no random
// number (the template list, the counts, ring and peripheral placement, spiral food, the
// walls) depends on seed number and options alone.

#include <array>
#include <cstdint>
#include <string>

#include "model/appstate.h"
#include "model/randomsource.h"

namespace vmfm {

// Option codes; each is also the index of its option button on the Startup Pool tab.
namespace startup {
enum PoolType : std::int16_t { kTest = 0, kOrdered = 1, kChaotic = 2 };
enum FoodPlace : std::int16_t {
    kGathered = 0,
    kCentrallyScattered = 1,
    kSpiral = 2,
    kEvenlyDistributed = 3,
    kFoodPeripheral = 4
};
enum NekPlace : std::int16_t { kRandom = 0, kCentralRing = 1, kNekPeripheral = 2 };
enum WallPlace : std::int16_t { kDoubleVertical = 0, kDefaultWalls = 1, kDoubleHorizontal = 2 };
}  // namespace startup

struct StartupOptions {
    std::int32_t seedNumber = 0;
    std::int16_t foodPlace = startup::kSpiral;
    std::int16_t nekPlace = startup::kCentralRing;
    std::int16_t wallPlace = startup::kDefaultWalls;
    std::int16_t poolType = startup::kOrdered;
    bool splitPool = false;
    bool extraFood = false;
    bool extraNektoids = false;
};

// Indices into the default pool's nektoids: the first digits of a seed number in mixed radix.
constexpr int kMaxStartupTemplates = 10;
struct StartupTemplates {
    // Entries beyond count are 0, so that an empty list acts as the one-entry list (0).
    std::array<int, kMaxStartupTemplates + 1> t{};
    int count = 0;
};
// templateCount is the default pool's nektoid count (at least kMaxStartupTemplates).
StartupTemplates StartupTemplateList(std::int32_t seedNumber, int templateCount);

struct StartupCounts {
    std::int32_t nektoids = 0;
    std::int32_t food = 0;
    std::int32_t leads = 0;  // lead nektoids at the front: 2 for a seed number below 1
};
StartupCounts StartupPoolCounts(const StartupOptions& options);

// The eight group centres and the local box the contents are placed in.
struct StartupLayout {
    std::array<float, 8> cx{};
    std::array<float, 8> cy{};
    float lminX = 0, lmaxX = 0, lminY = 0, lmaxY = 0;
    float rangeX = 0, rangeY = 0;
};
StartupLayout StartupPoolLayout(const PoolRecord& pool, bool splitPool);

// Why no startup pool can be made with this seed number from this default pool, or "" when
// one can: the most negative 32-bit seed number has no 32-bit absolute value, and the steps
// need a default pool of at least 10 nektoids, a food bit and bounds of some extent.
std::string StartupPoolRefusal(const PoolRecord& defaultPool, std::int32_t seedNumber);

// Builds the startup pool in WorkPool from DefaultPool; seeds the random source with the
// seed number's absolute value first. Requires an empty StartupPoolRefusal.
void BuildStartupPool(AppState& state, RandomSource& random, const StartupOptions& options);

}  // namespace vmfm
