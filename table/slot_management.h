// The table slots as the table layer uses them.
#pragma once

#include <cstdint>
#include <string>

#include "table/open_table.h"

namespace qm {

// The table in `slot`, or nullptr.
OpenTable* SlotTable(std::uint16_t slot);
// The lowest free slot number from 1; 0 when every slot is taken.
std::uint16_t FreeSlot();
// Makes a table of `driver` in the free `slot` and runs the driver's slot
// initialisation; nullptr when that fails (the slot stays free).
OpenTable* MakeTable(std::uint16_t slot, TableDriver& driver);
// Closes the table in `slot`, runs the driver's slot release and frees it.
void CloseSlot(std::uint16_t slot);
// The slot of the open table that carries `alias` (upper case), or 0.
std::uint16_t SlotOfAlias(const std::string& alias);

}  // namespace qm
