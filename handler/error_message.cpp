#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string>

#include "handler/errorsys.h"
#include "handler/errorsys_parts.h"
#include "ground/lt.h"
#include "ground/text_ids.h"

namespace qm {

namespace {

// Blanks, tabs and line breaks only.
bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Right-aligned in the number's display width: 10 for a whole number, else
// 10 + 1 + decimals, with 2 decimals when the number brings none.
// A double's exact decimal expansion ends within 1074 places, so more decimals
// only add zeros; clamping there keeps the text (cut to the buffer anyway) and
// the width arithmetic within int.
constexpr int kMaxDecimals = 1100;

std::string NumberText(const Value& v) {
  const double d = v.Number();
  int decimals = v.Decimals();
  if (decimals < 0) decimals = (std::isfinite(d) && std::floor(d) == d) ? 0 : 2;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  char buffer[400];
  const int width = decimals == 0 ? 10 : 10 + 1 + decimals;
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, d);
  return buffer;
}

std::string PointerText(const void* p) {
  char buffer[16];
  const auto low = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p) & 0xFFFFFFFFu);
  std::snprintf(buffer, sizeof buffer, "0x%08" PRIX32, low);
  return buffer;
}

std::string LevelText(const std::string& name, long line) {
  return name + "(" + std::to_string(line) + ") ";
}

}  // namespace

bool HasSkipMarker(const std::string& procName) {
  static const char* const markers[] = {"ERRORSYS", "__ERRRT", "TOBJECT", "(b)TOBJECT"};
  for (const char* marker : markers) {
    if (procName.find(marker) != std::string::npos) return true;
  }
  return false;
}

std::string HeadingLine(const ErrorPtr& e) {
  auto matches = [&](const CallLevel& level) {
    return level.name == e->ProcName() && level.line == e->ProcLine();
  };
  int n = 0;
  while (!ProcLevel(n).name.empty() && !matches(ProcLevel(n))) ++n;
  std::string heading;
  bool haveHeading = false;
  if (ProcLevel(n).name.empty()) {
    n = 1;
    if (!HasSkipMarker(e->ProcName())) {
      heading = LevelText(e->ProcName(), e->ProcLine());
      haveHeading = true;
    }
  }
  while (!ProcLevel(n).name.empty() && HasSkipMarker(ProcLevel(n).name)) ++n;
  if (!haveHeading) {
    const CallLevel level = ProcLevel(n);
    heading = LevelText(level.name, level.line);
  }
  return heading + "\r\n";
}

std::string LogDate(int year, int month, int day) {
  if (year == 0 && month == 0 && day == 0) return "  /  /  ";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d/%02d/%02d", month % 100, day % 100, year % 100);
  return buffer;
}

std::string ArgumentValueText(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Logical: return v.Logical() ? ".T." : ".F.";
    case Value::Kind::Block: return "{|| ... }";
    case Value::Kind::Nil: return "NIL";
    case Value::Kind::Text: return v.Text();
    case Value::Kind::Number: return NumberText(v);
    case Value::Kind::Date: {
      const Date d = v.DateValue();
      return LogDate(d.year, d.month, d.day);
    }
    case Value::Kind::Pointer: return PointerText(v.PointerValue());
    case Value::Kind::List:
    case Value::Kind::Object:
    case Value::Kind::Hash: return "";
  }
  return "";
}

std::string ERRORMESSAGE(const ErrorPtr& e) {
  std::string text = (e->Severity() > kSeverityWarning ? LT(kTextError) : LT(kTextWarning)) + " " +
                     e->SubSystem() + "/" + std::to_string(e->SubCode()) + "  " + e->Description();
  if (!IsBlank(e->FileName())) {
    text += ": " + e->FileName();
  } else if (!IsBlank(e->Operation())) {
    text += ": " + e->Operation();
  }
  return text;
}

std::string ARGUMENTS(const ErrorPtr& e) {
  std::string text;
  int place = 0;
  for (const Value& v : e->Args()) {
    ++place;
    std::string index(place < 10 ? 1 : 0, ' ');  // right-aligned in two
    index += std::to_string(place);
    text += ' ';
    text += LT(kTextArgument, index, std::string(1, KindLetter(v)), ArgumentValueText(v));
  }
  return text;
}

}  // namespace qm
