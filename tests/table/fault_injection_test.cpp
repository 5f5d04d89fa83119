// Each file operation of a creation made to fail in turn: the right record or
// result every time, and never a corrupt table left behind.
#include <gtest/gtest.h>

#include <map>

#include "tests/support/error_script.h"
#include "tests/support/hex_fixture.h"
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

// The memo roads, each operation failed in turn under each kind of answer:
// the record raised (its fields, not only its count), the result, the files.
struct Road {
  const char* driver;
  const char* given;
  std::vector<std::string> names;  // what a clean run leaves, data file first
};

const Road kRoads[] = {
    {"DBFNTX", "notas.dbf", {"notas.dbf", "notas.dbt"}},
    {"DBFFPT", "notas.dbf", {"notas.dbf", "notas.fpt"}},
    {"DBFBLOB", "notas", {"notas.fpt"}},  // the memo file alone
};

bool StartsWith(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0;
}

struct RoadCase {
  Road road;
  Answer answer;
};

class MemoRoadFaults : public TableTest, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(MemoRoadFaults, EveryOperationFailedInTurn) {
  const Road& road = GetParam().road;
  const Answer answer = GetParam().answer;
  const Value structure = S({F("nota", "m", 10, 0), F("id", "n", 4, 0)});
  {
    ErrorScript clean;
    ASSERT_TRUE(DBCREATE(road.given, structure, road.driver).Logical());
  }
  const std::vector<std::string> operations = files.log;
  std::map<std::string, Bytes> complete;
  for (const std::string& name : road.names) complete[name] = File(name);
  ASSERT_EQ(memory.files.size(), road.names.size());

  for (int n = 1; n <= static_cast<int>(operations.size()); ++n) {
    const std::string& op = operations[n - 1];
    SCOPED_TRACE("failing operation " + std::to_string(n) + ": " + op);
    MemoryFiles disk;
    FaultFiles faulty(disk);
    faulty.FailAt(n, 29);
    SetFiles(&faulty);
    {
      // Default is what an empty script answers where the record allows it.
      ErrorScript errors(answer == Answer::Default ? std::vector<Answer>{}
                                                   : std::vector<Answer>{answer});
      const bool created = DBCREATE(road.given, structure, road.driver).Logical();
      const bool opening = StartsWith(op, "open ");
      // The header, the descriptors and the memo header are checked writes.
      const bool checkedWrite = op == "write 0 32" || StartsWith(op, "write 32 ") ||
                                op == "write 0 512";
      // Like the open, the descriptors' write (a full disk) may be retried or given up.
      const bool retryable = opening || StartsWith(op, "write 32 ");
      if (opening || checkedWrite) {
        ASSERT_EQ(errors.seen().size(), 1u);
        const Seen& e = errors.seen()[0];
        EXPECT_EQ(e.subSystem, road.driver);
        EXPECT_EQ(e.genCode, opening ? 20 : 24);
        EXPECT_EQ(e.subCode, opening ? 1004 : 1011);
        EXPECT_EQ(e.description, opening ? "Create error" : "Write error");
        EXPECT_EQ(e.osCode, 29);
        EXPECT_EQ(e.flags, retryable ? kCanRetry | kCanDefault : 0u);
        EXPECT_EQ(e.tries, 0);
        EXPECT_EQ(e.procName, "DBCREATE");
        // The file opened, or written to: the memo header goes to the memo file.
        EXPECT_EQ(e.fileName, opening                ? op.substr(5)
                              : op == "write 0 512" ? road.names.back()
                                                    : road.names.front());
        EXPECT_EQ(created, retryable && answer == Answer::RetryWhereAllowed);
      } else {
        EXPECT_TRUE(errors.seen().empty());  // unchecked: the content is complete anyway
        EXPECT_TRUE(created);
      }
      // The other write errors accept no answer but Break.
      EXPECT_EQ(Interrupted(), retryable ? answer == Answer::Break : checkedWrite);
      if (!StartsWith(op, "close")) {
        EXPECT_EQ(disk.OpenCount(), 0u);
      }
      if (created) {
        EXPECT_EQ(disk.files, complete);
      } else {
        EXPECT_TRUE(disk.files.empty());
      }
    }
    SetFiles(&files);
  }
}

std::vector<RoadCase> RoadCases() {
  std::vector<RoadCase> cases;
  for (const Road& road : kRoads) {
    for (Answer a : {Answer::Default, Answer::RetryWhereAllowed, Answer::Break}) {
      cases.push_back({road, a});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Roads, MemoRoadFaults, ::testing::ValuesIn(RoadCases()));

// A removal that fails after a short memo write: both files stay as far as
// they were written, both removals were tried, the one record is the write
// error of the memo file.
TEST_F(TableTest, FailingRemovalKeepsBothFilesOfAMemoTable) {
  const Value structure = S({F("nota", "m", 10, 0)});
  files.failRemove = true;
  files.FailAt(7, 112);  // the memo header
  ErrorScript errors({Answer::Break});
  EXPECT_FALSE(DBCREATE("notas.dbf", structure).Logical());
  ASSERT_GE(files.log.size(), 7u);
  EXPECT_EQ(files.log[6], "write 0 512");
  ASSERT_EQ(errors.seen().size(), 1u);
  const Seen& e = errors.seen()[0];
  EXPECT_EQ(e.genCode, 24);
  EXPECT_EQ(e.subCode, 1011);
  EXPECT_EQ(e.fileName, "notas.dbt");
  EXPECT_EQ(e.osCode, 112);
  EXPECT_EQ(e.flags, 0u);
  EXPECT_TRUE(Interrupted());
  const std::vector<std::string> last(files.log.end() - 2, files.log.end());
  EXPECT_EQ(last, (std::vector<std::string>{"remove notas.dbt", "remove notas.dbf"}));
  EXPECT_EQ(memory.OpenCount(), 0u);
  ASSERT_TRUE(Has("notas.dbf"));
  ASSERT_TRUE(Has("notas.dbt"));
  EXPECT_EQ(File("notas.dbt").size(), 256u);  // half the header, as the failing write left it
  EXPECT_EQ(File("notas.dbf").size(), 32u + 32 + 3);
}

}  // namespace
}  // namespace qm::test
