#pragma once
// Copying and deleting single files for the archive, with the error numbers the archive's
// messages show: 53 for a missing file, otherwise the system's error number and description.

#include <QString>

namespace vmfm {

constexpr int kFileNotFound = 53;

struct FileError {
    int number = 0;  // 0: no error
    QString description;
    bool failed() const { return number != 0; }
};

// Copies `source` over `target` without ever leaving a half-written target: the bytes go to
// a temporary file in the target's folder, which replaces the target once it is complete and
// on disk. A missing source is kFileNotFound. A read-only target is refused, as the Windows
// copy refuses it.
FileError CopyFileReplacing(const QString& source, const QString& target);

// Deletes one file; a missing file is kFileNotFound.
FileError DeleteFileAt(const QString& path);

// True when `path` names something other than a folder.
bool FileExists(const QString& path);

// True when both paths name the same file (the same device and inode), whatever the spelling.
bool SameFile(const QString& a, const QString& b);

}  // namespace vmfm
