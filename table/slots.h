// What the rest of the program may see of the table slots.
#pragma once

#include <cstdint>
#include <string>

namespace qm {

constexpr std::uint16_t kMaxSlot = 65534;

std::uint16_t CurrentSlot();
void SelectSlot(std::uint16_t slot);  // 0: no slot current

// The facts of an open table as the error log shows them.
struct SlotReport {
  std::string alias;
  std::uint32_t recNo = 0;
  std::string filter;
  std::string relation;
  int indexOrder = 0;
  std::string indexKey;
};

// False when the slot holds no open table.
bool DescribeSlot(std::uint16_t slot, SlotReport& report);

// Closes and releases every open table (end of the run).
void CloseAllTables();

}  // namespace qm
