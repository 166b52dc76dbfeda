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

// Nearest row: a pair is decided once its unequal genes reach the count to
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

// Equal genes of row x against R rows y, like CountPairs, for NearDistances: the count ends
// early (false) once every pair has cap unequal genes, looked at after 128, 256 and 512 genes
// and given up at the first pair that has not; otherwise m holds the full counts.
template <int R>
[[gnu::always_inline]] inline bool CountUpToCap(const std::uint8_t* x, const std::uint8_t* const* y,
                                                int blocks, int cap, int* m) {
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
        const int done = k * kBlock;
        if (k >= blocks || done < cap || (done & (done - 1)) != 0) continue;
        int r = 0;
        while (r < R && done - LaneSum(acc[r]) >= cap) ++r;
        if (r == R) return false;
    }
    for (int r = 0; r < R; ++r) m[r] = LaneSum(acc[r]);
    return true;
}

[[gnu::always_inline]] inline void NearDistancesBody(const PackedGenes& g, int cap, std::uint8_t* out) {
    const int n = g.rows();
    const auto stride = static_cast<std::size_t>(n);
    const int padding = Padding(g);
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
                const bool full = CountUpToCap<kTileRows>(g.row(j), y, g.blocks(), cap, m);
                for (int r = 0; r < kTileRows; ++r) put(i + r, j, full ? g.limit() - (m[r] - padding) : cap);
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        const int from = i < tiledEnd ? i / kTileRows * kTileRows : 0;
        const std::uint8_t* y = g.row(i);
        for (int j = from; j < i; ++j) {
            const bool full = CountUpToCap<1>(g.row(j), &y, g.blocks(), cap, m);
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

bool NearDistancesBySets(const PackedGenes& g, int cap, std::uint8_t* out, std::size_t mostSteps) {
    cap = std::clamp(cap, 0, 255);
    const int n = g.rows();
    const auto rows = static_cast<std::size_t>(n);
    const auto limit = static_cast<std::size_t>(g.limit());
    // A reference gene per column, the majority gene of a sample of rows: any gene gives the same
    // table, a common one leaves the fewest differences to count.
    std::vector<std::uint8_t> reference(static_cast<std::size_t>(g.blocks()) * PackedGenes::kBlock);
    std::vector<int> votes(limit);
    const int sample = std::min(n, 64);
    for (int s = 0; s < sample; ++s) {
        const std::uint8_t* row = g.row(static_cast<int>(static_cast<long long>(s) * n / sample));
        for (std::size_t p = 0; p < limit; ++p) {
            if (votes[p] == 0) reference[p] = row[p];
            votes[p] += row[p] == reference[p] ? 1 : -1;
        }
    }

    // Per row the columns where it differs from the reference, found eight genes at a time (the
    // padding beyond the limit is zero in every row and in the reference).
    std::vector<std::uint32_t> columns;
    std::vector<std::size_t> rowStart(rows + 1);
    std::vector<std::size_t> start(limit + 1);
    const std::size_t words = (limit + 7) / 8;
    for (int k = 0; k < n; ++k) {
        const std::uint8_t* row = g.row(k);
        for (std::size_t w = 0; w < words; ++w) {
            std::uint64_t a, b;
            std::memcpy(&a, row + w * 8, 8);
            std::memcpy(&b, reference.data() + w * 8, 8);
            if (a == b) continue;
            for (std::size_t p = w * 8; p < w * 8 + 8 && p < limit; ++p)
                if (row[p] != reference[p]) {
                    columns.push_back(static_cast<std::uint32_t>(p));
                    ++start[p + 1];
                }
        }
        rowStart[static_cast<std::size_t>(k) + 1] = columns.size();
    }
    std::size_t steps = 0;
    for (std::size_t p = 0; p < limit; ++p) {
        steps += start[p + 1] * start[p + 1];
        start[p + 1] += start[p];
    }
    if (steps > mostSteps) return false;

    // Per column the rows that differ there, with their genes.
    struct Entry {
        int row;
        std::uint8_t gene;
    };
    std::vector<Entry> entries(columns.size());
    std::vector<std::size_t> fill(start.begin(), start.end() - 1);
    for (int k = 0; k < n; ++k) {
        const std::uint8_t* row = g.row(k);
        for (std::size_t c = rowStart[static_cast<std::size_t>(k)];
             c < rowStart[static_cast<std::size_t>(k) + 1]; ++c)
            entries[fill[columns[c]]++] = {k, row[columns[c]]};
    }

    // Rows i and j differ in the genes where either differs from the reference, less one for
    // each column where both do, and one more where they also agree with each other. Row by
    // row, so that the counts of one row stay in a small buffer.
    std::vector<std::uint16_t> shared(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        const std::uint8_t* row = g.row(static_cast<int>(i));
        for (std::size_t c = rowStart[i]; c < rowStart[i + 1]; ++c) {
            const std::uint32_t p = columns[c];
            const std::uint8_t gene = row[p];
            for (std::size_t e = start[p]; e < start[p + 1]; ++e)
                shared[static_cast<std::size_t>(entries[e].row)] +=
                    static_cast<std::uint16_t>(1 + (entries[e].gene == gene));
        }
        const auto own = static_cast<int>(rowStart[i + 1] - rowStart[i]);
        std::uint8_t* to = out + i * rows;
        for (std::size_t j = 0; j < rows; ++j) {
            const auto theirs = static_cast<int>(rowStart[j + 1] - rowStart[j]);
            to[j] = static_cast<std::uint8_t>(std::min(own + theirs - static_cast<int>(shared[j]), cap));
        }
        to[i] = 0;
        std::fill(shared.begin(), shared.end(), std::uint16_t{0});
    }
    return true;
}

void NearDistances(const PackedGenes& genes, int cap, std::uint8_t* out) {
    Active().nearDistances(genes, std::clamp(cap, 0, 255), out);
}

namespace {

// Root of row k, halving the path on the way.
int Root(std::vector<int>& parent, int k) {
    while (parent[static_cast<std::size_t>(k)] != k) {
        parent[static_cast<std::size_t>(k)] =
            parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(k)])];
        k = parent[static_cast<std::size_t>(k)];
    }
    return k;
}

// A 64-bit hash of at most 16 bytes.
std::uint64_t ChunkHash(const std::uint8_t* bytes, int length) {
    std::uint8_t buffer[16] = {};
    std::memcpy(buffer, bytes, static_cast<std::size_t>(length));
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, buffer, 8);
    std::memcpy(&b, buffer + 8, 8);
    std::uint64_t h = (a ^ 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
    h ^= (b + static_cast<std::uint64_t>(length)) * 0x94D049BB133111EBull;
    h ^= h >> 31;
    h *= 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 32);
}

}  // namespace

void CloseGroups(const PackedGenes& genes, int cap, std::vector<int>& group) {
    const int n = genes.rows();
    const int limit = genes.limit();
    std::vector<int> parent(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) parent[static_cast<std::size_t>(k)] = k;
    if (cap < 1 || limit / cap < 3 || (limit + cap - 1) / cap > 16) {
        // No split: every row joins the first. Chunks of fewer than 3 genes are equal by chance
        // so often that the rows would end in one group anyway.
        for (int k = 0; k < n; ++k) parent[static_cast<std::size_t>(k)] = 0;
    } else {
        // Rows closer than cap genes have fewer than cap unequal genes, so one of cap chunks of
        // the packed genes is equal in both. Rows that share an equal chunk are joined; rows
        // that share none differ in at least cap genes. A chunk's rows are found through a small
        // open-addressed table of chunk hashes (equal hashes of unequal chunks only join more).
        std::size_t slots = 16;
        while (slots < static_cast<std::size_t>(n) * 2) slots *= 2;
        std::vector<std::uint64_t> hashes(slots);
        std::vector<int> rows(slots);
        for (int c = 0; c < cap; ++c) {
            const int begin = static_cast<int>(static_cast<long long>(c) * limit / cap);
            const int end = static_cast<int>(static_cast<long long>(c + 1) * limit / cap);
            std::fill(rows.begin(), rows.end(), -1);
            for (int k = 0; k < n; ++k) {
                const std::uint64_t h = ChunkHash(genes.row(k) + begin, end - begin);
                std::size_t slot = static_cast<std::size_t>(h) & (slots - 1);
                while (rows[slot] >= 0 && hashes[slot] != h) slot = (slot + 1) & (slots - 1);
                if (rows[slot] < 0) {
                    hashes[slot] = h;
                    rows[slot] = k;
                    continue;
                }
                const int a = Root(parent, rows[slot]);
                const int b = Root(parent, k);
                if (a != b) parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
            }
        }
    }
    group.assign(static_cast<std::size_t>(n), -1);
    int groups = 0;
    std::vector<int> number(static_cast<std::size_t>(n), -1);
    for (int k = 0; k < n; ++k) {
        const int root = Root(parent, k);
        if (number[static_cast<std::size_t>(root)] < 0) number[static_cast<std::size_t>(root)] = groups++;
        group[static_cast<std::size_t>(k)] = number[static_cast<std::size_t>(root)];
    }
}

int NearestRow(const PackedGenes& genes, int x, const int* candidates, int count, int below, int& distance) {
    return Active().nearestRow(genes, x, candidates, count, below, distance);
}

}  // namespace vmfm
