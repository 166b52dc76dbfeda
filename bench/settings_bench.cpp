// Start-up with a large settings file: every ListItem line puts a folder into its field's list,
// and applying them must stay linear (32,000 lines in well under a second).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

#include "benchdialogs.h"
#include "../tests/support/fakes.h"
#include "app/frmvmfile.h"

namespace {

using namespace vmfm;

// Start-up shows no prompt; any that came would be answered at once.
// A window built on a settings file of `lines` ListItem lines, a third per field, all distinct.
void StartupWithSettings(benchmark::State& s) {
    QTemporaryDir dir;
    bench::QuietDialogs dialogs;
    test::FakeClock clock;
    test::FakeRandom random;
    Services services{dialogs, clock, random, dir.path(), dir.path(), dir.path()};
    const auto lines = static_cast<int>(s.range(0));
    QByteArray text;
    const char* fields[] = {"comboVelmorraPath", "comboNektoidPath", "comboPoolPath"};
    for (int i = 0; i < lines; ++i)
        text += QByteArray(fields[i % 3]) + ".ListItem = " + dir.path().toUtf8() + "/Folder " +
                QByteArray::number(i) + "\r\n";
    QFile file(dir.filePath(QStringLiteral("vmfm.ini")));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        s.SkipWithError("cannot write the settings file");
        return;
    }
    file.close();
    int entries = 0;
    for (auto _ : s) {
        frmVmFile window(services);
        entries = window.comboVelmorraPath->count() + window.comboNektoidPath->count() +
                  window.comboPoolPath->count();
    }
    if (entries < lines) s.SkipWithError("the entries were not all listed");
    s.counters["entries"] = entries;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("BM_StartupWithSettings", StartupWithSettings)
        ->Arg(0)
        ->Arg(8000)
        ->Arg(32000)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
