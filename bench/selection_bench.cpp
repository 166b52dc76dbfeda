// The Selection menu on full lists of 2,000 nektoids and 2,000 food bits, through the menu
// items: inverting either list's check marks (every mark set, the list redrawn), marking the
// oldest nektoids, and the minorities of the open pool.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "../tests/support/fakes.h"
#include "../tests/support/poolbuilder.h"
#include "app/frmvmfile.h"
#include "pooledit/pooleditor.h"

namespace {

using namespace vmfm;

// A benchmark asks nothing: any message is printed.
class BenchDialogs : public Dialogs {
public:
    FileChoice chooseFile(const FileRequest&) override { return {}; }

protected:
    Answer showMessage(const QString& text, const QString&, Buttons, const BoxLook&) override {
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

    static std::vector<bool> marks(const QListWidget* list) {
        std::vector<bool> out;
        for (int k = 0; k < list->count(); ++k) out.push_back(list->item(k)->checkState() == Qt::Checked);
        return out;
    }

    // Runs the item; `expected` gives, from the marks before and the number of runs, the marks
    // the list must show afterwards.
    void run(benchmark::State& s, int tab, const char* item,
             const std::function<bool(int k, bool before, long runs)>& expected) {
        window.selectTab(tab);
        QAction* action = window.findChild<QAction*>(QString::fromLatin1(item));
        if (!action || !action->isEnabled()) {
            s.SkipWithError("menu item missing or disabled");
            return;
        }
        QListWidget* list = tab == 3 ? editor.lstSpeciatePool : editor.lstPoolFood;
        const std::vector<bool> before = marks(list);
        long runs = 0;
        for (auto _ : s) {
            action->trigger();
            QCoreApplication::processEvents();  // the redraw of the list
            ++runs;
        }
        const std::vector<bool> after = marks(list);
        for (std::size_t k = 0; k < after.size(); ++k)
            if (after[k] != expected(static_cast<int>(k), before[k], runs)) {
                s.SkipWithError("wrong check marks afterwards");
                return;
            }
    }
};

// Each run turns every mark over.
bool Inverted(int, bool before, long runs) {
    return before != (runs % 2 == 1);
}

void InvertPoolSelection(benchmark::State& s, Bench& b) {
    b.run(s, 3, "mSelectPoolInvert", Inverted);
}

void InvertFoodSelection(benchmark::State& s, Bench& b) {
    b.run(s, 4, "mSelectFoodInvert", Inverted);
}

// Ages run 0 .. 96: the nektoids of age 96 are marked, the others keep their marks.
void SelectOldest(benchmark::State& s, Bench& b) {
    b.run(s, 3, "mSelectOldest", [](int k, bool before, long) { return before || k % 97 == 96; });
}

// The rare bodies are the minorities: their marks go, the others stay.
void DeselectMinorities(benchmark::State& s, Bench& b) {
    b.run(s, 3, "mDeSelectMutants", [](int k, bool before, long) { return before && k % 50 != 0; });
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
