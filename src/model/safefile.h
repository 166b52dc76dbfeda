#pragma once
// The one rule for writing a user's file and the one rule for reading it whole. Every save of
// a pool, a DNA file, the settings and every archive copy goes through WriteFileReplacing; every
// whole-file read through ReadFileBounded.

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <type_traits>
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
// keeps its mode; a relative path is refused. A target that is a symbolic link stays a link: the
// file it leads to is the one replaced.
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
    // The target must not exist yet, not even as a link: anything at its name, found before
    // the write or at the moment the new file is put in place, is EEXIST and stays as it is.
    bool keepExisting = false;
};

// The same rule with the bytes produced piece by piece: `produce` writes them to the sink and
// answers an error of its own (a failed read of a source, say) or success; any failure leaves the
// target as it was.
FileResult WriteFileStreaming(const std::string& path, const std::function<FileResult(FileSink&)>& produce,
                              const WriteOptions& options = {});

// The read rule for a reader that puts the bytes where they belong itself, a piece at a time.
// open() refuses what ReadFileBounded refuses (missing, not a regular file, larger than maxBytes;
// it opens without blocking, so that a named pipe cannot hang the program)
// and takes the file's size; read() takes exactly the bytes asked, and a file that ends before
// its size is an error; finish() reads what is left, and a file longer than its size, or whose
// size or modification time changed since open(), is an error. Only after finish() succeeded
// are the bytes read known to be the file's.
class BoundedFileReader {
public:
    BoundedFileReader() = default;
    ~BoundedFileReader();
    BoundedFileReader(const BoundedFileReader&) = delete;
    BoundedFileReader& operator=(const BoundedFileReader&) = delete;

    // afterChunk, when given, is called with the bytes read so far after every read from the
    // file: a place for a test to change the file in the middle of a read.
    FileResult open(const std::string& path, std::size_t maxBytes,
                    std::function<void(std::size_t)> afterChunk = {});
    std::size_t size() const { return size_; }                              // the file's size at open()
    std::size_t left() const { return done_ < size_ ? size_ - done_ : 0; }  // of the size, not read yet
    FileResult read(void* out, std::size_t n);                              // n at most left()
    FileResult finish();
    // The opened file's permission bits and its access and modification times at open(), for a
    // copy that keeps them.
    int mode() const { return mode_; }
    const std::timespec* times() const { return times_; }

    // What must be the same at the end of the read as at open().
    struct Stamp {
        unsigned long long device = 0, inode = 0;
        long long size = 0, modifiedSec = 0, modifiedNsec = 0, changedSec = 0, changedNsec = 0;
        bool operator==(const Stamp&) const = default;
    };

private:
    FileResult readSome(unsigned char* out, std::size_t n, std::size_t& got);

    int fd_ = -1;
    std::size_t maxBytes_ = 0;
    std::size_t size_ = 0;
    std::size_t done_ = 0;
    Stamp before_;
    int mode_ = 0;
    std::timespec times_[2] = {};
    std::function<void(std::size_t)> afterChunk_;
};

// The largest piece a bounded read asks for at once, and by which the arrays it fills grow.
constexpr std::size_t kReadChunkBytes = std::size_t{1} << 20;

// Reads `elements` values from `in` into `array` from its start, a chunk at a time: values
// already there are overwritten (no construction), the array grows only as bytes arrive (its
// capacity at most doubling what was read), and on success it holds exactly `elements`. On
// error it holds some of them; an allocation failure throws, as the vector does.
template <class T>
FileResult ReadInto(BoundedFileReader& in, std::vector<T>& array, std::size_t elements) {
    static_assert(std::is_trivially_copyable_v<T>);
    constexpr std::size_t kStep = kReadChunkBytes / sizeof(T) > 0 ? kReadChunkBytes / sizeof(T) : 1;
    for (std::size_t done = 0; done < elements;) {
        const std::size_t step = std::min(kStep, elements - done);
        if (array.size() < done + step) {
            if (array.capacity() < done + step)
                array.reserve(std::min(elements, std::max(done + step, 2 * done)));
            array.resize(done + step);
        }
        if (FileResult r = in.read(array.data() + done, step * sizeof(T)); !r.ok()) return r;
        done += step;
    }
    if (array.size() > elements) array.resize(elements);
    return {};
}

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
