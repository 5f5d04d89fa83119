#include "table/slots.h"

#include <memory>
#include <vector>

#include "table/driver.h"
#include "table/slot_management.h"

namespace qm {

namespace {

struct SlotState {
  std::vector<std::unique_ptr<OpenTable>> tables = std::vector<std::unique_ptr<OpenTable>>(1);
  std::uint16_t current = 0;
  std::uint16_t lowestFree = 1;  // no slot below it is free
};

SlotState& State() {
  static SlotState state;
  return state;
}

}  // namespace

std::uint16_t CurrentSlot() { return State().current; }

void SelectSlot(std::uint16_t slot) { State().current = slot <= kMaxSlot ? slot : 0; }

OpenTable* SlotTable(std::uint16_t slot) {
  auto& tables = State().tables;
  return slot < tables.size() ? tables[slot].get() : nullptr;
}

std::uint16_t FreeSlot() {
  SlotState& s = State();
  for (std::uint32_t slot = s.lowestFree; slot <= kMaxSlot; ++slot) {
    if (!SlotTable(static_cast<std::uint16_t>(slot))) {
      s.lowestFree = static_cast<std::uint16_t>(slot);
      return s.lowestFree;
    }
  }
  return 0;
}

OpenTable* MakeTable(std::uint16_t slot, TableDriver& driver) {
  if (slot == 0 || slot > kMaxSlot || SlotTable(slot)) return nullptr;
  auto table = std::make_unique<OpenTable>();
  table->slot = slot;
  table->driver = &driver;
  if (!driver.InitSlot(*table)) return nullptr;
  auto& tables = State().tables;
  if (tables.size() <= slot) tables.resize(slot + 1u);
  tables[slot] = std::move(table);
  return tables[slot].get();
}

void CloseSlot(std::uint16_t slot) {
  OpenTable* table = SlotTable(slot);
  if (!table) return;
  SlotState& s = State();
  if (table->creating) {
    // Closed from an error handler while its creator waits for the answer:
    // what it has written is unfinished. The creator still holds the object
    // and frees it in EndCreation.
    table->driver->DiscardTable(*table);
    table->driver->ReleaseSlot(*table);
    table->discarded = true;
    static_cast<void>(s.tables[slot].release());
  } else {
    table->driver->CloseTable(*table);
    table->driver->ReleaseSlot(*table);
    s.tables[slot].reset();
  }
  if (slot < s.lowestFree) s.lowestFree = slot;
}

bool EndCreation(OpenTable* table) {
  table->creating = false;
  if (!table->discarded) return true;
  delete table;
  return false;
}

std::uint16_t SlotOfAlias(const std::string& alias) {
  const auto& tables = State().tables;
  for (std::size_t slot = 1; slot < tables.size(); ++slot) {
    if (tables[slot] && tables[slot]->alias == alias) return static_cast<std::uint16_t>(slot);
  }
  return 0;
}

bool DescribeSlot(std::uint16_t slot, SlotReport& report) {
  const OpenTable* table = SlotTable(slot);
  if (!table) return false;
  report.alias = table->alias;
  report.recNo = table->dbf.recNo;
  report.filter = table->filter;
  report.relation = table->relation;
  report.indexOrder = table->indexOrder;
  report.indexKey = table->indexKey;
  return true;
}

void CloseAllTables() {
  const std::size_t count = State().tables.size();
  for (std::size_t slot = 1; slot < count; ++slot) CloseSlot(static_cast<std::uint16_t>(slot));
}

}  // namespace qm
