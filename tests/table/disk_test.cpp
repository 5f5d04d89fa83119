// DBCREATE on the platform's own file layer, in a fresh folder: the table on disk,
// and what a refused create reports and leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "ground/launch.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "table/dbcreate.h"
#include "table/registry.h"
#include "table/slots.h"
#include "tests/support/error_script.h"
#include "tests/support/hex_fixture.h"
#include "tests/support/payee_structure.h"
#include "tests/support/record_check.h"
#include "tests/support/temp_dir.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// The platform's own files, the fixtures' date, nothing left pending.
class DiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTableDrivers();
    SetFiles(nullptr);
    SetClock([] { return LocalDate{2024, 3, 5}; });
  }
  void TearDown() override {
    CloseAllTables();
    SetClock({});
    ClearRequest();
  }

  TempDir dir{"table"};
};

TEST_F(DiskTest, WritesTheLayoutAndReplacesAnOlderFile) {
  std::ofstream("benefis.dbf", std::ios::binary) << std::string(5000, 'x');
  ErrorScript errors;
  ASSERT_EQ(DBCREATE("benefis.dbf", PayeeStructure()).Logical(), true);
  EXPECT_TRUE(errors.seen().empty());
  EXPECT_EQ(Hex(FileBytes("benefis.dbf")), Hex(HexFixture("benefis.hex")));
}

// Each obstacle gives the create error with the platform's code; given up with
// the default answer, the obstacle is left as it was.
TEST_F(DiskTest, ARefusedCreateCarriesThePlatformsCodeAndLeavesTheObstacle) {
  FileLayer& platform = PlatformFiles();
  struct Case {
    const char* what;
    const char* name;
    std::uint16_t osCode;
    std::function<void(FileHandle& holder)> before;
    std::function<void()> after;  // checks what is left on disk
  };
  const Case cases[] = {
      {"a missing folder", "missing/benefis.dbf", 3, [](FileHandle&) {},
       [] { EXPECT_FALSE(fs::exists("missing")); }},
      {"a folder in the way", "benefis.dbf", 5,
       [](FileHandle&) { fs::create_directory("benefis.dbf"); },
       [] { EXPECT_TRUE(fs::is_directory("benefis.dbf")); }},
      {"a file another user holds", "benefis.dbf", 32,
       [&](FileHandle& holder) {
         std::uint32_t os = 0;
         ASSERT_TRUE(platform.CreateExclusive("benefis.dbf", holder, os));
         ASSERT_EQ(platform.WriteAt(holder, 0, "keep", 4, os), 4u);
       },
       [] {
         const Bytes kept = {'k', 'e', 'e', 'p'};
         EXPECT_EQ(FileBytes("benefis.dbf"), kept);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("benefis.dbf");
    FileHandle holder = kNoFile;
    c.before(holder);
    ErrorScript errors;
    EXPECT_FALSE(DBCREATE(c.name, PayeeStructure()).Logical());
    std::uint32_t os = 0;
    if (holder != kNoFile) platform.Close(holder, os);
    ASSERT_EQ(errors.seen().size(), 1u);
    ExpectRecord(errors.seen()[0], {.subCode = 1004, .fileName = c.name, .osCode = c.osCode});
    c.after();
  }
}

}  // namespace
}  // namespace qm::test
