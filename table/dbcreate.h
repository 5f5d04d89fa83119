// Table creation as callers use it.
#pragma once

#include <cstdint>
#include <string>

#include "ground/value.h"

namespace qm {

// `structure` is a list of entries, each a list of name, type letter, length,
// decimals and optional flags, in field order. Answers true when the table was
// created, false when it was not, nil after an argument error of the first two
// arguments or of an entry. Missing arguments are nil.
Value DBCREATE(const Value& fileName, const Value& structure, const Value& driverName = {},
               const Value& keepOpen = {}, const Value& alias = {}, const Value& delimiter = {},
               const Value& codePage = {}, const Value& connection = {});

}  // namespace qm
