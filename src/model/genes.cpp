/*
 * Decides whether two gene sequences agree in a wanted share of their leading genes, and counts
 * how many of those genes differ. MakeThreshold turns a percentage and a gene limit into a length
 * n and a needed count t; SimilarWith settles the cases that need no comparison and hands the rest
 * to a byte loop or to an SSE2 or AVX2 block loop. KernelsFor picks these loops as a pair, once
 * per process for GenesSimilar and GeneDistance, on every call for the variants that name a
 * kernel. The builds must differ in speed only, never in the answer.
 */
#include "model/genes.h"

#include <algorithm>
#include <cstdint>

#include "model/numbers.h"

#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__))
// SSE2 belongs to the x86-64 baseline, while a 32-bit build has it only when the compiler was told
// so.
#define VMFM_GENES_X86 1
#include <immintrin.h>
#endif

namespace vmfm {

namespace {

using Threshold = GeneShare;

// Rounds n * pct / 100 half-even; a value beyond any gene count is kept only by its side.
long long RoundedShareSlow(double share) {
    long long out = 0;
    if (RoundHalfEven(share, out)) return out;
    // Only the side matters here: -1 makes MakeThreshold try 100 + pct, and kGeneCount + 1 exceeds
    // every possible n, so no pair can reach it.
    return share < 0 ? -1 : static_cast<long long>(kGeneCount) + 1;
}

// The same rounding without library calls, for the shares that occur in practice.
inline long long RoundedShare(double share) {
    // The bounds keep the cast to long long defined; written as a negation, the test also sends a
    // NaN to the slow path.
    if (!(share > -1e9 && share < 1e9)) return RoundedShareSlow(share);
    auto floorValue = static_cast<long long>(share);  // truncates toward zero
    // The cast truncates upwards for negative shares: -2.5 gives -2, corrected here to -3. The
    // difference is then 0.5 and -3 is odd, so the result is -2, the even neighbour. Likewise 2.5
    // stays 2 and 3.5 becomes 4.
    if (static_cast<double>(floorValue) > share) --floorValue;
    const double diff = share - static_cast<double>(floorValue);  // exact
    if (diff > 0.5 || (diff == 0.5 && (floorValue & 1) != 0)) ++floorValue;
    return floorValue;
}

inline Threshold MakeThreshold(float pct, int geneCompareLimit) {
    Threshold th;
    // MinNonZero of the gene count of b and the limit, on integers: a limit of 0 means all
    // genes. Held as a 16-bit integer.
    const int n = geneCompareLimit == 0 || geneCompareLimit > kGeneCount ? kGeneCount : geneCompareLimit;
    // The upper end is already capped by kGeneCount, so only negative limits meet this bound. A
    // negative n with a positive pct ends with t <= 0, which callers take as similar without
    // reading a gene.
    th.n = std::max(n, -32768);
    const double p = static_cast<double>(pct);
    if (p != p) {  // not a number: no share can be reached
        th.t = static_cast<long long>(kGeneCount) + 1;
        return th;
    }
    th.t = RoundedShare(th.n * p / 100.0);
    // With n = 200, a pct of -10 first gives -20 and then 90 * 200 / 100 = 180. The rounded count
    // is tested, not pct: -0.1 gives -0.2, rounds to 0 and stays there. Below -100 percent t
    // remains negative, so every pair counts as similar.
    if (th.t < 0) th.t = RoundedShare((p + 100.0) * th.n / 100.0);
    return th;
}

// Counts from gene 0 in the direction expected to end first, exactly as defined.
__attribute__((optimize("no-tree-vectorize"))) bool CompareBytewise(const std::uint8_t* a,
                                                                    const std::uint8_t* b, int n,
                                                                    long long t) {
    // The choice of direction affects speed only. Callers must deal with t <= 0 first, because
    // this branch tests t only after finding an equal gene.
    if (t < 0.9 * n) {
        long long equal = 0;
        for (int i = 0; i < n; ++i) {
            if (a[i] == b[i] && ++equal >= t) return true;
        }
        return false;
    }
    // Up to m genes may differ: n = 1000 and t = 900 allow 100, and the 101st ends the loop. A t
    // above n makes m negative and can never be met.
    const long long m = n - t;
    if (m < 0) return false;
    long long unequal = 0;
    for (int i = 0; i < n; ++i) {
        if (a[i] != b[i] && ++unequal > m) return false;
    }
    return true;
}

// Block kernels: count equal genes a block at a time and stop after the first block after
// which the answer is certain (t reached, or t out of reach). The count at each check is
// exact, so the answer equals the bytewise one. 0 < t <= n <= kGeneCount on entry.
using SimilarKernel = bool (*)(const std::uint8_t*, const std::uint8_t*, int, int);
using CountKernel = int (*)(const std::uint8_t*, const std::uint8_t*, int);

int CountEqualScalar(const std::uint8_t* a, const std::uint8_t* b, int n) {
    int equal = 0;
    for (int i = 0; i < n; ++i) equal += a[i] == b[i];
    return equal;
}

#ifdef VMFM_GENES_X86

// Equal bytes in the last r (< 16) of the n bytes, read without passing the end.
inline int TailEqual16(const std::uint8_t* a, const std::uint8_t* b, int n, int r) {
    if (r == 0) return 0;
    if (n < 16) return CountEqualScalar(a + n - r, b + n - r, r);
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + n - 16));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + n - 16));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(va, vb)));
    // The last 16 bytes overlap blocks already counted, so the shift drops the low bits that
    // belong to them. With n = 20 and r = 4 the load covers bytes 4 to 19, and mask >> 12 keeps
    // bytes 16 to 19.
    return __builtin_popcount(mask >> (16 - r));
}

// Shared by the builds with and without the popcount instruction.
[[gnu::always_inline]] inline bool SimilarSse2Body(const std::uint8_t* a, const std::uint8_t* b, int n,
                                                   int t) {
    int equal = 0;
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        equal += __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(va, vb))));
        if (equal >= t) return true;
        // Gives up when even a full match of the remaining genes falls short: n = 100, t = 90 and
        // 5 equal in the first block leave at most 5 + 84 = 89.
        if (equal + (n - i - 16) < t) return false;
    }
    return equal + TailEqual16(a, b, n, n - i) >= t;
}

bool SimilarSse2(const std::uint8_t* a, const std::uint8_t* b, int n, int t) {
    return SimilarSse2Body(a, b, n, t);
}

// The shared body is inlined here so that its bit counts use the popcnt instruction; KernelsFor
// must check the processor before handing this out.
__attribute__((target("popcnt"))) bool SimilarSse2Popcnt(const std::uint8_t* a, const std::uint8_t* b, int n,
                                                         int t) {
    return SimilarSse2Body(a, b, n, t);
}

int CountEqualSse2(const std::uint8_t* a, const std::uint8_t* b, int n) {
    int equal = 0;
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        equal += __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(va, vb))));
    }
    return equal + TailEqual16(a, b, n, n - i);
}

__attribute__((target("avx2,popcnt"))) inline int TailEqual32(const std::uint8_t* a, const std::uint8_t* b,
                                                              int n, int r) {
    // This return is required, not just a shortcut: with r = 0 the shift below would be by 32,
    // which is undefined for a 32-bit value.
    if (r == 0) return 0;
    if (n < 32) return CountEqualScalar(a + n - r, b + n - r, r);
    const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + n - 32));
    const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + n - 32));
    const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(va, vb)));
    return __builtin_popcount(mask >> (32 - r));
}

__attribute__((target("avx2,popcnt"))) bool SimilarAvx2(const std::uint8_t* a, const std::uint8_t* b, int n,
                                                        int t) {
    int equal = 0;
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        equal += __builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(va, vb))));
        if (equal >= t) return true;
        if (equal + (n - i - 32) < t) return false;
    }
    return equal + TailEqual32(a, b, n, n - i) >= t;
}

__attribute__((target("avx2,popcnt"))) int CountEqualAvx2(const std::uint8_t* a, const std::uint8_t* b,
                                                          int n) {
    int equal = 0;
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        equal += __builtin_popcount(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(va, vb))));
    }
    return equal + TailEqual32(a, b, n, n - i);
}

#endif  // VMFM_GENES_X86

struct Kernels {
    SimilarKernel similar;
    CountKernel countEqual;
};

// Adapts CompareBytewise, whose t is a long long, to the SimilarKernel signature.
bool SimilarBytewise(const std::uint8_t* a, const std::uint8_t* b, int n, int t) {
    return CompareBytewise(a, b, n, t);
}

bool Available(GeneKernel kernel) {
    switch (kernel) {
        case GeneKernel::Bytewise:
            return true;
#ifdef VMFM_GENES_X86
        case GeneKernel::Sse2:
            return true;
        case GeneKernel::Avx2:
            // GCC asks for this call before __builtin_cpu_supports wherever the code may run ahead
            // of static constructors.
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#else
        default:
            return false;
#endif
    }
    return false;
}

Kernels KernelsFor(GeneKernel kernel) {
#ifdef VMFM_GENES_X86
    if (kernel == GeneKernel::Avx2 && Available(kernel)) return {SimilarAvx2, CountEqualAvx2};
    // An Avx2 request the processor cannot serve lands here too. Without x86 support every request
    // ends at the bytewise pair.
    if (kernel != GeneKernel::Bytewise) {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("popcnt")) return {SimilarSse2Popcnt, CountEqualSse2};
        return {SimilarSse2, CountEqualSse2};
    }
#else
    (void)kernel;
#endif
    return {SimilarBytewise, CountEqualScalar};
}

// The best build for this processor, chosen once.
const Kernels& ActiveKernels() {
    // Initialisation of a local static is thread-safe, so concurrent first calls still choose
    // once.
    static const Kernels kernels =
        KernelsFor(Available(GeneKernel::Avx2) ? GeneKernel::Avx2 : GeneKernel::Sse2);
    return kernels;
}

bool SimilarWith(const Kernels& kernels, const GeneSequence& a, const GeneSequence& b, float pct,
                 int geneCompareLimit) {
    const Threshold th = MakeThreshold(pct, geneCompareLimit);
    // These two tests establish the 0 < t <= n that the block kernels rely on, and make the
    // narrowing of t to int lossless.
    if (th.t <= 0) return true;
    if (th.t > th.n) return false;
    return kernels.similar(a.data(), b.data(), th.n, static_cast<int>(th.t));
}

int DistanceWith(const Kernels& kernels, const GeneSequence& a, const GeneSequence& b, int geneCompareLimit) {
    // The sequences hold kGeneCount genes; a larger limit cannot look further.
    const int n = std::clamp(geneCompareLimit, 0, kGeneCount);
    // A limit of 0 compares nothing here and gives distance 0, whereas MakeThreshold reads 0 as
    // all genes.
    if (n == 0) return 0;
    return n - kernels.countEqual(a.data(), b.data(), n);
}

}  // namespace

GeneShare GenesSimilarShare(float pct, int geneCompareLimit) {
    return MakeThreshold(pct, geneCompareLimit);
}

bool GenesSimilar(const GeneSequence& a, const GeneSequence& b, float pct, int geneCompareLimit) {
    return SimilarWith(ActiveKernels(), a, b, pct, geneCompareLimit);
}

bool GenesSimilarPlain(const GeneSequence& a, const GeneSequence& b, float pct, int geneCompareLimit) {
    const Threshold th = MakeThreshold(pct, geneCompareLimit);
    if (th.t <= 0) return true;
    // Needs no test for t above n, since CompareBytewise returns false for it.
    return CompareBytewise(a.data(), b.data(), th.n, th.t);
}

int GeneDistance(const GeneSequence& a, const GeneSequence& b, int geneCompareLimit) {
    return DistanceWith(ActiveKernels(), a, b, geneCompareLimit);
}

bool GeneKernelAvailable(GeneKernel kernel) {
    return Available(kernel);
}

bool GenesSimilarWith(GeneKernel kernel, const GeneSequence& a, const GeneSequence& b, float pct,
                      int geneCompareLimit) {
    // Selects the kernels anew on each call, so timings of short comparisons include that choice.
    return SimilarWith(KernelsFor(kernel), a, b, pct, geneCompareLimit);
}

int GeneDistanceWith(GeneKernel kernel, const GeneSequence& a, const GeneSequence& b, int geneCompareLimit) {
    return DistanceWith(KernelsFor(kernel), a, b, geneCompareLimit);
}

}  // namespace vmfm
