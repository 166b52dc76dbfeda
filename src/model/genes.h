#pragma once
// Comparisons of gene sequences used by grouping, selection, fitness and ordering.

#include "model/records.h"

namespace vmfm {

// True when at least pct percent of the first min(genes, geneCompareLimit) genes agree;
// a negative pct counts as 100 + pct. Stops as soon as the answer is certain.
bool GenesSimilar(const GeneSequence& a, const GeneSequence& b, float pct, int geneCompareLimit);

// What GenesSimilar asks of two sequences: n leading genes of which at least t must agree.
struct GeneShare {
    int n = 0;
    long long t = 0;
};
GeneShare GenesSimilarShare(float pct, int geneCompareLimit);

// Number of unequal genes among the first geneCompareLimit.
int GeneDistance(const GeneSequence& a, const GeneSequence& b, int geneCompareLimit);

// The same definition as GenesSimilar as a plain byte loop; the reference for tests and benchmarks.
bool GenesSimilarPlain(const GeneSequence& a, const GeneSequence& b, float pct, int geneCompareLimit);

// The instruction-set builds behind GenesSimilar and GeneDistance, for tests and benchmarks.
// An unavailable build falls back to the next smaller one.
enum class GeneKernel { Bytewise, Sse2, Avx2 };
bool GeneKernelAvailable(GeneKernel kernel);
bool GenesSimilarWith(GeneKernel kernel, const GeneSequence& a, const GeneSequence& b, float pct,
                      int geneCompareLimit);
int GeneDistanceWith(GeneKernel kernel, const GeneSequence& a, const GeneSequence& b, int geneCompareLimit);

}  // namespace vmfm
