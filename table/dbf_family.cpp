#include "table/dbf_driver.h"

namespace qm {

DbfFptDriver::DbfFptDriver(std::string name, std::string parent)
    : DbfDriver(std::move(name), std::move(parent)) {
  settings_.memoType = MemoType::FPT;
}

DbfBlobDriver::DbfBlobDriver() : DbfFptDriver("DBFBLOB", "DBF") { settings_.rawBlob = true; }

DbfNtxDriver::DbfNtxDriver(std::string parent) : DbfFptDriver("DBFNTX", std::move(parent)) {}

bool DbfNtxDriver::OnRegister() {
  settings_.memoType = MemoType::DBT;
  return true;
}

bool DbfNtxDriver::CloseTable(OpenTable& table) {
  const bool closed = DbfFptDriver::CloseTable(table);
  table.indexOrder = 0;
  table.indexKey.clear();
  return closed;
}

}  // namespace qm
