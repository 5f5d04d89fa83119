// What each field kind is: its descriptor letter and how its length follows
// from the length asked for. The field rules and the descriptor layout both
// read this one table.
#pragma once

#include <cstdint>

#include "table/field.h"

namespace qm {

enum class LengthRule : std::uint8_t {
  AsGiven,
  Fixed,    // always `fixed`
  Date,     // 3 or 4 as asked, else 8
  Integer,  // 1 to 4 or 8 as asked, else 4
  Time,     // 4 as asked, else 8
  Memo,     // 4 as asked, else 10
  Variant,  // 6 when asked below 3 or exactly 5, else as asked
};

struct FieldKindFacts {
  FieldKind kind;
  char letter;  // the descriptor's letter in the standard variant
  LengthRule rule;
  std::uint16_t fixed;  // the length of a Fixed kind
  bool memo;            // kept in the memo file
};

// nullptr for a value outside FieldKind (Count included).
const FieldKindFacts* KindFacts(FieldKind kind);

// The length a field of `kind` has when `asked` is asked for.
std::uint16_t KindLength(FieldKind kind, std::uint16_t asked);

}  // namespace qm
