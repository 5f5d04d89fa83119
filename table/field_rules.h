// How a structure entry's type letter and sizes become a field definition.
#pragma once

#include <cstdint>
#include <string>

#include "ground/value.h"
#include "table/field.h"

namespace qm {

// Trims leading blanks and trailing spaces, cuts to 63 characters and upper-cases
// a field name in place.
void NormalizeFieldName(std::string& name);

// The number a structure member stands for: its integer part, 0 for a
// negative value or one that is not a number.
double EntryNumber(const Value& member);

// Kind, length and decimals for type letter `letter` (already upper case)
// with the entry's length and decimals; false for a letter not accepted or a
// Numeric or Float longer than 255.
bool FieldForLetter(char letter, std::uint16_t length, std::uint16_t decimals, FieldKind& kind,
                    std::uint16_t& outLength, std::uint16_t& outDecimals);

// A structure entry {name, type, length, decimals[, flags]} has its four
// members: name and type texts, length and decimals numbers.
bool EntryIsWellFormed(const List& entry);

// Name, flags, kind, length and decimals of one structure entry; false when the
// entry does not make a field (not well formed, its sizes beyond 16 bits, no
// type, a type letter not accepted).
bool FieldFromEntry(const List& entry, FieldDef& def);

}  // namespace qm
