#include "archive/filecopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace vmfm {

namespace {

FileError SystemError(int err) {
    return {err, QString::fromLocal8Bit(std::strerror(err))};
}

FileError NotFound() {
    return {kFileNotFound, QStringLiteral("File not found")};
}

// Closes a descriptor on every way out.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

std::string FolderPart(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

FileError CopyFileReplacing(const QString& source, const QString& target) {
    const QByteArray src = QFile::encodeName(source);
    const QByteArray dst = QFile::encodeName(target);

    Fd in(::open(src.constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return errno == ENOENT ? NotFound() : SystemError(errno);
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) return SystemError(errno);
    if (S_ISDIR(st.st_mode)) return SystemError(EISDIR);

    struct stat old {};
    if (::stat(dst.constData(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) return SystemError(EISDIR);
        if (::access(dst.constData(), W_OK) != 0) return SystemError(errno);
        // No write permission at all is the read-only mark; the superuser is refused too.
        if ((old.st_mode & 0222) == 0) return SystemError(EACCES);
    }

    const std::string folder = FolderPart(dst.toStdString());
    std::string tmpl = folder + "/.vmfm-copy-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    Fd out(::mkostemp(name.data(), O_CLOEXEC));
    if (out.get() < 0) return SystemError(errno);

    auto fail = [&](int err) {
        out.reset();
        ::unlink(name.data());
        return SystemError(err);
    };

    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        if (n == 0) break;
        if (!WriteAll(out.get(), buffer.data(), static_cast<std::size_t>(n))) return fail(errno);
    }
    // A copy keeps the source's permissions and modification time, as the Windows copy does.
    if (::fchmod(out.get(), st.st_mode & 07777) != 0) return fail(errno);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.get(), times);
    if (::fsync(out.get()) != 0) return fail(errno);
    if (::close(out.release()) != 0) {
        const int err = errno;
        ::unlink(name.data());
        return SystemError(err);
    }
    if (::rename(name.data(), dst.constData()) != 0) {
        const int err = errno;
        ::unlink(name.data());
        return SystemError(err);
    }
    // The new name must be on disk too before a caller deletes the original.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    return {};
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
