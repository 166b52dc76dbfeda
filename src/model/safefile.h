#pragma once
// The one rule for writing a user's file and the one rule for reading it whole. Every save of
// a pool, a DNA file, the settings and every archive copy goes through WriteFileReplacing; every
// whole-file read through ReadFileBounded.

#include <cstddef>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vmfm {

// The error number the program's messages show for a file that does not exist.
constexpr int kFileNotFound = 53;

struct FileResult {  // number 0: success; otherwise errno (53 for a missing file) and the system's
                     // description
    int number = 0;
    std::string description;
    bool ok() const { return number == 0; }
};

// A unique temporary file in the target's folder, every write checked, flushed to disk (fsync),
// renamed over the target; an existing target that is not writable is refused; a replaced file
// keeps its mode; a relative path is refused.
FileResult WriteFileReplacing(const std::string& path, const void* data, std::size_t size);

// One piece of a file written from several buffers.
struct ConstBytes {
    const void* data = nullptr;
    std::size_t size = 0;
};

// The same rule for a file made of several pieces in order, so that a large file need not be
// gathered into one buffer first.
FileResult WriteFileReplacing(const std::string& path, std::span<const ConstBytes> pieces);

// Where a streamed file's bytes go; write() answers false once a write has failed.
class FileSink {
public:
    explicit FileSink(int fd) : fd_(fd) {}
    bool write(const void* data, std::size_t size);
    int error() const { return error_; }

private:
    int fd_;
    int error_ = 0;
};

// What a streamed write sets on the new file besides its bytes.
struct WriteOptions {
    int mode = -1;                         // permission bits; -1: the replaced file's, or a new file's usual
    const std::timespec* times = nullptr;  // access and modification time, or nullptr for now
};

// The same rule with the bytes produced piece by piece: `produce` writes them to the sink and
// answers an error of its own (a failed read of a source, say) or success; any failure leaves the
// target as it was.
FileResult WriteFileStreaming(const std::string& path, const std::function<FileResult(FileSink&)>& produce,
                              const WriteOptions& options = {});

// Reads a whole file in bounded chunks, growing `bytes` only with bytes really read, at most
// maxBytes (more is an error); a short read, or a file whose size or modification time changed
// while it was read, is an error; an allocation failure is an error. `bytes` is untouched on error.
FileResult ReadFileBounded(const std::string& path, std::size_t maxBytes, std::vector<unsigned char>& bytes);

// The same, calling afterChunk with the number of bytes read so far after every chunk: a place
// for a test to change the file in the middle of a read.
FileResult ReadFileBounded(const std::string& path, std::size_t maxBytes, std::vector<unsigned char>& bytes,
                           const std::function<void(std::size_t)>& afterChunk);

// Whether the target of a save may be replaced: it is missing, or a writable file (not a folder,
// not marked read-only). The same test WriteFileReplacing applies before it writes anything.
FileResult CheckReplaceable(const std::string& path);

}  // namespace vmfm
