// Selections in the pool editor at the size of the merge cap, 2,000 nektoids with 1,000 genes
// and 2,000 food bits: a click in the nektoid list taking its group along (check marks set
// and the list redrawn), and the position and spread sliders moving every selected nektoid,
// each step with its list refresh.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "benchdialogs.h"
#include "../tests/support/fakes.h"
#include "../tests/support/poolbuilder.h"
#include "app/frmvmfile.h"
#include "model/appstate.h"
#include "pooledit/groupselection.h"
#include "pooledit/pooleditor.h"
#include "pooledit/selectionslider.h"
#include "pooledit/sliders.h"

namespace {

using namespace vmfm;

// No prompt is expected: any box is answered with its first choice.
struct Bench {
    QTemporaryDir dir;
    bench::QuietDialogs dialogs;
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
        // Two species of a thousand each, every nektoid its own variant of its species' genes.
        const GeneSequence bases[2] = {test::GenesFromSeed(101), test::GenesFromSeed(202)};
        for (int k = 0; k < 2000; ++k)
            state.GlobalPool.neks[static_cast<std::size_t>(k)].genes =
                test::GenesAgreeing(bases[k % 2], 800 + k % 100, 1000, static_cast<std::uint32_t>(k + 1));
        state.geneCompareLimit = 1000;
        state.poolLoaded = true;
        editor.populateSpeciatePoolList();
        editor.populateFoodList();
        for (int k = 0; k < 2000; ++k) {
            QSignalBlocker quiet(editor.lstSpeciatePool);
            editor.lstSpeciatePool->item(k)->setData(Qt::UserRole, k % 2);  // as the grouping leaves them
        }
        window.selectTab(3);
        window.show();
        QCoreApplication::processEvents();
    }
    void checkAll(QListWidget* list) {
        BusyGuard busy(state);
        for (int k = 0; k < list->count(); ++k) list->item(k)->setCheckState(Qt::Checked);
    }
};

// A click on the check box of item 0 with the boxes set up by `choose`, alternately setting and
// clearing the mark, so that every click changes the marks of the whole group.
void Click(benchmark::State& s, Bench& b,
           const std::function<void(PoolGroupSelection&, QComboBox*)>& choose) {
    PoolGroupSelection& g = *b.editor.groupSelection;
    for (QComboBox* box : {g.comboSpeciatePoolBool0, g.comboSpeciatePoolBool1, g.comboSpeciatePoolBool2})
        box->setCurrentIndex(-1);
    choose(g, b.editor.comboSpeciatePoolGroup0);
    QListWidget* list = b.editor.lstSpeciatePool;
    list->setCurrentRow(0);
    for (auto _ : s) {
        QListWidgetItem* item = list->item(0);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        QCoreApplication::processEvents();
    }
    int marked = 0;
    for (int k = 0; k < list->count(); ++k) marked += list->item(k)->checkState() == Qt::Checked;
    s.counters["marked"] = marked;
}

void LocalSpecies(benchmark::State& s, Bench& b) {
    Click(s, b, [](PoolGroupSelection&, QComboBox* group0) { group0->setCurrentIndex(1); });
}

void ExtendedSpecies(benchmark::State& s, Bench& b) {
    Click(s, b, [](PoolGroupSelection&, QComboBox* group0) { group0->setCurrentIndex(2); });
}

// local species And similar age Or same color order And same segment count.
void FourBoxes(benchmark::State& s, Bench& b) {
    Click(s, b, [](PoolGroupSelection& g, QComboBox* group0) {
        group0->setCurrentIndex(1);
        g.comboSpeciatePoolBool0->setCurrentIndex(1);
        g.comboSpeciatePoolGroup1->setCurrentIndex(1);
        g.comboSpeciatePoolBool1->setCurrentIndex(2);
        g.comboSpeciatePoolGroup2->setCurrentIndex(6);
        g.comboSpeciatePoolBool2->setCurrentIndex(1);
        g.comboSpeciatePoolGroup3->setCurrentIndex(13);
    });
}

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
         {std::pair{"BM_LocalSpeciesClick", &LocalSpecies},
          std::pair{"BM_ExtendedSpeciesClick", &ExtendedSpecies}, std::pair{"BM_FourBoxClick", &FourBoxes},
          std::pair{"BM_MoveAllNektoids", &MoveAllNektoids},
          std::pair{"BM_SpreadAllNektoids", &SpreadAllNektoids}, std::pair{"BM_MoveAllFood", &MoveAllFood},
          std::pair{"BM_FitSliders", &FitSliders}})
        benchmark::RegisterBenchmark(name, fn, std::ref(bench))->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
