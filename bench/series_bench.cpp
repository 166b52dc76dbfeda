// The series' own work between two runs of Velmorra with pools of 2,000 nektoids: reading the
// pool Velmorra saved, the age order, culling minorities and removing the dead, and writing
// the two offspring pools of a branching parent; and, after an extinction, collecting the
// successful nektoids of a series folder of 50 pools.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../tests/support/poolbuilder.h"
#include "../tests/support/recordinghost.h"
#include "model/arrangement.h"
#include "model/compaction.h"
#include "model/merge.h"
#include "model/minorities.h"
#include "model/offspring.h"
#include "model/poolfile.h"
#include "model/seriesops.h"
#include "model/successful.h"

namespace {

using namespace vmfm;

constexpr int kNektoids = 2000;
constexpr int kFolderPools = 50;

// A pool as a series leaves it: two families of genes, bodies of a few kinds, mixed ages.
PoolRecord SeriesPool(std::uint32_t seed) {
    PoolRecord pool = test::MakePool(kNektoids, 300, false, seed);
    std::uint32_t s = seed;
    const GeneSequence families[2] = {test::GenesFromSeed(seed), test::GenesFromSeed(seed + 1)};
    for (std::size_t i = 0; i < pool.neks.size(); ++i) {
        NektoidRecord& n = pool.neks[i];
        n.genes = test::GenesAgreeing(families[i % 2], 900 + static_cast<int>(test::NextRandom(s) % 100),
                                      1000, static_cast<std::uint32_t>(i));
        const int segments = 2 + static_cast<int>(test::NextRandom(s) % 4);
        test::SetBody(n, test::CycleColors(segments, static_cast<int>(test::NextRandom(s) % 3)));
        n.age = static_cast<int>(test::NextRandom(s) % 5000);
        n.mealsEaten = static_cast<int>(test::NextRandom(s) % 300);
    }
    return pool;
}

struct Setup {
    test::TempFolder dir;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    test::PrintingHost host;
    NoListsHost form;
    DefaultRandomSource random;
    std::string exchange = dir.file("recent_pool_version_4.vlm");
    Setup() { test::WriteBytes(exchange, EncodePool(SeriesPool(7))); }
};

// The argument is the number of compared genes: 100 with Quick Speciate (checked at start),
// 1000 without.
void BM_SeriesWorkBetweenRuns(benchmark::State& bench) {
    Setup setup;
    AppState& state = *setup.state;
    state.geneCompareLimit = static_cast<std::int16_t>(bench.range(0));
    for (auto _ : bench) {
        ReadPoolFile(state, setup.host, setup.exchange, false);
        SortByAge(state, false);
        MinorityOptions all;
        all.stillbornsCount = false;
        PoolMutants(state, all);
        EnsureLivingNektoids(state, 1);
        CompactWorkPool(state);
        SplitOffspringPool(state.WorkPool, state.geneCompareLimit, setup.random, state.splitPools[0],
                           state.splitPools[1]);
        for (int k = 0; k < 2; ++k) {
            state.WorkPool = state.splitPools[static_cast<std::size_t>(k)];
            WritePoolFile(state, setup.host, setup.dir.file("pool_2" + std::to_string(k) + ".vlm"), false);
        }
        benchmark::DoNotOptimize(state.WorkPool.nekCount);
    }
    bench.counters["part0"] = state.splitPools[0].nekCount;
    bench.counters["part1"] = state.splitPools[1].nekCount;
}
BENCHMARK(BM_SeriesWorkBetweenRuns)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The genetic split alone.
void BM_OffspringSplit(benchmark::State& bench) {
    Setup setup;
    const PoolRecord pool = SeriesPool(7);
    PoolRecord a, b;
    for (auto _ : bench) {
        SplitOffspringPool(pool, static_cast<int>(bench.range(0)), setup.random, a, b);
        benchmark::DoNotOptimize(a.nekCount);
    }
}
BENCHMARK(BM_OffspringSplit)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SeriesSuccessfulFromFolder(benchmark::State& bench) {
    Setup setup;
    for (int p = 0; p < kFolderPools; ++p)
        test::WriteBytes(setup.dir.file("pool_" + std::to_string(p) + ".vlm"),
                         EncodePool(SeriesPool(100u + static_cast<std::uint32_t>(p))));
    AppState& state = *setup.state;
    for (auto _ : bench) {
        // An extinct parent: no nektoids of its own.
        state.WorkPool = test::MakePool(0, 300);
        state.poolLoaded = true;
        state.busyFlag = true;
        GetSuccessfulNektoids(state, setup.host, setup.form, setup.random, setup.dir.path().string(), false,
                              200, false, true, false);
        ResetSuccessfulNektoids(state, setup.random, 2500.0f);
        benchmark::DoNotOptimize(state.WorkPool.nekCount);
    }
    bench.counters["nektoids"] = state.WorkPool.nekCount;
}
BENCHMARK(BM_SeriesSuccessfulFromFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
