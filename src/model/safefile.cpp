#include "model/safefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

namespace vmfm {

namespace {

FileResult SystemError(int err) {
    return {err, std::strerror(err)};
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
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The permission bits a newly created file gets: 0666 less the process's mask. The mask is read
// from /proc, so that it is never changed, not even for a moment.
mode_t NewFileMode() {
    mode_t mask = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                break;
            }
        }
        std::fclose(status);
    }
    return 0666 & ~mask;
}

bool SameStamp(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// A replaceable target, with its mode when it exists.
FileResult CheckTarget(const std::string& path, bool& exists, mode_t& mode) {
    exists = false;
    if (path.empty() || path.front() != '/') return {EINVAL, "not a full path"};
    if (path.back() == '/') return SystemError(EISDIR);
    struct stat old {};
    if (::stat(path.c_str(), &old) != 0) {
        if (errno == ENOENT) return {};
        return SystemError(errno);
    }
    if (S_ISDIR(old.st_mode)) return SystemError(EISDIR);
    if (!S_ISREG(old.st_mode)) return SystemError(EINVAL);
    if (::access(path.c_str(), W_OK) != 0) return SystemError(errno);
    // No write permission at all is the read-only mark; the superuser is refused too.
    if ((old.st_mode & 0222) == 0) return SystemError(EACCES);
    exists = true;
    mode = old.st_mode & 07777;
    return {};
}

}  // namespace

bool FileSink::write(const void* data, std::size_t size) {
    if (error_) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            return false;
        }
        if (n == 0) {
            error_ = EIO;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

FileResult CheckReplaceable(const std::string& path) {
    bool exists = false;
    mode_t mode = 0;
    return CheckTarget(path, exists, mode);
}

FileResult WriteFileStreaming(const std::string& path, const std::function<FileResult(FileSink&)>& produce,
                              const WriteOptions& options) {
    bool exists = false;
    mode_t oldMode = 0;
    if (FileResult check = CheckTarget(path, exists, oldMode); !check.ok()) return check;

    // A short name of its own, so that a target name of any legal length has room beside it
    // and no file of the user's is ever taken for the temporary one.
    const std::string folder = FolderPart(path);
    std::string name = (folder == "/" ? std::string() : folder) + "/.vmfm-save-XXXXXX";
    Fd out(::mkostemp(name.data(), O_CLOEXEC));
    if (out.get() < 0) return SystemError(errno);

    auto fail = [&](FileResult result) {
        out.reset();
        ::unlink(name.c_str());
        return result;
    };

    FileSink sink(out.get());
    FileResult produced;
    try {
        produced = produce(sink);
    } catch (const std::bad_alloc&) {
        produced = SystemError(ENOMEM);
    }
    if (!produced.ok()) return fail(produced);
    if (sink.error()) return fail(SystemError(sink.error()));

    const mode_t mode = options.mode >= 0 ? static_cast<mode_t>(options.mode)
                        : exists          ? oldMode
                                          : NewFileMode();
    if (::fchmod(out.get(), mode) != 0) return fail(SystemError(errno));
    if (options.times) {
        const struct timespec times[2] = {options.times[0], options.times[1]};
        ::futimens(out.get(), times);
    }
    if (::fsync(out.get()) != 0) return fail(SystemError(errno));
    if (::close(out.release()) != 0) return fail(SystemError(errno));
    if (::rename(name.c_str(), path.c_str()) != 0) return fail(SystemError(errno));
    // The new name must be on disk too before anyone relies on it (a move deletes the original).
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    return {};
}

FileResult WriteFileReplacing(const std::string& path, std::span<const ConstBytes> pieces) {
    return WriteFileStreaming(path, [pieces](FileSink& sink) {
        for (const ConstBytes& piece : pieces)
            if (piece.size && !sink.write(piece.data, piece.size)) break;
        return FileResult{};
    });
}

FileResult WriteFileReplacing(const std::string& path, const void* data, std::size_t size) {
    const ConstBytes piece{data, size};
    return WriteFileReplacing(path, std::span<const ConstBytes>(&piece, 1));
}

FileResult ReadFileBounded(const std::string& path, std::size_t maxBytes, std::vector<unsigned char>& bytes) {
    return ReadFileBounded(path, maxBytes, bytes, {});
}

FileResult ReadFileBounded(const std::string& path, std::size_t maxBytes, std::vector<unsigned char>& bytes,
                           const std::function<void(std::size_t)>& afterChunk) {
    // Non-blocking, so that a named pipe given for a file cannot hang the program.
    Fd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (in.get() < 0)
        return errno == ENOENT ? FileResult{kFileNotFound, "File not found"} : SystemError(errno);
    struct stat before {};
    if (::fstat(in.get(), &before) != 0) return SystemError(errno);
    if (S_ISDIR(before.st_mode)) return SystemError(EISDIR);
    if (!S_ISREG(before.st_mode)) return SystemError(EINVAL);
    if (before.st_size < 0 || static_cast<unsigned long long>(before.st_size) > maxBytes)
        return SystemError(EFBIG);

    constexpr std::size_t kChunk = std::size_t{1} << 20;
    std::vector<unsigned char> read;
    try {
        for (;;) {
            const std::size_t have = read.size();
            if (have > maxBytes) return SystemError(EFBIG);
            // One byte past the limit is asked for, so that a file that grew shows.
            const std::size_t want = std::min(kChunk, maxBytes - have + 1);
            read.resize(have + want);
            ssize_t n;
            do {
                n = ::read(in.get(), read.data() + have, want);
            } while (n < 0 && errno == EINTR);
            if (n < 0) return SystemError(errno);
            read.resize(have + static_cast<std::size_t>(n));
            if (n == 0) break;
            if (afterChunk) afterChunk(read.size());
        }
    } catch (const std::bad_alloc&) {
        return SystemError(ENOMEM);
    } catch (const std::length_error&) {
        return SystemError(ENOMEM);
    }
    if (read.size() > maxBytes) return SystemError(EFBIG);

    struct stat after {};
    if (::fstat(in.get(), &after) != 0) return SystemError(errno);
    if (read.size() != static_cast<std::size_t>(before.st_size) || !SameStamp(before, after))
        return {EIO, "the file changed while it was read"};
    bytes.swap(read);
    return {};
}

}  // namespace vmfm
