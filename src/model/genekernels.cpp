#include "model/genekernels.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vmfm {

PackedGenes::~PackedGenes() {
    if (data_) ::operator delete(data_, std::align_val_t(kBlock));
}

void PackedGenes::assign(std::span<const GeneSequence* const> entries, int limit) {
    limit_ = std::clamp(limit, 0, kGeneCount);
    rows_ = static_cast<int>(entries.size());
    blocks_ = (limit_ + kBlock - 1) / kBlock;
    stride_ = static_cast<std::size_t>(blocks_) * kBlock;
    const std::size_t bytes = std::max<std::size_t>(entries.size() * stride_, kBlock);
    if (bytes > capacity_) {
        if (data_) ::operator delete(data_, std::align_val_t(kBlock));
        data_ = nullptr;
        capacity_ = 0;
        data_ = static_cast<std::uint8_t*>(::operator new(bytes, std::align_val_t(kBlock)));
        capacity_ = bytes;
    }
    std::memset(data_, 0, bytes);
    for (std::size_t k = 0; k < entries.size(); ++k)
        std::memcpy(data_ + k * stride_, entries[k]->data(), static_cast<std::size_t>(limit_));
}

namespace {

constexpr int kBlock = PackedGenes::kBlock;
constexpr int kChunkBlocks = 4;    // decisions are looked at every 128 genes
constexpr int kTileRows = 8;       // rows compared against one column at once
constexpr int kColumnBlock = 128;  // columns visited together, so that they stay in the cache

typedef signed char Bytes32 __attribute__((vector_size(32), may_alias));
typedef unsigned long long Words32 __attribute__((vector_size(32), may_alias));

// Sum of the byte lanes (each at most 32, one per block).
[[gnu::always_inline]] inline int LaneSum(Bytes32 v) {
    Words32 w = reinterpret_cast<Words32>(v);
    w = (w & 0x00FF00FF00FF00FFull) + ((w >> 8) & 0x00FF00FF00FF00FFull);
    w = (w * 0x0001000100010001ull) >> 48;
    return static_cast<int>(w[0] + w[1] + w[2] + w[3]);
}

// Equal genes of row x against R rows y, block by block. At each chunk boundary before the
// end, rule.decided(m, done) may end the count once every pair's outcome is certain
// (returns false; m then holds the counts so far). Otherwise m holds the full counts,
// padding included, and the result is true.
template <int R, class Rule>
[[gnu::always_inline]] inline bool CountPairs(const std::uint8_t* x, const std::uint8_t* const* y, int blocks,
                                              const Rule& rule, int* m) {
    Bytes32 acc[R];
    for (int r = 0; r < R; ++r) acc[r] = Bytes32{};
    int k = 0;
    while (k < blocks) {
        const int end = std::min(k + kChunkBlocks, blocks);
        for (; k < end; ++k) {
            const Bytes32 vx = *reinterpret_cast<const Bytes32*>(x + k * kBlock);
            for (int r = 0; r < R; ++r)
                acc[r] -= (*reinterpret_cast<const Bytes32*>(y[r] + k * kBlock) == vx);
        }
        if (k >= blocks || !rule.worthLooking(k * kBlock)) continue;
        for (int r = 0; r < R; ++r) m[r] = LaneSum(acc[r]);
        if (rule.decided(m, R, k * kBlock)) return false;
    }
    for (int r = 0; r < R; ++r) m[r] = LaneSum(acc[r]);
    return true;
}

// Grouping: a pair is decided once it has t equal genes or can no longer reach t; rows
// outside `searching` (a bit per row) have found theirs already.
struct ReachRule {
    int t;
    int limit;
    unsigned searching;
    bool worthLooking(int done) const { return done >= t || limit - done < t; }
    bool decided(const int* m, int count, int done) const {
        for (int r = 0; r < count; ++r)
            if ((searching >> r & 1u) && m[r] < t && m[r] + (limit - done) >= t) return false;
        return true;
    }
};

// Range scan: a pair is decided once its final count must lie inside [lowest, highest].
struct InsideRule {
    int lowest;
    int highest;
    int limit;
    bool worthLooking(int done) const { return limit - done <= highest - lowest; }
    bool decided(const int* m, int count, int done) const {
        for (int r = 0; r < count; ++r)
            if (m[r] < lowest || m[r] + (limit - done) > highest) return false;
        return true;
    }
};

// Full counts carry the padding; counts of a pair decided early do not reach it.
[[gnu::always_inline]] inline int Padding(const PackedGenes& g) {
    return g.blocks() * kBlock - g.limit();
}

[[gnu::always_inline]] inline void FirstAgreeingBody(const PackedGenes& g, int rowBegin, int rowEnd, int t,
                                                     int* first) {
    const int padding = Padding(g);
    for (int i = rowBegin; i < rowEnd; ++i) first[i - rowBegin] = -1;
    int m[kTileRows];
    const int tiledEnd = rowBegin + (rowEnd - rowBegin) / kTileRows * kTileRows;
    // Whole tiles against the columns below them, in ascending order, block by block.
    for (int c0 = 0; c0 < tiledEnd; c0 += kColumnBlock) {
        for (int i = rowBegin; i < tiledEnd; i += kTileRows) {
            unsigned searching = 0;
            for (int r = 0; r < kTileRows; ++r)
                if (first[i + r - rowBegin] < 0) searching |= 1u << r;
            const std::uint8_t* y[kTileRows];
            for (int r = 0; r < kTileRows; ++r) y[r] = g.row(i + r);
            const int c1 = std::min(c0 + kColumnBlock, i);
            for (int j = c0; j < c1 && searching; ++j) {
                const ReachRule rule{t, g.limit(), searching};
                const int pad = CountPairs<kTileRows>(g.row(j), y, g.blocks(), rule, m) ? padding : 0;
                for (int r = 0; r < kTileRows; ++r)
                    if ((searching >> r & 1u) && m[r] - pad >= t) {
                        first[i + r - rowBegin] = j;
                        searching &= ~(1u << r);
                    }
            }
        }
    }
    // The columns inside each tile, and the rows after the last whole tile.
    for (int i = rowBegin; i < rowEnd; ++i) {
        if (first[i - rowBegin] >= 0) continue;
        const int from = i < tiledEnd ? rowBegin + (i - rowBegin) / kTileRows * kTileRows : 0;
        const std::uint8_t* y = g.row(i);
        for (int j = from; j < i; ++j) {
            const ReachRule rule{t, g.limit(), 1u};
            const int pad = CountPairs<1>(g.row(j), &y, g.blocks(), rule, m) ? padding : 0;
            if (m[0] - pad >= t) {
                first[i - rowBegin] = j;
                break;
            }
        }
    }
}

[[gnu::always_inline]] inline void Widen(int count, int& lowest, int& highest) {
    if (count > highest) highest = count;
    if (count < lowest) lowest = count;
}

[[gnu::always_inline]] inline void WidenRangeBody(const PackedGenes& g, int rowBegin, int rowEnd,
                                                  bool earlyStop, int& lowest, int& highest) {
    const int padding = Padding(g);
    auto rule = [&] {
        // Without an early stop the range is never wide enough to look.
        return earlyStop ? InsideRule{lowest, highest, g.limit()} : InsideRule{0, -1, g.limit()};
    };
    int m[kTileRows];
    const int tiledEnd = rowBegin + (rowEnd - rowBegin) / kTileRows * kTileRows;
    for (int c0 = 0; c0 < tiledEnd; c0 += kColumnBlock) {
        for (int i = rowBegin; i < tiledEnd; i += kTileRows) {
            const std::uint8_t* y[kTileRows];
            for (int r = 0; r < kTileRows; ++r) y[r] = g.row(i + r);
            const int c1 = std::min(c0 + kColumnBlock, i);
            for (int j = c0; j < c1; ++j)
                if (CountPairs<kTileRows>(g.row(j), y, g.blocks(), rule(), m))
                    for (int r = 0; r < kTileRows; ++r) Widen(m[r] - padding, lowest, highest);
        }
    }
    for (int i = rowBegin; i < rowEnd; ++i) {
        const int from = i < tiledEnd ? rowBegin + (i - rowBegin) / kTileRows * kTileRows : 0;
        const std::uint8_t* y = g.row(i);
        for (int j = from; j < i; ++j)
            if (CountPairs<1>(g.row(j), &y, g.blocks(), rule(), m)) Widen(m[0] - padding, lowest, highest);
    }
}

// Nearest row and near distances: a pair is decided once its unequal genes reach the count to
// beat. Until done reaches that count no pair can have reached it; pairs that have not after
// 128 genes are mostly close relatives, so later looks come at 256 and 512 only.
struct BeatRule {
    int best;
    bool worthLooking(int done) const { return done >= best && (done & (done - 1)) == 0; }
    bool decided(const int* m, int count, int done) const {
        for (int r = 0; r < count; ++r)
            if (done - m[r] < best) return false;
        return true;
    }
};

[[gnu::always_inline]] inline int NearestRowBody(const PackedGenes& g, int x, const int* candidates,
                                                 int count, int below, int& distance) {
    const std::uint8_t* a = g.row(x);
    const int padding = Padding(g);
    int found = -1;
    int best = below;
    int m[kTileRows];
    // A tile of candidates is compared with row x at once and left when none of them can beat
    // the best before it; candidates that ran to the end are taken in their order.
    auto take = [&](int first, int rows) {
        for (int r = 0; r < rows; ++r) {
            const int unequal = g.limit() - (m[r] - padding);
            if (unequal < best) {
                best = unequal;
                found = first + r;
            }
        }
    };
    int c = 0;
    for (; c + kTileRows <= count && best > 0; c += kTileRows) {
        const std::uint8_t* y[kTileRows];
        for (int r = 0; r < kTileRows; ++r) y[r] = g.row(candidates[c + r]);
        if (CountPairs<kTileRows>(a, y, g.blocks(), BeatRule{best}, m)) take(c, kTileRows);
    }
    for (; c < count && best > 0; ++c) {
        const std::uint8_t* y = g.row(candidates[c]);
        if (CountPairs<1>(a, &y, g.blocks(), BeatRule{best}, m)) take(c, 1);
    }
    if (found >= 0) distance = best;
    return found;
}

[[gnu::always_inline]] inline void NearDistancesBody(const PackedGenes& g, int cap, std::uint8_t* out) {
    const int n = g.rows();
    const auto stride = static_cast<std::size_t>(n);
    const int padding = Padding(g);
    const BeatRule rule{cap};
    auto put = [&](int i, int j, int unequal) {
        const auto v = static_cast<std::uint8_t>(std::min(unequal, cap));
        out[static_cast<std::size_t>(i) * stride + static_cast<std::size_t>(j)] = v;
        out[static_cast<std::size_t>(j) * stride + static_cast<std::size_t>(i)] = v;
    };
    for (int i = 0; i < n; ++i) out[static_cast<std::size_t>(i) * stride + static_cast<std::size_t>(i)] = 0;
    int m[kTileRows];
    const int tiledEnd = n / kTileRows * kTileRows;
    for (int c0 = 0; c0 < tiledEnd; c0 += kColumnBlock) {
        for (int i = 0; i < tiledEnd; i += kTileRows) {
            const std::uint8_t* y[kTileRows];
            for (int r = 0; r < kTileRows; ++r) y[r] = g.row(i + r);
            const int c1 = std::min(c0 + kColumnBlock, i);
            for (int j = c0; j < c1; ++j) {
                const bool full = CountPairs<kTileRows>(g.row(j), y, g.blocks(), rule, m);
                for (int r = 0; r < kTileRows; ++r) put(i + r, j, full ? g.limit() - (m[r] - padding) : cap);
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        const int from = i < tiledEnd ? i / kTileRows * kTileRows : 0;
        const std::uint8_t* y = g.row(i);
        for (int j = from; j < i; ++j) {
            const bool full = CountPairs<1>(g.row(j), &y, g.blocks(), rule, m);
            put(i, j, full ? g.limit() - (m[0] - padding) : cap);
        }
    }
}

void NearDistancesBase(const PackedGenes& g, int cap, std::uint8_t* out) {
    NearDistancesBody(g, cap, out);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void NearDistancesAvx2(const PackedGenes& g, int cap, std::uint8_t* out) {
    NearDistancesBody(g, cap, out);
}
#endif

int NearestRowBase(const PackedGenes& g, int x, const int* candidates, int count, int below, int& distance) {
    return NearestRowBody(g, x, candidates, count, below, distance);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) int NearestRowAvx2(const PackedGenes& g, int x, const int* candidates,
                                                   int count, int below, int& distance) {
    return NearestRowBody(g, x, candidates, count, below, distance);
}
#endif

using FirstAgreeingFn = void (*)(const PackedGenes&, int, int, int, int*);
using WidenRangeFn = void (*)(const PackedGenes&, int, int, bool, int&, int&);
using NearestRowFn = int (*)(const PackedGenes&, int, const int*, int, int, int&);
using NearDistancesFn = void (*)(const PackedGenes&, int, std::uint8_t*);

void FirstAgreeingBase(const PackedGenes& g, int rowBegin, int rowEnd, int t, int* first) {
    FirstAgreeingBody(g, rowBegin, rowEnd, t, first);
}
void WidenRangeBase(const PackedGenes& g, int b, int e, bool early, int& lo, int& hi) {
    WidenRangeBody(g, b, e, early, lo, hi);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void FirstAgreeingAvx2(const PackedGenes& g, int rowBegin, int rowEnd, int t,
                                                       int* first) {
    FirstAgreeingBody(g, rowBegin, rowEnd, t, first);
}
__attribute__((target("avx2"))) void WidenRangeAvx2(const PackedGenes& g, int b, int e, bool early, int& lo,
                                                    int& hi) {
    WidenRangeBody(g, b, e, early, lo, hi);
}
#endif

struct Kernels {
    FirstAgreeingFn firstAgreeing = FirstAgreeingBase;
    WidenRangeFn widenRange = WidenRangeBase;
    NearestRowFn nearestRow = NearestRowBase;
    NearDistancesFn nearDistances = NearDistancesBase;
};

Kernels Choose() {
    Kernels k;
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
        k.firstAgreeing = FirstAgreeingAvx2;
        k.widenRange = WidenRangeAvx2;
        k.nearestRow = NearestRowAvx2;
        k.nearDistances = NearDistancesAvx2;
    }
#endif
    return k;
}

const Kernels& Active() {
    static const Kernels kernels = Choose();
    return kernels;
}

}  // namespace

void FirstAgreeing(const PackedGenes& genes, int rowBegin, int rowEnd, int t, int* first) {
    Active().firstAgreeing(genes, rowBegin, rowEnd, t, first);
}

void WidenRange(const PackedGenes& genes, int rowBegin, int rowEnd, bool earlyStop, int& lowest,
                int& highest) {
    Active().widenRange(genes, rowBegin, rowEnd, earlyStop, lowest, highest);
}

void NearDistances(const PackedGenes& genes, int cap, std::uint8_t* out) {
    Active().nearDistances(genes, std::clamp(cap, 0, 255), out);
}

int NearestRow(const PackedGenes& genes, int x, const int* candidates, int count, int below, int& distance) {
    return Active().nearestRow(genes, x, candidates, count, below, distance);
}

}  // namespace vmfm
