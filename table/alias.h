// Aliases of open tables.
#pragma once

#include <string>

#include "table/open_table.h"

namespace qm {

// Gives `table` the alias (upper case). An alias that is not a name
// (a letter or "_", then letters, digits or "_", at most 63) raises the
// DBCMD error 17/1012, one carried by another open table 18/1011; the record
// has Operation "DBCREATE" and the alias as its argument, and both refuse.
bool RegisterAlias(OpenTable& table, const std::string& alias);

}  // namespace qm
