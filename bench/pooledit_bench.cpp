// Rebuilding the pool nektoid and food lists, and loading a pool into them, at the size of
// the merge cap: 2,000 nektoids and 2,000 food bits.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>
#include <functional>

#include "benchdialogs.h"
#include "../tests/support/poolbuilder.h"
#include "app/frmvmfile.h"
#include "model/poolfile.h"
#include "pooledit/pooleditor.h"

namespace {

using namespace vmfm;

// Answers every box with its first choice and every Open dialog with one file.
class BenchClock : public Clock {
public:
    float secondsSinceMidnight() override { return 36000.0f; }
    QDateTime now() override { return QDateTime(QDate(2026, 12, 18), QTime(10, 0, 0)); }
};

struct Bench {
    QTemporaryDir dir;
    bench::QuietDialogs dialogs;
    BenchClock clock;
    DefaultRandomSource random;
    Services services{dialogs, clock, random, dir.path()};
    frmVmFile window{services};
    PoolEditor& editor = *window.poolEditor;
    PoolRecord pool = test::MakePool(2000, 2000, false, 3);
    QString path = dir.filePath(QStringLiteral("big.vlm"));

    Bench() {
        for (int i = 0; i < pool.nekCount; ++i) {
            NektoidRecord& n = pool.neks[static_cast<std::size_t>(i)];
            n.maternalOffspring = i % 4;
            n.paternalOffspring = i % 3;
            n.mealsEaten = i % 5;
            n.energy = 10.0f + static_cast<float>(i) / 7.0f;
            n.x += 0.5f;
        }
        for (FoodBit& f : pool.food) f.x += 0.125f;
        test::WriteBytes(path.toStdString(), EncodePool(pool));
        window.state().GlobalPool = pool;
        window.state().poolLoaded = true;
        dialogs.fileReply = path;
        window.selectTab(3);
        window.show();
    }
};

// Both lists built from nothing, as after a load.
void RebuildListsFresh(benchmark::State& s, Bench& b) {
    for (auto _ : s) {
        b.editor.lstSpeciatePool->clear();
        b.editor.lstPoolFood->clear();
        b.editor.populateSpeciatePoolList();
        b.editor.populateFoodList();
        QCoreApplication::processEvents();
    }
    benchmark::DoNotOptimize(b.editor.lstSpeciatePool->count());
}

// Both lists rewritten over their existing items, as after a merge or a move.
void RebuildListsInPlace(benchmark::State& s, Bench& b) {
    b.editor.populateSpeciatePoolList();
    b.editor.populateFoodList();
    for (auto _ : s) {
        b.editor.populateSpeciatePoolList();
        b.editor.populateFoodList();
        QCoreApplication::processEvents();
    }
}

// The Load Pool File command with its file chosen: read, copy into the open pool, list.
void LoadPoolFileAndList(benchmark::State& s, Bench& b) {
    for (auto _ : s) {
        b.window.state().openPoolModified = false;
        b.editor.initiateLoadPoolFile();
        QCoreApplication::processEvents();
    }
    if (b.editor.lstSpeciatePool->count() != 2000 || b.editor.lstPoolFood->count() != 2000)
        s.SkipWithError("the pool was not listed");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Bench bench;  // the window lives within the application
    benchmark::RegisterBenchmark("BM_RebuildListsFresh", RebuildListsFresh, std::ref(bench))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RebuildListsInPlace", RebuildListsInPlace, std::ref(bench))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LoadPoolFileAndList", LoadPoolFileAndList, std::ref(bench))
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
