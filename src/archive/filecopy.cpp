/*
 * Copies, deletes and compares single files through POSIX calls, reporting copy and delete
 * failures as FileError values. Names pass through QFile::encodeName, so the system sees them in
 * its own encoding. The functions share no state; the tests differ in whether they follow links
 * and in what they answer for a missing path.
 */
#include "archive/filecopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "model/paths.h"
#include "model/safefile.h"

namespace vmfm {

namespace {

// strerror answers in the locale's encoding, hence the local 8-bit conversion.
FileError SystemError(int err) {
    return {err, QString::fromLocal8Bit(std::strerror(err))};
}

// Gives a missing file the archive's own number instead of the system's ENOENT.
FileError NotFound() {
    return {kFileNotFound, QStringLiteral("File not found")};
}

FileError FromResult(const FileResult& result) {
    return {result.number, QString::fromLocal8Bit(result.description.c_str())};
}

}  // namespace

FileError CopyFileReplacing(const QString& source, const QString& target) {
    BoundedFileReader in;
    // The source is opened first, so a missing or refused one ends the copy before the target is
    // touched.
    if (FileResult opened = in.open(QFile::encodeName(source).toStdString(), kMaxCopyBytes); !opened.ok())
        return FromResult(opened);
    // A copy keeps the source's permissions and modification time, as the Windows copy does:
    // those of the file opened, whatever stands at its name by now.
    WriteOptions options;
    options.mode = in.mode();
    options.times = in.times();
    const FileResult result = WriteFileStreaming(
        QFile::encodeName(target).toStdString(),
        [&in](FileSink& sink) {
            // At most 64 KiB and at least one byte: a source of 200000 bytes goes in three full
            // blocks and a last one of 3392, and an empty source skips the loop.
            std::vector<char> buffer(std::min<std::size_t>(1 << 16, std::max<std::size_t>(in.size(), 1)));
            while (in.left() > 0) {
                const std::size_t n = std::min(buffer.size(), in.left());
                if (FileResult r = in.read(buffer.data(), n); !r.ok()) return r;
                if (!sink.write(buffer.data(), n)) return FileResult{};
            }
            // Only a source that ended where it began, unchanged, is copied.
            return in.finish();
        },
        options);
    return FromResult(result);
}

FileError DeleteFileAt(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    // unlink removes a link itself, not the file it leads to.
    if (::unlink(p.constData()) != 0) return errno == ENOENT ? NotFound() : SystemError(errno);
    return {};
}

bool FileExists(const QString& path) {
    struct stat st {};
    const QByteArray p = QFile::encodeName(path);
    // A path that cannot be examined, for whatever reason, counts as not existing.
    return ::stat(p.constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool NameTaken(const QString& path) {
    struct stat st {};
    const QByteArray p = QFile::encodeName(path);
    // lstat looks at the link itself, so a link to nowhere, or to a folder, is taken here while
    // FileExists says false.
    if (::lstat(p.constData(), &st) != 0) return false;
    return !S_ISDIR(st.st_mode);
}

bool SameFolder(const QString& a, const QString& b) {
    // Folders that exist are told by the folder itself: letter case, links and spellings aside.
    struct stat sa {
    }, sb{};
    if (!a.isEmpty() && !b.isEmpty() && ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
        ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return S_ISDIR(sa.st_mode) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return TidyFolder(a.toStdString()) == TidyFolder(b.toStdString());
}

bool SameFile(const QString& a, const QString& b) {
    struct stat sa {
    }, sb{};
    const QByteArray pa = QFile::encodeName(a);
    const QByteArray pb = QFile::encodeName(b);
    // No fallback to spelling, unlike SameFolder: two equal paths to a missing file give false.
    if (::stat(pa.constData(), &sa) != 0 || ::stat(pb.constData(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace vmfm
