#pragma once
// A main window built on scripted dialogs, a fake clock and a temporary program folder.

#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

#include "app/frmvmfile.h"
#include "support/fakes.h"
#include "support/scripteddialogs.h"

namespace vmfm::test {

struct AppFixture {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    FakeClock clock;
    FakeRandom random;
    // The temporary folder is also the home and the drive, so the folder search and the design
    // folders never look outside it.
    Services services{dialogs, clock, random, dir.path(), dir.path(), dir.path()};
    std::unique_ptr<frmVmFile> window;

    // Builds the window; the start-up sequence runs in its constructor.
    frmVmFile& open() {
        // Without the folder the program's own folder would be "" and its files would land
        // outside any temporary folder.
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder: " + dir.errorString().toStdString());
        window = std::make_unique<frmVmFile>(services);
        return *window;
    }
    QString path(const QString& name) const { return dir.filePath(name); }
};

}  // namespace vmfm::test
