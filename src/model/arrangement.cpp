#include "model/arrangement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

#include "model/genekernels.h"
#include "model/numbers.h"
#include "model/placement.h"

namespace vmfm {

namespace {

constexpr double kTwoPi = 6.28318530717959;
constexpr double kSixthTurn = 1.0471975511966;
constexpr double kSegmentAngle = 0.41887902119724;

// The genetic order follows a nektoid only with relatives closer than this many genes.
constexpr int kCloseGenes = 100;
// Up to this many nektoids the genetic order first tabulates every pair (n x n bytes).
constexpr int kDistanceTableLimit = 4096;

// Nektoids in use: bounded by the count and by the array, whichever is smaller.
int Used(const PoolRecord& pool) {
    return static_cast<int>(std::min(pool.nekUsed(), pool.neks.size()));
}

int UsedSegments(const NektoidRecord& nek) {
    return std::clamp(nek.segmentCount, 0, kMaxSegments);
}

double Sign(double v) {
    return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0;
}

// Puts the records in the given order (order[k] = the old index of the record that goes to
// position k), moving each record along its cycle once.
void ApplyOrder(std::vector<NektoidRecord>& neks, const std::vector<int>& order) {
    std::vector<bool> placed(order.size());
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (placed[start] || order[start] == static_cast<int>(start)) continue;
        NektoidRecord held = neks[start];
        std::size_t k = start;
        for (;;) {
            placed[k] = true;
            const auto from = static_cast<std::size_t>(order[k]);
            if (from == start) {
                neks[k] = held;
                break;
            }
            neks[k] = neks[from];
            k = from;
        }
    }
}

void OrderWorkPoolByGenes(AppState& state) {
    PoolRecord& pool = state.WorkPool;
    const int n = Used(pool);
    if (n < 3) return;  // two nektoids are a chain already
    std::vector<const GeneSequence*> genes(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        genes[static_cast<std::size_t>(i)] = &pool.neks[static_cast<std::size_t>(i)].genes;
    ApplyOrder(pool.neks, GeneticChain(genes, state.geneCompareLimit));
}

void OrderWorkPoolBySegmentCount(PoolRecord& pool) {
    const int n = Used(pool);
    if (n < 2) return;
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return pool.neks[static_cast<std::size_t>(a)].segmentCount <
               pool.neks[static_cast<std::size_t>(b)].segmentCount;
    });
    ApplyOrder(pool.neks, order);
}

// Place of nektoid i of n in the colour layout: a point for each colour it wears, weighted
// by half when fewer than n / (colours worn) of its segments have it.
void ColourPlace(const NektoidRecord& nek, int n, double& x, double& y) {
    std::array<int, 6> count{};
    for (int k = 0; k < UsedSegments(nek); ++k) {
        const int c = nek.segments[static_cast<std::size_t>(k)].color;
        if (c >= 0 && c <= 5) ++count[static_cast<std::size_t>(c)];
    }
    const int worn =
        std::max(1, static_cast<int>(std::count_if(count.begin(), count.end(), [](int v) { return v > 0; })));
    const int share = n / worn;
    x = 0;
    y = 0;
    for (int c = 0; c <= 5; ++c) {
        const int v = count[static_cast<std::size_t>(c)];
        if (v <= 0) continue;
        const double w = v < share ? 0.5 : 1.0;
        x += w * std::cos(c * kSixthTurn);
        y += w * std::sin(c * kSixthTurn);
    }
    x *= 2500;
    y *= 2500;
}

}  // namespace

std::vector<int> GeneticChain(std::span<const GeneSequence* const> genes, int geneCompareLimit,
                              ChainMethod method) {
    const int n = static_cast<int>(genes.size());
    std::vector<int> chain;
    chain.reserve(genes.size());
    if (n == 0) return chain;
    if (method == ChainMethod::Automatic)
        method = n <= kDistanceTableLimit ? ChainMethod::Table : ChainMethod::Scan;

    // The nektoids not yet in the chain keep their first order (each step moves one of them to
    // the front of the rest), so the first of equally close ones is the one of lowest index,
    // and without a close one the chain goes on with the lowest index left.
    std::vector<bool> placed(static_cast<std::size_t>(n));
    int lowest = 0;
    auto place = [&](int k) {
        placed[static_cast<std::size_t>(k)] = true;
        chain.push_back(k);
        while (lowest < n && placed[static_cast<std::size_t>(lowest)]) ++lowest;
    };

    if (method == ChainMethod::Table) {
        // Possible relatives first: nektoids of different groups are never close. Each group's
        // distances are then tabulated at once, tile by tile.
        PackedGenes packed;
        packed.assign(genes, geneCompareLimit);
        std::vector<int> group;
        CloseGroups(packed, kCloseGenes, group);
        const int groups = group.empty() ? 0 : *std::max_element(group.begin(), group.end()) + 1;
        std::vector<std::vector<int>> members(static_cast<std::size_t>(groups));
        std::vector<int> local(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) {
            auto& list = members[static_cast<std::size_t>(group[static_cast<std::size_t>(k)])];
            local[static_cast<std::size_t>(k)] = static_cast<int>(list.size());
            list.push_back(k);
        }
        std::vector<std::vector<std::uint8_t>> tables(static_cast<std::size_t>(groups));
        PackedGenes part;
        std::vector<const GeneSequence*> rows;
        for (int g = 0; g < groups; ++g) {
            const std::vector<int>& list = members[static_cast<std::size_t>(g)];
            if (list.size() < 2) continue;
            rows.clear();
            for (int k : list) rows.push_back(genes[static_cast<std::size_t>(k)]);
            part.assign(rows, geneCompareLimit);
            auto& table = tables[static_cast<std::size_t>(g)];
            table.resize(list.size() * list.size());
            // A family whose members mostly agree is cheaper taken by its differences.
            const std::size_t pairs = list.size() * (list.size() - 1) / 2;
            const auto blocks = static_cast<std::size_t>(part.blocks());
            if (!NearDistancesBySets(part, kCloseGenes, table.data(), pairs * blocks / 2))
                NearDistances(part, kCloseGenes, table.data());
        }
        // The members of each group not yet in the chain, by their place in the group.
        std::vector<std::vector<int>> rest(static_cast<std::size_t>(groups));
        for (int g = 0; g < groups; ++g) {
            rest[static_cast<std::size_t>(g)].resize(members[static_cast<std::size_t>(g)].size());
            std::iota(rest[static_cast<std::size_t>(g)].begin(), rest[static_cast<std::size_t>(g)].end(), 0);
        }
        for (int x = 0; static_cast<int>(chain.size()) < n;) {
            place(x);
            const auto g = static_cast<std::size_t>(group[static_cast<std::size_t>(x)]);
            std::vector<int>& left = rest[g];
            left.erase(std::lower_bound(left.begin(), left.end(), local[static_cast<std::size_t>(x)]));
            const std::size_t size = members[g].size();
            const std::uint8_t* row =
                tables[g].data() + static_cast<std::size_t>(local[static_cast<std::size_t>(x)]) * size;
            int best = kCloseGenes;
            int next = -1;
            for (std::size_t c = 0; c < left.size() && best > 0; ++c) {
                const int d = row[static_cast<std::size_t>(left[c])];
                if (d < best) {
                    best = d;
                    next = members[g][static_cast<std::size_t>(left[c])];
                }
            }
            x = next >= 0 ? next : lowest;
        }
        return chain;
    }

    PackedGenes packed;
    packed.assign(genes, geneCompareLimit);
    std::vector<int> rest(static_cast<std::size_t>(n) - 1);
    std::iota(rest.begin(), rest.end(), 1);
    for (int x = 0;;) {
        place(x);
        if (rest.empty()) break;
        int distance = 0;
        const int k =
            NearestRow(packed, x, rest.data(), static_cast<int>(rest.size()), kCloseGenes, distance);
        const auto at = rest.begin() + std::max(k, 0);
        x = *at;
        rest.erase(at);
    }
    return chain;
}

void GravitateTowardCenter(AppState& state, float percent, bool nektoids, bool food) {
    const float t = StoreF32(1.0 - static_cast<double>(percent) / 100.0);
    const float f = StoreF32(std::fabs(static_cast<double>(t) - std::floor(static_cast<double>(t))));
    PoolRecord& pool = state.WorkPool;
    if (food) {
        const std::size_t bits = std::min(pool.foodUsed(), pool.food.size());
        for (std::size_t k = 0; k < bits; ++k) {
            FoodBit& bit = pool.food[k];
            bit.x = StoreF32(static_cast<double>(f) * bit.x);
            bit.y = StoreF32(static_cast<double>(f) * bit.y);
        }
    }
    if (nektoids) {
        const int n = Used(pool);
        for (int i = 0; i < n; ++i) {
            const NektoidRecord& nek = pool.neks[static_cast<std::size_t>(i)];
            MoveNektoid(state, i, StoreF32(static_cast<double>(f) * nek.x),
                        StoreF32(static_cast<double>(f) * nek.y), false);
        }
    }
}

void ArrangeAtStart(AppState& state, bool group, bool feedAll, bool gatherFood, std::int16_t step,
                    std::int16_t groupMode, bool gravity) {
    PoolRecord& pool = state.WorkPool;
    const int steps = std::clamp(step + (gravity ? 1 : 0), 0, 50);
    const double ring = std::pow(0.9, steps);  // full precision: only the bonus and the angle are 32-bit

    if (Used(pool) == 1 && pool.nekCount == 1) {
        const NektoidRecord copy = pool.neks[0];
        pool.neks.resize(1);
        pool.neks.push_back(copy);
        pool.nekCount = 2;
    }
    const int n = Used(pool);

    if (n > 0) {
        const float bonus = StoreF32(500.0 / n);

        // The ring: r0 nektoids at the origin, the rest on p places.
        int atOrigin = n;
        int places = 0;
        if (n >= 4) {
            atOrigin = 0;
            if (n % 2 == 1 && n > 5) atOrigin = 3;
            if (n % 2 == 0 && n > 6) atOrigin = 2;
            places = std::min(n - atOrigin, 14);
        }
        places = std::max(places / 2, 1);
        const float angle = StoreF32(kTwoPi / places);

        if (groupMode == 0) OrderWorkPoolByGenes(state);
        if (groupMode == 1) OrderWorkPoolBySegmentCount(pool);

        // Genetic groups: c points for consecutive runs of the genetic order. Fewer than
        // three nektoids share one point.
        int points = n > 10 ? n / 4 : n / 3;
        points = std::clamp(points, 1, 20);

        for (int i = 0; i < n; ++i) {
            NektoidRecord& nek = pool.neks[static_cast<std::size_t>(i)];
            if (feedAll && nek.energy < 500.0f)
                nek.energy = StoreF32(static_cast<double>(bonus) + static_cast<double>(nek.energy) + 20.0);
            if (!group) continue;
            double x = 0;
            double y = 0;
            switch (groupMode) {
                case 0: {
                    const double k = std::floor(static_cast<double>(i) / n * points);
                    x = 2000 * std::sin(k * kTwoPi / points);
                    y = 2000 * std::cos(k * kTwoPi / points);
                    break;
                }
                case 1: {
                    const double v = 11.0 * nek.segmentCount;
                    x = 2500 * std::sin(v * kSegmentAngle);
                    y = 2500 * std::cos(v * kSegmentAngle);
                    break;
                }
                case 2:
                    ColourPlace(nek, n, x, y);
                    break;
                default:
                    if (i >= atOrigin) {
                        x = 1000 * std::sin(static_cast<double>(angle) * i) * ring;
                        y = 1000 * std::cos(static_cast<double>(angle) * i) * ring;
                    }
                    break;
            }
            MoveNektoid(state, i, StoreF32(x), StoreF32(y), false);
        }
        if (feedAll) pool.neks[0].energy = StoreF32(static_cast<double>(pool.neks[0].energy) + 500.0);
    }

    if (gatherFood) {
        const std::size_t bits = std::min(pool.foodUsed(), pool.food.size());
        for (std::size_t k = 0; k < bits; ++k) {
            FoodBit& bit = pool.food[k];
            const double x = bit.x;
            const double y = bit.y;
            if (std::sqrt(x * x + y * y) <= 200) continue;
            bit.x = StoreF32(x / 3 + 10 * Sign(x));
            bit.y = StoreF32(y / 3 + 10 * Sign(y));
        }
    }
}

void OrderByGenes(AppState& state, bool globalPool) {
    if (globalPool) state.WorkPool = state.GlobalPool;
    OrderWorkPoolByGenes(state);
    if (globalPool) state.GlobalPool = state.WorkPool;
}

void OrderBySegmentCount(AppState& state, bool globalPool) {
    if (globalPool) state.WorkPool = state.GlobalPool;
    OrderWorkPoolBySegmentCount(state.WorkPool);
    if (globalPool) state.GlobalPool = state.WorkPool;
}

void SortPoolByAge(PoolRecord& pool) {
    const int n = Used(pool);
    if (n < 2) return;
    // Age in the high half (offset so that unsigned order is signed order), index below.
    std::vector<std::uint64_t> keys(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto age = static_cast<std::uint32_t>(pool.neks[static_cast<std::size_t>(i)].age) ^ 0x80000000u;
        keys[static_cast<std::size_t>(i)] =
            static_cast<std::uint64_t>(age) << 32 | static_cast<std::uint32_t>(i);
    }
    // Each gap's passes are a bubble sort of the records at 0, gap, 2 gap, ...: adjacent
    // exchanges of strictly smaller ages, repeated with a shrinking end until a pass exchanges
    // nothing. That leaves those records in a stable order by age, which a stable sort of them
    // gives at once; the records between them stay where they are.
    std::vector<std::uint64_t> strided;
    for (int gap = n / 2; gap >= 1; gap /= 2) {
        strided.clear();
        for (int j = 0; j < n; j += gap) strided.push_back(keys[static_cast<std::size_t>(j)]);
        std::stable_sort(strided.begin(), strided.end(),
                         [](std::uint64_t a, std::uint64_t b) { return (a >> 32) < (b >> 32); });
        for (std::size_t k = 0; k < strided.size(); ++k) keys[k * static_cast<std::size_t>(gap)] = strided[k];
    }
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        order[static_cast<std::size_t>(k)] =
            static_cast<int>(keys[static_cast<std::size_t>(k)] & 0xFFFFFFFFu);
    ApplyOrder(pool.neks, order);
}

void SortGlobalPoolByAge(AppState& state) {
    SortPoolByAge(state.GlobalPool);
}

void SortWorkPoolByAge(AppState& state) {
    SortPoolByAge(state.WorkPool);
}

void SortByAge(AppState& state, bool globalPool) {
    if (globalPool)
        SortGlobalPoolByAge(state);
    else
        SortWorkPoolByAge(state);
}

}  // namespace vmfm
