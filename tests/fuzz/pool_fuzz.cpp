// Pool decoder: every input either fails cleanly or decodes to a pool whose file image is
// exactly the bytes it was decoded from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/poolfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vmfm::PoolRecord pool;
    const vmfm::PoolDecode result = vmfm::DecodePool(data, size, pool, 4, 5);
    // Whatever the outcome, every count matches its array.
    if (pool.neks.size() != pool.nekUsed() || pool.food.size() != pool.foodUsed()) std::abort();
    if (result != vmfm::PoolDecode::Ok) return 0;

    const std::size_t used = vmfm::PoolFileSize(pool.nekUsed(), pool.foodUsed());
    if (used > size) std::abort();
    const std::string image = vmfm::EncodePool(pool);
    if (image.size() != used || std::memcmp(image.data(), data, used) != 0) std::abort();

    // The image decodes to the same pool again.
    vmfm::PoolRecord again;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.data());
    if (vmfm::DecodePool(bytes, image.size(), again, 4, 5) != vmfm::PoolDecode::Ok) std::abort();
    if (vmfm::EncodePool(again) != image) std::abort();
    return 0;
}
