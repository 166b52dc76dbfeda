#pragma once
// Vector kernels behind species grouping and the similarity range search: counts of equal
// genes between packed gene rows, many pairs at a time, with the machine's vector
// instructions where it has them. Results equal those of the plain gene-by-gene loops.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/records.h"

namespace vmfm {

// The first `limit` genes of every entry, one aligned row each, zero-padded to whole blocks
// of 32 so that the kernels never read past a row.
class PackedGenes {
public:
    static constexpr int kBlock = 32;

    PackedGenes() = default;
    ~PackedGenes();
    PackedGenes(const PackedGenes&) = delete;
    PackedGenes& operator=(const PackedGenes&) = delete;

    void assign(std::span<const GeneSequence* const> entries, int limit);

    int rows() const { return rows_; }
    int limit() const { return limit_; }
    int blocks() const { return blocks_; }
    const std::uint8_t* row(int k) const { return data_ + static_cast<std::size_t>(k) * stride_; }

private:
    int rows_ = 0;
    int limit_ = 0;
    int blocks_ = 0;
    std::size_t stride_ = 0;
    std::size_t capacity_ = 0;
    std::uint8_t* data_ = nullptr;
};

// For every row i with rowBegin <= i < rowEnd: first[i - rowBegin] = the first row j < i
// that agrees with row i in at least t of the packed genes, or -1 when none does.
// Requires 0 < t <= limit.
void FirstAgreeing(const PackedGenes& genes, int rowBegin, int rowEnd, int t, int* first);

// Widens [lowest, highest] by the equal-gene count of every pair (i, j) with
// rowBegin <= i < rowEnd and j < i. With earlyStop a pair that is certain to end inside the
// range seen so far is not finished; the range comes out the same.
void WidenRange(const PackedGenes& genes, int rowBegin, int rowEnd, bool earlyStop, int& lowest,
                int& highest);

// For every pair of rows i and j: out[i * rows + j] = the number of packed genes in which they
// differ, or cap when that is cap or more (cap at most 255). out holds rows x rows bytes; the
// diagonal is 0. Pairs are left as soon as they reach cap.
void NearDistances(const PackedGenes& genes, int cap, std::uint8_t* out);

// NearDistances for rows that mostly agree: each row is taken as the genes where it differs
// from the most common gene of its column, so that only pairs of rows differing at one column
// cost work there. Gives the table NearDistances gives; returns false, with out untouched, when
// that would take more than mostSteps pair steps (then NearDistances is the faster one).
bool NearDistancesBySets(const PackedGenes& genes, int cap, std::uint8_t* out, std::size_t mostSteps);

// Splits the rows into groups such that rows of different groups differ in at least cap of the
// packed genes: group[i] is the group of row i (groups numbered from 0 in the order of their
// first row). Rows that might be closer share a group; a group may also hold rows that are not.
// With fewer than 3 x cap packed genes (or more than 16 x cap), all rows form one group.
void CloseGroups(const PackedGenes& genes, int cap, std::vector<int>& group);

// Among the rows candidates[0 .. count), the first of those with the fewest packed genes
// unequal to row x, provided that number is below `below`; its position in candidates, or -1
// when no candidate is below. distance gets its number of unequal genes. A candidate is left
// as soon as it cannot beat the best so far.
int NearestRow(const PackedGenes& genes, int x, const int* candidates, int count, int below, int& distance);

}  // namespace vmfm
