#pragma once
// The search for Velmorra's folder and its archive folders at start-up.

#include <QString>
#include <QStringList>

#include "model/paths.h"

namespace vmfm {

// The root of a path: "C:" of C:\X, "\\srv" of \\srv\share\x, "//srv" of //srv/share; "" for
// an absolute path of the host's own form (/x/y) and for a relative name without ":".
QString PathRoot(const QString& path, PathStyle style = HostPathStyle());

// The folders the search passes through: the program's folder `appFolder` first, then one level
// up after each pass, up to its drive `root` ("" when the search may climb to the top).
QStringList QuickFindPasses(const QString& appFolder, const QString& root, PathStyle style = HostPathStyle());

}  // namespace vmfm
