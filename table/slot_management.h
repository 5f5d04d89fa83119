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
// A table still being created is discarded instead (its unfinished files
// removed) and its slot freed, but the object stays for its creator.
void CloseSlot(std::uint16_t slot);
// Ends the creation of `table`: false when it was discarded meanwhile, and
// then the object is gone.
bool EndCreation(OpenTable* table);
// The slot of the open table that carries `alias` (upper case), or 0.
std::uint16_t SlotOfAlias(const std::string& alias);

}  // namespace qm
