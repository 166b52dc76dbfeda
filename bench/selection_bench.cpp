// The Selection menu on full lists of 2,000 nektoids and 2,000 food bits, through the menu
// items: inverting either list's check marks (every mark set, the list redrawn), marking the
// oldest nektoids, and the minorities of the open pool.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>
#include <functional>

#include "../tests/support/fakes.h"
#include "../tests/support/poolbuilder.h"
#include "app/frmvmfile.h"
#include "pooledit/pooleditor.h"

namespace {

using namespace vmfm;

// A benchmark asks nothing: any message is printed.
class BenchDialogs : public Dialogs {
public:
    QString file(const FileRequest&) override { return {}; }

protected:
    Answer showMessage(const QString& text, const QString&, Buttons) override {
        std::fprintf(stderr, "unexpected message: %s\n", text.toUtf8().constData());
        return Answer::Cancel;
    }
    QString showInput(const QString&, const QString&, const QString&) override { return {}; }
};

struct Bench {
    QTemporaryDir dir;
    BenchDialogs dialogs;
    test::FakeClock clock;
    DefaultRandomSource random;
    Services services{dialogs, clock, random, dir.path()};
    frmVmFile window{services};
    PoolEditor& editor = *window.poolEditor;

    Bench() {
        PoolRecord pool = test::MakePool(2000, 2000, false, 3);
        for (int i = 0; i < pool.nekCount; ++i) {
            NektoidRecord& n = pool.neks[static_cast<std::size_t>(i)];
            n.age = i % 97;
            // Mostly one body, with a few rare ones, as a pool after some generations.
            if (i % 50 != 0) test::SetBody(n, {0, 3, 3, 4});
        }
        window.state().GlobalPool = pool;
        window.state().poolLoaded = true;
        editor.populateSpeciatePoolList();
        editor.populateFoodList();
        // Every other item marked, so that inverting changes every mark.
        for (int k = 0; k < 2000; k += 2) {
            editor.lstSpeciatePool->item(k)->setCheckState(Qt::Checked);
            editor.lstPoolFood->item(k)->setCheckState(Qt::Checked);
        }
        window.show();
        QCoreApplication::processEvents();
    }

    void run(benchmark::State& s, int tab, const char* item) {
        window.selectTab(tab);
        QAction* action = window.findChild<QAction*>(QString::fromLatin1(item));
        if (!action || !action->isEnabled()) {
            s.SkipWithError("menu item missing or disabled");
            return;
        }
        for (auto _ : s) {
            action->trigger();
            QCoreApplication::processEvents();  // the redraw of the list
        }
    }
};

void InvertPoolSelection(benchmark::State& s, Bench& b) {
    b.run(s, 3, "mSelectPoolInvert");
}

void InvertFoodSelection(benchmark::State& s, Bench& b) {
    b.run(s, 4, "mSelectFoodInvert");
}

void SelectOldest(benchmark::State& s, Bench& b) {
    b.run(s, 3, "mSelectOldest");
}

void DeselectMinorities(benchmark::State& s, Bench& b) {
    b.run(s, 3, "mDeSelectMutants");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Bench bench;  // the window lives within the application
    for (const auto& [name, fn] : {std::pair{"BM_InvertPoolSelection", &InvertPoolSelection},
                                   std::pair{"BM_InvertFoodSelection", &InvertFoodSelection},
                                   std::pair{"BM_SelectOldest", &SelectOldest},
                                   std::pair{"BM_DeselectMinorities", &DeselectMinorities}})
        benchmark::RegisterBenchmark(name, fn, std::ref(bench))->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
