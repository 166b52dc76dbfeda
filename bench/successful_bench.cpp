// Building a pool of successful nektoids from a folder of 50 pools of 2,000 nektoids, as the
// series does between two runs of the simulator (ranked into 200, or drawn from a list of
// 2,000) and as the Get Successful command does (ranked into 2,000). Two folders: "varied",
// bodies of every size and colour, so that nearly every nektoid is a kind of its own and the
// list fills up; "kin", a series of one lineage with a few dozen body kinds, so that the list
// stays short and every nektoid has to be keyed and checked against its look-alike.
// BM_ReadFolder is the floor: reading the 50 pool files and nothing else (BM_PlainReadFolder
// reads their bytes and no more). BM_CollectLargeFolder builds from a folder of 500 varied pools
// of 2,000 (4 GB, as a series folder after days), and counts the longest stretch between two
// reports of progress, in which the window lets no events through.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../tests/support/poolbuilder.h"
#include "../tests/support/recordinghost.h"
#include "model/bodykeys.h"
#include "model/merge.h"
#include "model/poolfile.h"
#include "model/successful.h"

namespace {

using namespace vmfm;

constexpr int kPools = 50;
constexpr int kNektoids = 2000;
constexpr int kLargeFolderPools = 500;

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
        n.age = 1 + static_cast<int>(test::NextRandom(s) % 5000);
    }
    return pool;
}

// One lineage: 40 body kinds shared by every pool of the folder.
PoolRecord KinPool(std::uint32_t seed) {
    PoolRecord pool = test::MakePool(kNektoids, 200, false, seed);
    std::uint32_t s = seed;
    for (NektoidRecord& n : pool.neks) {
        std::uint32_t kind = test::NextRandom(s) % 40;
        const int segments = 2 + static_cast<int>(kind % 9);
        std::vector<int> colors;
        for (int k = 0; k < segments; ++k) colors.push_back(static_cast<int>(test::NextRandom(kind) % 6));
        test::SetBody(n, colors);
        n.mealsEaten = static_cast<int>(test::NextRandom(s) % 60);
        n.maternalOffspring = static_cast<int>(test::NextRandom(s) % 6);
        n.age = 1 + static_cast<int>(test::NextRandom(s) % 5000);
        n.alive = test::NextRandom(s) % 10 ? 1 : 0;
    }
    return pool;
}

struct Folder {
    test::TempFolder dir;
    PoolRecord open;  // the pool open in the editor, of the same kind
    explicit Folder(PoolRecord (*make)(std::uint32_t), int pools = kPools) : open(make(7)) {
        for (int p = 0; p < pools; ++p)
            test::WriteBytes(dir.file("pool" + std::to_string(100 + p) + ".vlm"),
                             EncodePool(make(100u + static_cast<std::uint32_t>(p))));
    }
};

// Made once and shared by every benchmark below.
const Folder& BenchFolder(int which) {
    if (which == 0) {
        static const Folder varied(VariedPool);
        return varied;
    }
    if (which == 1) {
        static const Folder kin(KinPool);
        return kin;
    }
    static const Folder large(VariedPool, kLargeFolderPools);
    return large;
}

// On a shared machine the fastest of several repetitions (--benchmark_repetitions) is the
// figure least disturbed by other work.
double Fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

void BM_ReadFolder(benchmark::State& bench) {
    const Folder& folder = BenchFolder(0);
    auto state = std::make_unique<AppState>();
    test::PrintingHost host;
    for (auto _ : bench) {
        for (int p = 0; p < kPools; ++p)
            ReadPoolFile(*state, host, folder.dir.file("pool" + std::to_string(100 + p) + ".vlm"), false);
        benchmark::DoNotOptimize(state->WorkPool.nekCount);
    }
}
BENCHMARK(BM_ReadFolder)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// The floor under the floor: the 50 files' bytes read into one buffer, nothing checked.
void BM_PlainReadFolder(benchmark::State& bench) {
    const Folder& folder = BenchFolder(0);
    std::vector<char> buffer(PoolFileSize(kNektoids, 200));
    for (auto _ : bench) {
        std::size_t total = 0;
        for (int p = 0; p < kPools; ++p) {
            std::FILE* f =
                std::fopen(folder.dir.file("pool" + std::to_string(100 + p) + ".vlm").c_str(), "rb");
            if (!f) continue;
            total += std::fread(buffer.data(), 1, buffer.size(), f);
            std::fclose(f);
        }
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_PlainReadFolder)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// Both keys of every nektoid of one varied pool in memory.
void BM_KeyPairs2000(benchmark::State& bench) {
    auto state = std::make_unique<AppState>();
    state->WorkPool = VariedPool(3);
    for (auto _ : bench)
        for (std::int16_t i = 0; i < kNektoids; ++i) benchmark::DoNotOptimize(BodyKeyPair(*state, i));
}
BENCHMARK(BM_KeyPairs2000)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

// Arguments: folder (0 varied, 1 kin), then mode (0 series ranked 200, 1 series random 200,
// 2 Get Successful ranked 2000).
void BM_Collect(benchmark::State& bench) {
    const Folder& folder = BenchFolder(static_cast<int>(bench.range(0)));
    const auto mode = bench.range(1);
    const std::int16_t count = mode == 2 ? 2000 : 200;
    auto state = std::make_unique<AppState>();
    test::PrintingHost host;
    NoListsHost form;
    DefaultRandomSource random;
    std::int32_t ranked = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        state->GlobalPool = folder.open;
        state->poolLoaded = true;
        bench.ResumeTiming();
        GetSuccessfulNektoidsGlobal(*state, host, form, random, folder.dir.path().string(), false, count,
                                    mode != 1, mode == 1);
        ranked = state->SuccessPools[0].nekCount;
        benchmark::DoNotOptimize(state->GlobalPool.nekCount);
    }
    bench.counters["ranked"] = ranked;
    bench.counters["result"] = state->GlobalPool.nekCount;
}
BENCHMARK(BM_Collect)
    ->ArgNames({"kin", "mode"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Fastest);

// Notes the longest time between two reports of progress (and from the first to the last).
class GapHost : public test::PrintingHost {
public:
    using Clock = std::chrono::steady_clock;
    void progress(std::size_t, std::size_t) override {
        const auto now = Clock::now();
        if (last_) longest = std::max(longest, std::chrono::duration<double, std::milli>(now - *last_).count());
        last_ = now;
        ++reports;
    }
    void reset() { last_.reset(); }
    double longest = 0;
    long reports = 0;

private:
    std::optional<Clock::time_point> last_;
};

// Argument: mode (0 series ranked 200, 1 series random 200, 2 Get Successful ranked 2000).
void BM_CollectLargeFolder(benchmark::State& bench) {
    const Folder& folder = BenchFolder(2);
    const auto mode = bench.range(0);
    const std::int16_t count = mode == 2 ? 2000 : 200;
    auto state = std::make_unique<AppState>();
    GapHost host;
    NoListsHost form;
    DefaultRandomSource random;
    for (auto _ : bench) {
        bench.PauseTiming();
        state->GlobalPool = folder.open;
        state->poolLoaded = true;
        host.reset();
        bench.ResumeTiming();
        GetSuccessfulNektoidsGlobal(*state, host, form, random, folder.dir.path().string(), false, count,
                                    mode != 1, mode == 1);
        benchmark::DoNotOptimize(state->GlobalPool.nekCount);
    }
    bench.counters["pools"] = kLargeFolderPools;
    bench.counters["ranked"] = state->SuccessPools[0].nekCount;
    bench.counters["longest_gap_ms"] = host.longest;
    bench.counters["reports"] = static_cast<double>(host.reports) / static_cast<double>(bench.iterations());
}
BENCHMARK(BM_CollectLargeFolder)
    ->ArgNames({"mode"})
    ->Args({0})
    ->Args({1})
    ->Args({2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
