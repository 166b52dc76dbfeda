#include "model/placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "model/numbers.h"

namespace vmfm {

namespace {

// The nektoid at index, or nullptr when index is not one of the pool's nektoids.
NektoidRecord* NektoidAt(AppState& state, int index, bool globalPool) {
    PoolRecord& pool = globalPool ? state.GlobalPool : state.WorkPool;
    if (index < 0 || static_cast<std::size_t>(index) >= pool.nekUsed() ||
        static_cast<std::size_t>(index) >= pool.neks.size()) {
        return nullptr;
    }
    return &pool.neks[static_cast<std::size_t>(index)];
}

// Segments in use; the record holds kMaxSegments whatever segmentCount claims.
int UsedSegments(const NektoidRecord& nek) {
    return std::clamp(nek.segmentCount, 0, kMaxSegments);
}

// Old coordinate moved by (new position - old position), computed in double and stored as float.
float Shifted(float coordinate, float oldPosition, float newPosition) {
    return StoreF32(static_cast<double>(coordinate) - static_cast<double>(oldPosition) +
                    static_cast<double>(newPosition));
}

}  // namespace

void ResetNektoid(AppState& state, int index, float age, float energy, bool globalPool) {
    NektoidRecord* nek = NektoidAt(state, index, globalPool);
    if (nek == nullptr) return;

    nek->prevX = 0;
    nek->prevY = 0;
    const int used = UsedSegments(*nek);
    for (int k = 0; k < used; ++k) {
        for (BodyPoint& p : nek->segments[static_cast<std::size_t>(k)].points) p = BodyPoint{};
    }
    nek->x = 0;
    nek->y = 0;

    // Ages beyond the field's range are held at its limits; not-a-number gives 0.
    long long rounded = 0;
    if (!RoundHalfEven(static_cast<double>(age), rounded)) {
        rounded = age > 0   ? std::numeric_limits<long long>::max()
                  : age < 0 ? std::numeric_limits<long long>::min()
                            : 0;
    }
    nek->age = static_cast<std::int32_t>(std::clamp<long long>(
        rounded, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    nek->alive = 1;
    nek->energy = energy;
    nek->mealsEaten = 0;
    nek->maternalOffspring = 0;
    nek->paternalOffspring = 0;
    nek->velocityX = 0;
}

void MoveNektoid(AppState& state, int index, float x, float y, bool globalPool) {
    NektoidRecord* nek = NektoidAt(state, index, globalPool);
    if (nek == nullptr) return;

    const float oldX = nek->x;
    const float oldY = nek->y;
    nek->prevX = Shifted(nek->prevX, oldX, x);
    nek->prevY = Shifted(nek->prevY, oldY, y);
    const int used = UsedSegments(*nek);
    for (int k = 0; k < used; ++k) {
        for (BodyPoint& p : nek->segments[static_cast<std::size_t>(k)].points) {
            p.x = Shifted(p.x, oldX, x);
            p.y = Shifted(p.y, oldY, y);
        }
    }
    nek->x = x;
    nek->y = y;
}

}  // namespace vmfm
