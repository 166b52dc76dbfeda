// Pool-file reader: reading a file leaves WorkPool exactly as decoding the file's bytes into
// it does, file after file into one state, so that the arrays the reader reuses from one read
// to the next never carry an earlier pool's records into a later one.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "model/poolfile.h"

namespace {

class QuietHost : public vmfm::ModelHost {
public:
    int messages = 0;
    void showMessage(const std::string&, const std::string&) override { ++messages; }
    void beginWait() override {}
    void endWait() override {}
};

// Everything a pool holds, arrays beyond their counts and their sizes included.
std::string Whole(const vmfm::PoolRecord& pool) {
    std::string out(reinterpret_cast<const char*>(&pool.header), sizeof pool.header);
    out.append(reinterpret_cast<const char*>(&pool.nekCount), 4);
    const std::size_t sizes[] = {pool.neks.size(), pool.food.size()};
    out.append(reinterpret_cast<const char*>(sizes), sizeof sizes);
    out.append(reinterpret_cast<const char*>(pool.neks.data()),
               pool.neks.size() * sizeof(vmfm::NektoidRecord));
    out.append(reinterpret_cast<const char*>(&pool.foodCount), 4);
    out.append(reinterpret_cast<const char*>(pool.food.data()), pool.food.size() * sizeof(vmfm::FoodBit));
    out.append(reinterpret_cast<const char*>(&pool.trailer), sizeof pool.trailer);
    return out;
}

// The file every run writes, in memory where there is a memory file system (rewriting one
// file on a disk's file system can wait for the disk on every run); removed at exit.
class RunFile {
public:
    RunFile() {
        for (const char* base : {"/dev/shm", "/tmp"}) {
            folder_ = std::string(base) + "/vmfm-poolread-fuzz-XXXXXX";
            if (::mkdtemp(folder_.data())) {
                path_ = folder_ + "/pool.vlm";
                return;
            }
        }
        std::abort();
    }
    ~RunFile() {
        ::unlink(path_.c_str());
        ::rmdir(folder_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string folder_, path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const RunFile file;
    const std::string& path = file.path();
    static const auto state = std::make_unique<vmfm::AppState>();
    QuietHost host;

    vmfm::PoolRecord expected = state->WorkPool;
    const vmfm::PoolDecode decoded = vmfm::DecodePool(data, size, expected, 4, 5);

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) std::abort();
    const bool read = vmfm::ReadPoolFile(*state, host, path, false);

    if (read != (decoded == vmfm::PoolDecode::Ok)) std::abort();
    if (host.messages != (read ? 0 : 1)) std::abort();
    if (Whole(state->WorkPool) != Whole(expected)) std::abort();
    return 0;
}
