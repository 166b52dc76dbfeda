// GenesSimilar in the pattern of species grouping: each of 2,000 pool nektoids against every
// earlier one, block comparison against the plain byte loop of the same definition.
// The plain loop is built with auto-vectorisation off, so it stays a byte loop.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "model/genes.h"
#include "model/records.h"

namespace {

using vmfm::GeneSequence;
using vmfm::NektoidRecord;

constexpr int kRecords = 2000;

enum class Kind { Unrelated, Related };

// Nektoid records as the pool holds them (the genes 4,016 bytes apart).
const std::vector<NektoidRecord>& Records(Kind kind) {
    static const std::vector<NektoidRecord> unrelated = [] {
        std::vector<NektoidRecord> recs(kRecords);
        std::mt19937 rng(1);
        for (auto& r : recs)
            for (auto& g : r.genes) g = static_cast<std::uint8_t>(rng());
        return recs;
    }();
    // Descendants of one ancestor, each with 1.5 % of its genes changed: pairs differ in
    // about 3 % of their genes, around the 96.5 % threshold.
    static const std::vector<NektoidRecord> related = [] {
        std::vector<NektoidRecord> recs(kRecords);
        std::mt19937 rng(2);
        GeneSequence ancestor{};
        for (auto& g : ancestor) g = static_cast<std::uint8_t>(rng());
        std::bernoulli_distribution change(0.015);
        for (auto& r : recs) {
            r.genes = ancestor;
            for (auto& g : r.genes)
                if (change(rng)) g = static_cast<std::uint8_t>(g + 1 + rng() % 255);
        }
        return recs;
    }();
    return kind == Kind::Unrelated ? unrelated : related;
}

using SimilarFn = bool (*)(const GeneSequence&, const GeneSequence&, float, int);

long long GroupingPass(SimilarFn fn, const std::vector<NektoidRecord>& recs, float pct, int limit) {
    long long similar = 0;
    for (std::size_t i = 1; i < recs.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) similar += fn(recs[i].genes, recs[j].genes, pct, limit);
    return similar;
}

void Run(benchmark::State& state, SimilarFn fn, SimilarFn other) {
    const Kind kind = state.range(0) == 0 ? Kind::Unrelated : Kind::Related;
    const float pct = kind == Kind::Unrelated ? 44.4f : 96.5f;
    const int limit = static_cast<int>(state.range(1));
    const auto& recs = Records(kind);

    // Both ways must give the same answers.
    const long long expected = GroupingPass(other, recs, pct, limit);
    long long similar = 0;
    for (auto _ : state) {
        similar = GroupingPass(fn, recs, pct, limit);
        benchmark::DoNotOptimize(similar);
    }
    if (similar != expected) {
        state.SkipWithError("the two comparisons disagree");
        return;
    }
    const double pairs = static_cast<double>(kRecords) * (kRecords - 1) / 2;
    state.counters["similar"] = static_cast<double>(similar);
    state.counters["pairs"] = pairs;
    state.counters["ns_per_pair"] = benchmark::Counter(
        pairs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_GenesSimilar(benchmark::State& state) {
    Run(state, vmfm::GenesSimilar, vmfm::GenesSimilarPlain);
}
void BM_GenesSimilarPlain(benchmark::State& state) {
    Run(state, vmfm::GenesSimilarPlain, vmfm::GenesSimilar);
}

// Arguments: kind (0 unrelated at 44.4 %, 1 related at 96.5 %), compared genes.
void Cases(benchmark::internal::Benchmark* b) {
    for (int kind : {0, 1})
        for (int limit : {1000, 100}) b->Args({kind, limit});
    b->Unit(benchmark::kMillisecond)->ArgNames({"related", "genes"});
}

BENCHMARK(BM_GenesSimilar)->Apply(Cases);
BENCHMARK(BM_GenesSimilarPlain)->Apply(Cases);

}  // namespace

BENCHMARK_MAIN();
