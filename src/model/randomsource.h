#pragma once
// The uniform random source in [0, 1), seedable. Tests replace it to feed known draws.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace vmfm {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void seed(double value) = 0;
    virtual double next() = 0;  // in [0, 1)
};

// Reseeding with the same value reproduces the same draws. The draws are those of the standard
// library's 64-bit Mersenne twister (mt19937_64) through generate_canonical<double, 53>; the
// twister is our own so that a whole block of draws is made at once, which the placement of
// nektoids in a small disc needs (hundreds of thousands of draws per nektoid).
class DefaultRandomSource : public RandomSource {
public:
    DefaultRandomSource() { seedEngine(0x5EEDull); }

    void seed(double value) override { seedEngine(SeedKey(value) ^ 0x9E3779B97F4A7C15ull); }

    // A whole-number seed; a value too large for one (or not finite) is taken by its
    // bits, since converting it would be undefined.
    static std::uint64_t SeedKey(double value) {
        const double scaled = std::fabs(value) * 1000.0;
        if (scaled < 18446744073709551616.0) return static_cast<std::uint64_t>(scaled);
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

    double next() override {
        if (used_ == kWords) refill();
        return draws_[used_++];
    }

    static constexpr int kWords = 312;
    // The draw that a word of the twister gives.
    static double DrawOf(std::uint64_t word);

private:
    void seedEngine(std::uint64_t value);
    // Twists the state once and turns its 312 words into the next 312 draws.
    void refill();

    alignas(32) std::array<std::uint64_t, kWords> state_{};
    alignas(32) std::array<double, kWords> draws_{};
    int used_ = kWords;
};

}  // namespace vmfm
