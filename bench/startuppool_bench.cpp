// Generating the largest startup pool the tab can ask for (832 nektoids, 432 food bits) and
// opening it with both lists rebuilt; and the generation alone, without the window.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QTemporaryDir>
#include <functional>

#include "../tests/support/fakes.h"
#include "app/frmvmfile.h"
#include "model/startuppool.h"
#include "pooledit/pooleditor.h"
#include "series/startuptab.h"

namespace {

using namespace vmfm;

// Any prompt here is a fault of the benchmark: it answers Cancel and the run reports it.
class BenchDialogs : public Dialogs {
public:
    int shown = 0;
    FileChoice chooseFile(const FileRequest&) override {
        ++shown;
        return {};
    }

protected:
    Answer showMessage(const QString&, const QString&, Buttons, const BoxLook&) override {
        ++shown;
        return Answer::Cancel;
    }
    QString showInput(const QString&, const QString&, const QString&) override {
        ++shown;
        return {};
    }
};

struct Bench {
    QTemporaryDir dir;
    BenchDialogs dialogs;
    test::FakeClock clock;
    DefaultRandomSource random;
    Services services{dialogs, clock, random, dir.path()};
    frmVmFile window{services};
    StartupTab& tab = *window.startupTab;

    Bench() {
        tab.chkStartupSplitPool->setChecked(true);
        tab.chkStartupExtraNektoids->setChecked(true);
        tab.chkStartupExtraFood->setChecked(true);
        window.selectTab(3);
        window.show();
    }
};

// An unlisted pool type with a negative seed number, Peripheral nektoids, Split Pool, Extra
// Nektoids and Extra Food; the open pool is taken as saved, so no prompt comes.
void GenerateLargestAndList(benchmark::State& s, Bench& b) {
    for (auto _ : s) {
        b.window.state().openPoolModified = false;
        b.tab.generateStartupPool(-1, 2, 2, 1, 3, true);
        QCoreApplication::processEvents();
    }
    if (b.window.poolEditor->lstSpeciatePool->count() != 832 ||
        b.window.poolEditor->lstPoolFood->count() != 432 || b.dialogs.shown != 0)
        s.SkipWithError("the largest pool was not listed");
}

// The model alone, in WorkPool, with the placements that draw: the same unlisted type and
// options but Random nektoids (so not doubled: 432 of them) and Gathered food (432 bits).
void BuildLargestInWorkPool(benchmark::State& s, Bench& b) {
    StartupOptions o;
    o.seedNumber = -1;
    o.poolType = 3;
    o.nekPlace = startup::kRandom;
    o.foodPlace = startup::kGathered;
    o.splitPool = o.extraFood = o.extraNektoids = true;
    for (auto _ : s) BuildStartupPool(b.window.state(), b.random, o);
    benchmark::DoNotOptimize(b.window.state().WorkPool.neks.data());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Bench bench;  // the window lives within the application
    benchmark::RegisterBenchmark("BM_GenerateLargestStartupPoolAndList", GenerateLargestAndList,
                                 std::ref(bench))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_BuildLargestStartupPool", BuildLargestInWorkPool, std::ref(bench))
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
