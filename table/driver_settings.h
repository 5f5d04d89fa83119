// The settings a table and its driver answer through TableInfo and DriverInfo.
#pragma once

#include <cstdint>

namespace qm {

enum class MemoType : std::uint8_t { None = 0, DBT = 1, FPT = 2, SMT = 3 };

// The table variants (DriverSetting::TableVariant), as the header and the
// descriptors show them.
constexpr int kNoVariant = 0;        // a table's, until it asks its driver
constexpr int kStandardVariant = 1;  // version byte 0x03 (0x83, 0xF5, 0xE5 with memos)
constexpr int kVisualVariant = 2;  // 0x30/0x31: field offsets, one-byte terminator, code page mark
constexpr int kLevel7Variant = 3;  // 0x8B with memos; doubles as 'O'

// Driver-level settings (DriverInfo).
enum class DriverSetting {
  TableExtension,   // text, ".dbf"
  TableVariant,     // number: kStandardVariant, kVisualVariant, kLevel7Variant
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
