// Memory that runs out on the table road: DBCREATE lets the std::bad_alloc go
// to its caller (in the program the window procedure, which takes the fatal
// path with 9006) and leaves nothing half done: no slot taken, no unfinished
// file, the current slot as it was. The fatal path itself needs no memory to
// report. Its own test program: every allocation goes through
// tests/support/failing_new.cpp.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "ground/fatal.h"
#include "table/open_table.h"
#include "table/slot_management.h"
#include "tests/support/failing_new.h"
#include "tests/support/error_script.h"
#include "tests/support/hex_fixture.h"
#include "tests/table/table_fixture.h"

namespace qm::test {
namespace {

const char kLongName[] = "a-table-name-longer-than-any-short-text.dbf";

struct Shortage {
  const char* where;
  std::size_t size;                     // of the allocation that fails
  std::vector<std::string> operations;  // the file operations that happen all the same
};

const std::vector<std::string> kWrittenThenRemoved = {
    std::string("open ") + kLongName, "write 98 1", "truncate 99", "write 0 32", "write 32 67",
    "flush", "close", std::string("remove ") + kLongName};

const Shortage kShortages[] = {
    {"the table's slot", sizeof(OpenTable), {}},
    {"the file name's text", sizeof kLongName, {}},
    {"the descriptor block", 32 * 2 + 3, {}},
    // After the file is written: it goes again.
    {"the record buffer", 57, kWrittenThenRemoved},
};

class MemoryRunsOut : public TableTest, public ::testing::WithParamInterface<Shortage> {
 protected:
  void TearDown() override {
    StopFailingAllocations();
    TableTest::TearDown();
  }
};

TEST_P(MemoryRunsOut, TheFailureReachesTheCallerAndNothingIsLeftHalfDone) {
  const Shortage& s = GetParam();
  ErrorScript errors;
  const Value name(kLongName);
  const Value structure = Benefis();
  SelectSlot(3);
  const int before = FailedAllocations();
  FailAllocation(s.size);
  EXPECT_THROW(DBCREATE(name, structure), std::bad_alloc);
  StopFailingAllocations();
  EXPECT_EQ(FailedAllocations(), before + 1);

  EXPECT_TRUE(errors.seen().empty());
  EXPECT_EQ(files.log, s.operations);
  EXPECT_TRUE(memory.files.empty());
  EXPECT_EQ(memory.OpenCount(), 0u);
  EXPECT_EQ(SlotTable(1), nullptr);
  EXPECT_EQ(CurrentSlot(), 3);

  // The road works as before.
  EXPECT_TRUE(DBCREATE(name, structure).Logical());
  EXPECT_EQ(Hex(File(kLongName)), Hex(HexFixture("benefis.hex")));
}

INSTANTIATE_TEST_SUITE_P(Where, MemoryRunsOut, ::testing::ValuesIn(kShortages));

#ifndef _WIN32  // the fatal path's message box would wait for a user
// With no memory left at all, the fatal path still reports, with the code's own
// text, and ends the process with 1.
TEST(FatalPathWithoutMemory, StillReportsWithTheCodesOwnText) {
  const std::string what(200, 'x');
  EXPECT_EXIT(
      {
        FailEveryAllocation();
        FatalError(kFatalUnexpected, "Unexpected exception: %s", what.c_str());
      },
      ::testing::ExitedWithCode(1), "^\nUnrecoverable error 9007: Unexpected exception\n$");
}
#endif

}  // namespace
}  // namespace qm::test
