/*
 * Keeps one row of facts for each field kind and derives a field's length from it. KindFacts uses
 * the kind's numeric value as the row index, which the compile-time check below makes valid, and
 * KindLength applies that row's rule to the length asked for. The rows are constant static data,
 * so a returned pointer stays valid and nobody frees it.
 */
#include "table/field_kinds.h"

#include <iterator>

namespace qm {

namespace {

// Row i is kind i: KindFacts indexes by kind, and the build stops on a row out
// of place or a kind without its row.
constexpr FieldKindFacts kKinds[] = {
    {FieldKind::NullFlags, '0', LengthRule::AsGiven, 0, false},
    {FieldKind::Character, 'C', LengthRule::AsGiven, 0, false},
    {FieldKind::Logical, 'L', LengthRule::Fixed, 1, false},
    {FieldKind::Date, 'D', LengthRule::Date, 0, false},
    {FieldKind::Numeric, 'N', LengthRule::AsGiven, 0, false},
    {FieldKind::Float, 'F', LengthRule::AsGiven, 0, false},
    {FieldKind::Integer, 'I', LengthRule::Integer, 0, false},
    {FieldKind::Double, 'B', LengthRule::Fixed, 8, false},
    {FieldKind::DateTime, 'T', LengthRule::Time, 0, false},
    {FieldKind::Timestamp, '@', LengthRule::Fixed, 8, false},
    {FieldKind::ModTime, '=', LengthRule::Fixed, 8, false},
    {FieldKind::RowVersion, '^', LengthRule::Fixed, 8, false},
    {FieldKind::AutoIncrement, '+', LengthRule::Fixed, 4, false},
    {FieldKind::Currency, 'I', LengthRule::Integer, 0, false},
    {FieldKind::CurrencyDouble, 'B', LengthRule::Fixed, 8, false},
    {FieldKind::VarChar, 'Q', LengthRule::AsGiven, 0, false},
    {FieldKind::Memo, 'M', LengthRule::Memo, 0, true},
    {FieldKind::Variant, 'V', LengthRule::Variant, 0, false},
    {FieldKind::Picture, 'P', LengthRule::Memo, 0, true},
    {FieldKind::Blob, 'W', LengthRule::Memo, 0, true},
    {FieldKind::OleObject, 'G', LengthRule::Memo, 0, true},
    {FieldKind::Time, 'T', LengthRule::Time, 0, false},
    {FieldKind::BinaryMemo, 'B', LengthRule::Fixed, 10, true},
};

// The size is compared first because a missing last row would leave the others in place and pass
// the loop. Logical, for example, is kind 2, so finding its row at index 3 stops the build.
constexpr bool EveryRowInItsPlace() {
  if (std::size(kKinds) != static_cast<std::size_t>(kFieldKindCount)) return false;
  for (std::size_t i = 0; i < std::size(kKinds); ++i) {
    if (static_cast<std::size_t>(kKinds[i].kind) != i) return false;
  }
  return true;
}
static_assert(EveryRowInItsPlace(), "kKinds: one row per FieldKind, in FieldKind order");

}  // namespace

const FieldKindFacts* KindFacts(FieldKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  return index < static_cast<std::size_t>(kFieldKindCount) ? &kKinds[index] : nullptr;
}

// An unknown kind keeps the length asked for. A length the rule does not accept is replaced rather
// than refused: a Date asked as 5 becomes 8, a Memo asked as 9 becomes 10.
std::uint16_t KindLength(FieldKind kind, std::uint16_t asked) {
  const FieldKindFacts* facts = KindFacts(kind);
  if (!facts) return asked;
  switch (facts->rule) {
    case LengthRule::AsGiven: return asked;
    case LengthRule::Fixed: return facts->fixed;
    case LengthRule::Date: return (asked == 3 || asked == 4) ? asked : 8;
    // Currency shares this rule, so 8 has to be accepted beside the short integer sizes.
    case LengthRule::Integer: return ((asked >= 1 && asked <= 4) || asked == 8) ? asked : 4;
    case LengthRule::Time: return asked == 4 ? 4 : 8;
    case LengthRule::Memo: return asked == 4 ? 4 : 10;
    case LengthRule::Variant: return (asked < 3 || asked == 5) ? 6 : asked;
  }
  // Each rule above returns, so a new LengthRule without a case would end up here and act like
  // AsGiven.
  return asked;
}

}  // namespace qm
