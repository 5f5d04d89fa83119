// errno as the Windows error code a caller of the file layer would see.
#pragma once

#include <cstdint>

namespace qm {

// `writing`: the failed call was writing data (a write, truncate, flush or
// close), where an I/O error reads as a write fault.
std::uint32_t WindowsCodeFromErrno(int err, bool writing);

}  // namespace qm
