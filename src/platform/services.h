#pragma once
// The outside services the main window works through; the program hands it the real
// ones, tests hand it fakes and a temporary folder.

#include <QDir>
#include <QString>

#include "model/randomsource.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/simulator.h"

namespace vmfm {

struct Services {
    Dialogs& dialogs;
    Clock& clock;
    RandomSource& random;
    QString appFolder;                      // the program's own folder: settings file, series exchange file
    QString homeFolder = QDir::homePath();  // the user's home, where Wine keeps its C: drive
    QString driveRoot =
        QString();  // the root the folder search treats as the drive; empty: the root of appFolder
    Simulator* simulator = nullptr;  // starts and closes Velmorra; null: the program's own X11 one
};

}  // namespace vmfm
