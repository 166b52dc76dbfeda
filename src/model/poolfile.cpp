#include "model/poolfile.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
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
    std::size_t left() const { return size_ - pos_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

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
        array.resize(elements);
        count = n;
        return in.take(array.data(), elements * sizeof(T));
    }
    count = n;  // the array is left as it was
    return true;
}

template <class Source>
PoolDecode decode(Source& in, PoolRecord& pool, int minVersion, int maxVersion) {
    if (!in.take(&pool.header, sizeof pool.header)) return PoolDecode::Truncated;
    if (pool.header.version < minVersion || pool.header.version > maxVersion) return PoolDecode::BadVersion;
    if (!takeCounted(in, pool.nekCount, pool.neks)) return PoolDecode::Truncated;
    if (!takeCounted(in, pool.foodCount, pool.food)) return PoolDecode::Truncated;
    if (!in.take(&pool.trailer, sizeof pool.trailer)) return PoolDecode::Truncated;
    return PoolDecode::Ok;
}

}  // namespace

PoolDecode DecodePool(const std::uint8_t* data, std::size_t size, PoolRecord& pool, int minVersion,
                      int maxVersion) {
    MemorySource in(data, size);
    return decode(in, pool, minVersion, maxVersion);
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
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fileName.empty() || !fs::is_regular_file(fileName, ec)) return false;
    ModelWait wait(host);

    auto fail = [&](const std::string& why) {
        host.showMessage("Error opening " + fileName + ", error: " + why, kLoadTitle);
        return false;
    };

    // The whole file first: a file that ends early, changes while it is read or is larger than
    // any pool never gets as far as the records.
    std::vector<unsigned char> bytes;
    const FileResult read = ReadFileBounded(fileName, kMaxPoolFileBytes, bytes);
    if (!read.ok()) return fail(read.description);

    PoolDecode result;
    try {
        result = DecodePool(bytes.data(), bytes.size(), state.WorkPool, 4, 5);
    } catch (const std::bad_alloc&) {
        return fail(std::strerror(ENOMEM));
    }
    switch (result) {
        case PoolDecode::BadVersion:
            host.showMessage("Not a Velmorra 4 or 5 data file", kAppTitle);
            return false;
        case PoolDecode::Truncated:
            return fail(kShortFile);
        case PoolDecode::Ok:
            break;
    }

    if (globalPool) {
        try {
            // Copied aside first, so that a failed copy leaves the open pool whole.
            PoolRecord copy = state.WorkPool;
            state.GlobalPool = std::move(copy);
        } catch (const std::bad_alloc&) {
            return fail(std::strerror(ENOMEM));
        }
        if (!state.busyFlag) state.poolLoaded = true;
    }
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
