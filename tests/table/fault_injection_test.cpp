// Each file operation of a creation made to fail in turn: the right record or
// result every time, and never a corrupt table left behind.
#include <gtest/gtest.h>

#include "tests/table/error_script.h"
#include "tests/table/hex_fixture.h"
#include "tests/table/table_fixture.h"

namespace qm::test {
namespace {

const std::vector<std::string> kBenefisOperations = {
    "open benefis.dbf", "write 98 1", "truncate 99", "write 0 32", "write 32 67", "flush", "close"};

TEST_F(TableTest, OneOpenFourWritesOneFlushOneClose) {
  ErrorScript errors;
  ASSERT_TRUE(DBCREATE("benefis.dbf", Benefis()).Logical());
  EXPECT_EQ(files.log, kBenefisOperations);
  EXPECT_EQ(memory.OpenCount(), 0u);
}

TEST_F(TableTest, NoFlushWithoutHardCommit) {
  Settings().HardCommit = false;
  ErrorScript errors;
  ASSERT_TRUE(DBCREATE("benefis.dbf", Benefis()).Logical());
  std::vector<std::string> expected = kBenefisOperations;
  expected.erase(expected.begin() + 5);
  EXPECT_EQ(files.log, expected);
  EXPECT_EQ(Hex(File("benefis.dbf")), Hex(HexFixture("benefis.hex")));
}

struct Outcome {
  bool created;
  int genCode;  // of the one record raised, 0 for none
  int subCode;
};

// Per failing operation, in the order above.
const Outcome kOutcomes[] = {
    {false, 20, 1004},  // open
    {true, 0, 0},       // end-of-file mark: not checked, the block covers it
    {true, 0, 0},       // truncation: not checked either
    {false, 24, 1011},  // header
    {false, 24, 1011},  // descriptors
    {true, 0, 0},       // flush: the content is complete
    {true, 0, 0},       // close
};

TEST_F(TableTest, EveryFailingOperationOfOneTable) {
  const Bytes expected = HexFixture("benefis.hex");
  ASSERT_EQ(expected.size(), 99u);
  for (int n = 1; n <= static_cast<int>(kBenefisOperations.size()); ++n) {
    SCOPED_TRACE("failing operation " + kBenefisOperations[n - 1]);
    MemoryFiles disk;
    FaultFiles faulty(disk);
    faulty.FailAt(n, 29);
    SetFiles(&faulty);
    {
      ErrorScript errors;
      const Outcome& want = kOutcomes[n - 1];
      EXPECT_EQ(DBCREATE("benefis.dbf", Benefis()).Logical(), want.created);
      if (want.genCode == 0) {
        EXPECT_TRUE(errors.seen().empty());
      } else {
        ASSERT_EQ(errors.seen().size(), 1u);
        EXPECT_EQ(errors.seen()[0].genCode, want.genCode);
        EXPECT_EQ(errors.seen()[0].subCode, want.subCode);
        EXPECT_EQ(errors.seen()[0].osCode, 29);
        EXPECT_EQ(errors.seen()[0].fileName, "benefis.dbf");
      }
      if (want.created) {
        ASSERT_TRUE(disk.files.count("benefis.dbf"));
        EXPECT_EQ(Hex(disk.files["benefis.dbf"]), Hex(expected));
      } else {
        EXPECT_TRUE(disk.files.empty());
      }
    }
    SetFiles(&files);
  }
}

// A table with a memo field writes two files; whichever operation fails,
// both are complete or neither is there.
TEST_F(TableTest, EveryFailingOperationWithAMemoFile) {
  const Value structure = S({F("nota", "m", 10, 0), F("id", "n", 4, 0)});
  ErrorScript clean;
  ASSERT_TRUE(DBCREATE("notas.dbf", structure).Logical());
  const std::vector<std::string> operations = files.log;
  const Bytes table = File("notas.dbf");
  const Bytes memo = File("notas.dbt");
  ASSERT_EQ(operations.size(), 11u);
  for (int n = 1; n <= static_cast<int>(operations.size()); ++n) {
    SCOPED_TRACE("failing operation " + std::to_string(n) + ": " + operations[n - 1]);
    MemoryFiles disk;
    FaultFiles faulty(disk);
    faulty.FailAt(n, 29);
    SetFiles(&faulty);
    {
      ErrorScript errors;
      const bool created = DBCREATE("notas.dbf", structure).Logical();
      EXPECT_EQ(errors.seen().size(), created ? 0u : 1u);
      if (created) {
        EXPECT_EQ(disk.files["notas.dbf"], table);
        EXPECT_EQ(disk.files["notas.dbt"], memo);
      } else {
        EXPECT_TRUE(disk.files.empty());
      }
    }
    SetFiles(&files);
  }
}

}  // namespace
}  // namespace qm::test
