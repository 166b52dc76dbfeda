#include "model/poolfile.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "model/paths.h"

namespace vmfm {

static_assert(std::endian::native == std::endian::little,
              "pool files are little-endian; a big-endian host needs byte swapping here");

namespace {

const char* kLoadTitle = "Velmorra File Manager - Load Pool File";
const char* kSaveTitle = "Velmorra File Manager - Save Pool File";

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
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

template <class T>
bool takeArray(Reader& in, std::int32_t count, std::vector<T>& out) {
    if (count <= 0) return true;  // the array is left as it was
    const std::size_t n = static_cast<std::size_t>(count);
    // Refuse a count the remaining bytes cannot hold before allocating anything.
    if (in.left() / sizeof(T) < n) return false;
    out.resize(n);
    return in.take(out.data(), n * sizeof(T));
}

}  // namespace

PoolDecode DecodePool(const std::uint8_t* data, std::size_t size, PoolRecord& pool, int minVersion,
                      int maxVersion) {
    Reader in(data, size);
    if (!in.take(&pool.header, sizeof pool.header)) return PoolDecode::Truncated;
    if (pool.header.version < minVersion || pool.header.version > maxVersion) return PoolDecode::BadVersion;
    if (!in.take(&pool.nekCount, 4)) return PoolDecode::Truncated;
    if (!takeArray(in, pool.nekCount, pool.neks)) return PoolDecode::Truncated;
    if (!in.take(&pool.foodCount, 4)) return PoolDecode::Truncated;
    if (!takeArray(in, pool.foodCount, pool.food)) return PoolDecode::Truncated;
    if (!in.take(&pool.trailer, sizeof pool.trailer)) return PoolDecode::Truncated;
    return PoolDecode::Ok;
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

void ReadPoolFile(AppState& state, ModelHost& host, const std::string& fileName, bool globalPool) {
    std::error_code ec;
    if (fileName.empty() || !std::filesystem::is_regular_file(fileName, ec)) return;
    ModelWait wait(host);

    auto fail = [&](const std::string& why) {
        host.showMessage("Error opening " + fileName + ", error: " + why, kLoadTitle);
    };

    std::ifstream file(fileName, std::ios::binary);
    if (!file) {
        fail(std::strerror(errno));
        return;
    }
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (size < 0) {
        fail("the file's size cannot be read");
        return;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (size > 0 && !file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        fail(std::strerror(errno));
        return;
    }
    file.close();

    switch (DecodePool(bytes.data(), bytes.size(), state.WorkPool, 4, 5)) {
    case PoolDecode::BadVersion:
        host.showMessage("Not a Velmorra 4 or 5 data file", kAppTitle);
        return;
    case PoolDecode::Truncated:
        fail("the file is shorter than its header and counts require");
        return;
    case PoolDecode::Ok:
        break;
    }

    if (globalPool) {
        if (!state.busyFlag) state.poolLoaded = true;
        state.GlobalPool = state.WorkPool;
    }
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

    const std::string image = EncodePool(state.WorkPool);
    // Write beside the target and replace it only when the new file is complete, so a
    // failed save keeps the earlier file.
    const fs::path temp = target.parent_path() / (target.filename().string() + ".vmfm-tmp");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return fail(std::strerror(errno));
        out.write(image.data(), static_cast<std::streamsize>(image.size()));
        out.flush();
        if (!out) {
            const std::string why = std::strerror(errno);
            out.close();
            fs::remove(temp, ec);
            return fail(why);
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        const std::string why = ec.message();
        fs::remove(temp, ec);
        return fail(why);
    }
    return true;
}

}  // namespace vmfm
