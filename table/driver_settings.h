// The settings a table and its driver answer through TableInfo and DriverInfo.
#pragma once

#include <cstdint>

namespace qm {

enum class MemoType : std::uint8_t { None = 0, DBT = 1, FPT = 2, SMT = 3 };

// Driver-level settings (DriverInfo).
enum class DriverSetting {
  TableExtension,   // text, ".dbf"
  TableVariant,     // number: 1 standard, 2, 3
  LockScheme,       // number, 0: the process setting
  MemoType,         // number (MemoType)
  RawBlob,          // logical, read only
  PendingPassword,  // text, taken once
  Password,         // text
};

// Table-level settings (TableInfo).
enum class TableSetting {
  TableExtension,
  TableVariant,
  LockScheme,
  MemoType,
  Delimiter,
};

}  // namespace qm
