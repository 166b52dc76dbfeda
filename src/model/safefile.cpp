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

FileResult Changed() {
    return {EIO, "the file changed while it was read"};
}

BoundedFileReader::Stamp StampOf(const struct stat& st) {
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
            static_cast<long long>(st.st_size),         static_cast<long long>(st.st_mtim.tv_sec),
            static_cast<long long>(st.st_mtim.tv_nsec), static_cast<long long>(st.st_ctim.tv_sec),
            static_cast<long long>(st.st_ctim.tv_nsec)};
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

// Whether a link in `folder` may be followed: not when someone else's link sits in a folder
// where anyone may put files (the temporary folder, say), so that nobody can make a save
// replace a file of their choosing.
bool MayFollow(const struct stat& link, const std::string& folder) {
    struct stat dir {};
    if (::stat(folder.c_str(), &dir) != 0) return false;
    const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == dir.st_uid;
}

// The file a save of `path` replaces: `path` itself, or, when it is a symbolic link, the file
// the link leads to (which need not exist yet), so that the link stays a link.
FileResult FinalTarget(const std::string& path, std::string& target) {
    target = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT ? FileResult{} : SystemError(errno);
        if (!S_ISLNK(st.st_mode)) return {};
        if (hops == 40) return SystemError(ELOOP);
        const std::string folder = FolderPart(target);
        if (!MayFollow(st, folder)) return SystemError(EACCES);
        std::string link(4096, '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0) return SystemError(errno);
        if (n == 0) return SystemError(ENOENT);
        if (static_cast<std::size_t>(n) == link.size()) return SystemError(ENAMETOOLONG);
        link.resize(static_cast<std::size_t>(n));
        target = link.front() == '/' ? link : (folder == "/" ? std::string() : folder) + "/" + link;
    }
}

// Puts the finished temporary file at `target` only if nothing stands there, in one step where
// the file system allows it.
FileResult PlaceNew(const std::string& temporary, const std::string& target) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return SystemError(errno);
    // A hard link fails when the name is taken; the temporary name then goes.
    if (::link(temporary.c_str(), target.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return {};
    }
    if (errno == EEXIST || (errno != EPERM && errno != EOPNOTSUPP)) return SystemError(errno);
    // A file system without either: the last look is as close to the rename as it can be.
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) return SystemError(EEXIST);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return SystemError(errno);
    return {};
}

// The replaceable file behind `path`, with its mode when it exists.
FileResult ResolveTarget(const std::string& path, std::string& target, bool& exists, mode_t& mode) {
    exists = false;
    target = path;
    if (path.empty() || path.front() != '/') return {EINVAL, "not a full path"};
    if (path.back() == '/') return SystemError(EISDIR);
    if (FileResult resolved = FinalTarget(path, target); !resolved.ok()) return resolved;
    return CheckTarget(target, exists, mode);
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
    std::string target;
    bool exists = false;
    mode_t mode = 0;
    return ResolveTarget(path, target, exists, mode);
}

FileResult WriteFileStreaming(const std::string& path, const std::function<FileResult(FileSink&)>& produce,
                              const WriteOptions& options) {
    std::string target;
    bool exists = false;
    mode_t oldMode = 0;
    if (options.keepExisting) {
        // Not even a dangling link is followed: whatever stands at the name is someone's.
        if (path.empty() || path.front() != '/') return {EINVAL, "not a full path"};
        if (path.back() == '/') return SystemError(EISDIR);
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0) return SystemError(EEXIST);
        if (errno != ENOENT) return SystemError(errno);
        target = path;
    } else if (FileResult check = ResolveTarget(path, target, exists, oldMode); !check.ok()) {
        return check;
    }

    // A short name of its own, so that a target name of any legal length has room beside it
    // and no file of the user's is ever taken for the temporary one. It lies beside the file
    // it replaces, so that the rename never crosses into another file system.
    const std::string folder = FolderPart(target);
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
    } catch (...) {
        // Whatever the producer throws, the half-written temporary file goes first.
        fail({});
        throw;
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
    if (options.keepExisting) {
        if (FileResult placed = PlaceNew(name, target); !placed.ok()) return fail(placed);
    } else if (::rename(name.c_str(), target.c_str()) != 0) {
        return fail(SystemError(errno));
    }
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

BoundedFileReader::~BoundedFileReader() {
    if (fd_ >= 0) ::close(fd_);
}

FileResult BoundedFileReader::open(const std::string& path, std::size_t maxBytes,
                                   std::function<void(std::size_t)> afterChunk) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = done_ = 0;
    maxBytes_ = maxBytes;
    afterChunk_ = std::move(afterChunk);
    // Non-blocking, so that a named pipe given for a file cannot hang the program.
    Fd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (in.get() < 0)
        return errno == ENOENT ? FileResult{kFileNotFound, "File not found"} : SystemError(errno);
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) return SystemError(errno);
    if (S_ISDIR(st.st_mode)) return SystemError(EISDIR);
    if (!S_ISREG(st.st_mode)) return {EINVAL, "Not a regular file"};
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) return SystemError(EFBIG);
    before_ = StampOf(st);
    mode_ = static_cast<int>(st.st_mode & 07777);
    times_[0] = st.st_atim;
    times_[1] = st.st_mtim;
    size_ = static_cast<std::size_t>(st.st_size);
    fd_ = in.release();
    return {};
}

FileResult BoundedFileReader::readSome(unsigned char* out, std::size_t n, std::size_t& got) {
    got = 0;
    if (fd_ < 0) return SystemError(EBADF);
    ssize_t r;
    do {
        r = ::read(fd_, out, n);
    } while (r < 0 && errno == EINTR);
    if (r < 0) return SystemError(errno);
    got = static_cast<std::size_t>(r);
    done_ += got;
    if (got && afterChunk_) afterChunk_(done_);
    return {};
}

FileResult BoundedFileReader::read(void* out, std::size_t n) {
    auto* p = static_cast<unsigned char*>(out);
    while (n > 0) {
        std::size_t got = 0;
        if (FileResult r = readSome(p, std::min(n, kReadChunkBytes), got); !r.ok()) return r;
        if (got == 0) return Changed();  // ended before its size
        p += got;
        n -= got;
    }
    return {};
}

FileResult BoundedFileReader::finish() {
    // The rest of the size, then past it, so that a file that grew shows.
    unsigned char rest[64 << 10];
    for (;;) {
        if (done_ > maxBytes_) return SystemError(EFBIG);
        std::size_t got = 0;
        if (FileResult r = readSome(rest, std::min(sizeof rest, maxBytes_ - done_ + 1), got); !r.ok())
            return r;
        if (got == 0) break;
    }
    struct stat after {};
    if (::fstat(fd_, &after) != 0) return SystemError(errno);
    if (done_ != size_ || StampOf(after) != before_) return Changed();
    return {};
}

FileResult ReadFileBounded(const std::string& path, std::size_t maxBytes, std::vector<unsigned char>& bytes) {
    return ReadFileBounded(path, maxBytes, bytes, {});
}

FileResult ReadFileBounded(const std::string& path, std::size_t maxBytes, std::vector<unsigned char>& bytes,
                           const std::function<void(std::size_t)>& afterChunk) {
    BoundedFileReader in;
    if (FileResult opened = in.open(path, maxBytes, afterChunk); !opened.ok()) return opened;
    // A file of up to one chunk is read into one allocation of its size.
    std::vector<unsigned char> read;
    try {
        if (FileResult r = ReadInto(in, read, in.size()); !r.ok()) return r;
    } catch (const std::bad_alloc&) {
        return SystemError(ENOMEM);
    } catch (const std::length_error&) {
        return SystemError(ENOMEM);
    }
    if (FileResult r = in.finish(); !r.ok()) return r;
    bytes.swap(read);
    return {};
}

}  // namespace vmfm
