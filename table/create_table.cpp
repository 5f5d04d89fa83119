#include "table/create_table.h"

#include <cctype>

#include "table/driver.h"
#include "table/registry.h"
#include "table/slot_management.h"
#include "table/slots.h"
#include "table/table_errors.h"

namespace qm {

bool CreateTable(const Value& fileName, const std::string& driverName, std::uint16_t slot,
                 const std::string& alias, std::optional<bool> keepOpen,
                 const std::string& codePage, std::uint32_t connection, const List& structure,
                 const Value& delimiter) {
  if (!fileName.IsText()) {
    RaiseArgumentError(kSubBadArgument);
    return false;
  }
  std::string name = driverName.substr(0, kMaxDriverName);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (name.empty()) name = DefaultDriverName();

  const std::uint16_t previous = CurrentSlot();
  SelectSlot(slot);
  if (slot != 0) CloseSlot(slot);

  TableDriver* driver = FindDriver(name);
  const std::uint16_t target = CurrentSlot() != 0 ? CurrentSlot() : FreeSlot();
  OpenTable* table = driver && target != 0 ? MakeTable(target, *driver) : nullptr;
  if (!table) {
    SelectSlot(previous);
    RaiseArgumentError(kSubNoDriver);
    return false;
  }

  CreateRequest request;
  request.slot = table->slot;
  request.fileName = fileName.Text();
  request.alias = alias;
  request.codePage = codePage;
  request.connection = connection;

  bool ok = true;
  if (!delimiter.IsNil()) {
    Value setting = delimiter;
    ok = driver->TableInfo(*table, TableSetting::Delimiter, setting);
  }
  ok = ok && driver->DefineFields(*table, structure);
  ok = ok && driver->CreateDataFile(*table, request);

  if (!keepOpen || !ok) {
    CloseSlot(table->slot);
    SelectSlot(previous);
  } else {
    SelectSlot(table->slot);
  }
  return ok;
}

}  // namespace qm
