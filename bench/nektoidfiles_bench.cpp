// The nektoid-file list at 2,000 DNA files: loading the folder with the list built, grouping
// it (all 1,000 genes compared), and the range search over every pair.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "benchdialogs.h"
#include "../tests/support/poolbuilder.h"
#include "app/frmvmfile.h"
#include "model/dnafile.h"
#include "nektoidfiles/nektoidfiles.h"
#include "nektoidfiles/nektoidgroups.h"
#include "pooledit/poolgrouping.h"

namespace {

using namespace vmfm;

constexpr int kFiles = 2000;

// Answers every question with No and every box with OK.
class BenchClock : public Clock {
public:
    float secondsSinceMidnight() override { return 36000.0f; }  // a slice never runs out
    QDateTime now() override { return QDateTime(QDate(2026, 12, 18), QTime(10, 0, 0)); }
};

struct Bench {
    QTemporaryDir dir;
    bench::QuietDialogs dialogs;
    BenchClock clock;
    DefaultRandomSource random;
    Services services{dialogs, clock, random, dir.path()};
    frmVmFile window{services};
    NektoidFiles& room = *window.nektoidFiles;
    AppState& state = window.state();

    Bench() {
        window.speciation->tmrMultiTask->stop();
        const QString folder = dir.filePath(QStringLiteral("Nektoids"));
        QDir().mkpath(folder);
        // Families of ten related files, so that grouping finds groups and rewrites prefixes.
        for (int i = 0; i < kFiles; ++i) {
            const GeneSequence family = test::GenesFromSeed(static_cast<std::uint32_t>(i / 10));
            const GeneSequence genes = test::GenesAgreeing(family, 990, 1000, static_cast<std::uint32_t>(i));
            const QString name = QStringLiteral("/nektoid%1.dna").arg(i, 4, 10, QLatin1Char('0'));
            WriteDnaFile((folder + name).toStdString(), genes);
        }
        {
            BusyGuard busy(state);
            window.comboNektoidPath->setEditText(folder);
        }
        state.geneCompareLimit = 1000;
        window.selectTab(5);
        window.show();
    }
};

// Load Nektoid Files: list the folder, read every file, build the list.
void LoadNektoidFolder(benchmark::State& s, Bench& b) {
    for (auto _ : s) {
        b.room.initiateLoadNektoidArchive();
        QCoreApplication::processEvents();
    }
    if (b.state.nektoidFileCount() != kFiles || b.room.lstSpeciateNektoids->count() != kFiles)
        s.SkipWithError("the folder was not listed");
}

// One whole grouping pass of the loaded list, lines rewritten.
void GroupNektoidList(benchmark::State& s, Bench& b) {
    if (b.state.nektoidFileCount() != kFiles) b.room.initiateLoadNektoidArchive();
    for (auto _ : s) {
        b.state.nektoidSpeciationPending = true;
        for (int n = 0; n < 100 && b.state.nektoidSpeciationPending; ++n) b.room.speciateNektoidList();
        QCoreApplication::processEvents();
    }
    const QListWidget* list = b.room.lstSpeciateNektoids;
    if (b.state.nektoidSpeciationPending ||
        list->item(kFiles - 1)->data(Qt::UserRole).toInt() != kFiles / 10 - 1)
        s.SkipWithError("the list was not grouped in families");
}

// The click of the "%" label: every pair of files compared over all genes.
void FindNektoidRange(benchmark::State& s, Bench& b) {
    if (b.state.nektoidFileCount() != kFiles) b.room.initiateLoadNektoidArchive();
    for (auto _ : s) b.room.groups->findNektoidThresholdRange();
    if (b.room.groups->scrollNektoidSpeciesThreshold->maximum() < 990)
        s.SkipWithError("the range does not reach the families' agreement");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Bench bench;  // the window lives within the application
    benchmark::RegisterBenchmark("BM_LoadNektoidFolder", LoadNektoidFolder, std::ref(bench))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_GroupNektoidList", GroupNektoidList, std::ref(bench))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FindNektoidRange", FindNektoidRange, std::ref(bench))
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
