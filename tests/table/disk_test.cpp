// DBCREATE on the platform's own file layer, in a fresh folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ground/launch.h"
#include "platform/clock.h"
#include "table/dbcreate.h"
#include "platform/files.h"
#include "tests/support/error_script.h"
#include "tests/support/hex_fixture.h"
#include "tests/table/table_fixture.h"
#include "tests/support/temp_dir.h"

namespace qm::test {
namespace {

class DiskTest : public DiskTableTest {
 protected:
  static Value Benefis() {
    return Value(List{Value(List{"numero", "n", 6, 0}), Value(List{"nombre", "c", 50, 0})});
  }
  TempDir dir{"table"};
};

TEST_F(DiskTest, WritesTheLayoutAndReplacesAnOlderFile) {
  {
    std::ofstream old("benefis.dbf", std::ios::binary);
    old << std::string(5000, 'x');
  }
  ErrorScript errors;
  ASSERT_EQ(DBCREATE("benefis.dbf", Benefis()).Logical(), true);
  EXPECT_TRUE(errors.seen().empty());
  EXPECT_EQ(Hex(FileBytes("benefis.dbf")), Hex(HexFixture("benefis.hex")));
}

TEST_F(DiskTest, MissingFolderIsOsCode3) {
  ErrorScript errors;
  EXPECT_FALSE(DBCREATE("missing/benefis.dbf", Benefis()).Logical());
  ASSERT_EQ(errors.seen().size(), 1u);
  EXPECT_EQ(errors.seen()[0].osCode, 3);
  EXPECT_EQ(errors.seen()[0].subCode, 1004);
  EXPECT_FALSE(std::filesystem::exists("missing"));
}

TEST_F(DiskTest, FolderInTheWayIsOsCode5) {
  std::filesystem::create_directory("benefis.dbf");
  ErrorScript errors;
  EXPECT_FALSE(DBCREATE("benefis.dbf", Benefis()).Logical());
  ASSERT_EQ(errors.seen().size(), 1u);
  EXPECT_EQ(errors.seen()[0].osCode, 5);
  EXPECT_TRUE(std::filesystem::is_directory("benefis.dbf"));
}

// Another holder of the file: a sharing violation on every attempt until it
// lets go, then the retry succeeds.
TEST_F(DiskTest, HeldFileIsOsCode32UntilReleased) {
  FileLayer& platform = PlatformFiles();
  FileHandle holder = kNoFile;
  std::uint32_t os = 0;
  ASSERT_TRUE(platform.CreateExclusive("benefis.dbf", holder, os));
  const std::uint8_t mark[] = {'k', 'e', 'e', 'p'};
  ASSERT_EQ(platform.WriteAt(holder, 0, mark, 4, os), 4u);

  ErrorScript errors({Answer::Retry, Answer::Retry, Answer::Retry});
  errors.During([&](std::size_t call, const ErrorPtr&) {
    if (call == 2) platform.Close(holder, os);
  });
  EXPECT_TRUE(DBCREATE("benefis.dbf", Benefis()).Logical());
  ASSERT_EQ(errors.seen().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(errors.seen()[i].osCode, 32) << i;
    EXPECT_EQ(errors.seen()[i].tries, i);
    EXPECT_EQ(errors.seen()[i].record, errors.seen()[0].record);
  }
  EXPECT_EQ(Hex(FileBytes("benefis.dbf")), Hex(HexFixture("benefis.hex")));
}

TEST_F(DiskTest, HeldFileAnsweredWithDefaultKeepsTheHoldersFile) {
  FileLayer& platform = PlatformFiles();
  FileHandle holder = kNoFile;
  std::uint32_t os = 0;
  ASSERT_TRUE(platform.CreateExclusive("benefis.dbf", holder, os));
  const std::uint8_t mark[] = {'k', 'e', 'e', 'p'};
  platform.WriteAt(holder, 0, mark, 4, os);
  ErrorScript errors;
  EXPECT_FALSE(DBCREATE("benefis.dbf", Benefis()).Logical());
  platform.Close(holder, os);
  ASSERT_EQ(errors.seen().size(), 1u);
  EXPECT_EQ(errors.seen()[0].osCode, 32);
  EXPECT_EQ(FileBytes("benefis.dbf"), Bytes(mark, mark + 4));
}

}  // namespace
}  // namespace qm::test
