// Memory that runs out on the table road: DBCREATE lets the std::bad_alloc go
// to its caller (in the program the window procedure, which takes the fatal
// path with 9006) and leaves nothing half done: no slot taken, no unfinished
// file, the current slot as it was. Its own test program: every allocation
// goes through tests/support/failing_new.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "table/slot_management.h"
#include "tests/support/error_script.h"
#include "tests/support/failing_new.h"
#include "tests/support/hex_fixture.h"
#include "tests/table/table_fixture.h"

namespace qm::test {
namespace {

const char kLongName[] = "a-table-name-longer-than-any-short-text.dbf";

class MemoryRunsOut : public TableTest {
 protected:
  void TearDown() override {
    StopFailingAllocations();
    TableTest::TearDown();
  }
};

// Each allocation of a creation fails in turn, counted from the call on,
// until a creation runs through without meeting the failure: before the file
// exists, and after it was written, when it goes again.
TEST_F(MemoryRunsOut, AtEachAllocationNothingIsLeftHalfDone) {
  const Value name(kLongName);
  const Value structure = Benefis();
  const std::string removal = std::string("remove ") + kLongName;
  bool beforeTheFile = false;
  bool afterTheFile = false;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n));
    ErrorScript errors;
    files.log.clear();
    SelectSlot(3);
    const int before = FailedAllocations();
    bool thrown = false;
    Value result;
    FailAllocationAfter(n);
    try {
      result = DBCREATE(name, structure);
    } catch (const std::bad_alloc&) {
      thrown = true;
    }
    StopFailingAllocations();
    if (FailedAllocations() == before) {  // past the road's last allocation
      EXPECT_FALSE(thrown);
      EXPECT_TRUE(result.Logical());
      EXPECT_EQ(Hex(File(kLongName)), Hex(HexFixture("benefis.hex")));
      break;
    }
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(errors.seen().empty());
    EXPECT_TRUE(memory.files.empty()) << ::testing::PrintToString(files.log);
    EXPECT_EQ(memory.OpenCount(), 0u);
    EXPECT_EQ(SlotTable(1), nullptr);
    EXPECT_EQ(CurrentSlot(), 3);
    beforeTheFile = beforeTheFile || files.log.empty();
    afterTheFile =
        afterTheFile || std::find(files.log.begin(), files.log.end(), removal) != files.log.end();
  }
  EXPECT_TRUE(beforeTheFile);
  EXPECT_TRUE(afterTheFile);
}

}  // namespace
}  // namespace qm::test
