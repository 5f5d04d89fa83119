#include "table/dbcreate.h"

#include <cmath>
#include <optional>

#include "ground/callchain.h"
#include "table/create_table.h"
#include "table/field_rules.h"
#include "table/slots.h"
#include "table/table_errors.h"

namespace qm {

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
    if (!EntryIsWellFormed(entry.Items())) {
      RaiseArgumentError(kSubBadArgument);
      return Value();
    }
  }
  std::optional<bool> keep;
  if (keepOpen.IsLogical()) keep = keepOpen.Logical();
  const double n = connection.IsNumber() ? std::trunc(connection.Number()) : 0;
  const auto conn = static_cast<std::uint32_t>(n > 0 && n <= 4294967295.0 ? n : 0);
  const bool created =
      CreateTable(fileName.Text(), driverName.Text(), keep == false ? CurrentSlot() : 0,
                  alias.Text(), keep, codePage.Text(), conn, entries, delimiter);
  return Value(created);
}

}  // namespace qm
