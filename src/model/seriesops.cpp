/*
 * Changes a whole pool's nektoids and food in place: killing, reviving, feeding, ageing, moving
 * and resetting counters. The loops run over the records in use, dead ones included unless a
 * function tests alive. Killing only clears alive and leaves the record where it is; Plague and
 * DeleteStarters go on to CompactLiving, after which earlier indices no longer hold. Energies are
 * computed in double and rounded to 32 bits when stored, so the grouping of a sum affects the
 * result.
 */
#include "model/seriesops.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/arrangement.h"
#include "model/bodykeys.h"
#include "model/compaction.h"
#include "model/fitness.h"
#include "model/numbers.h"
#include "model/placement.h"

namespace vmfm {

namespace {

// Nektoids in use: bounded by the count and by the array, whichever is smaller.
int Used(const PoolRecord& pool) {
    return static_cast<int>(std::min(pool.nekUsed(), pool.neks.size()));
}

// Keeps loops over the segments within 0 to kMaxSegments whatever count the record carries.
int UsedSegments(const NektoidRecord& nek) {
    return std::clamp(nek.segmentCount, 0, kMaxSegments);
}

double Distance(const NektoidRecord& nek) {
    const double x = nek.x;
    const double y = nek.y;
    return std::sqrt(x * x + y * y);
}

// Zero stays zero, so FeedPool does not shift food along an axis on which the nektoid lies at 0.
double Sign(double v) {
    return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0;
}

// Ages are 32-bit integers; every quotient taken of one fits again.
std::int32_t NearestAge(double v) {
    return static_cast<std::int32_t>(RoundHalfEven(v));
}

// Adds in double and rounds once, so the amount itself is not rounded to 32 bits first.
float Plus(float e, double amount) {
    return StoreF32(static_cast<double>(e) + amount);
}

// One pass of the plague: the kind of the fittest nektoid by the chosen key is killed when it
// makes up more than `share` of the pool and is not the whole pool; then the dead are removed.
void PlaguePass(AppState& state, bool shortForm, double share) {
    PoolRecord& pool = state.WorkPool;
    // Fitness and keys take 16-bit indices.
    const int n = std::min(Used(pool), 32767);
    if (n < 1) return;
    int fittest = -1;
    float best = -1.0f;
    for (int i = 0; i < n; ++i) {
        const float f = NektoidFitness(state, static_cast<std::int16_t>(i), false);
        // The strict comparison lets the first of equally fit nektoids decide the kind. If no
        // fitness exceeds -1, nothing is chosen and the pass ends.
        if (f > best) {
            best = f;
            fittest = i;
        }
    }
    if (fittest < 0) return;
    std::vector<std::string> keys(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        keys[static_cast<std::size_t>(i)] = BodyKey(state, static_cast<std::int16_t>(i), shortForm, false);
    // The reference stays valid through the killing loop because keys is not changed after this.
    const std::string& kind = keys[static_cast<std::size_t>(fittest)];
    const auto count = std::count(keys.begin(), keys.end(), kind);
    // With 100 nektoids and a share of 0.25, a kind of 26 dies and one of 25 stays. A kind that
    // fills the pool is spared, since killing it would leave nothing.
    if (!(count > share * pool.nekCount && count < pool.nekCount)) return;
    for (int i = 0; i < n; ++i)
        if (keys[static_cast<std::size_t>(i)] == kind) pool.neks[static_cast<std::size_t>(i)].alive = 0;
    CompactLiving(state, false);
}

}  // namespace

// Gives each nektoid in use a fresh start with 50 energy and no counts. A radius of 0 or less
// leaves positions alone; otherwise each is placed at random, and one for which no place is found
// stays where it was.
void ResetSuccessfulNektoids(AppState& state, RandomSource& random, float radius) {
    PoolRecord& pool = state.WorkPool;
    float r = radius;
    // A small pool gets a proportionally smaller disc: 100 nektoids and a radius of 1000 give 400.
    if (pool.nekCount < 250) r = StoreF32(static_cast<double>(radius) / 250.0 * pool.nekCount);
    const int n = Used(pool);
    for (int i = 0; i < n; ++i) {
        NektoidRecord& nek = pool.neks[static_cast<std::size_t>(i)];
        // Squeezes ages together just above 150 while roughly keeping their order: 0 becomes 150
        // and 300 becomes 154.
        nek.age = NearestAge(nek.age / 75.0 + 150.0);
        nek.mealsEaten = 0;
        nek.maternalOffspring = 0;
        nek.paternalOffspring = 0;
        nek.energy = 50.0f;
        if (radius > 0) PlaceRandomlyWithin(state, random, static_cast<std::int16_t>(std::min(i, 32767)), r);
    }
}

// Draws points over the pool's bounds until one falls in the disc around the origin, then moves
// the nektoid there. False means it was not moved: a bad index, radius or bounds, no overlap, or
// drawLimit used up.
bool PlaceRandomlyWithin(AppState& state, RandomSource& random, std::int16_t index, float radius,
                         long long drawLimit) {
    PoolRecord& pool = state.WorkPool;
    if (index < 0 || index >= Used(pool)) return false;
    const double r = radius;
    const double minX = pool.trailer.minX, maxX = pool.trailer.maxX;
    const double minY = pool.trailer.minY, maxY = pool.trailer.maxY;
    // Written as a negation so that a NaN radius is refused too.
    if (!(r > 0) || !std::isfinite(r)) return false;
    for (double b : {minX, maxX, minY, maxY})
        if (!std::isfinite(b)) return false;
    // The point of the bounds nearest the origin must lie in the disc.
    auto gap = [](double a, double b) {
        const double lo = std::min(a, b), hi = std::max(a, b);
        return lo > 0 ? lo : hi < 0 ? -hi : 0.0;
    };
    const double dx = gap(minX, maxX), dy = gap(minY, maxY);
    // Without this test, bounds wholly outside the disc would use up every draw before failing.
    if (std::sqrt(dx * dx + dy * dy) > r) return false;

    for (long long k = 0; k < drawLimit; ++k) {
        // x is drawn before y; swapping them would change the places a given random sequence
        // yields.
        const float x = StoreF32(random.next() * (maxX - minX) + minX);
        const float y = StoreF32(random.next() * (maxY - minY) + minY);
        const double fx = x, fy = y;
        // Tests the rounded 32-bit coordinates, because those are the ones the nektoid receives.
        if (std::sqrt(fx * fx + fy * fy) <= r) {
            MoveNektoid(state, index, x, y, false);
            return true;
        }
    }
    return false;
}

void HalveAges(AppState& state, bool globalPool) {
    PoolRecord& pool = globalPool ? state.GlobalPool : state.WorkPool;
    const int n = Used(pool);
    for (int i = 0; i < n; ++i) {
        NektoidRecord& nek = pool.neks[static_cast<std::size_t>(i)];
        nek.age = NearestAge(nek.age / 2.0);
    }
}

// Kills nektoids that hardly move in x and whose age exceeds their energy by more than 200, and
// zeroes their position and body points. The records stay in the array until a compaction.
void MarkStillborns(AppState& state) {
    PoolRecord& pool = state.WorkPool;
    const int n = Used(pool);
    for (int i = 0; i < n; ++i) {
        NektoidRecord& nek = pool.neks[static_cast<std::size_t>(i)];
        if (!(std::fabs(nek.velocityX) < 0.00004f)) continue;
        // With energy 50, an age of 251 is marked and an age of 250 is not.
        if (!(static_cast<double>(Plus(nek.energy, 200.0)) < static_cast<double>(nek.age))) continue;
        nek.alive = 0;
        nek.x = nek.y = nek.prevX = nek.prevY = 0;
        for (int k = 0; k < UsedSegments(nek); ++k)
            for (BodyPoint& p : nek.segments[static_cast<std::size_t>(k)].points) p = BodyPoint{};
    }
}

// Works in one of two ways: a pool with enough records has dead ones revived from the front, while
// a smaller one is rebuilt from copies of its records. An empty pool has nothing to copy and stays
// empty.
void EnsureLivingNektoids(AppState& state, std::int16_t minimum) {
    PoolRecord& pool = state.WorkPool;
    const int n = Used(pool);
    int m = std::min(std::abs(static_cast<int>(minimum)), 200);
    // A minimum of zero or less asks for no growth beyond the floor of 2: with 30 records, -50
    // means 30, while 50 means 50 and leads to copying.
    if (minimum <= 0 && n < m) m = n;
    m = std::max(m, 2);
    if (n < 1) return;

    if (n >= m) {
        int living = 0;
        // Counting stops at m, so the second loop does nothing when enough are already alive.
        for (int i = 0; i < n && living < m; ++i)
            living += pool.neks[static_cast<std::size_t>(i)].alive != 0 ? 1 : 0;
        for (int i = 0; i < n && living < m; ++i) {
            NektoidRecord& nek = pool.neks[static_cast<std::size_t>(i)];
            if (nek.alive != 0) continue;
            nek.alive = 1;
            ++living;
        }
        return;
    }

    std::vector<NektoidRecord> records;
    records.reserve(static_cast<std::size_t>(m));
    // Copies go round the existing records: 3 records and m = 5 give 0, 1, 2, 0, 1.
    for (int k = 0; k < m; ++k) records.push_back(pool.neks[static_cast<std::size_t>(k % n)]);
    for (NektoidRecord& nek : records) {
        nek.alive = 1;
        // Revived or copied records low on energy get a start, a smaller one where x or y is above
        // 3900.
        if (nek.energy < 50.0f) nek.energy = Plus(nek.energy, nek.x > 3900 || nek.y > 3900 ? 10.0 : 50.0);
    }
    pool.neks = std::move(records);
    // The count must follow the new array, since the records in use are bounded by both.
    pool.nekCount = m;
}

// Keeps the first m living nektoids in array order and kills the rest, so the order of the pool
// decides who survives. The sign of maximum is ignored and m lies between 2 and 2000.
void CapLivingNektoids(AppState& state, std::int16_t maximum) {
    PoolRecord& pool = state.WorkPool;
    int m = std::abs(static_cast<int>(maximum));
    m = m > 2000 ? 2000 : std::max(m, 2);
    const int n = Used(pool);
    int living = 0;
    for (int i = 0; i < n; ++i) {
        NektoidRecord& nek = pool.neks[static_cast<std::size_t>(i)];
        if (nek.alive == 0) continue;
        if (living < m)
            ++living;
        else
            nek.alive = 0;
    }
}

// Rejuvenates nektoids less than 3900 from the origin and leaves the others untouched.
void RestoreYouth(AppState& state, bool boostEnergy, bool zeroAges) {
    PoolRecord& pool = state.WorkPool;
    const int n = Used(pool);
    for (int i = 0; i < n; ++i) {
        NektoidRecord& nek = pool.neks[static_cast<std::size_t>(i)];
        if (!(Distance(nek) < 3900)) continue;
        if (boostEnergy) {
            const float e = nek.energy;
            // Energy 1000 becomes 2050, 6000 is lifted to 10000, and 10000 or more stays as it is.
            if (e < 5000.0f)
                nek.energy = StoreF32(2.0 * e + 50.0);
            else if (e < 10000.0f)
                nek.energy = 10000.0f;
        }
        if (zeroAges) {
            nek.age = 0;
        } else {
            // Longer bodies lose more of their age: 3000 becomes 1000 with one segment, 375 with
            // two and 200 with three.
            const double d = nek.segmentCount < 2 ? 3 : nek.segmentCount == 2 ? 8 : 15;
            nek.age = NearestAge(nek.age / d);
        }
    }
}

void ResetCounters(AppState& state, bool meals, bool maternal, bool paternal) {
    PoolRecord& pool = state.WorkPool;
    const int n = Used(pool);
    for (int i = 0; i < n; ++i) {
        NektoidRecord& nek = pool.neks[static_cast<std::size_t>(i)];
        if (meals) nek.mealsEaten = 0;
        if (maternal) nek.maternalOffspring = 0;
        if (paternal) nek.paternalOffspring = 0;
    }
}

// Counts dead records in use as well. Ages are compared in double because a 32-bit float cannot
// hold every large integer: 16777217 would turn into 16777216.
int CountYoungerThan(const AppState& state, float limit) {
    const PoolRecord& pool = state.WorkPool;
    const int n = Used(pool);
    int count = 0;
    for (int i = 0; i < n; ++i)
        count += static_cast<double>(pool.neks[static_cast<std::size_t>(i)].age) < static_cast<double>(limit)
                     ? 1
                     : 0;
    return count;
}

// An age equal to the limit survives, and the dead stay in the array; DeleteStarters removes them.
void KillOlderThan(AppState& state, float limit) {
    PoolRecord& pool = state.WorkPool;
    const int n = Used(pool);
    for (int i = 0; i < n; ++i) {
        NektoidRecord& nek = pool.neks[static_cast<std::size_t>(i)];
        if (static_cast<double>(nek.age) > static_cast<double>(limit)) nek.alive = 0;
    }
}

void DeleteStarters(AppState& state, float limit) {
    KillOlderThan(state, limit);
    CompactLiving(state, false);
}

// The second pass works on what the first left, with the short keys and a higher share: of 100
// remaining nektoids, a kind needs 76 to be killed. Fitness and keys are computed anew because
// compaction has changed the indices.
void Plague(AppState& state) {
    if (state.WorkPool.nekCount < 1) return;
    PlaguePass(state, false, 0.25);
    if (Used(state.WorkPool) < 1) return;
    PlaguePass(state, true, 0.75);
}

void FeedPool(AppState& state, bool hungry, bool fed, bool addFood, bool youngest, bool globalPool) {
    // Must come before the loops below: the youngest bonus goes to the first half of the array,
    // and new food is handed out from its start.
    if (addFood || youngest) SortByAge(state, globalPool);
    PoolRecord& pool = globalPool ? state.GlobalPool : state.WorkPool;
    const int n = Used(pool);

    if (addFood) {
        // At least one bit must exist to copy from, and k % old below needs old above 0.
        std::size_t old = std::min(pool.foodUsed(), pool.food.size());
        if (old == 0) {
            pool.food.assign(1, FoodBit{});
            pool.foodCount = 1;
            old = 1;
        }
        // 50 more bits, within 100 to 2000: 10 become 100, 500 become 550, and 2500 are cut to
        // 2000.
        const std::size_t total = std::clamp<std::size_t>(old + 50, 100, 2000);
        std::vector<FoodBit> food(total);
        for (std::size_t k = 0; k < total; ++k) {
            FoodBit bit = pool.food[k % old];
            // Added bits copy an existing one but lie 40 from a nektoid on each axis, toward the
            // origin: x = 1000 gives 960 and -1000 gives -960. Without nektoids they keep the
            // copied position.
            if (k >= old && n > 0) {
                const NektoidRecord& nek = pool.neks[(k - old) % static_cast<std::size_t>(n)];
                bit.x = StoreF32(nek.x - 40.0 * Sign(nek.x));
                bit.y = StoreF32(nek.y - 40.0 * Sign(nek.y));
            }
            food[k] = bit;
        }
        pool.food = std::move(food);
        pool.foodCount = static_cast<std::int32_t>(total);
    }

    // The youngest bonus falls in a line from budget to nothing over the first half. With n = 4,
    // budget is 400 and half is 2, so the first gets 400 and the second 200.
    const float budget = StoreF32(2000.0 / (n + 1));
    const long long half = RoundHalfEven(n / 2.0);
    for (int i = 0; i < n; ++i) {
        NektoidRecord& nek = pool.neks[static_cast<std::size_t>(i)];
        const float e0 = nek.energy;
        float e = e0;
        double amount = 50;
        if (nek.x > 3850 || nek.y > 3850) amount = 30;
        if (nek.x > 3900 || nek.y > 3900) amount = 10;
        if (hungry && e < 50.0f) e = Plus(e, amount);
        // Tests the energy from before any gift, so the gifts add up: a hungry nektoid at 40 that
        // has eaten ends at 140 when both flags are set and amount is 50.
        if (fed && e0 < 2000.0f && nek.mealsEaten >= 1) e = Plus(e, amount);
        // i < half fails when half is 0, so the division below never meets a zero divisor.
        if (youngest && i < half && e0 < 3000.0f)
            e = StoreF32(static_cast<double>(e) + budget -
                         static_cast<double>(budget) / static_cast<double>(half) * i);
        if (e != e0) nek.energy = e;
    }
}

// Feeds nektoids with energy below 100 whose colors fit the mode: 0 all segments, 1 the first, 2
// at least one, 3 some but not all. A mode or color out of range changes nothing.
void FeedByColor(AppState& state, std::int16_t color, std::int16_t mode) {
    if (mode < 0 || mode > 3 || color < 0 || color > 5) return;
    PoolRecord& pool = state.WorkPool;
    const int n = Used(pool);
    for (int i = 0; i < n; ++i) {
        NektoidRecord& nek = pool.neks[static_cast<std::size_t>(i)];
        float e = nek.energy;
        double amount = 50;
        // The later test wins: at (4000, 1000) the distance is about 4123, which gives 25, and
        // then x above 3870 makes it 10.
        if (Distance(nek) > 4100) amount = 25;
        if (nek.x > 3870 || nek.y > 3870) amount = 10;
        if (e < 100.0f) e = Plus(e, amount);

        const int segments = UsedSegments(nek);
        bool any = false;
        bool all = true;
        // Stops once one segment matched and another did not, since neither flag can change after
        // that.
        for (int k = 0; k < segments && (all || !any); ++k) {
            if (nek.segments[static_cast<std::size_t>(k)].color == color)
                any = true;
            else
                all = false;
        }
        bool qualifies = false;
        switch (mode) {
            case 0:
                qualifies = all;
                break;
            case 1:
                qualifies = segments > 0 && nek.segments[0].color == color;
                break;
            case 2:
                qualifies = any;
                break;
            default:
                qualifies = any && !all;
                break;
        }
        // The raised energy was only prepared above; it is stored here, for a nektoid that
        // qualifies.
        if (qualifies) nek.energy = e;
    }
}

// Takes energy from nektoids within 300 of the nearer edge, at 4000 on either side of both axes,
// and more the closer they are. One beyond the edge is treated as lying on it.
void DrainEnergyNearEdge(AppState& state) {
    PoolRecord& pool = state.WorkPool;
    const int n = Used(pool);
    for (int i = 0; i < n; ++i) {
        NektoidRecord& nek = pool.neks[static_cast<std::size_t>(i)];
        const float e = nek.energy;
        const double d = MinOf(4000.0 - std::fabs(static_cast<double>(nek.x)),
                               4000.0 - std::fabs(static_cast<double>(nek.y)));
        // The drain is no stored energy: only its comparison with the energy and the new
        // energy are 32-bit.
        double drain = 0;
        // At d = 210 the drain is the root of 900, 30; at the edge it is about 54.8.
        if (d <= 300) drain = std::sqrt((300.0 - std::max(d, 0.0)) * 10.0);
        // Capped at half the energy plus 5, so at d = 210 a nektoid with 200 drops to 170, while
        // one with 40 loses 25 and keeps 15.
        drain = std::min(drain, static_cast<double>(e) / 2.0 + 5.0);
        // A drain that would leave about 5 or less is skipped entirely: with energy 20 the cap
        // gives 15, and 15 + 5 is not below 20.
        if (drain > 1.0 && StoreF32(drain + 5.0) < e) nek.energy = StoreF32(static_cast<double>(e) - drain);
    }
}

}  // namespace vmfm
