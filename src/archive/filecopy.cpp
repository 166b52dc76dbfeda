#include "archive/filecopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "model/safefile.h"

namespace vmfm {

namespace {

FileError SystemError(int err) {
    return {err, QString::fromLocal8Bit(std::strerror(err))};
}

FileError NotFound() {
    return {kFileNotFound, QStringLiteral("File not found")};
}

FileError FromResult(const FileResult& result) {
    return {result.number, QString::fromLocal8Bit(result.description.c_str())};
}

}  // namespace

FileError CopyFileReplacing(const QString& source, const QString& target) {
    const QByteArray src = QFile::encodeName(source);
    const int in = ::open(src.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno == ENOENT ? NotFound() : SystemError(errno);
    struct stat st {};
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(in);
        return SystemError(err);
    }

    // A copy keeps the source's permissions and modification time, as the Windows copy does.
    const std::timespec times[2] = {st.st_atim, st.st_mtim};
    WriteOptions options;
    options.mode = static_cast<int>(st.st_mode & 07777);
    options.times = times;
    const FileResult result = WriteFileStreaming(
        QFile::encodeName(target).toStdString(),
        [in](FileSink& sink) {
            std::vector<char> buffer(1 << 16);
            for (;;) {
                const ssize_t n = ::read(in, buffer.data(), buffer.size());
                if (n < 0) {
                    if (errno == EINTR) continue;
                    return FileResult{errno, std::strerror(errno)};
                }
                if (n == 0) return FileResult{};
                if (!sink.write(buffer.data(), static_cast<std::size_t>(n))) return FileResult{};
            }
        },
        options);
    ::close(in);
    return FromResult(result);
}

FileError DeleteFileAt(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    if (::unlink(p.constData()) != 0) return errno == ENOENT ? NotFound() : SystemError(errno);
    return {};
}

bool FileExists(const QString& path) {
    struct stat st {};
    const QByteArray p = QFile::encodeName(path);
    return ::stat(p.constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool SameFile(const QString& a, const QString& b) {
    struct stat sa {
    }, sb{};
    const QByteArray pa = QFile::encodeName(a);
    const QByteArray pb = QFile::encodeName(b);
    if (::stat(pa.constData(), &sa) != 0 || ::stat(pb.constData(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace vmfm
