#include "table/field_kinds.h"

namespace qm {

namespace {

// In FieldKind order.
constexpr FieldKindFacts kKinds[] = {
    {'0', LengthRule::AsGiven, 0, false},   // NullFlags
    {'C', LengthRule::AsGiven, 0, false},   // Character
    {'L', LengthRule::Fixed, 1, false},     // Logical
    {'D', LengthRule::Date, 0, false},      // Date
    {'N', LengthRule::AsGiven, 0, false},   // Numeric
    {'F', LengthRule::AsGiven, 0, false},   // Float
    {'I', LengthRule::Integer, 0, false},   // Integer
    {'B', LengthRule::Fixed, 8, false},     // Double
    {'T', LengthRule::Time, 0, false},      // DateTime
    {'@', LengthRule::Fixed, 8, false},     // Timestamp
    {'=', LengthRule::Fixed, 8, false},     // ModTime
    {'^', LengthRule::Fixed, 8, false},     // RowVersion
    {'+', LengthRule::Fixed, 4, false},     // AutoIncrement
    {'I', LengthRule::Integer, 0, false},   // Currency
    {'B', LengthRule::Fixed, 8, false},     // CurrencyDouble
    {'Q', LengthRule::AsGiven, 0, false},   // VarChar
    {'M', LengthRule::Memo, 0, true},       // Memo
    {'V', LengthRule::Variant, 0, false},   // Variant
    {'P', LengthRule::Memo, 0, true},       // Picture
    {'W', LengthRule::Memo, 0, true},       // Blob
    {'G', LengthRule::Memo, 0, true},       // OleObject
    {'T', LengthRule::Time, 0, false},      // Time
    {'B', LengthRule::Fixed, 10, true},     // BinaryMemo
};
static_assert(sizeof kKinds / sizeof kKinds[0] == kFieldKindCount, "one line per kind");

}  // namespace

const FieldKindFacts* KindFacts(FieldKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  return index < static_cast<std::size_t>(kFieldKindCount) ? &kKinds[index] : nullptr;
}

std::uint16_t KindLength(FieldKind kind, std::uint16_t asked) {
  const FieldKindFacts* facts = KindFacts(kind);
  if (!facts) return asked;
  switch (facts->rule) {
    case LengthRule::AsGiven: return asked;
    case LengthRule::Fixed: return facts->fixed;
    case LengthRule::Date: return (asked == 3 || asked == 4) ? asked : 8;
    case LengthRule::Integer: return ((asked >= 1 && asked <= 4) || asked == 8) ? asked : 4;
    case LengthRule::Time: return asked == 4 ? 4 : 8;
    case LengthRule::Memo: return asked == 4 ? 4 : 10;
    case LengthRule::Variant: return (asked < 3 || asked == 5) ? 6 : asked;
  }
  return asked;
}

}  // namespace qm
