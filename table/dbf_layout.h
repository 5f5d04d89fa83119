// The bytes of a DBF table's header and field descriptors.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "table/field.h"
#include "table/driver_settings.h"

namespace qm {

// Descriptors as written after the header, with what they imply for the table.
struct DbfDescriptors {
  std::vector<std::uint8_t> block;  // descriptors, terminator and the trailing 0x20
  std::uint64_t headerLength = 0;   // 32 + descriptors + terminator
  std::uint64_t recordLength = 0;   // deletion flag + record bytes of every field
  std::vector<std::uint16_t> offsets;
  bool hasMemo = false;
  bool hasAutoIncrement = false;
  bool hasModStamp = false;
};

// Fills `out` for `fields`; lengths the format fixes are written back into
// the definitions. False for a kind outside FieldKind.
bool BuildDescriptors(std::vector<FieldDef>& fields, int variant, MemoType memoType,
                      DbfDescriptors& out);

struct DbfHeaderFacts {
  int variant = kStandardVariant;
  bool hasMemo = false;
  MemoType memoType = MemoType::None;
  bool hasAutoIncrement = false;
  int encryption = 0;
  bool productionIndex = false;
  std::string codePage;
  int year = 0, month = 0, day = 0;
  std::uint32_t recordCount = 0;
  std::uint16_t headerLength = 0;
  std::uint16_t recordLength = 0;
};

std::array<std::uint8_t, 32> HeaderImage(const DbfHeaderFacts& facts);

// Code pages a table may record, and the mark kVisualVariant writes.
bool KnownCodePage(const std::string& name);
std::uint8_t CodePageMark(const std::string& name);

}  // namespace qm
