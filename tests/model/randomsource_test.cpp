#include "model/randomsource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace vmfm {
namespace {

std::vector<double> Draws(DefaultRandomSource& random, int count) {
    std::vector<double> out;
    for (int i = 0; i < count; ++i) out.push_back(random.next());
    return out;
}

TEST(DefaultRandomSource, SameSeedSameDrawsWhateverCameBefore) {
    DefaultRandomSource random;
    random.seed(1234);
    const std::vector<double> first = Draws(random, 50);
    Draws(random, 7);
    random.seed(1234);
    EXPECT_EQ(Draws(random, 50), first);
    random.seed(1235);
    EXPECT_NE(Draws(random, 50), first);
    for (double d : first) {
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
    }
}

// Seeds a user can type or a clock can give, huge and odd ones included: each gives its own
// reproducible draws in [0, 1).
TEST(DefaultRandomSource, HugeAndOddSeedsAreDistinctAndReproducible) {
    const double seeds[] = {0,
                            0.5,
                            86399.999,
                            2147483647.0,
                            1e17,
                            1e20,
                            2e20,
                            1e300,
                            2e300,
                            -1e300,
                            std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    std::vector<std::vector<double>> seen;
    for (double s : seeds) {
        SCOPED_TRACE(s);
        DefaultRandomSource random;
        random.seed(s);
        const std::vector<double> draws = Draws(random, 20);
        random.seed(s);
        EXPECT_EQ(Draws(random, 20), draws);
        for (double d : draws) {
            EXPECT_GE(d, 0.0);
            EXPECT_LT(d, 1.0);
        }
        for (const auto& other : seen) EXPECT_NE(draws, other);
        seen.push_back(draws);
    }
}

// Startup pools made from a seed must stay the same: the draws are those of mt19937_64 through
// generate_canonical, unseeded, seeded and reseeded in the middle of a block of draws.
TEST(DefaultRandomSource, DrawsAreThoseOfTheStandardTwister) {
    auto standard = [](std::mt19937_64& engine) { return std::generate_canonical<double, 53>(engine); };
    DefaultRandomSource random;
    std::mt19937_64 engine(0x5EEDull);
    for (int k = 0; k < 1000; ++k) ASSERT_EQ(random.next(), standard(engine)) << k;
    for (double s : {1234.0, 0.0, 86399.999, 1e300}) {
        SCOPED_TRACE(s);
        random.seed(s);
        engine.seed(DefaultRandomSource::SeedKey(s) ^ 0x9E3779B97F4A7C15ull);
        for (int k = 0; k < 2 * DefaultRandomSource::kWords + 17; ++k)
            ASSERT_EQ(random.next(), standard(engine)) << k;
    }
}

// A word turns into the draw that generate_canonical makes of it: rounded to the nearest double,
// the words that round up to 1 giving the largest double below 1.
TEST(DefaultRandomSource, WordsBecomeTheDrawsOfGenerateCanonical) {
    struct Word {
        using result_type = std::uint64_t;
        std::uint64_t value;
        static constexpr result_type min() { return 0; }
        static constexpr result_type max() { return ~0ull; }
        result_type operator()() { return value; }
    };
    const std::uint64_t words[] = {0ull,
                                   1ull,
                                   3ull,
                                   0xFFFFFFFFull,
                                   0x100000000ull,
                                   (1ull << 63) + 1024,
                                   (1ull << 63) + 1025,
                                   (1ull << 63) + 3072,
                                   ~0ull - 2048,
                                   ~0ull - 1024,
                                   ~0ull - 1023,
                                   ~0ull};
    for (std::uint64_t w : words) {
        Word word{w};
        const double expected = std::generate_canonical<double, 53>(word);
        EXPECT_EQ(DefaultRandomSource::DrawOf(w), expected) << std::hex << w;
        EXPECT_LT(DefaultRandomSource::DrawOf(w), 1.0);
    }
    std::mt19937_64 engine(99);
    for (int k = 0; k < 100000; ++k) {
        const std::uint64_t w = engine();
        Word word{w};
        const double expected = std::generate_canonical<double, 53>(word);
        ASSERT_EQ(DefaultRandomSource::DrawOf(w), expected) << std::hex << w;
    }
}

}  // namespace
}  // namespace vmfm
