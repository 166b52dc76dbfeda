#include "model/poolfile.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

#include "model/paths.h"
#include "model/safefile.h"

namespace vmfm {

static_assert(std::endian::native == std::endian::little,
              "pool files are little-endian; a big-endian host needs byte swapping here");

namespace {

const char* kLoadTitle = "Velmorra File Manager - Load Pool File";
const char* kSaveTitle = "Velmorra File Manager - Save Pool File";
const char* kShortFile = "the file is shorter than its header and counts require";

// Pool bytes held in memory.
class MemorySource {
public:
    MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool take(void* out, std::size_t n) {
        if (size_ - pos_ < n) return false;
        if (n) std::memcpy(out, data_ + pos_, n);
        pos_ += n;
        return true;
    }
    template <class T>
    bool takeArray(std::vector<T>& array, std::size_t elements) {
        array.resize(elements);
        return take(array.data(), elements * sizeof(T));
    }
    std::size_t left() const { return size_ - pos_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Pool bytes read from the file straight into the records, the arrays a bounded chunk at a
// time. left() is judged against the file's size at open; a read that fails, or a file that
// ends before that size, is error(), not a short pool.
class FileSource {
public:
    explicit FileSource(BoundedFileReader& in) : in_(in) {}
    bool take(void* out, std::size_t n) {
        if (in_.left() < n) return false;
        return ok(in_.read(out, n));
    }
    template <class T>
    bool takeArray(std::vector<T>& array, std::size_t elements) {
        return ok(ReadInto(in_, array, elements));
    }
    std::size_t left() const { return in_.left(); }
    const FileResult& error() const { return error_; }

private:
    bool ok(FileResult r) {
        if (!r.ok()) error_ = std::move(r);
        return error_.ok();
    }

    BoundedFileReader& in_;
    FileResult error_;
};

// How far a decode got: every part up to this one is stored whole.
enum class Stored { Nothing, Header, Nektoids, Food, Trailer };

// Reads a count and, when it is positive, its array. The count is stored only together
// with its array, so that a pool is never left with a count its array does not hold; a
// count the remaining bytes cannot hold is refused before anything is allocated.
template <class Source, class T>
bool takeCounted(Source& in, std::int32_t& count, std::vector<T>& array) {
    std::int32_t n = 0;
    if (!in.take(&n, sizeof n)) return false;
    if (n > 0) {
        const auto elements = static_cast<std::size_t>(n);
        if (in.left() / sizeof(T) < elements) return false;
        if (!in.takeArray(array, elements)) return false;
    }
    count = n;  // with n of 0 or less the array is left as it was
    return true;
}

template <class Source>
PoolDecode decode(Source& in, PoolRecord& pool, int minVersion, int maxVersion, Stored& stored) {
    stored = Stored::Nothing;
    if (!in.take(&pool.header, sizeof pool.header)) return PoolDecode::Truncated;
    stored = Stored::Header;
    if (pool.header.version < minVersion || pool.header.version > maxVersion) return PoolDecode::BadVersion;
    if (!takeCounted(in, pool.nekCount, pool.neks)) return PoolDecode::Truncated;
    stored = Stored::Nektoids;
    if (!takeCounted(in, pool.foodCount, pool.food)) return PoolDecode::Truncated;
    stored = Stored::Food;
    if (!in.take(&pool.trailer, sizeof pool.trailer)) return PoolDecode::Truncated;
    stored = Stored::Trailer;
    return PoolDecode::Ok;
}

// Puts the parts a decode into `read` stored into `pool`, as a decode straight into `pool`
// would have left it. Arrays are swapped, not copied: `read` gets pool's earlier arrays.
void TakeStored(PoolRecord& pool, PoolRecord& read, Stored stored) {
    if (stored >= Stored::Header) pool.header = read.header;
    if (stored >= Stored::Nektoids) {
        pool.nekCount = read.nekCount;
        if (read.nekCount > 0) pool.neks.swap(read.neks);
    }
    if (stored >= Stored::Food) {
        pool.foodCount = read.foodCount;
        if (read.foodCount > 0) pool.food.swap(read.food);
    }
    if (stored >= Stored::Trailer) pool.trailer = read.trailer;
}

// The arrays kept for the next read: those of a pool far larger than any the program makes
// are given back rather than held for the whole run.
void LimitSpare(PoolRecord& spare) {
    constexpr std::size_t kKeptBytes = std::size_t{32} << 20;
    if (spare.neks.capacity() * sizeof(NektoidRecord) > kKeptBytes)
        std::vector<NektoidRecord>().swap(spare.neks);
    if (spare.food.capacity() * sizeof(FoodBit) > kKeptBytes) std::vector<FoodBit>().swap(spare.food);
}

// Copies a pool into one that may hold a pool already, reusing its arrays' room. Either the
// copy is whole or, when memory runs out, the target is as it was.
void AssignPool(PoolRecord& to, const PoolRecord& from) {
    // New room only where the old is too small, and made before anything changes (not by
    // growing the old arrays, which would copy what is about to be overwritten).
    std::vector<NektoidRecord> neks;
    std::vector<FoodBit> food;
    if (to.neks.capacity() < from.neks.size()) neks.reserve(from.neks.size());
    if (to.food.capacity() < from.food.size()) food.reserve(from.food.size());
    if (neks.capacity() > 0) to.neks.swap(neks);
    if (food.capacity() > 0) to.food.swap(food);
    to = from;  // nothing is left to allocate
}

}  // namespace

PoolDecode DecodePool(const std::uint8_t* data, std::size_t size, PoolRecord& pool, int minVersion,
                      int maxVersion) {
    MemorySource in(data, size);
    Stored stored;
    return decode(in, pool, minVersion, maxVersion, stored);
}

std::string EncodePool(const PoolRecord& pool) {
    const std::size_t n = pool.nekUsed();
    const std::size_t m = pool.foodUsed();
    std::string out;
    out.resize(PoolFileSize(n, m));
    char* p = out.data();
    auto put = [&p](const void* src, std::size_t len) {
        if (len) std::memcpy(p, src, len);
        p += len;
    };
    put(&pool.header, sizeof pool.header);
    put(&pool.nekCount, 4);
    put(pool.neks.data(), n * sizeof(NektoidRecord));
    put(&pool.foodCount, 4);
    put(pool.food.data(), m * sizeof(FoodBit));
    put(&pool.trailer, sizeof pool.trailer);
    return out;
}

bool ReadPoolFile(AppState& state, ModelHost& host, const std::string& fileName, bool globalPool) {
    return ReadPoolFile(state, host, fileName, globalPool, {});
}

bool ReadPoolFile(AppState& state, ModelHost& host, const std::string& fileName, bool globalPool,
                  const std::function<void(std::size_t)>& afterChunk, VersionMessage versionMessage) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fileName.empty() || !fs::is_regular_file(fileName, ec)) return false;
    ModelWait wait(host);

    auto fail = [&](const std::string& why) {
        host.showMessage("Error opening " + fileName + ", error: " + why, kLoadTitle);
        return false;
    };

    BoundedFileReader in;
    if (FileResult opened = in.open(fileName, kMaxPoolFileBytes, afterChunk); !opened.ok())
        return fail(opened.description);

    // Decoded aside into the arrays an earlier read left, so that a read error leaves WorkPool
    // as it was, and reading pool after pool allocates nothing once the arrays are large enough.
    // A file that ends early, changes while it is read or is larger than any pool never gets as
    // far as WorkPool.
    PoolRecord& read = state.poolReadSpare;
    FileSource source(in);
    Stored stored = Stored::Nothing;
    PoolDecode result = PoolDecode::Truncated;
    FileResult error;
    try {
        result = decode(source, read, 4, 5, stored);
        error = source.error();
    } catch (const std::bad_alloc&) {
        error = {ENOMEM, std::strerror(ENOMEM)};
    } catch (const std::length_error&) {
        error = {ENOMEM, std::strerror(ENOMEM)};
    }
    if (error.ok()) error = in.finish();
    if (error.ok()) TakeStored(state.WorkPool, read, stored);
    LimitSpare(read);
    if (!error.ok()) return fail(error.description);

    switch (result) {
        case PoolDecode::BadVersion:
            host.showMessage(versionMessage == VersionMessage::NamingFile
                                 ? "Not a Velmorra 4 or 5 data file: " + fileName
                                 : std::string("Not a Velmorra 4 or 5 data file"),
                             kAppTitle);
            return false;
        case PoolDecode::Truncated:
            return fail(kShortFile);
        case PoolDecode::Ok:
            break;
    }

    if (globalPool) {
        try {
            AssignPool(state.GlobalPool, state.WorkPool);
        } catch (const std::bad_alloc&) {
            return fail(std::strerror(ENOMEM));
        }
        if (!state.busyFlag) state.poolLoaded = true;
    }
    return true;
}

bool ReportNoRegularFile(ModelHost& host, const std::string& fileName) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(fileName, ec);
    if (fs::is_regular_file(st)) return false;
    host.showMessage((fs::exists(st) ? "Not a regular file: " : "File not found: ") + fileName, kLoadTitle);
    return true;
}

bool WritePoolFile(AppState& state, ModelHost& host, const std::string& fileName, bool globalPool) {
    if (globalPool) state.WorkPool = state.GlobalPool;
    if (fileName.empty()) return false;

    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(fileName);
    if (target.is_absolute() && !fs::exists(target, ec)) {
        // One missing folder level is created; anything else shows up when writing.
        const std::string folder = FolderOf(fileName);
        if (!folder.empty()) fs::create_directory(folder, ec);
    }

    ModelWait wait(host);
    const PoolRecord& pool = state.WorkPool;
    const ConstBytes pieces[] = {
        {&pool.header, sizeof pool.header},
        {&pool.nekCount, 4},
        {pool.neks.data(), pool.nekUsed() * sizeof(NektoidRecord)},
        {&pool.foodCount, 4},
        {pool.food.data(), pool.foodUsed() * sizeof(FoodBit)},
        {&pool.trailer, sizeof pool.trailer},
    };
    const FileResult written = WriteFileReplacing(fileName, pieces);
    if (!written.ok()) {
        host.showMessage("Error saving " + fileName + ", error: " + written.description, kSaveTitle);
        return false;
    }
    return true;
}

void LoadDefaultPool(AppState& state, ModelHost& host, const std::uint8_t* data, std::size_t size) {
    ModelWait wait(host);
    // A block too short for its counts is no usable pool either.
    if (DecodePool(data, size, state.DefaultPool, 4, 4) != PoolDecode::Ok)
        host.showMessage("Error loading default pool. Not a Velmorra 4 data file", kAppTitle);
}

}  // namespace vmfm
