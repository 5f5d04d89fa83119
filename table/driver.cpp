/*
 * Gives drivers their inherited defaults for recording field definitions, clearing a table's work
 * state and reporting errors. DefineFields fixes the capacity through SetFieldCount, builds a
 * FieldDef from each entry and passes it to AppendField, so the capacity must be set before fields
 * are appended. Errors raised for a table go through RaiseTableError to the RaiseError of that
 * table's driver, which stamps the record and launches it.
 */
#include "table/driver.h"

#include <utility>

#include "table/field_rules.h"
#include "table/table_errors.h"

namespace qm {

TableDriver::TableDriver(std::string name, std::string parent)
    : name_(std::move(name)), parent_(std::move(parent)) {}

bool TableDriver::SetFieldCount(OpenTable& table, std::size_t count) {
  // The flag is tested rather than the count, so a table defined with 0 fields also refuses a
  // second definition.
  if (table.capacitySet) return false;  // fields are defined once per table
  table.capacitySet = true;
  table.capacity = count;
  table.fields.clear();
  table.fields.reserve(count);
  return true;
}

bool TableDriver::DefineFields(OpenTable& table, const List& structure) {
  if (!SetFieldCount(table, structure.size())) return false;
  for (const Value& entry : structure) {
    FieldDef def;
    if (!FieldFromEntry(entry.Items(), def)) {
      RaiseArgumentError(kSubBadArgument);
      return false;
    }
    // A refusal here leaves the fields appended so far in the table, with its capacity already
    // fixed.
    if (!AppendField(table, std::move(def))) return false;
  }
  return true;
}

bool TableDriver::AppendField(OpenTable& table, FieldDef def) {
  NormalizeFieldName(def.name);
  // This test precedes the counters below, so a refused field uses up no bit index. A name made of
  // blanks is empty by now.
  if (def.name.empty() || table.fields.size() >= table.capacity) return false;
  def.slot = table.slot;
  def.nullBit = -1;
  def.lengthBit = -1;
  // The two counters run independently: a nullable VarChar takes one index from each, and a plain
  // field keeps -1 in both.
  if (def.flags & kFieldNullable) def.nullBit = table.nullBits++;
  if (def.kind == FieldKind::VarChar) def.lengthBit = table.lengthBits++;
  if (CountsAsHidden(def.flags)) ++table.hiddenCount;
  table.fields.push_back(std::move(def));
  return true;
}

bool TableDriver::CloseTable(OpenTable& table) {
  table.filter.clear();
  table.relation.clear();
  table.locate.clear();
  table.alias.clear();
  return true;
}

// Dispatches on the table's driver, which may be a descendant of this one; table.driver must be
// set.
void TableDriver::DiscardTable(OpenTable& table) { table.driver->CloseTable(table); }

bool TableDriver::CreateDataFile(OpenTable& table, const CreateRequest&) {
  return Unsupported(table);
}

bool TableDriver::CreateClosed(OpenTable& table, const CreateRequest& request) {
  return table.driver->CreateDataFile(table, request);
}

bool TableDriver::TableInfo(OpenTable& table, TableSetting what, Value& io) {
  if (what != TableSetting::Delimiter) return false;
  // Copied before the change, so a caller setting a new delimiter gets back the one it replaced.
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

ErrorAnswer TableDriver::RaiseError(OpenTable&, const ErrorPtr& record) {
  std::string name;
  if (!DriverName(name) || name.empty()) {
    name = "???DRIVER";
  }
  record->Severity(Value(std::uint16_t{kSeverityError}));
  record->SubSystem(Value(name.substr(0, kMaxDriverName)));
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
