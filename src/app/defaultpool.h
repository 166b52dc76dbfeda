#pragma once
// The built-in default pool, embedded in the program as a resource.

#include <cstdint>
#include <vector>

namespace vmfm {

// The bytes of the embedded default pool; empty if the resource cannot be read.
std::vector<std::uint8_t> DefaultPoolResource();

}  // namespace vmfm
