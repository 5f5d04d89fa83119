// An error handler is ordinary code: while a creation waits for its answer it
// may close every table or create another one in the same slot. The table
// being created must never be used after that; its creation ends as failed.
#include <gtest/gtest.h>

#include "table/slot_management.h"
#include "tests/support/error_script.h"
#include "tests/support/hex_fixture.h"
#include "tests/table/table_fixture.h"

namespace qm::test {
namespace {

Value MemoTable() {
  return Value(List{Value(List{Value("nota"), Value("m"), Value(10), Value(0)}),
                    Value(List{Value("id"), Value("n"), Value(4), Value(0)})});
}

// Where the creation waits for the handler.
struct Stop {
  const char* what;
  const char* blocked;  // a folder in the way of this file
  bool memo;            // the table has a memo field
};

const Stop kStops[] = {
    {"the data file cannot be created", "t.dbf", false},
    {"the memo file cannot be created, the data file is written", "t.dbt", true},
};

struct CloseAllCase {
  Stop stop;
  Answer answer;
};

class CloseAllInsideTheHandler : public TableTest,
                                 public ::testing::WithParamInterface<CloseAllCase> {};

TEST_P(CloseAllInsideTheHandler, EndsTheCreationAsFailedWithoutItsFiles) {
  const Stop& stop = GetParam().stop;
  memory.dirs.insert(stop.blocked);
  ErrorScript errors({GetParam().answer});
  errors.During([](std::size_t, const ErrorPtr&) { CloseAllTables(); });
  SelectSlot(5);
  const Value result = DBCREATE("t.dbf", stop.memo ? MemoTable() : Benefis());
  ASSERT_TRUE(result.IsLogical());
  EXPECT_FALSE(result.Logical());
  // One record: nothing is raised for, or done with, the closed table afterwards.
  ASSERT_EQ(errors.seen().size(), 1u);
  EXPECT_EQ(errors.seen()[0].subCode, 1004);
  EXPECT_TRUE(memory.files.empty()) << "the unfinished data file is removed";
  EXPECT_EQ(memory.OpenCount(), 0u);
  EXPECT_EQ(SlotTable(1), nullptr);
  EXPECT_EQ(CurrentSlot(), 5);
  EXPECT_FALSE(Interrupted());
  // The road works as before.
  memory.dirs.clear();
  EXPECT_TRUE(DBCREATE("t.dbf", Benefis()).Logical());
  EXPECT_EQ(Hex(File("t.dbf")), Hex(HexFixture("benefis.hex")));
}

INSTANTIATE_TEST_SUITE_P(Stops, CloseAllInsideTheHandler,
                         ::testing::Values(CloseAllCase{kStops[0], Answer::Retry},
                                           CloseAllCase{kStops[0], Answer::Default},
                                           CloseAllCase{kStops[1], Answer::Retry},
                                           CloseAllCase{kStops[1], Answer::Default}));

// keepOpen false puts the new table into the current slot. A handler that
// does the same while the outer creation waits takes that slot over: the
// nested table is created and stays open there, the outer creation fails.
class NestedCreationInsideTheHandler : public TableTest,
                                       public ::testing::WithParamInterface<Answer> {};

TEST_P(NestedCreationInsideTheHandler, TakesTheSlotAndTheOuterCreationFails) {
  ErrorScript errors({GetParam()});
  ASSERT_TRUE(DBCREATE("a.dbf", Benefis(), {}, true).Logical());
  ASSERT_EQ(CurrentSlot(), 1);
  memory.dirs.insert("b.dbf");
  Value nested;
  errors.During([&](std::size_t call, const ErrorPtr&) {
    if (call == 0) nested = DBCREATE("c.dbf", Benefis(), {}, false);
  });
  const Value result = DBCREATE("b.dbf", Benefis(), {}, false);
  ASSERT_TRUE(result.IsLogical());
  EXPECT_FALSE(result.Logical());
  EXPECT_TRUE(nested.Logical());
  ASSERT_EQ(errors.seen().size(), 1u);
  EXPECT_EQ(errors.seen()[0].fileName, "b.dbf");

  EXPECT_EQ(CurrentSlot(), 1);
  ASSERT_NE(SlotTable(1), nullptr);
  EXPECT_EQ(SlotTable(1)->dbf.dataName, "c.dbf");
  EXPECT_EQ(SlotTable(2), nullptr);
  EXPECT_TRUE(memory.IsOpen("c.dbf"));
  EXPECT_FALSE(memory.IsOpen("a.dbf"));
  EXPECT_EQ(memory.OpenCount(), 1u);
  CloseAllTables();
  EXPECT_EQ(Hex(File("a.dbf")), Hex(HexFixture("benefis.hex")));
  EXPECT_EQ(Hex(File("c.dbf")), Hex(HexFixture("benefis.hex")));
  EXPECT_EQ(memory.files.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Answers, NestedCreationInsideTheHandler,
                         ::testing::Values(Answer::Retry, Answer::Default));

}  // namespace
}  // namespace qm::test
