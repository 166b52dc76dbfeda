#pragma once
// An exclusive advisory lock on a file, held for as long as the object holds it. The system
// drops it when the process ends, however it ends, so a crash leaves no stale lock; the file
// itself stays and is used again.

#include <string>

namespace vmfm {

class FileLock {
public:
    enum class Result { Taken, HeldElsewhere, Failed };

    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock on path (a regular file, created when missing) without waiting. On
    // Failed, error describes why the file could not be opened.
    Result take(const std::string& path, std::string& error);
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace vmfm
