// Selections in the pool editor at the size of the merge cap, 2,000 nektoids with 1,000 genes
// and 2,000 food bits: the position and spread sliders moving every selected nektoid, each
// step with its list refresh.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "../tests/support/fakes.h"
#include "../tests/support/poolbuilder.h"
#include "app/frmvmfile.h"
#include "model/appstate.h"
#include "pooledit/pooleditor.h"
#include "pooledit/selectionslider.h"
#include "pooledit/sliders.h"

namespace {

using namespace vmfm;

// No prompt is expected: any box is answered with its first choice.
class QuietDialogs : public Dialogs {
public:
    QString file(const FileRequest&) override { return {}; }

protected:
    Answer showMessage(const QString&, const QString&, Buttons buttons) override {
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::No : Answer::Ok;
    }
    QString showInput(const QString&, const QString&, const QString&) override { return {}; }
};

struct Bench {
    QTemporaryDir dir;
    QuietDialogs dialogs;
    test::FakeClock clock;
    test::FakeRandom random;
    Services services{dialogs, clock, random, dir.path(), dir.path(), dir.path()};
    frmVmFile window{services};
    PoolEditor& editor = *window.poolEditor;
    PoolSliders& sliders = *editor.sliders;
    AppState& state = window.state();

    Bench() {
        window.findChild<QTimer*>(QStringLiteral("tmrMultiTask"))->stop();
        state.GlobalPool = test::MakePool(2000, 2000, false, 3);
        state.poolLoaded = true;
        editor.populateSpeciatePoolList();
        editor.populateFoodList();
        window.selectTab(3);
        window.show();
        QCoreApplication::processEvents();
    }
    void checkAll(QListWidget* list) {
        BusyGuard busy(state);
        for (int k = 0; k < list->count(); ++k) list->item(k)->setCheckState(Qt::Checked);
    }
};

// One step of the X slider: every selected nektoid moves with its body, the lines are rewritten.
void MoveAllNektoids(benchmark::State& s, Bench& b) {
    b.checkAll(b.editor.lstSpeciatePool);
    b.sliders.setSpeciatePoolSliders();
    SelectionSlider* x = b.sliders.SliderSpeciatePoolNektoidX;
    int step = 0;
    for (auto _ : s) {
        x->setValue(x->value() + (step++ % 2 ? -5 : 5));
        QCoreApplication::processEvents();
    }
}

// One step of the Width slider: positions scaled, sliders refitted, lines rewritten.
void SpreadAllNektoids(benchmark::State& s, Bench& b) {
    b.checkAll(b.editor.lstSpeciatePool);
    b.sliders.setSpeciatePoolSliders();
    SelectionSlider* width = b.sliders.SliderSpeciatePoolNektoidWidth;
    int step = 0;
    for (auto _ : s) {
        width->setValue(width->value() + (step++ % 2 ? -5 : 5));
        QCoreApplication::processEvents();
    }
}

void MoveAllFood(benchmark::State& s, Bench& b) {
    b.window.selectTab(4);
    b.checkAll(b.editor.lstPoolFood);
    b.sliders.setFoodSliders();
    SelectionSlider* x = b.sliders.SliderFoodX;
    int step = 0;
    for (auto _ : s) {
        x->setValue(x->value() + (step++ % 2 ? -5 : 5));
        QCoreApplication::processEvents();
    }
    b.window.selectTab(3);
}

// The fitting alone, as every selection change runs it.
void FitSliders(benchmark::State& s, Bench& b) {
    b.checkAll(b.editor.lstSpeciatePool);
    for (auto _ : s) b.sliders.setSpeciatePoolSliders();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Bench bench;  // the window lives within the application
    for (auto [name, fn] :
         {std::pair{"BM_MoveAllNektoids", &MoveAllNektoids},
          std::pair{"BM_SpreadAllNektoids", &SpreadAllNektoids}, std::pair{"BM_MoveAllFood", &MoveAllFood},
          std::pair{"BM_FitSliders", &FitSliders}})
        benchmark::RegisterBenchmark(name, fn, std::ref(bench))->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
