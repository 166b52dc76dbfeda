#pragma once
// A main window for series tests: scripted dialogs, a clock that runs a given number of times
// faster than real time (so that a run of the slider's minimum lasts moments), the program's
// X11 simulator layer, and a Velmorra folder holding the stand-in simulator.

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <stdexcept>

#include "app/frmvmfile.h"
#include "platform/clock.h"
#include "platform/simulator.h"
#include "support/fakes.h"
#include "support/scripteddialogs.h"
#include "support/standin.h"

namespace vmfm::test {

class FastClock : public Clock {
public:
    double rate = 20.0;  // seconds of this clock per real second
    float start = 36000.0f;
    float secondsSinceMidnight() override {
        return start + static_cast<float>(static_cast<double>(real_.nsecsElapsed()) * 1e-9 * rate);
    }
    QDateTime now() override { return QDateTime(QDate(2026, 12, 18), QTime(10, 0, 0)); }
    FastClock() { real_.start(); }

private:
    QElapsedTimer real_;
};

struct SeriesFixture {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    FastClock clock;
    FakeRandom random;
    X11Simulator simulator;
    EndStandins ender{simulator};
    Services services{dialogs, clock, random, dir.path(), dir.path(), dir.path(), &simulator};
    std::unique_ptr<frmVmFile> window;

    SeriesFixture() {
        simulator.pause = [] { QTest::qWait(2); };
    }

    frmVmFile& open() {
        if (!dir.isValid()) throw std::runtime_error("no temporary folder");
        window = std::make_unique<frmVmFile>(services);
        return *window;
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    std::string file(const QString& name) const { return path(name).toStdString(); }
};

}  // namespace vmfm::test
