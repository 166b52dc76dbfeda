#pragma once
// Wildcard listings of a folder's files. Patterns ("*.dna", "Velmorra*.exe") match letter case
// insensitively, as they do on Windows, and the names come in name order.

#include <QString>
#include <QStringList>

namespace vmfm {

// True when `name` matches the wildcard `pattern` ("*" any run, "?" one character), any letter case.
bool WildcardMatch(const QString& name, const QString& pattern);

// The names (not paths) of the folder's plain files that match `pattern`, in name order
// (letter case ignored, ties broken by exact order). A folder that cannot be read, and the
// empty folder name, list nothing.
QStringList ListFiles(const QString& folder, const QString& pattern);

// The plain files matching `pattern` that ListFiles cannot list, because their names are not
// valid in the file-name encoding (UTF-8): their names as far as they can be shown, in name
// order, so that a listing can say they are there.
QStringList UnlistableFiles(const QString& folder, const QString& pattern);

// True when at least one of the folder's files matches `pattern`. An empty folder has none.
bool HasFiles(const QString& folder, const QString& pattern);

// The drives of this machine: "/" first, then the roots of the other mounted volumes.
QStringList DriveRoots();

}  // namespace vmfm
