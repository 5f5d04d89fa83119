// CreateTable: a new table of a driver in a slot, its fields defined and its
// file created; closed again unless it is kept open.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ground/value.h"

namespace qm {

// `keepOpen` empty: the table is closed after creation. `slot` not 0: the
// table in that slot is closed and the new one takes its place.
bool CreateTable(const std::string& fileName, const std::string& driverName, std::uint16_t slot,
                 const std::string& alias, std::optional<bool> keepOpen,
                 const std::string& codePage, std::uint32_t connection, const List& structure,
                 const Value& delimiter);

}  // namespace qm
