// The DBF family's create operation: from the field definitions to the
// written, open data file.
#include <cstdint>

#include "table/alias.h"
#include "table/create_file.h"
#include "table/dbf_driver.h"
#include "table/dbf_layout.h"
#include "table/file_name.h"
#include "table/process_settings.h"
#include "table/table_errors.h"

namespace qm {

namespace {

constexpr std::uint64_t kMaxHeader = 65535;
constexpr std::uint64_t kMaxRecord = 65535;

bool AskTable(OpenTable& table, TableSetting what, int& out) {
  Value v;
  if (!table.driver->TableInfo(table, what, v)) return false;
  out = 0;  // an answer that is not a number counts as none
  // A number beyond the int range counts as a failed query.
  return !v.IsNumber() || WholeInt(v, out);
}

void RaiseCreateError(OpenTable& table, std::uint16_t subCode, const std::string& fileName) {
  RaiseTableError(&table, NewDriverError(kCreateError, subCode, fileName, 0, 0));
}

}  // namespace

bool DbfDriver::Discard(OpenTable& table) {
  const std::string data = table.dbf.dataName;
  const std::string memo = table.dbf.memoName;
  const bool hadData = table.dbf.data != kNoFile;
  const bool hadMemo = table.dbf.memo != kNoFile;
  table.driver->CloseTable(table);
  // An incomplete table must not be found where the next run would open it.
  std::uint32_t osCode = 0;
  if (hadMemo) Files().Remove(memo, osCode);
  if (hadData) Files().Remove(data, osCode);
  return false;
}

bool DbfDriver::CreateDataFile(OpenTable& table, const CreateRequest& request) {
  DbfFile& f = table.dbf;
  const ProcessSettings& settings = Settings();

  std::string extension;
  if (SplitFileName(request.fileName, settings.DirSeparator).ext.empty() &&
      settings.DefExtension) {
    Value v;
    if (!table.driver->TableInfo(table, TableSetting::TableExtension, v)) return false;
    extension = v.Text();
  }
  const std::string prepared = PrepareFileName(request.fileName, extension, settings);
  if (HasNul(request.fileName)) return RefuseFileName(table, prepared);

  Value rawBlob;
  if (!DriverInfo(DriverSetting::RawBlob, rawBlob, request.connection)) return false;
  const bool raw = rawBlob.Logical();
  if (f.variant == 0 && !AskTable(table, TableSetting::TableVariant, f.variant)) return false;
  if (f.lockScheme == 0) {
    if (!AskTable(table, TableSetting::LockScheme, f.lockScheme)) return false;
    if (f.lockScheme == 0) f.lockScheme = 1;
  }
  if (f.variant == 2 && !raw) {
    f.memoType = MemoType::FPT;
  } else if (f.variant == 3) {
    f.memoType = MemoType::DBT;
  } else if (f.memoType == MemoType::None) {
    int memo = 0;
    if (!AskTable(table, TableSetting::MemoType, memo)) return false;
    f.memoType = static_cast<MemoType>(memo);
  }
  f.encryption = 0;

  // Everything is laid out and checked before the file exists.
  DbfDescriptors layout;
  if (!BuildDescriptors(table.fields, f.variant, f.memoType, layout)) {
    RaiseCreateError(table, kSubUnknownKind, request.fileName);
    return false;
  }
  if (layout.headerLength > kMaxHeader || layout.recordLength > kMaxRecord) {
    RaiseCreateError(table, kSubTooLong, request.fileName);
    return false;
  }

  std::string used;
  if (raw) {
    used = FullFileName(prepared, settings, Files());
  } else if (!CreateFileRetrying(table, prepared, f.data, used)) {
    return false;
  }
  f.dataName = used;

  f.offsets = layout.offsets;
  f.headerLength = static_cast<std::uint16_t>(layout.headerLength);
  f.recordLength = static_cast<std::uint16_t>(layout.recordLength);
  f.recordCount = 0;
  f.shared = false;
  f.readOnly = false;
  f.hasMemo = layout.hasMemo;
  f.hasAutoIncrement = layout.hasAutoIncrement;
  f.hasModStamp = layout.hasModStamp;
  if (!f.hasMemo) f.memoType = MemoType::None;
  f.codePage = KnownCodePage(request.codePage) ? request.codePage : settings.CodePage;

  Value password;
  DriverInfo(DriverSetting::PendingPassword, password, request.connection);
  if (password.Text().empty()) {
    password = Value();
    DriverInfo(DriverSetting::Password, password, request.connection);
  }
  if (!password.Text().empty()) f.encryption = 1;

  std::uint64_t fileLength = 0;
  if (!raw) {
    f.headerPending = true;
    if (!table.driver->WriteTableHeader(table)) return Discard(table);
    std::uint32_t osCode = 0;
    const std::size_t written =
        Files().WriteAt(f.data, 32, layout.block.data(), layout.block.size(), osCode);
    if (written < layout.block.size()) {
      RaiseTableError(&table, NewDriverError(kWriteError, kSubWriteFailed, f.dataName, osCode, 0));
      return Discard(table);
    }
    f.dataUnflushed = true;
    fileLength = 32 + layout.block.size();
  }
  layout.block = {};

  if ((f.hasMemo || raw) && !table.driver->CreateMemoFile(table, f.dataName)) {
    return Discard(table);
  }
  if (!request.alias.empty() && !RegisterAlias(table, request.alias)) {
    table.driver->CloseTable(table);
    return false;
  }

  f.record.assign(f.recordLength, ' ');
  f.recordCount = fileLength > f.headerLength
                      ? static_cast<std::uint32_t>((fileLength - f.headerLength) / f.recordLength)
                      : 0;
  // On the first record; an empty table stands at its beginning and its end.
  f.recNo = 1;
  f.bof = f.recordCount == 0;
  f.eof = f.recordCount == 0;
  return true;
}

}  // namespace qm
