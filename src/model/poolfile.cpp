#include "model/poolfile.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "model/paths.h"

namespace vmfm {

static_assert(std::endian::native == std::endian::little,
              "pool files are little-endian; a big-endian host needs byte swapping here");

namespace {

const char* kLoadTitle = "Velmorra File Manager - Load Pool File";
const char* kSaveTitle = "Velmorra File Manager - Save Pool File";
const char* kShortFile = "the file is shorter than its header and counts require";

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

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

// Pool bytes read straight from an open file into the records, so that a large pool is
// not held twice. left() is taken from the file's size when it was opened.
class FileSource {
public:
    FileSource(std::FILE* file, std::size_t size) : file_(file), size_(size) {}
    bool take(void* out, std::size_t n) {
        if (size_ - pos_ < n) return false;
        if (n && std::fread(out, 1, n, file_) != n) {
            error_ = std::ferror(file_) ? std::strerror(errno) : kShortFile;
            return false;
        }
        pos_ += n;
        return true;
    }
    std::size_t left() const { return size_ - pos_; }
    const std::string& error() const { return error_; }

private:
    std::FILE* file_;
    std::size_t size_;
    std::size_t pos_ = 0;
    std::string error_;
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
    };

    const FilePtr file(std::fopen(fileName.c_str(), "rb"));
    if (!file) {
        fail(std::strerror(errno));
        return false;
    }
    const auto size = fs::file_size(fileName, ec);
    if (ec) {
        fail(ec.message());
        return false;
    }

    FileSource in(file.get(), static_cast<std::size_t>(size));
    switch (decode(in, state.WorkPool, 4, 5)) {
        case PoolDecode::BadVersion:
            host.showMessage("Not a Velmorra 4 or 5 data file", kAppTitle);
            return false;
        case PoolDecode::Truncated:
            fail(in.error().empty() ? kShortFile : in.error());
            return false;
        case PoolDecode::Ok:
            break;
    }

    if (globalPool) {
        if (!state.busyFlag) state.poolLoaded = true;
        state.GlobalPool = state.WorkPool;
    }
    return true;
}

bool WritePoolFile(AppState& state, ModelHost& host, const std::string& fileName, bool globalPool) {
    if (globalPool) state.WorkPool = state.GlobalPool;
    if (fileName.empty()) return false;

    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(fileName);
    if (!fs::exists(target, ec)) {
        // One missing folder level is created; anything else shows up when writing.
        const std::string folder = FolderOf(fileName);
        if (!folder.empty()) fs::create_directory(folder, ec);
    }

    ModelWait wait(host);
    auto fail = [&](const std::string& why) {
        host.showMessage("Error saving " + fileName + ", error: " + why, kSaveTitle);
        return false;
    };

    // Write beside the target and replace it only when the new file is complete, so a
    // failed save keeps the earlier file.
    const fs::path temp = target.parent_path() / (target.filename().string() + ".vmfm-tmp");
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) return fail(std::strerror(errno));

    const PoolRecord& pool = state.WorkPool;
    const auto put = [out](const void* data, std::size_t len) {
        return len == 0 || std::fwrite(data, 1, len, out) == len;
    };
    const bool written =
        put(&pool.header, sizeof pool.header) && put(&pool.nekCount, 4) &&
        put(pool.neks.data(), pool.nekUsed() * sizeof(NektoidRecord)) && put(&pool.foodCount, 4) &&
        put(pool.food.data(), pool.foodUsed() * sizeof(FoodBit)) && put(&pool.trailer, sizeof pool.trailer);
    const int writeErrno = errno;
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        const std::string why = std::strerror(written ? errno : writeErrno);
        fs::remove(temp, ec);
        return fail(why);
    }

    fs::rename(temp, target, ec);
    if (ec) {
        const std::string why = ec.message();
        fs::remove(temp, ec);
        return fail(why);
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
