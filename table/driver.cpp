#include "table/driver.h"

#include <utility>

#include "table/table_errors.h"

namespace qm {

namespace {
constexpr std::size_t kMaxDriverName = 32;
}

TableDriver::TableDriver(std::string name, std::string parent)
    : name_(std::move(name)), parent_(std::move(parent)) {}

bool TableDriver::CloseTable(OpenTable& table) {
  table.filter.clear();
  table.relation.clear();
  table.locate.clear();
  table.alias.clear();
  return true;
}

void TableDriver::DiscardTable(OpenTable& table) { table.driver->CloseTable(table); }

bool TableDriver::CreateDataFile(OpenTable& table, const CreateRequest&) {
  return Unsupported(table);
}

bool TableDriver::TableInfo(OpenTable& table, TableSetting what, Value& io) {
  if (what != TableSetting::Delimiter) return false;
  Value previous = table.delimiter;
  if (!io.IsNil()) table.delimiter = io;
  io = previous;
  return true;
}

bool TableDriver::InitSlot(OpenTable&) { return true; }

void TableDriver::ReleaseSlot(OpenTable& table) {
  table.fields.clear();
  table.capacity = 0;
}

bool TableDriver::DriverName(std::string&) const { return false; }

ErrorAnswer TableDriver::RaiseError(OpenTable& table, const ErrorPtr& record) {
  std::string name;
  if (!DriverName(name) || name.empty()) {
    name = "???DRIVER";
  }
  record->Severity(Value(std::uint16_t{kSeverityError}));
  record->SubSystem(Value(name.substr(0, kMaxDriverName)));
  (void)table;
  return LaunchError(record);
}

bool TableDriver::WriteTableHeader(OpenTable& table) { return Unsupported(table); }

bool TableDriver::DriverInfo(DriverSetting, Value&, std::uint32_t) { return false; }

bool TableDriver::CreateMemoFile(OpenTable& table, const std::string&) {
  return Unsupported(table);
}

bool TableDriver::Unsupported(OpenTable& table) {
  RaiseTableError(&table, NewDriverError(kUnsupported, 0, "", 0, 0));
  return false;
}

ErrorAnswer RaiseTableError(OpenTable* table, const ErrorPtr& record) {
  if (table && table->driver) return table->driver->RaiseError(*table, record);
  record->Severity(Value(std::uint16_t{kSeverityError}));
  record->SubSystem(Value("???DRIVER"));
  return LaunchError(record);
}

}  // namespace qm
