/*
 * Pins the computed pool file size to exact byte totals.
 */
#include "model/records.h"

#include <gtest/gtest.h>

#include "model/paths.h"

namespace vmfm {
namespace {

TEST(PoolRecords, FileSizeFollowsCounts) {
    EXPECT_EQ(PoolFileSize(0, 0), 32300u);
    // These counts add 196,904 bytes to the fixed 32,300.
    EXPECT_EQ(PoolFileSize(49, 6), 229204u);
}

}  // namespace
}  // namespace vmfm
