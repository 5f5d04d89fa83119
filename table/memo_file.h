// The header of a new, empty memo file.
#pragma once

#include <cstdint>
#include <vector>

#include "table/driver_settings.h"

namespace qm {

// ".dbt", ".fpt" or ".smt"; "" for none.
const char* MemoExtension(MemoType type);
// The bytes an empty memo file of `type` starts with.
std::vector<std::uint8_t> MemoHeader(MemoType type);

}  // namespace qm
