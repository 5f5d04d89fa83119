// Table drivers: a class hierarchy in which a driver inherits every operation
// it does not define from its parent and may call the parent's version. This
// class is the root; its file operations are not supported.
#pragma once

#include <cstdint>
#include <string>

#include "ground/launch.h"
#include "ground/value.h"
#include "table/open_table.h"
#include "table/driver_settings.h"

namespace qm {

// The longest driver name: the registry refuses a longer one, a name asked
// for is cut to it, and so is the subsystem name of a record.
constexpr std::size_t kMaxDriverName = 32;

class TableDriver {
 public:
  TableDriver(std::string name, std::string parent);
  virtual ~TableDriver() = default;
  TableDriver(const TableDriver&) = delete;
  TableDriver& operator=(const TableDriver&) = delete;

  // The name and parent under which the registry keeps the driver.
  const std::string& RegisteredName() const { return name_; }
  const std::string& ParentName() const { return parent_; }
  // Run once when the registry takes the driver; false refuses it.
  virtual bool OnRegister() { return true; }

  // The operations, in the order of the driver's table of operations.
  virtual bool AppendField(OpenTable& table, FieldDef def);
  virtual bool DefineFields(OpenTable& table, const List& structure);
  virtual bool SetFieldCount(OpenTable& table, std::size_t count);
  virtual bool CloseTable(OpenTable& table);
  // Closes a table whose creation failed and removes what it had written.
  virtual void DiscardTable(OpenTable& table);
  virtual bool CreateDataFile(OpenTable& table, const CreateRequest& request);
  // Creates the table's files and closes them, for a caller that does not
  // keep the table open; false when the table is not there. This version
  // leaves the close to the slot's.
  virtual bool CreateClosed(OpenTable& table, const CreateRequest& request);
  // `io` holds the new value (nil: only ask) and receives the current one.
  virtual bool TableInfo(OpenTable& table, TableSetting what, Value& io);
  virtual bool InitSlot(OpenTable& table);
  virtual void ReleaseSlot(OpenTable& table);
  virtual bool DriverName(std::string& name) const;  // false: no name query
  virtual ErrorAnswer RaiseError(OpenTable& table, const ErrorPtr& record);
  virtual bool WriteTableHeader(OpenTable& table);
  virtual bool DriverInfo(DriverSetting what, Value& io, std::uint32_t connection);
  // Creates the memo file of a table with memo fields.
  virtual bool CreateMemoFile(OpenTable& table, const std::string& dataName);

 protected:
  // Raises "Operation not supported" for an operation this driver lacks.
  bool Unsupported(OpenTable& table);

 private:
  std::string name_;
  std::string parent_;
};

// Stamps Severity and SubSystem ("???DRIVER" without a table or driver name)
// and launches the record.
ErrorAnswer RaiseTableError(OpenTable* table, const ErrorPtr& record);

}  // namespace qm
