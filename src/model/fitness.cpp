#include "model/fitness.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>

#include "model/numbers.h"

namespace vmfm {
namespace {

// The motion thresholds are 32-bit constants compared with the 32-bit velocity.
constexpr float kSlow = 0.0001f;
constexpr float kSlower = 0.00005f;
constexpr float kSlowest = 0.00002f;

// Stores a step's value as a 32-bit float. Scores stay far inside the float range, where
// the conversion is exact rounding; StoreF32 handles the rest.
float Store(double v) {
    return std::fabs(v) <= static_cast<double>(FLT_MAX) ? static_cast<float>(v) : StoreF32(v);
}

double F(float v) {
    return static_cast<double>(v);
}
double I(std::int32_t v) {
    return static_cast<double>(v);
}

}  // namespace

void PrefetchState(const NektoidRecord& n) {
    // The counts and the velocity lie in the first 92 bytes: two cache lines at most.
    const char* p = reinterpret_cast<const char*>(&n);
    __builtin_prefetch(p);
    __builtin_prefetch(p + 64);
}

float NektoidFitness(const AppState& state, std::int16_t index, bool /*penalise*/) {
    const PoolRecord& pool = state.WorkPool;
    assert(index >= 0 && static_cast<std::size_t>(index) < pool.nekUsed() &&
           static_cast<std::size_t>(index) < pool.neks.size());
    const NektoidRecord& n = pool.neks[static_cast<std::size_t>(index)];

    float score = Store(I(n.segmentCount) / 35.0);
    if (n.alive > 0) {
        score = Store(F(score) + I(n.mealsEaten));
        score = Store(I(n.maternalOffspring) / 3.0 + F(score));
        score = Store(F(score) + I(n.paternalOffspring));
        if (n.segmentCount < 3) score = Store(F(score) / 1.1);
        if (n.segmentCount < 2) score = Store(F(score) / 1.2);
        if (n.velocityX < kSlow) score = Store(F(score) / 1.05);
        if (n.velocityX < kSlower) score = Store(F(score) / 1.07);
        if (n.velocityX < kSlowest) score = Store(F(score) / 1.09);
        // |age| taken in double: the int negation of the lowest age would overflow.
        const double eighthRoot = std::sqrt(std::sqrt(std::sqrt(std::fabs(I(n.age)))));
        score = Store(F(score) * eighthRoot);
    }
    // Negative counts in a damaged file would otherwise give a negative score, which a pool
    // whose reference is -1 would turn into a positive relative score.
    if (score < 0.0f) score = 0.0f;
    return score;
}

float BestFitness(const AppState& state) {
    const PoolRecord& pool = state.WorkPool;
    const std::size_t count = std::min(pool.nekUsed(), pool.neks.size());
    float best = 1.0f;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 8 < count) PrefetchState(pool.neks[i + 8]);
        const NektoidRecord& n = pool.neks[i];
        float f = 1.0f;
        if (n.segmentCount > 0 && n.alive > 0) {
            f = Store(I(n.mealsEaten) + 1.0);
            f = Store(I(n.maternalOffspring) / 5.0 + F(f));
            f = Store(I(n.paternalOffspring) / 2.0 + F(f));
        }
        const float s = static_cast<float>(n.segmentCount);
        if (s < 1.0f) return -1.0f;
        if (s > 1.0f) f = Store(F(f) / std::sqrt(F(s)));
        f = Store(F(f) + 1.0);
        f = Store(F(f) / std::sqrt(F(s)));
        if (f > best) best = f;
    }
    return best;
}

}  // namespace vmfm
