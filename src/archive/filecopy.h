#pragma once
// Copying and deleting single files for the archive, with the error numbers the archive's
// messages show: 53 for a missing file, otherwise the system's error number and description.

#include <QString>

#include "model/safefile.h"

namespace vmfm {

struct FileError {
    int number = 0;  // 0: no error
    QString description;
    bool failed() const { return number != 0; }
};

// Copies `source` over `target` by the rule of every save (WriteFileReplacing): never a
// half-written target, a read-only target refused, as the Windows copy refuses it. A missing
// source is kFileNotFound.
FileError CopyFileReplacing(const QString& source, const QString& target);

// Deletes one file; a missing file is kFileNotFound.
FileError DeleteFileAt(const QString& path);

// True when `path` names something other than a folder.
bool FileExists(const QString& path);

// True when both paths name the same file (the same device and inode), whatever the spelling.
bool SameFile(const QString& a, const QString& b);

}  // namespace vmfm
