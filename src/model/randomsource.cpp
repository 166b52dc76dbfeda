#include "model/randomsource.h"

#include <algorithm>
#include <bit>

namespace vmfm {

namespace {

constexpr int kWords = DefaultRandomSource::kWords;
constexpr int kShift = 156;
constexpr std::uint64_t kMatrix = 0xB5026F5AA96619E9ull;
constexpr std::uint64_t kUpper = 0xFFFFFFFF80000000ull;
constexpr std::uint64_t kLower = 0x7FFFFFFFull;
// The largest double below 1: what generate_canonical gives for a word that rounds up to 1.
constexpr double kBelowOne = 0x1.fffffffffffffp-1;

[[gnu::always_inline]] inline std::uint64_t Twisted(std::uint64_t word, std::uint64_t following,
                                                    std::uint64_t far) {
    const std::uint64_t y = (word & kUpper) | (following & kLower);
    return far ^ (y >> 1) ^ ((0 - (y & 1)) & kMatrix);
}

// word / 2^64 rounded to the nearest double, as a conversion of the whole word would round it:
// both halves convert exactly through the bits of 2^52 + lo and 2^84 + hi x 2^32, and their sum
// is rounded once. This form has no branch and vectorises.
[[gnu::always_inline]] inline double Canonical(std::uint64_t word) {
    const double lo = std::bit_cast<double>(0x4330000000000000ull | (word & 0xFFFFFFFFull));
    const double hi = std::bit_cast<double>(0x4530000000000000ull | (word >> 32));
    const double v = ((hi - 0x1.00000001p84) + lo) * 0x1p-64;
    return std::min(v, kBelowOne);
}

[[gnu::always_inline]] inline void RefillBody(std::uint64_t* x, double* out) {
    for (int k = 0; k < kWords - kShift; ++k) x[k] = Twisted(x[k], x[k + 1], x[k + kShift]);
    for (int k = kWords - kShift; k < kWords - 1; ++k) x[k] = Twisted(x[k], x[k + 1], x[k + kShift - kWords]);
    x[kWords - 1] = Twisted(x[kWords - 1], x[0], x[kShift - 1]);
    for (int k = 0; k < kWords; ++k) {
        std::uint64_t z = x[k];
        z ^= (z >> 29) & 0x5555555555555555ull;
        z ^= (z << 17) & 0x71D67FFFEDA60000ull;
        z ^= (z << 37) & 0xFFF7EEE000000000ull;
        z ^= z >> 43;
        out[k] = Canonical(z);
    }
}

void RefillBase(std::uint64_t* x, double* out) {
    RefillBody(x, out);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void RefillAvx2(std::uint64_t* x, double* out) {
    RefillBody(x, out);
}
#endif

using RefillFn = void (*)(std::uint64_t*, double*);

RefillFn Choose() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return RefillAvx2;
#endif
    return RefillBase;
}

}  // namespace

double DefaultRandomSource::DrawOf(std::uint64_t word) {
    return Canonical(word);
}

void DefaultRandomSource::seedEngine(std::uint64_t value) {
    state_[0] = value;
    for (int k = 1; k < kWords; ++k)
        state_[static_cast<std::size_t>(k)] =
            6364136223846793005ull *
                (state_[static_cast<std::size_t>(k - 1)] ^ (state_[static_cast<std::size_t>(k - 1)] >> 62)) +
            static_cast<std::uint64_t>(k);
    used_ = kWords;
}

void DefaultRandomSource::refill() {
    static const RefillFn refill = Choose();
    refill(state_.data(), draws_.data());
    used_ = 0;
}

}  // namespace vmfm
