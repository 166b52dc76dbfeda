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

// The largest file a copy takes: as large as the largest pool file the program reads.
constexpr std::size_t kMaxCopyBytes = std::size_t{128} << 20;

// Copies `source` over `target` by the rule of every save (WriteFileReplacing): never a
// half-written target, a read-only target refused, as the Windows copy refuses it. The source
// is read by the rule of every read (BoundedFileReader): only a regular file of at most
// kMaxCopyBytes, opened without blocking, so that a named pipe or a device is an error, not a
// wait or an endless copy. A missing source is kFileNotFound.
FileError CopyFileReplacing(const QString& source, const QString& target);

// Deletes one file; a missing file is kFileNotFound.
FileError DeleteFileAt(const QString& path);

// True when `path` names something other than a folder (a link is followed).
bool FileExists(const QString& path);

// True when something other than a folder stands at the name `path`: a file, or a link, even
// one that leads nowhere. A destination where this holds is not free.
bool NameTaken(const QString& path);

// True when both texts name one folder: where both exist, the same folder on disk; otherwise
// the same tidied spelling (letter case counts, as it does on Linux).
bool SameFolder(const QString& a, const QString& b);

// True when both paths name the same file (the same device and inode), whatever the spelling.
bool SameFile(const QString& a, const QString& b);

}  // namespace vmfm
