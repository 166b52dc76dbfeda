// Building a pool of successful nektoids from a folder of 5 pools of 2,000 nektoids into a
// list of 2,000: reading the pools, scoring and keying 10,000 candidates, and the ranked list's
// look-alike checks and inserts. Bodies and meals vary widely so that the list fills up.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "../tests/support/poolbuilder.h"
#include "../tests/support/recordinghost.h"
#include "model/poolfile.h"
#include "model/successful.h"

namespace {

using namespace vmfm;

class NoForm : public MergeHost {
public:
    std::string FormLocateSourceFile(const std::string&, const std::string&, const std::string&,
                                     const std::string&, const std::string&) override {
        return {};
    }
    std::string PoolArchiveFolder() override { return {}; }
    void FormPopulateSpeciatePoolList() override {}
    void FormPopulateFoodList() override {}
    void FormHoldPoolListForGrouping() override {}
};

constexpr int kPools = 5;
constexpr int kNektoids = 2000;

PoolRecord VariedPool(std::uint32_t seed) {
    PoolRecord pool = test::MakePool(kNektoids, 200, false, seed);
    std::uint32_t s = seed;
    for (NektoidRecord& n : pool.neks) {
        const int segments = 1 + static_cast<int>(test::NextRandom(s) % kMaxSegments);
        std::vector<int> colors;
        for (int k = 0; k < segments; ++k) colors.push_back(static_cast<int>(test::NextRandom(s) % 6));
        test::SetBody(n, colors);
        n.totalLength *= 1.0f + static_cast<float>(test::NextRandom(s) % 1000) / 100.0f;
        n.mealsEaten = static_cast<int>(test::NextRandom(s) % 500);
        n.paternalOffspring = static_cast<int>(test::NextRandom(s) % 20);
    }
    return pool;
}

struct Setup {
    test::TempFolder dir;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    test::PrintingHost host;
    NoForm form;
    DefaultRandomSource random;
    PoolRecord open = test::MakePool(0, 200, false, 1);
    Setup() {
        for (int p = 0; p < kPools; ++p)
            test::WriteBytes(dir.file("pool" + std::to_string(p) + ".vlm"),
                             EncodePool(VariedPool(100u + static_cast<std::uint32_t>(p))));
    }
};

void BM_RankFolderInto2000(benchmark::State& bench) {
    Setup setup;
    for (auto _ : bench) {
        setup.state->GlobalPool = setup.open;
        setup.state->poolLoaded = true;
        GetSuccessfulNektoidsGlobal(*setup.state, setup.host, setup.form, setup.random,
                                    setup.dir.path().string(), false, 2000, true, false);
        benchmark::DoNotOptimize(setup.state->GlobalPool.nekCount);
    }
    bench.counters["ranked"] = setup.state->GlobalPool.nekCount;
    bench.counters["candidates"] = kPools * kNektoids;
}
BENCHMARK(BM_RankFolderInto2000)->Unit(benchmark::kMillisecond);

// The same pools without the ranking's list: reading them and scoring and keying every
// nektoid, the part no list can speed up.
void BM_ReadAndKeyOnly(benchmark::State& bench) {
    Setup setup;
    setup.state->poolLoaded = true;
    for (auto _ : bench) {
        for (int p = 0; p < kPools; ++p) {
            ReadPoolFile(*setup.state, setup.host, setup.dir.file("pool" + std::to_string(p) + ".vlm"),
                         false);
            GetSuccessfulNektoids(*setup.state, setup.host, setup.form, setup.random, {}, true, 1, true,
                                  false, false);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReadAndKeyOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
