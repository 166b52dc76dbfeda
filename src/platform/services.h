#pragma once
// The outside services the main window works through; the program hands it the real
// ones, tests hand it fakes and a temporary folder.

#include <QString>

#include "model/randomsource.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

namespace vmfm {

struct Services {
    Dialogs& dialogs;
    Clock& clock;
    RandomSource& random;
    QString appFolder;  // the program's own folder: settings file, series exchange file
};

}  // namespace vmfm
