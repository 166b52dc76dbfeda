#pragma once
// Dividing a pool into the two offspring pools of a branching series.

#include "model/randomsource.h"
#include "model/records.h"

namespace vmfm {

// Most food bits an offspring part is topped up to.
constexpr int kOffspringFood = 100;

// part0 and part1 become copies of pool. With two nektoids or more, the nektoids are divided
// between them: the two that differ in the most compared genes are the poles (A, the one
// with the larger gene sum, and B); each nektoid joins the part of the pole it is closer to,
// ties alternating from part 0; a part left with fewer than two nektoids is filled up with
// copies of its pole; a part with fewer than 100 food bits gets new ones at random integer
// places from -500 to 499 up to exactly 100, drawn in order from part 0.
void SplitOffspringPool(const PoolRecord& pool, int geneCompareLimit, RandomSource& random, PoolRecord& part0,
                        PoolRecord& part1);

}  // namespace vmfm
