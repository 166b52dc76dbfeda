#pragma once
// Builds the built-in default pool: a version-4 pool of 49 living template nektoids and a
// ring of six food bits. Deterministic: the same bytes on every run and every build.

#include "model/records.h"

namespace vmfm {

PoolRecord BuildDefaultPool();

}  // namespace vmfm
