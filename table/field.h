// A validated field of a table being created.
#pragma once

#include <cstdint>
#include <string>

namespace qm {

enum class FieldKind : std::uint8_t {
  NullFlags,
  Character,
  Logical,
  Date,
  Numeric,
  Float,
  Integer,
  Double,
  DateTime,
  Timestamp,
  ModTime,
  RowVersion,
  AutoIncrement,
  Currency,
  CurrencyDouble,
  VarChar,
  Memo,
  Variant,
  Picture,
  Blob,
  OleObject,
  Time,
  BinaryMemo,
  Count  // not a kind: the number of kinds; new kinds go above it
};
constexpr int kFieldKindCount = static_cast<int>(FieldKind::Count);

// Bits of FieldDef::flags.
enum FieldFlag : std::uint16_t {
  kFieldHidden = 1,
  kFieldNullable = 2,
  kFieldBinary = 4,
  kFieldAutoIncrement = 8,
};

// A hidden column counts as one unless it is an auto-increment column.
constexpr bool CountsAsHidden(std::uint16_t flags) {
  return (flags & kFieldHidden) != 0 && (flags & kFieldAutoIncrement) == 0;
}

struct FieldDef {
  std::string name;  // 1 to 63 characters, upper case
  FieldKind kind = FieldKind::NullFlags;
  std::uint16_t length = 0;
  std::uint16_t decimals = 0;
  std::uint16_t flags = 0;
  int nullBit = -1;    // index among the nullable fields, -1 for none
  int lengthBit = -1;  // index among the VarChar fields, -1 for none
  std::uint16_t slot = 0;
  std::uint16_t offset = 0;  // position in the record, set by the writer
};

}  // namespace qm
