#include "table/dbf_driver.h"

#include <climits>
#include <utility>

#include "platform/clock.h"
#include "table/dbf_layout.h"
#include "table/process_settings.h"
#include "table/table_errors.h"

namespace qm {

namespace {

constexpr std::size_t kMaxExtension = 10;

// Swaps a setting with the value in `io` when `accept` takes it; `io` then
// holds the setting as it was.
template <class T, class Accept, class Read>
void Exchange(T& setting, Value& io, Accept accept, Read read, Value before) {
  if (!io.IsNil() && accept(io)) setting = read(io);
  io = std::move(before);
}

}  // namespace

DbfDriver::DbfDriver(std::string name, std::string parent)
    : TableDriver(std::move(name), std::move(parent)) {}

bool DbfDriver::DriverName(std::string& name) const {
  name = RegisteredName();
  return true;
}

bool DbfDriver::InitSlot(OpenTable& table) {
  if (!TableDriver::InitSlot(table)) return false;
  table.dbf = DbfFile{};
  return true;
}

void DbfDriver::ReleaseSlot(OpenTable& table) {
  table.dbf = DbfFile{};
  TableDriver::ReleaseSlot(table);
}

bool DbfDriver::SetFieldCount(OpenTable& table, std::size_t count) {
  if (!TableDriver::SetFieldCount(table, count)) return false;
  table.dbf.offsets.assign(count, 0);
  return true;
}

bool DbfDriver::DriverInfo(DriverSetting what, Value& io, std::uint32_t) {
  DriverSettings& s = settings_;
  // Accepted only when the whole part fits: a caller's 1e300 is refused.
  auto inRange = [](int lo, int hi) {
    return [lo, hi](const Value& v) {
      int n = 0;
      return WholeInt(v, n) && n >= lo && n <= hi;
    };
  };
  auto number = [](const Value& v) {
    int n = 0;
    WholeInt(v, n);
    return n;
  };
  switch (what) {
    case DriverSetting::TableExtension:
      Exchange(
          s.extension, io,
          [](const Value& v) { return v.IsText() && v.Text().size() > 1 && v.Text()[0] == '.'; },
          [](const Value& v) { return v.Text().substr(0, kMaxExtension); }, Value(s.extension));
      return true;
    case DriverSetting::TableVariant:
      Exchange(s.variant, io, inRange(kStandardVariant, kLevel7Variant), number, Value(s.variant));
      return true;
    case DriverSetting::LockScheme: {
      const int current = s.lockScheme != 0 ? s.lockScheme : Settings().DBFLockScheme;
      Exchange(s.lockScheme, io, inRange(INT_MIN, INT_MAX), number, Value(current));
      return true;
    }
    case DriverSetting::MemoType:
      Exchange(
          s.memoType, io, inRange(0, 3),
          [&](const Value& v) { return static_cast<MemoType>(number(v)); },
          Value(static_cast<int>(s.memoType)));
      return true;
    case DriverSetting::RawBlob: io = Value(s.rawBlob); return true;
    case DriverSetting::PendingPassword: {
      // A pending password is taken once.
      Value before(std::move(s.pendingPassword));
      s.pendingPassword.clear();
      Exchange(
          s.pendingPassword, io, [](const Value& v) { return v.IsText(); },
          [](const Value& v) { return v.Text(); }, std::move(before));
      return true;
    }
    case DriverSetting::Password:
      Exchange(
          s.password, io, [](const Value& v) { return v.IsText(); },
          [](const Value& v) { return v.Text(); }, Value(s.password));
      return true;
  }
  return false;
}

bool DbfDriver::TableInfo(OpenTable& table, TableSetting what, Value& io) {
  DbfFile& f = table.dbf;
  Value asked;
  switch (what) {
    case TableSetting::TableExtension:
      io = Value();
      return DriverInfo(DriverSetting::TableExtension, io, 0);
    case TableSetting::TableVariant:
      if (f.variant != kNoVariant) {
        io = Value(f.variant);
        return true;
      }
      io = Value();
      return DriverInfo(DriverSetting::TableVariant, io, 0);
    case TableSetting::LockScheme:
      if (f.lockScheme != 0) {
        io = Value(f.lockScheme);
        return true;
      }
      io = Value();
      return DriverInfo(DriverSetting::LockScheme, io, 0);
    case TableSetting::MemoType:
      if (f.memoType != MemoType::None) {
        io = Value(static_cast<int>(f.memoType));
        return true;
      }
      io = Value();
      return DriverInfo(DriverSetting::MemoType, io, 0);
    case TableSetting::Delimiter: return TableDriver::TableInfo(table, what, io);
  }
  return false;
}

bool DbfDriver::WriteTableHeader(OpenTable& table) {
  DbfFile& f = table.dbf;
  std::uint32_t osCode = 0;
  if (f.readOnly) {
    RaiseTableError(&table, NewDriverError(kReadOnly, kSubReadOnly, f.dataName, 0, 0));
    return false;
  }
  const LocalDate today = Today();
  DbfHeaderFacts facts;
  facts.variant = f.variant;
  facts.hasMemo = f.hasMemo;
  facts.memoType = f.memoType;
  facts.hasAutoIncrement = f.hasAutoIncrement;
  facts.encryption = f.encryption;
  facts.productionIndex = f.productionIndex;
  facts.codePage = f.codePage;
  facts.year = today.year;
  facts.month = today.month;
  facts.day = today.day;
  facts.recordCount = f.recordCount;
  facts.headerLength = f.headerLength;
  facts.recordLength = f.recordLength;
  if (!f.shared) {
    // The end-of-file mark; the file is cut right after it. Neither result
    // matters: the descriptor block that follows covers the same byte.
    const std::uint64_t end =
        f.headerLength + static_cast<std::uint64_t>(f.recordLength) * f.recordCount;
    const std::uint8_t eof = 0x1A;
    Files().WriteAt(f.data, end, &eof, 1, osCode);
    Files().Truncate(f.data, end + 1, osCode);
  }
  f.header = HeaderImage(facts);
  const std::size_t written = Files().WriteAt(f.data, 0, f.header.data(), f.header.size(), osCode);
  f.dataUnflushed = true;
  f.headerPending = false;
  if (written < f.header.size()) {
    RaiseTableError(&table, NewDriverError(kWriteError, kSubWriteFailed, f.dataName, osCode, 0));
    return false;
  }
  return true;
}

bool DbfDriver::CommitFiles(DbfFile& f, std::string& refused, std::uint32_t& osCode) {
  bool ok = true;
  auto refuse = [&](const std::string& name, std::uint32_t code) {
    if (ok) {
      refused = name;
      osCode = code;
    }
    ok = false;
  };
  std::uint32_t code = 0;
  if (Settings().HardCommit) {
    if (f.data != kNoFile && f.dataUnflushed && !Files().Flush(f.data, code)) {
      refuse(f.dataName, code);
    }
    if (ok && f.memo != kNoFile && f.memoUnflushed && !Files().Flush(f.memo, code)) {
      refuse(f.memoName, code);
    }
  }
  f.dataUnflushed = false;
  f.memoUnflushed = false;
  if (f.data != kNoFile && !Files().Close(f.data, code)) refuse(f.dataName, code);
  if (f.memo != kNoFile && !Files().Close(f.memo, code)) refuse(f.memoName, code);
  f.data = kNoFile;
  f.memo = kNoFile;
  return ok;
}

bool DbfDriver::CloseTable(OpenTable& table) {
  DbfFile& f = table.dbf;
  std::uint32_t osCode = 0;
  if (f.data != kNoFile && f.headerPending) WriteTableHeader(table);
  TableDriver::CloseTable(table);
  const bool removeData = f.data != kNoFile && f.temporary;
  std::string refused;
  CommitFiles(f, refused, osCode);
  if (removeData) Files().Remove(f.dataName, osCode);
  f.record.clear();
  f.offsets.clear();
  f.dataName.clear();
  f.memoName.clear();
  return true;
}

}  // namespace qm
