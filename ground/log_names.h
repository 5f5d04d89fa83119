// The error logs' names, in the current folder. The error handler writes
// kErrorLogName anew for each error and its window reads it back; the fatal
// path adds to kFatalLogName, on Windows the same file (names there ignore case).
#pragma once

namespace qm {

inline constexpr char kErrorLogName[] = "Error.log";
inline constexpr char kFatalLogName[] = "error.log";

}  // namespace qm
