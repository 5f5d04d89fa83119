// Table creation as callers use it.
#pragma once

#include <cstdint>
#include <string>

#include "error/value.h"

namespace qm {

// A structure as the caller writes it: a list of entries, each a list of
// name, type letter, length, decimals and optional flags.
using FieldSpec = List;
using TableStructure = List;

// Answers true when the table was created, false when it was not, nil after
// an argument error of the first two arguments or of an entry. Missing
// arguments are nil.
Value DBCREATE(const Value& fileName, const Value& structure, const Value& driverName = {},
               const Value& keepOpen = {}, const Value& alias = {}, const Value& delimiter = {},
               const Value& codePage = {}, const Value& connection = {});

// Registers "DBF", "DBFFPT", "DBFBLOB" and "DBFNTX"; run once at start-up.
void RegisterTableDrivers();
std::string DefaultDriverName();

// Closes and releases every open table (end of the run).
void CloseAllTables();

}  // namespace qm
