#include "model/randomsource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

}  // namespace
}  // namespace vmfm
