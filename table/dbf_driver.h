// The DBF family of drivers: "DBF" writes the data file; "DBFFPT" adds memo
// files; "DBFBLOB" writes memo files without a data file, registered under "DBF"
// while its class takes DbfFptDriver's memo code; "DBFNTX" (the default) is
// "DBFFPT" with DBT memos and an index state.
//
// Where each operation is defined:
//   dbf_driver.cpp  DbfDriver: its settings (DriverInfo, TableInfo), the slot's
//                   state, SetFieldCount, WriteTableHeader, CloseTable,
//                   CommitFiles
//   dbf_create.cpp  DbfDriver::CreateDataFile, CreateClosed and DiscardTable:
//                   the new data file
//   memo_file.cpp   DbfFptDriver::CreateMemoFile and the memo file's layout
//   dbf_family.cpp  the constructors of DbfFptDriver, DbfBlobDriver and
//                   DbfNtxDriver, and DbfNtxDriver's own operations
// The bytes of header and descriptors are dbf_layout.cpp's.
#pragma once

#include <cstdint>
#include <string>

#include "table/driver.h"

namespace qm {

class DbfDriver : public TableDriver {
 public:
  explicit DbfDriver(std::string name = "DBF", std::string parent = "");

  bool SetFieldCount(OpenTable& table, std::size_t count) override;
  bool CloseTable(OpenTable& table) override;
  void DiscardTable(OpenTable& table) override;
  bool CreateDataFile(OpenTable& table, const CreateRequest& request) override;
  bool CreateClosed(OpenTable& table, const CreateRequest& request) override;
  bool TableInfo(OpenTable& table, TableSetting what, Value& io) override;
  bool InitSlot(OpenTable& table) override;
  void ReleaseSlot(OpenTable& table) override;
  bool DriverName(std::string& name) const override;
  bool WriteTableHeader(OpenTable& table) override;
  bool DriverInfo(DriverSetting what, Value& io, std::uint32_t connection) override;

 protected:
  // Flushes the files written to (with HardCommit on) and closes them; their
  // handles are gone either way. False with the name and code of the first
  // refusal.
  static bool CommitFiles(DbfFile& f, std::string& refused, std::uint32_t& osCode);

  struct DriverSettings {
    std::string extension = ".dbf";
    int variant = kStandardVariant;
    int lockScheme = 0;  // 0: the process setting
    MemoType memoType = MemoType::None;
    bool rawBlob = false;
    std::string pendingPassword;
    std::string password;
  };
  DriverSettings settings_;
};

class DbfFptDriver : public DbfDriver {
 public:
  explicit DbfFptDriver(std::string name = "DBFFPT", std::string parent = "DBF");
  bool CreateMemoFile(OpenTable& table, const std::string& dataName) override;
};

class DbfBlobDriver : public DbfFptDriver {
 public:
  DbfBlobDriver();
};

class DbfNtxDriver : public DbfFptDriver {
 public:
  explicit DbfNtxDriver(std::string parent = "DBFFPT");
  bool OnRegister() override;
  bool CloseTable(OpenTable& table) override;
};

}  // namespace qm
