#include "table/dbf_layout.h"

#include <algorithm>
#include <iterator>
#include <cctype>

#include "table/field_kinds.h"

namespace qm {

namespace {

constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kNameBytes = 10;

struct CodePage {
  const char* name;
  std::uint8_t mark;
};
constexpr CodePage kCodePages[] = {
    {"cp437", 1},    {"cp850", 2},    {"cp1252", 3},      {"cp852", 100},  {"cp866", 101},
    {"cp865", 102},  {"cp861", 103},  {"kamenicky", 104}, {"plmaz", 105},  {"cp737", 106},
    {"cp857", 107},  {"cp874", 124},  {"cp1255", 125},    {"cp1256", 126}, {"cp1250", 200},
    {"cp1251", 201}, {"cp1254", 202}, {"cp1253", 203},
};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void Put16(std::uint8_t* at, std::uint32_t v) {
  at[0] = static_cast<std::uint8_t>(v);
  at[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t v) {
  Put16(at, v);
  Put16(at + 2, v >> 16);
}

// One descriptor: letter, length and decimals bytes, added flags. False for an
// unknown kind.
bool Describe(FieldDef& f, int variant, MemoType memoType, std::uint8_t* d, DbfDescriptors& out) {
  const FieldKindFacts* facts = KindFacts(f.kind);
  if (!facts) return false;
  f.length = KindLength(f.kind, f.length);
  std::uint8_t letter = static_cast<std::uint8_t>(facts->letter);
  std::uint8_t decimalsByte = 0;
  std::uint8_t flags = static_cast<std::uint8_t>(f.flags);
  bool counter = false;  // next value 1, step 1
  switch (f.kind) {
    case FieldKind::Character:
    case FieldKind::VarChar: decimalsByte = static_cast<std::uint8_t>(f.length >> 8); break;
    case FieldKind::Numeric:
    case FieldKind::Float: decimalsByte = static_cast<std::uint8_t>(f.decimals); break;
    case FieldKind::Integer:
    case FieldKind::Currency:
      if (variant == kVisualVariant && f.length == 8 && f.decimals == 4) letter = 'Y';
      decimalsByte = static_cast<std::uint8_t>(f.decimals);
      break;
    case FieldKind::Double:
    case FieldKind::CurrencyDouble:
      if (variant == kLevel7Variant) letter = 'O';
      decimalsByte = static_cast<std::uint8_t>(f.decimals);
      break;
    case FieldKind::DateTime:
    case FieldKind::Time:
      if (f.length == 8) flags |= kFieldBinary;
      break;
    case FieldKind::Timestamp:
      flags |= kFieldBinary;
      out.hasModStamp = true;
      break;
    case FieldKind::ModTime: out.hasModStamp = true; break;
    case FieldKind::RowVersion:
      counter = true;
      out.hasModStamp = true;
      break;
    case FieldKind::AutoIncrement:
      counter = true;
      out.hasAutoIncrement = true;
      break;
    case FieldKind::Memo:
    case FieldKind::Picture:
    case FieldKind::Blob:
    case FieldKind::OleObject:
      if (memoType != MemoType::SMT) f.length = 10;  // 4-byte pointers are SMT's alone
      if (f.kind != FieldKind::Memo) flags |= kFieldBinary;
      break;
    case FieldKind::Variant:
      decimalsByte = static_cast<std::uint8_t>(f.length >> 8);
      if (static_cast<std::uint8_t>(f.length) >= 6) out.hasMemo = true;
      break;
    case FieldKind::NullFlags: flags |= kFieldHidden; break;
    case FieldKind::Logical:
    case FieldKind::Date:
    case FieldKind::BinaryMemo: break;
    case FieldKind::Count: return false;  // not a kind; KindFacts has refused it already
  }
  if (facts->memo) out.hasMemo = true;
  std::copy_n(f.name.begin(), std::min(f.name.size(), kNameBytes), d);
  d[11] = letter;
  d[16] = static_cast<std::uint8_t>(f.length);
  d[17] = decimalsByte;
  d[18] = flags;
  if (counter) Put32(d + 19, 1);
  if (counter || (f.flags & kFieldAutoIncrement)) d[23] = 1;
  if (f.flags & kFieldAutoIncrement) out.hasAutoIncrement = true;
  return true;
}

}  // namespace

bool BuildDescriptors(std::vector<FieldDef>& fields, int variant, MemoType memoType,
                      DbfDescriptors& out) {
  const std::size_t terminator = variant == kVisualVariant ? 1 : 2;
  const std::size_t area = kDescriptorSize * fields.size() + terminator;
  out = DbfDescriptors{};
  out.block.assign(area + 1, 0);
  out.headerLength = kDescriptorSize + area;
  out.recordLength = 1;
  out.offsets.reserve(fields.size());
  int nullBit = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    FieldDef& f = fields[i];
    std::uint8_t* d = out.block.data() + kDescriptorSize * i;
    if (!Describe(f, variant, memoType, d, out)) return false;
    f.offset = static_cast<std::uint16_t>(out.recordLength);
    out.offsets.push_back(f.offset);
    if (variant == kVisualVariant) {
      Put16(d + 12, f.offset);
      f.nullBit = (f.flags & kFieldNullable) ? nullBit++ : -1;
    }
    out.recordLength += f.length;
  }
  out.block[area - terminator] = 0x0D;  // 0x00 follows in the standard layout
  out.block[area] = 0x20;
  return true;
}

std::array<std::uint8_t, 32> HeaderImage(const DbfHeaderFacts& h) {
  std::array<std::uint8_t, 32> b{};
  std::uint8_t version = 0x03;
  if (h.variant == kVisualVariant) {
    version = h.hasAutoIncrement ? 0x31 : 0x30;
  } else if (h.variant == kLevel7Variant && h.hasMemo) {
    version = 0x8B;
  } else if (h.hasMemo) {
    switch (h.memoType) {
      case MemoType::DBT: version = 0x83; break;
      case MemoType::FPT: version = 0xF5; break;
      case MemoType::SMT: version = 0xE5; break;
      case MemoType::None: break;
    }
  }
  if (h.encryption == 1) version = static_cast<std::uint8_t>((version & 0xF0) | 0x06);
  b[0] = version;
  b[1] = static_cast<std::uint8_t>(h.year - 1900);
  b[2] = static_cast<std::uint8_t>(h.month);
  b[3] = static_cast<std::uint8_t>(h.day);
  Put32(&b[4], h.recordCount);
  Put16(&b[8], h.headerLength);
  Put16(&b[10], h.recordLength);
  b[28] = h.productionIndex ? 1 : 0;
  if (h.variant == kVisualVariant) {
    if (h.hasMemo && h.memoType == MemoType::FPT) b[28] |= 2;
    b[29] = CodePageMark(h.codePage);
  }
  return b;
}

bool KnownCodePage(const std::string& name) {
  if (name == "EN") return true;
  const std::string key = Lower(name);
  return std::any_of(std::begin(kCodePages), std::end(kCodePages),
                     [&key](const CodePage& cp) { return key == cp.name; });
}

std::uint8_t CodePageMark(const std::string& name) {
  const std::string key = Lower(name);
  for (const CodePage& cp : kCodePages) {
    if (key == cp.name) return cp.mark;
  }
  return 0;
}

}  // namespace qm
