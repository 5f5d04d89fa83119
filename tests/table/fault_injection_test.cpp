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
    "open benefis.dbf", "write 98 1",        "truncate 99",      "write 0 32",
    "write 32 67",      "flush benefis.dbf", "close benefis.dbf"};

TEST_F(TableTest, OneOpenFourWritesOneFlushOneClose) {
  ErrorScript errors;
  ASSERT_TRUE(DBCREATE("benefis.dbf", Benefis()).Logical());
  EXPECT_EQ(files.log, kBenefisOperations);
  EXPECT_EQ(memory.OpenCount(), 0u);
  EXPECT_EQ(Hex(File("benefis.dbf")), Hex(HexFixture("benefis.hex")));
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

// Each road, each of its file operations failed in turn under each kind of
// answer: the record raised (its fields, not only its count), the result, the
// files. A table is complete or not there at all.
struct Road {
  const char* driver;
  const char* given;
  bool memo;                       // a memo field: the structure of "notas"
  std::vector<std::string> names;  // what a clean run leaves, data file first
};

const Road kRoads[] = {
    {"DBFNTX", "benefis.dbf", false, {"benefis.dbf"}},
    {"DBFNTX", "notas.dbf", true, {"notas.dbf", "notas.dbt"}},
    {"DBFFPT", "notas.dbf", true, {"notas.dbf", "notas.fpt"}},
    {"DBFBLOB", "notas", true, {"notas.fpt"}},  // the memo file alone
};

bool StartsWith(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0;
}

struct RoadCase {
  Road road;
  Answer answer;
};

class RoadFaults : public TableTest, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(RoadFaults, EveryOperationFailedInTurn) {
  const Road& road = GetParam().road;
  const Answer answer = GetParam().answer;
  const Value structure = road.memo ? S({F("nota", "m", 10, 0), F("id", "n", 4, 0)}) : Benefis();
  {
    ErrorScript clean;
    ASSERT_TRUE(DBCREATE(road.given, structure, road.driver).Logical());
  }
  const std::vector<std::string> operations = files.log;
  std::map<std::string, Bytes> complete;
  for (const std::string& name : road.names) complete[name] = File(name);
  ASSERT_EQ(memory.files.size(), road.names.size());

  for (std::size_t n = 0; n < operations.size(); ++n) {
    const std::string& op = operations[n];
    SCOPED_TRACE("failing operation " + std::to_string(n + 1) + ": " + op);
    MemoryFiles disk;
    FaultFiles faulty(disk);
    faulty.Inject(FaultAt(operations, n, 29));
    SetFiles(&faulty);
    {
      // Default is what an empty script answers where the record allows it.
      ErrorScript errors(answer == Answer::Default ? std::vector<Answer>{}
                                                   : std::vector<Answer>{answer});
      const bool created = DBCREATE(road.given, structure, road.driver).Logical();
      const bool opening = StartsWith(op, "open ");
      // The system did not confirm the table: it is written anew on Retry.
      const bool unconfirmed = StartsWith(op, "flush ") || StartsWith(op, "close ");
      // The header, the descriptors and the memo header are checked writes.
      const bool checkedWrite =
          op == "write 0 32" || StartsWith(op, "write 32 ") || op == "write 0 512";
      // Like the open, the descriptors' write (a full disk) may be retried or given up.
      const bool retryable = opening || unconfirmed || StartsWith(op, "write 32 ");
      if (opening || unconfirmed || checkedWrite) {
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
        // The file opened, flushed, closed or written to: the memo header
        // goes to the memo file.
        EXPECT_EQ(e.fileName, opening               ? op.substr(5)
                              : unconfirmed         ? op.substr(6)
                              : op == "write 0 512" ? road.names.back()
                                                    : road.names.front());
        EXPECT_EQ(created, retryable && answer == Answer::RetryWhereAllowed);
      } else {
        EXPECT_TRUE(errors.seen().empty());  // unchecked: the content is complete anyway
        EXPECT_TRUE(created);
      }
      // The other write errors accept no answer but Break.
      EXPECT_EQ(Interrupted(), retryable ? answer == Answer::Break : checkedWrite);
      EXPECT_EQ(disk.OpenCount(), 0u);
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

INSTANTIATE_TEST_SUITE_P(Roads, RoadFaults, ::testing::ValuesIn(RoadCases()));

// A removal that fails after a short memo write: both files stay as far as
// they were written, both removals were tried, the one record is the write
// error of the memo file.
TEST_F(TableTest, FailingRemovalKeepsBothFilesOfAMemoTable) {
  const Value structure = S({F("nota", "m", 10, 0)});
  files.Inject(On(Transient(Call::Write, 112), "notas.dbt"));  // the memo header
  files.Inject(Persistent(Call::Remove, 5));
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
