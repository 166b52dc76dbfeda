#pragma once
// The uniform random source in [0, 1), seedable. Tests replace it to feed known draws.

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

// Reseeding with the same value reproduces the same draws.
class DefaultRandomSource : public RandomSource {
public:
    void seed(double value) override { engine_.seed(SeedKey(value) ^ 0x9E3779B97F4A7C15ull); }

    // A whole-number seed; a value too large for one (or not finite) is taken by its
    // bits, since converting it would be undefined.
    static std::uint64_t SeedKey(double value) {
        const double scaled = std::fabs(value) * 1000.0;
        if (scaled < 18446744073709551616.0) return static_cast<std::uint64_t>(scaled);
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    double next() override { return std::generate_canonical<double, 53>(engine_); }

private:
    std::mt19937_64 engine_{0x5EEDull};
};

}  // namespace vmfm
