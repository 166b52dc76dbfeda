#include "platform/filelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vmfm {

FileLock::Result FileLock::take(const std::string& path, std::string& error) {
    release();
    error.clear();
    if (path.empty() || path.front() != '/') {
        error = "not a full path";
        return Result::Failed;
    }
    // Not inherited by Velmorra, which would otherwise keep it after this program ended; a
    // link is not followed, so that no file elsewhere is created or locked.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return Result::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return Result::Failed;
    }
    // flock rather than fcntl: its lock belongs to this open file, so that a second open in
    // the same process is refused as well.
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) return Result::HeldElsewhere;
        error = std::strerror(why);
        return Result::Failed;
    }
    fd_ = fd;
    return Result::Taken;
}

void FileLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // drops the lock
    fd_ = -1;
}

}  // namespace vmfm
