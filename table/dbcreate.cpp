#include "table/dbcreate.h"

#include <cmath>
#include <optional>

#include "ground/callchain.h"
#include "table/create_table.h"
#include "table/slots.h"
#include "table/table_errors.h"

namespace qm {

namespace {

// Fewer than four members, a name or type that is not text, or a length or
// decimals that is not a number.
bool EntryIsBad(const Value& entry) {
  const List& m = entry.Items();
  return m.size() < 4 || !m[0].IsText() || !m[1].IsText() || !m[2].IsNumber() ||
         !m[3].IsNumber();
}

}  // namespace

Value DBCREATE(const Value& fileName, const Value& structure, const Value& driverName,
               const Value& keepOpen, const Value& alias, const Value& delimiter,
               const Value& codePage, const Value& connection) {
  ProcScope qm_proc_scope_("DBCREATE", 0);
  if (!fileName.IsText() || !structure.IsList()) {
    RaiseArgumentError(kSubBadArgument);
    return Value();
  }
  const List& entries = structure.Items();
  for (const Value& entry : entries) {
    if (EntryIsBad(entry)) {
      RaiseArgumentError(kSubBadArgument);
      return Value();
    }
  }
  std::optional<bool> keep;
  if (keepOpen.IsLogical()) keep = keepOpen.Logical();
  const double n = connection.IsNumber() ? std::trunc(connection.Number()) : 0;
  const auto conn = static_cast<std::uint32_t>(n > 0 && n <= 4294967295.0 ? n : 0);
  const bool created = CreateTable(fileName, driverName.Text(), keep == false ? CurrentSlot() : 0,
                                   alias.Text(), keep, codePage.Text(), conn, entries, delimiter);
  return Value(created);
}

}  // namespace qm
