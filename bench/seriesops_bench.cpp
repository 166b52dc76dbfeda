// The series pool operations on a pool of 2,000 nektoids with 1,000 genes each: every
// operation between two runs and every arrangement and ordering. Each iteration starts from
// the same pool (the copy is not timed). Gene content comes in three kinds: unrelated
// nektoids, 40 families of relatives, and one family whose members all lie within the chain's
// limit of each other, which makes the genetic order compare nearly every gene.

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../tests/support/poolbuilder.h"
#include "model/arrangement.h"
#include "model/compaction.h"
#include "model/seriesops.h"

namespace {

using namespace vmfm;

constexpr int kNektoids = 2000;

enum class Genes { Unrelated, Families, OneFamily };

PoolRecord SeriesPool(Genes genes) {
    PoolRecord pool = test::MakePool(kNektoids, 500, false, 11);
    std::mt19937 rng(3);
    std::vector<GeneSequence> roots(40);
    for (auto& root : roots)
        for (auto& g : root) g = static_cast<std::uint8_t>(rng());
    std::uniform_real_distribution<float> place(-4000.0f, 4000.0f);
    for (NektoidRecord& n : pool.neks) {
        const int segments = 1 + static_cast<int>(rng() % kMaxSegments);
        std::vector<int> colors;
        for (int k = 0; k < segments; ++k) colors.push_back(static_cast<int>(rng() % 6));
        // A third of the pool is one body kind, so that the plague has work in both passes.
        if (rng() % 3 == 0) colors = {1, 2, 3};
        test::SetBody(n, colors);
        test::PlaceAt(n, place(rng), place(rng));
        n.age = static_cast<int>(rng() % 5000);
        n.energy = static_cast<float>(rng() % 3000);
        n.mealsEaten = static_cast<int>(rng() % 5);
        n.alive = rng() % 10 != 0 ? 1 : 0;
        n.velocityX = rng() % 20 == 0 ? 0.0f : 0.5f;
        if (genes == Genes::Unrelated) continue;
        n.genes = roots[genes == Genes::Families ? rng() % roots.size() : 0];
        for (auto& g : n.genes)
            if (rng() % 1000 < 15) g = static_cast<std::uint8_t>(g + 1 + rng() % 255);
    }
    return pool;
}

const PoolRecord& Pool(Genes genes) {
    static const PoolRecord pools[] = {SeriesPool(Genes::Unrelated), SeriesPool(Genes::Families),
                                       SeriesPool(Genes::OneFamily)};
    return pools[static_cast<int>(genes)];
}

using Operation = std::function<void(AppState&, RandomSource&)>;

using Preparation = std::function<void(AppState&)>;

void Run(benchmark::State& bench, Genes genes, const Operation& op, const Preparation& prepare) {
    auto state = std::make_unique<AppState>();
    DefaultRandomSource random;
    for (auto _ : bench) {
        bench.PauseTiming();
        state->WorkPool = Pool(genes);
        state->GlobalPool = Pool(genes);
        if (prepare) prepare(*state);
        bench.ResumeTiming();
        op(*state, random);
        benchmark::ClobberMemory();
    }
    bench.counters["nektoids"] = state->WorkPool.nekCount;
}

void Register(const std::string& name, Genes genes, Operation op, Preparation prepare = {}) {
    benchmark::RegisterBenchmark(
        name.c_str(), [genes, op, prepare](benchmark::State& bench) { Run(bench, genes, op, prepare); })
        ->Unit(benchmark::kMillisecond)
        // Each iteration copies two pools untimed; a fixed count keeps the cheap operations
        // from running millions of them.
        ->Iterations(30);
}

const int registered = [] {
    const Genes g = Genes::Families;
    Register("ResetSuccessfulNektoids/2500", g,
             [](AppState& s, RandomSource& r) { ResetSuccessfulNektoids(s, r, 2500); });
    // The series passes 2500 (shrunk for pools below 250 nektoids); 10 is the smallest radius
    // it can pass (one nektoid), about 200,000 draws on average.
    Register("PlaceRandomlyWithin/2500", g,
             [](AppState& s, RandomSource& r) { PlaceRandomlyWithin(s, r, 0, 2500); });
    Register("PlaceRandomlyWithin/10", g,
             [](AppState& s, RandomSource& r) { PlaceRandomlyWithin(s, r, 0, 10); });
    Register("HalveAges", g, [](AppState& s, RandomSource&) { HalveAges(s, false); });
    Register("MarkStillborns", g, [](AppState& s, RandomSource&) { MarkStillborns(s); });
    Register("EnsureLivingNektoids/200", g, [](AppState& s, RandomSource&) { EnsureLivingNektoids(s, 200); });
    Register("CapLivingNektoids/1000", g, [](AppState& s, RandomSource&) { CapLivingNektoids(s, 1000); });
    Register("RestoreYouth", g, [](AppState& s, RandomSource&) { RestoreYouth(s, true, false); });
    Register("ResetCounters", g, [](AppState& s, RandomSource&) { ResetCounters(s, true, true, true); });
    Register("CountYoungerThan", g,
             [](AppState& s, RandomSource&) { benchmark::DoNotOptimize(CountYoungerThan(s, 2500)); });
    Register("KillOlderThan", g, [](AppState& s, RandomSource&) { KillOlderThan(s, 2500); });
    Register("DeleteStarters", g, [](AppState& s, RandomSource&) { DeleteStarters(s, 2500); });
    Register("CountLiving", g,
             [](AppState& s, RandomSource&) { benchmark::DoNotOptimize(CountLiving(s, false)); });
    Register("CompactGlobalPool", g, [](AppState& s, RandomSource&) { CompactGlobalPool(s); });
    Register("CompactWorkPool", g, [](AppState& s, RandomSource&) { CompactWorkPool(s); });
    Register("Plague", g, [](AppState& s, RandomSource&) { Plague(s); });
    Register("FeedPool/all", g,
             [](AppState& s, RandomSource&) { FeedPool(s, true, true, true, true, false); });
    Register("FeedPool/global", g,
             [](AppState& s, RandomSource&) { FeedPool(s, true, true, true, true, true); });
    Register("FeedByColor/partially", g, [](AppState& s, RandomSource&) { FeedByColor(s, 2, 3); });
    Register("DrainEnergyNearEdge", g, [](AppState& s, RandomSource&) { DrainEnergyNearEdge(s); });
    Register("GravitateTowardCenter", g,
             [](AppState& s, RandomSource&) { GravitateTowardCenter(s, 10, true, true); });
    for (std::int16_t mode : {0, 1, 2, 3})
        Register("ArrangeAtStart/mode" + std::to_string(mode), g,
                 [mode](AppState& s, RandomSource&) { ArrangeAtStart(s, true, true, true, 2, mode, true); });
    const std::pair<const char*, Genes> kinds[] = {
        {"unrelated", Genes::Unrelated}, {"families", Genes::Families}, {"onefamily", Genes::OneFamily}};
    for (const auto& [kind, genes] : kinds) {
        Register(std::string("OrderByGenes/") + kind, genes,
                 [](AppState& s, RandomSource&) { OrderByGenes(s, false); });
        Register(std::string("OrderByGenes/quick/") + kind, genes, [](AppState& s, RandomSource&) {
            s.geneCompareLimit = 100;
            OrderByGenes(s, false);
        });
    }
    Register("OrderByGenes/global", g, [](AppState& s, RandomSource&) { OrderByGenes(s, true); });
    Register("OrderBySegmentCount/global", g,
             [](AppState& s, RandomSource&) { OrderBySegmentCount(s, true); });
    Register("SortByAge/random", g, [](AppState& s, RandomSource&) { SortByAge(s, false); });
    // Newborns come last in a pool that Velmorra saved: the oldest first is the usual order.
    Register(
        "SortByAge/descending", g, [](AppState& s, RandomSource&) { SortByAge(s, true); },
        [](AppState& s) {
            for (int i = 0; i < kNektoids; ++i) s.GlobalPool.neks[static_cast<std::size_t>(i)].age = 5000 - i;
        });
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
