/*
 * Turns one structure entry into a field definition. FieldFromEntry checks the entry's shape,
 * reads its numbers through EntryNumber, and lets FieldForLetter pick the kind from the first
 * letter of the type; KindLength then settles the length. NormalizeFieldName is a separate step
 * that the caller applies to the name, since FieldFromEntry copies it unchanged.
 */
#include "table/field_rules.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "table/field_kinds.h"

namespace qm {

namespace {

constexpr std::size_t kMaxFieldName = 63;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

void NormalizeFieldName(std::string& name) {
  std::size_t start = 0;
  const std::size_t size = name.size();
  while (start < size &&
         (name[start] == ' ' || name[start] == '\t' || name[start] == '\n' || name[start] == '\r'))
    ++start;
  // The cut to 63 comes before the trailing trim, so spaces that the cut leaves at the end are
  // removed too.
  std::size_t end = start + std::min(size - start, kMaxFieldName);
  while (end > start && name[end - 1] == ' ') --end;
  char* text = name.data();
  // Moving the text down in place works because the write position never passes the read position.
  for (std::size_t i = start; i < end; ++i) text[i - start] = Upper(text[i]);
  name.resize(end - start);
}

double EntryNumber(const Value& member) {
  if (!member.IsNumber()) return 0;
  // Truncating before the test makes 0.5 count as 0, while 2.9 gives 2.
  const double n = std::trunc(member.Number());
  return n > 0 ? n : 0;  // NaN fails the test too
}

bool FieldForLetter(char letter, std::uint16_t length, std::uint16_t decimals, FieldKind& kind,
                    std::uint16_t& outLength, std::uint16_t& outDecimals) {
  std::uint16_t asked = length;  // what the kind's length rule starts from
  outDecimals = 0;
  switch (letter) {
    case 'C': kind = FieldKind::Character; break;
    case 'N':
    case 'F':
      // Too long a number is refused, whereas a VarChar below is shortened to 255.
      if (length > 255) return false;
      kind = letter == 'N' ? FieldKind::Numeric : FieldKind::Float;
      outDecimals = decimals;
      break;
    case 'L': kind = FieldKind::Logical; break;
    case 'D': kind = FieldKind::Date; break;
    case 'I':
      kind = FieldKind::Integer;
      outDecimals = decimals;
      break;
    case '2':
    case '4':
      kind = FieldKind::Integer;
      // The letter itself is the length: '4' - '0' asks for 4, whatever length the entry gave.
      asked = static_cast<std::uint16_t>(letter - '0');
      break;
    case '8':
      kind = FieldKind::Double;
      outDecimals = decimals;
      break;
    case 'B':
      // Length 10 is what tells a memo reference from a Double; with another length, 'B' becomes a
      // Double of 8 bytes.
      if (length == 10) {
        kind = FieldKind::BinaryMemo;
      } else {
        kind = FieldKind::Double;
        outDecimals = decimals;
      }
      break;
    case 'Y':
      kind = FieldKind::Currency;
      // Currency follows the Integer length rule, which would turn an entry length of 0 into 4;
      // asking for 8 keeps it at 8.
      asked = 8;
      outDecimals = 4;
      break;
    case 'Z':
      kind = FieldKind::CurrencyDouble;
      outDecimals = decimals;
      break;
    case 'T': kind = length == 4 ? FieldKind::Time : FieldKind::DateTime; break;
    case '@': kind = FieldKind::Timestamp; break;
    case '=': kind = FieldKind::ModTime; break;
    case '^': kind = FieldKind::RowVersion; break;
    case '+': kind = FieldKind::AutoIncrement; break;
    case 'Q':
      kind = FieldKind::VarChar;
      asked = length > 255 ? 255 : length;
      break;
    case 'M': kind = FieldKind::Memo; break;
    case 'P': kind = FieldKind::Picture; break;
    case 'W': kind = FieldKind::Blob; break;
    case 'G': kind = FieldKind::OleObject; break;
    case 'V': kind = FieldKind::Variant; break;
    case '0': kind = FieldKind::NullFlags; break;
    default: return false;
  }
  outLength = KindLength(kind, asked);
  return true;
}

bool EntryIsWellFormed(const List& entry) {
  return entry.size() >= 4 && entry[0].IsText() && entry[1].IsText() && entry[2].IsNumber() &&
         entry[3].IsNumber();
}

bool FieldFromEntry(const List& entry, FieldDef& def) {
  if (!EntryIsWellFormed(entry)) return false;
  const double length = EntryNumber(entry[2]);
  const double decimals = EntryNumber(entry[3]);
  const std::string& type = entry[1].Text();
  def.name = entry[0].Text();
  if (entry.size() > 4 && entry[4].IsNumber()) {
    // Converting a double outside the range of long long is undefined, so infinite, NaN and huge
    // values become 0 first. The mask then keeps the low 16 bits: 65538 gives 2, kFieldNullable.
    const double f = std::trunc(entry[4].Number());
    def.flags = static_cast<std::uint16_t>(
        static_cast<long long>(std::isfinite(f) && std::fabs(f) < 1e18 ? f : 0) & 0xFFFF);
  }
  // Sizes beyond 16 bits would wrap into a different field.
  const bool fits = length <= 65535 && decimals <= 65535;
  // The order matters: the narrowing casts run after the sizes are known to fit. On false, def may
  // already hold the name and flags.
  return fits && !type.empty() &&
         FieldForLetter(Upper(type[0]), static_cast<std::uint16_t>(length),
                        static_cast<std::uint16_t>(decimals), def.kind, def.length, def.decimals);
}

}  // namespace qm
