// The driver registry and the driver chain.
#include <gtest/gtest.h>

#include <limits>

#include "table/dbf_driver.h"
#include "table/registry.h"
#include "table/slot_management.h"
#include "table/slots.h"
#include "tests/table/driver_setting.h"
#include "tests/support/error_script.h"
#include "tests/support/record_check.h"
#include "tests/table/table_fixture.h"

namespace qm::test {
namespace {

// Only the root's operations, with a name.
class RootOnly : public TableDriver {
 public:
  RootOnly() : TableDriver("ROOTONLY", "") {}
  bool DriverName(std::string& name) const override {
    name = RegisteredName();
    return true;
  }
};

// No name query at all.
class Nameless : public TableDriver {
 public:
  Nameless() : TableDriver("NAMELESS", "") {}
};

// Creates no file; its slot initialisation can be made to fail.
class NoFile : public DbfDriver {
 public:
  NoFile() : DbfDriver("NOFILE", "DBF") {}
  bool InitSlot(OpenTable& table) override { return !failInit && DbfDriver::InitSlot(table); }
  bool CreateDataFile(OpenTable&, const CreateRequest&) override { return true; }
  bool failInit = false;
};

class DriversTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    RegisterDriver(std::make_unique<RootOnly>());
    RegisterDriver(std::make_unique<Nameless>());
    RegisterDriver(std::make_unique<NoFile>());
  }
  NoFile& noFile() { return static_cast<NoFile&>(*FindDriver("NOFILE")); }
};

TEST_F(DriversTest, RegisteredChain) {
  EXPECT_EQ(DefaultDriverName(), "DBFNTX");
  const std::pair<const char*, const char*> chain[] = {
      {"DBF", ""}, {"DBFFPT", "DBF"}, {"DBFBLOB", "DBF"}, {"DBFNTX", "DBFFPT"}};
  for (const auto& [name, parent] : chain) {
    TableDriver* d = FindDriver(name);
    ASSERT_NE(d, nullptr) << name;
    EXPECT_EQ(d->ParentName(), parent);
  }
  EXPECT_EQ(FindDriver("dbfntx"), nullptr);  // matched exactly
  // Each driver's own memo type and raw-blob answer.
  const std::tuple<const char*, int, bool> settings[] = {
      {"DBF", 0, false}, {"DBFFPT", 2, false}, {"DBFBLOB", 2, true}, {"DBFNTX", 1, false}};
  for (const auto& [name, memo, raw] : settings) {
    Value v;
    ASSERT_TRUE(FindDriver(name)->DriverInfo(DriverSetting::MemoType, v, 0));
    EXPECT_EQ(v.Number(), memo) << name;
    v = Value();
    ASSERT_TRUE(FindDriver(name)->DriverInfo(DriverSetting::RawBlob, v, 0));
    EXPECT_EQ(v.Logical(), raw) << name;
  }
}

TEST_F(DriversTest, RegisteringTwiceChangesNothing) {
  TableDriver* before = FindDriver("DBFNTX");
  RegisterTableDrivers();
  EXPECT_EQ(FindDriver("DBFNTX"), before);
  EXPECT_EQ(RegisterDriver(std::make_unique<DbfNtxDriver>()), Registration::AlreadyRegistered);
  EXPECT_EQ(FindDriver("DBFNTX"), before);
}

TEST_F(DriversTest, RefusedRegistrations) {
  EXPECT_EQ(RegisterDriver(std::make_unique<DbfDriver>("ORPHAN", "NOPARENT")),
            Registration::Refused);
  EXPECT_EQ(RegisterDriver(std::make_unique<DbfDriver>(std::string(33, 'X'))),
            Registration::Refused);
  EXPECT_EQ(RegisterDriver(std::make_unique<DbfDriver>("")), Registration::Refused);
  EXPECT_EQ(FindDriver("ORPHAN"), nullptr);
}

#ifndef _WIN32  // the fatal path's message box would wait for a user
TEST_F(DriversTest, RefusedRegistrationAtStartIsFatal) {
  EXPECT_EXIT(RegisterDriverOrDie(std::make_unique<DbfDriver>("ORPHAN", "NOPARENT")),
              ::testing::ExitedWithCode(1), "9004");
}
#endif

TEST_F(DriversTest, RootFileOperationsAreNotSupported) {
  ErrorScript errors;
  EXPECT_FALSE(DBCREATE("t.dbf", Benefis(), "rootonly").Logical());
  ASSERT_EQ(errors.seen().size(), 1u);
  ExpectRecord(errors.seen()[0], {.subSystem = "ROOTONLY",
                                  .genCode = 30,
                                  .subCode = 0,
                                  .description = "Operation not supported",
                                  .procName = "DBCREATE"});
  EXPECT_TRUE(files.log.empty());
  EXPECT_EQ(SlotTable(1), nullptr);
}

TEST_F(DriversTest, NamelessDriverReportsPlaceholder) {
  ErrorScript errors;
  EXPECT_FALSE(DBCREATE("t.dbf", Benefis(), "NAMELESS").Logical());
  ASSERT_EQ(errors.seen().size(), 1u);
  EXPECT_EQ(errors.seen()[0].subSystem, "???DRIVER");
  // And a record raised with no table at all.
  ClearRequest();
  const ErrorPtr e = ErrorNew();
  RaiseTableError(nullptr, e);
  ASSERT_EQ(errors.seen().size(), 2u);
  EXPECT_EQ(errors.seen()[1].subSystem, "???DRIVER");
  EXPECT_EQ(errors.seen()[1].severity, 2);
}

TEST_F(DriversTest, SlotSetupFailuresRaise1015) {
  ErrorScript errors;
  SelectSlot(5);
  noFile().failInit = true;
  EXPECT_FALSE(DBCREATE("t.dbf", Benefis(), "nofile").Logical());
  noFile().failInit = false;
  ClearRequest();
  // A name cut to 32 characters is not registered either.
  EXPECT_FALSE(DBCREATE("t.dbf", Benefis(), "nofile" + std::string(30, ' ')).Logical());
  ASSERT_EQ(errors.seen().size(), 2u);
  for (const Seen& e : errors.seen()) {
    EXPECT_EQ(e.subSystem, "DBCMD");
    EXPECT_EQ(e.subCode, 1015);
  }
  EXPECT_EQ(CurrentSlot(), 5);
}

TEST_F(DriversTest, NoFreeSlotRaises1015) {
  ErrorScript errors;
  for (std::uint32_t slot = 1; slot <= kMaxSlot; ++slot) {
    SelectSlot(0);
    ASSERT_TRUE(DBCREATE("t", Benefis(), "NOFILE", true).Logical()) << slot;
  }
  EXPECT_EQ(CurrentSlot(), kMaxSlot);
  SelectSlot(0);
  EXPECT_FALSE(DBCREATE("t", Benefis(), "NOFILE", true).Logical());
  ASSERT_EQ(errors.seen().size(), 1u);
  EXPECT_EQ(errors.seen()[0].subCode, 1015);
  EXPECT_EQ(CurrentSlot(), 0);
  CloseAllTables();
  EXPECT_TRUE(DBCREATE("t", Benefis(), "NOFILE", true).Logical());
  EXPECT_EQ(CurrentSlot(), 1);
}

// The default driver's close is the DBF close followed by the release of its
// index state.
TEST_F(DriversTest, DefaultDriverCloseReleasesIndexState) {
  ErrorScript errors;
  ASSERT_TRUE(DBCREATE("t.dbf", Benefis(), {}, true).Logical());
  OpenTable* table = SlotTable(CurrentSlot());
  ASSERT_NE(table, nullptr);
  table->indexOrder = 2;
  table->indexKey = "NUMERO";
  ASSERT_TRUE(table->driver->CloseTable(*table));
  EXPECT_EQ(table->indexOrder, 0);
  EXPECT_EQ(table->indexKey, "");
  EXPECT_EQ(table->dbf.data, kNoFile);
  EXPECT_FALSE(memory.IsOpen("t.dbf"));
  EXPECT_EQ(files.log.back(), "close t.dbf");
}

}  // namespace
}  // namespace qm::test

namespace qm::test {
namespace {

// Numbers a caller hands to a driver setting are range-checked before they
// become integers: a value that does not fit is refused, the setting kept.
TEST_F(DriversTest, SettingsRefuseNumbersOutOfRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    DriverSetting what;
    double value;
  } refused[] = {
      {DriverSetting::LockScheme, 1e300},
      {DriverSetting::LockScheme, -1e300},
      {DriverSetting::LockScheme, nan},
      {DriverSetting::LockScheme, inf},
      {DriverSetting::LockScheme, 4294967297.0},
      {DriverSetting::TableVariant, 1e300},
      {DriverSetting::TableVariant, 4294967297.0},
      {DriverSetting::TableVariant, -inf},
      {DriverSetting::MemoType, 1e19},
      {DriverSetting::MemoType, nan},
  };
  TableDriver* ntx = FindDriver("DBFNTX");
  for (const auto& c : refused) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.what)) + " " + std::to_string(c.value));
    Value before;
    ASSERT_TRUE(ntx->DriverInfo(c.what, before, 0));
    Value io(c.value);
    ASSERT_TRUE(ntx->DriverInfo(c.what, io, 0));
    EXPECT_EQ(io.Number(), before.Number());  // the previous value comes back
    Value now;
    ASSERT_TRUE(ntx->DriverInfo(c.what, now, 0));
    EXPECT_EQ(now.Number(), before.Number());
  }
  // In range: taken as its whole part.
  DriverSettingScope lock("DBFNTX", DriverSetting::LockScheme, Value(2.75));
  Value now;
  ASSERT_TRUE(ntx->DriverInfo(DriverSetting::LockScheme, now, 0));
  EXPECT_EQ(now.Number(), 2);
}

}  // namespace
}  // namespace qm::test
