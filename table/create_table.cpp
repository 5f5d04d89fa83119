#include "table/create_table.h"

#include <cctype>

#include "table/driver.h"
#include "table/registry.h"
#include "table/slot_management.h"
#include "table/slots.h"
#include "table/table_errors.h"

namespace qm {

namespace {

// Discards a table whose creation an exception stopped; whatever fails in
// doing so is given up, the exception on its way matters more.
void Abandon(OpenTable* table) {
  try {
    if (!table->discarded) CloseSlot(table->slot);
  } catch (...) {
  }
  EndCreation(table);
}

// Defines the fields of the new table and creates its file; an exception
// (memory that ran out) leaves no unfinished table behind.
// `close`: the caller keeps no table open, so its files are closed here too.
bool Build(TableDriver& driver, OpenTable* table, const std::string& fileName,
           const std::string& alias, const std::string& codePage, std::uint32_t connection,
           const List& structure, const Value& delimiter, bool close) {
  table->creating = true;
  try {
    CreateRequest request;
    request.slot = table->slot;
    request.fileName = fileName;
    request.alias = alias;
    request.codePage = codePage;
    request.connection = connection;
    bool ok = true;
    if (!delimiter.IsNil()) {
      Value setting = delimiter;
      ok = driver.TableInfo(*table, TableSetting::Delimiter, setting);
    }
    ok = ok && driver.DefineFields(*table, structure);
    if (!ok) return false;
    return close ? driver.CreateClosed(*table, request) : driver.CreateDataFile(*table, request);
  } catch (...) {
    Abandon(table);
    throw;
  }
}

}  // namespace

bool CreateTable(const std::string& fileName, const std::string& driverName, std::uint16_t slot,
                 const std::string& alias, std::optional<bool> keepOpen,
                 const std::string& codePage, std::uint32_t connection, const List& structure,
                 const Value& delimiter) {
  std::string name = driverName.substr(0, kMaxDriverName);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (name.empty()) name = DefaultDriverName();

  const std::uint16_t previous = CurrentSlot();
  bool ok = false;
  OpenTable* table = nullptr;
  try {
    SelectSlot(slot);
    if (slot != 0) CloseSlot(slot);

    TableDriver* driver = FindDriver(name);
    const std::uint16_t target = CurrentSlot() != 0 ? CurrentSlot() : FreeSlot();
    table = driver && target != 0 ? MakeTable(target, *driver) : nullptr;
    if (!table) {
      SelectSlot(previous);
      RaiseArgumentError(kSubNoDriver);
      return false;
    }
    ok = Build(*driver, table, fileName, alias, codePage, connection, structure, delimiter,
               !keepOpen);
  } catch (...) {
    // Memory ran out, and the fatal path follows: the previous slot current again.
    SelectSlot(previous);
    throw;
  }

  // An error handler that closed the table meanwhile ended its creation.
  if (!EndCreation(table)) {
    SelectSlot(previous);
    return false;
  }
  if (!keepOpen || !ok) {
    CloseSlot(table->slot);
    SelectSlot(previous);
  } else {
    SelectSlot(table->slot);
  }
  return ok;
}

}  // namespace qm
