#pragma once
// The uniform random source in [0, 1), seedable. Tests replace it to feed known draws.

#include <cmath>
#include <cstdint>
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
    void seed(double value) override {
        engine_.seed(static_cast<std::uint64_t>(std::fabs(value) * 1000.0) ^ 0x9E3779B97F4A7C15ull);
    }
    double next() override { return std::generate_canonical<double, 53>(engine_); }

private:
    std::mt19937_64 engine_{0x5EEDull};
};

}  // namespace vmfm
