#include "table/alias.h"

#include <cctype>

#include "ground/launch.h"
#include "table/table_errors.h"
#include "table/slot_management.h"

namespace qm {

namespace {

constexpr std::size_t kMaxAlias = 63;

bool IsName(const std::string& s) {
  if (s.empty() || s.size() > kMaxAlias) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    const bool ok = std::isalpha(c) || c == '_' || (i > 0 && std::isdigit(c));
    if (!ok) return false;
  }
  return true;
}

void RaiseAliasError(std::uint16_t genCode, std::uint16_t subCode, const std::string& alias) {
  ErrorPtr e = NewRuntimeError(kSeverityError, "DBCMD", genCode, subCode, "", "DBCREATE", 0, 0);
  e->Args(Value(List{Value(alias)}));
  LaunchError(e);
}

}  // namespace

bool RegisterAlias(OpenTable& table, const std::string& alias) {
  std::string name = alias;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!IsName(name)) {
    RaiseAliasError(kIllegalAlias, kSubAliasNotName, alias);
    return false;
  }
  const std::uint16_t holder = SlotOfAlias(name);
  if (holder != 0 && holder != table.slot) {
    RaiseAliasError(kAliasInUse, kSubAliasInUse, alias);
    return false;
  }
  table.alias = name;
  return true;
}

}  // namespace qm
