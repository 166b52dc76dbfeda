// Species grouping and the similarity range search on a pool of 2,000 nektoids with
// unrelated genes: every pair is compared over all 1,000 genes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "model/genes.h"
#include "model/grouping.h"
#include "model/similarityrange.h"

namespace {

using namespace vmfm;

constexpr int kNektoids = 2000;

// The seed is fixed, so every call gives the same genes; the passes and scans therefore all work
// on identical data and their times can be compared.
std::vector<GeneSequence> UnrelatedGenes(int n) {
    std::vector<GeneSequence> v(static_cast<std::size_t>(n));
    std::uint32_t s = 12345;
    for (GeneSequence& g : v)
        for (auto& gene : g) {
            // Unsigned arithmetic wraps at 2^32, which serves as the generator's modulus. The gene
            // is the top byte because the low bits of such a sequence repeat after short periods.
            s = s * 1664525u + 1013904223u;
            gene = static_cast<std::uint8_t>(s >> 24);
        }
    return v;
}

// A list held in memory, with the notice and rewrite calls left empty so that a pass is timed
// without any display work. `data` must be as long as `entries`: the engine is told only the entry
// count, and neither index is checked.
struct MemoryList : GroupingList {
    std::vector<GeneSequence> entries;
    std::vector<int> data;
    int entryCount() const override { return static_cast<int>(entries.size()); }
    const GeneSequence& genes(int k) const override { return entries[static_cast<std::size_t>(k)]; }
    int group(int k) const override { return data[static_cast<std::size_t>(k)]; }
    void setGroup(int k, int g) override { data[static_cast<std::size_t>(k)] = g; }
    bool noticeWanted() override { return false; }
    void showNotice(const std::string&) override {}
    void beginRewrite(int) override {}
    void rewriteLine(int, int, int) override {}
    void endRewrite() override {}
    void enableList() override {}
};

// The groups of one complete pass (a clock that never runs out: one slice is one pass).
std::vector<int> Groups(GroupingEngine& engine, MemoryList& list) {
    // The engine clears `request` when a pass is finished. If it is still set after the slice, the
    // caller gets an empty vector instead of half-made groups.
    bool busy = false, request = true;
    engine.runSlice(list, {busy, request, 44.4f, 1000});
    return request ? std::vector<int>() : list.data;
}

void RunPass(benchmark::State& state, GroupingEngine::SimilarFn similar) {
    MemoryList list;
    list.entries = UnrelatedGenes(kNektoids);
    // The -1 marks hold for the first pass only; later passes start from the groups the previous
    // one left in `data`.
    list.data.assign(kNektoids, -1);
    GroupingEngine engine([] { return 0.0f; }, similar);
    std::vector<int> groups;
    for (auto _ : state) groups = Groups(engine, list);
    // Unrelated genes should leave each nektoid in a group of its own, numbered from 0, so the
    // last of 2,000 must carry 1,999.
    if (groups.empty() || groups.back() != kNektoids - 1) state.SkipWithError("pass did not complete");
    // The plain loop is the definition: the faster passes must give its groups.
    if (similar != &GenesSimilarPlain) {
        // This pass overwrites `list.data`, but `groups` is a copy and still holds the timed
        // engine's result.
        GroupingEngine plain([] { return 0.0f; }, &GenesSimilarPlain);
        if (Groups(plain, list) != groups) state.SkipWithError("groups differ from the plain loop");
    }
    state.counters["comparisons"] = static_cast<double>(kNektoids) * (kNektoids - 1) / 2;
}

void BM_GroupingPass(benchmark::State& state) {
    // Null also differs from `&GenesSimilarPlain`, so this pass is checked against the plain loop
    // as well.
    RunPass(state, nullptr);
}
void BM_GroupingPassGenesSimilar(benchmark::State& state) {
    RunPass(state, &GenesSimilar);
}
void BM_GroupingPassPlainLoop(benchmark::State& state) {
    RunPass(state, &GenesSimilarPlain);
}

void RunScan(benchmark::State& state, bool plain) {
    const std::vector<GeneSequence> genes = UnrelatedGenes(kNektoids);
    // The pointers lead into `genes`, which must outlive the scans and not be resized.
    std::vector<const GeneSequence*> p;
    for (const GeneSequence& g : genes) p.push_back(&g);
    SimilarityRange r;
    for (auto _ : state) {
        r = plain ? ScanSimilarityRangePlain(p, 1000, true) : ScanSimilarityRange(p, 1000, true);
        benchmark::DoNotOptimize(r);
    }
    // The plain pair-by-pair loop without early stops is the definition.
    if (!plain) {
        const SimilarityRange reference = ScanSimilarityRangePlain(p, 1000, false);
        if (r.lowest != reference.lowest || r.highest != reference.highest)
            state.SkipWithError("range differs from the plain loop");
    }
    state.counters["lowest"] = r.lowest;
    state.counters["highest"] = r.highest;
}

void BM_RangePairScan(benchmark::State& state) {
    RunScan(state, false);
}
void BM_RangePairScanPlainLoop(benchmark::State& state) {
    RunScan(state, true);
}

}  // namespace

BENCHMARK(BM_GroupingPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupingPassGenesSimilar)->Unit(benchmark::kMillisecond);
// A fixed count of two replaces the library's own search for an iteration count, which keeps the
// slow plain loop short.
BENCHMARK(BM_GroupingPassPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RangePairScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangePairScanPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
