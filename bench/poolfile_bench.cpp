// Reading, writing and copying a pool of 2,000 nektoids (about 8 MB), each beside the plain
// operation on the same bytes. Targets: reading pool after pool within 1.2 times the plain
// read; everything else within three times the plain operation.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "../tests/support/poolbuilder.h"
#include "../tests/support/recordinghost.h"
#include "model/poolfile.h"

namespace {

using namespace vmfm;

constexpr int kNektoids = 2000;
constexpr int kFood = 500;

// Each benchmark builds its own Setup before its timed loop. `WorkPool`, `image` and the file at
// `path` start out as the same pool, and `image.size()` is the byte count behind every rate.
struct Setup {
    test::TempFolder dir;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    test::PrintingHost host;
    std::string image;
    std::string path;
    Setup() {
        state->WorkPool = test::MakePool(kNektoids, kFood, true);
        image = EncodePool(state->WorkPool);
        path = dir.file("pool.vlm");
        test::WriteBytes(path, image);
    }
};

// Call this after the loop, when the iteration count is final. The total is iterations times
// bytes, so 10 reads of 8 MB count as 80 MB, and each pool operation can be set beside its plain
// counterpart.
void SetBytes(benchmark::State& st, std::size_t bytes) {
    st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations()) * static_cast<std::int64_t>(bytes));
}

void BM_ReadPoolFile(benchmark::State& st) {
    Setup s;
    for (auto _ : st) {
        // The same state is read into each time, so the arrays from the previous read are there to
        // be reused.
        ReadPoolFile(*s.state, s.host, s.path, false);
        benchmark::DoNotOptimize(s.state->WorkPool.neks.data());
    }
    if (s.state->WorkPool.nekCount != kNektoids) st.SkipWithError("pool not read");
    SetBytes(st, s.image.size());
}
BENCHMARK(BM_ReadPoolFile)->Unit(benchmark::kMillisecond);

// The first read of a run: no arrays of an earlier read to reuse yet.
void BM_ReadPoolFileFirst(benchmark::State& st) {
    Setup s;
    for (auto _ : st) {
        // Building the new state stays off the clock; the read and the allocations it needs are on
        // it.
        st.PauseTiming();
        auto fresh = std::make_unique<AppState>();
        st.ResumeTiming();
        ReadPoolFile(*fresh, s.host, s.path, false);
        benchmark::DoNotOptimize(fresh->WorkPool.neks.data());
        st.PauseTiming();
        // The state is released by hand while the clock is stopped. Left to the end of the loop
        // body, its destructor would run after ResumeTiming and be counted as reading.
        fresh.reset();
        st.ResumeTiming();
    }
    SetBytes(st, s.image.size());
}
BENCHMARK(BM_ReadPoolFileFirst)->Unit(benchmark::kMillisecond);

// A menu load: the pool read and then copied into the open pool.
void BM_ReadPoolFileGlobal(benchmark::State& st) {
    Setup s;
    for (auto _ : st) {
        ReadPoolFile(*s.state, s.host, s.path, true);
        benchmark::DoNotOptimize(s.state->GlobalPool.neks.data());
    }
    // Setup fills only `WorkPool`, so the count in `GlobalPool` shows that the copy was made too.
    if (s.state->GlobalPool.nekCount != kNektoids) st.SkipWithError("pool not read");
    SetBytes(st, s.image.size());
}
BENCHMARK(BM_ReadPoolFileGlobal)->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& st) {
    Setup s;
    // Allocated and zero-filled once before the loop, so the baseline is just open, read and
    // close.
    std::vector<char> buffer(s.image.size());
    for (auto _ : st) {
        std::FILE* f = std::fopen(s.path.c_str(), "rb");
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), f);
        std::fclose(f);
        benchmark::DoNotOptimize(got);
        benchmark::DoNotOptimize(buffer.data());
    }
    SetBytes(st, s.image.size());
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_WritePoolFile(benchmark::State& st) {
    Setup s;
    // A separate file from `path`; from the second iteration on, an existing file is replaced, as
    // in the plain write.
    const std::string target = s.dir.file("out.vlm");
    for (auto _ : st) {
        if (!WritePoolFile(*s.state, s.host, target, false)) st.SkipWithError("write failed");
    }
    SetBytes(st, s.image.size());
}
BENCHMARK(BM_WritePoolFile)->Unit(benchmark::kMillisecond);

void BM_PlainWrite(benchmark::State& st) {
    Setup s;
    const std::string target = s.dir.file("out.vlm");
    for (auto _ : st) {
        std::FILE* f = std::fopen(target.c_str(), "wb");
        const std::size_t put = std::fwrite(s.image.data(), 1, s.image.size(), f);
        // Closing flushes the stream's buffer, so it belongs to the timed work.
        std::fclose(f);
        benchmark::DoNotOptimize(put);
    }
    SetBytes(st, s.image.size());
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);

void BM_CopyPool(benchmark::State& st) {
    Setup s;
    const PoolRecord& source = s.state->WorkPool;
    PoolRecord& target = s.state->GlobalPool;
    for (auto _ : st) {
        target = source;
        benchmark::DoNotOptimize(target.neks.data());
        // Together with the escaped pointer above, this makes the compiler treat the copied memory
        // as read, so the copy can't be dropped as unused.
        benchmark::ClobberMemory();
    }
    // The rate counts the encoded size, not the size of the record in memory, so that it matches
    // the plain memcpy's.
    SetBytes(st, s.image.size());
}
BENCHMARK(BM_CopyPool)->Unit(benchmark::kMillisecond);

void BM_PlainMemcpy(benchmark::State& st) {
    Setup s;
    // Zero-filling touches the whole target beforehand, so the first timed copy doesn't pay for
    // fresh memory pages.
    std::vector<char> target(s.image.size());
    for (auto _ : st) {
        std::memcpy(target.data(), s.image.data(), s.image.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    SetBytes(st, s.image.size());
}
BENCHMARK(BM_PlainMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
