#include "table/field_rules.h"

#include <cmath>
#include <string>

#include "table/driver.h"
#include "table/table_errors.h"

namespace qm {

namespace {

constexpr std::size_t kMaxFieldName = 63;
constexpr std::uint16_t kArgumentSubCode = 1014;

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::uint16_t MemoLength(std::uint16_t length) { return length == 4 ? 4 : 10; }

// Trims, cuts and upper-cases a field name as AppendField keeps it.
std::string FieldName(const std::string& given) {
  std::size_t start = given.find_first_not_of(" \t\n\r");
  if (start == std::string::npos) return "";
  std::string name = given.substr(start, kMaxFieldName);
  name.erase(name.find_last_not_of(' ') + 1);
  for (char& c : name) c = Upper(c);
  return name;
}

}  // namespace

double EntryNumber(const Value& member) {
  if (!member.IsNumber()) return 0;
  const double n = std::trunc(member.Number());
  return n > 0 ? n : 0;  // NaN fails the test too
}

bool FieldForLetter(char letter, std::uint16_t length, std::uint16_t decimals, FieldKind& kind,
                    std::uint16_t& outLength, std::uint16_t& outDecimals) {
  outLength = length;
  outDecimals = 0;
  switch (letter) {
    case 'C': kind = FieldKind::Character; break;
    case 'N':
    case 'F':
      if (length > 255) return false;
      kind = letter == 'N' ? FieldKind::Numeric : FieldKind::Float;
      outDecimals = decimals;
      break;
    case 'L': kind = FieldKind::Logical; outLength = 1; break;
    case 'D': kind = FieldKind::Date; outLength = (length == 3 || length == 4) ? length : 8; break;
    case 'I':
      kind = FieldKind::Integer;
      outLength = ((length >= 1 && length <= 4) || length == 8) ? length : 4;
      outDecimals = decimals;
      break;
    case '2':
    case '4': kind = FieldKind::Integer; outLength = static_cast<std::uint16_t>(letter - '0'); break;
    case '8': kind = FieldKind::Double; outLength = 8; outDecimals = decimals; break;
    case 'B':
      if (length == 10) {
        kind = FieldKind::BinaryMemo;
      } else {
        kind = FieldKind::Double;
        outLength = 8;
        outDecimals = decimals;
      }
      break;
    case 'Y': kind = FieldKind::Currency; outLength = 8; outDecimals = 4; break;
    case 'Z': kind = FieldKind::CurrencyDouble; outLength = 8; outDecimals = decimals; break;
    case 'T':
      kind = length == 4 ? FieldKind::Time : FieldKind::DateTime;
      outLength = length == 4 ? 4 : 8;
      break;
    case '@': kind = FieldKind::Timestamp; outLength = 8; break;
    case '=': kind = FieldKind::ModTime; outLength = 8; break;
    case '^': kind = FieldKind::RowVersion; outLength = 8; break;
    case '+': kind = FieldKind::AutoIncrement; outLength = 4; break;
    case 'Q': kind = FieldKind::VarChar; outLength = length > 255 ? 255 : length; break;
    case 'M': kind = FieldKind::Memo; outLength = MemoLength(length); break;
    case 'P': kind = FieldKind::Picture; outLength = MemoLength(length); break;
    case 'W': kind = FieldKind::Blob; outLength = MemoLength(length); break;
    case 'G': kind = FieldKind::OleObject; outLength = MemoLength(length); break;
    case 'V':
      kind = FieldKind::Variant;
      outLength = (length < 3 || length == 5) ? 6 : length;
      break;
    case '0': kind = FieldKind::NullFlags; break;
    default: return false;
  }
  return true;
}

bool TableDriver::SetFieldCount(OpenTable& table, std::size_t count) {
  if (table.capacitySet) return false;  // fields are defined once per table
  table.capacitySet = true;
  table.capacity = count;
  table.fields.clear();
  table.fields.reserve(count);
  return true;
}

bool TableDriver::DefineFields(OpenTable& table, const List& structure) {
  if (!SetFieldCount(table, structure.size())) return false;
  for (const Value& entry : structure) {
    const List& m = entry.Items();
    auto member = [&m](std::size_t i) { return i < m.size() ? m[i] : Value(); };
    const double length = EntryNumber(member(2));
    const double decimals = EntryNumber(member(3));
    const std::string type = member(1).Text();  // a copy: member() answers a temporary
    FieldDef def;
    def.name = member(0).Text();
    if (member(4).IsNumber()) {
      const double f = std::trunc(member(4).Number());
      def.flags = static_cast<std::uint16_t>(
          static_cast<long long>(std::isfinite(f) && std::fabs(f) < 1e18 ? f : 0) & 0xFFFF);
    }
    // Sizes beyond 16 bits would wrap into a different field.
    const bool fits = length <= 65535 && decimals <= 65535;
    if (!fits || type.empty() ||
        !FieldForLetter(Upper(type[0]), static_cast<std::uint16_t>(length),
                        static_cast<std::uint16_t>(decimals), def.kind, def.length,
                        def.decimals)) {
      RaiseArgumentError(kArgumentSubCode);
      return false;
    }
    if (!AppendField(table, std::move(def))) return false;
  }
  return true;
}

bool TableDriver::AppendField(OpenTable& table, FieldDef def) {
  def.name = FieldName(def.name);
  if (def.name.empty() || table.fields.size() >= table.capacity) return false;
  def.slot = table.slot;
  def.nullBit = -1;
  def.lengthBit = -1;
  if (def.flags & kFieldNullable) def.nullBit = table.nullBits++;
  if (def.kind == FieldKind::VarChar) def.lengthBit = table.lengthBits++;
  if (def.flags & kFieldHidden) ++table.hiddenCount;
  table.fields.push_back(std::move(def));
  return true;
}

}  // namespace qm
