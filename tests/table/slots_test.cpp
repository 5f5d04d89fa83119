// Slots around DBCREATE: the current slot, tables kept open, aliases.
#include <gtest/gtest.h>

#include <algorithm>

#include "table/slot_management.h"
#include "table/slots.h"
#include "tests/support/error_script.h"
#include "tests/support/hex_fixture.h"
#include "tests/support/record_check.h"
#include "tests/table/table_fixture.h"

namespace qm::test {
namespace {

TEST_F(TableTest, ClosedAfterCreationAndCurrentSlotRestored) {
  ErrorScript errors;
  for (std::uint16_t before : {0, 1, 7}) {
    ClearRequest();
    SelectSlot(before);
    EXPECT_TRUE(DBCREATE("t.dbf", Benefis()).Logical());
    EXPECT_FALSE(DBCREATE("t.dbf", S({F("x", "x", 1, 0)})).Logical());
    EXPECT_EQ(CurrentSlot(), before);
    SlotReport report;
    for (std::uint16_t slot = 1; slot <= 8; ++slot) EXPECT_FALSE(DescribeSlot(slot, report));
  }
  EXPECT_EQ(memory.OpenCount(), 0u);
}

TEST_F(TableTest, KeptOpenWithAlias) {
  ErrorScript errors;
  SelectSlot(0);
  ASSERT_TRUE(DBCREATE("benefis.dbf", Benefis(), {}, true, "benefis").Logical());
  EXPECT_EQ(CurrentSlot(), 1);
  ASSERT_TRUE(DBCREATE("b2.dbf", Benefis(), {}, true, "Otra").Logical());
  EXPECT_EQ(CurrentSlot(), 2);
  SlotReport report;
  ASSERT_TRUE(DescribeSlot(1, report));
  EXPECT_EQ(report.alias, "BENEFIS");
  EXPECT_EQ(report.recNo, 1u);
  EXPECT_EQ(report.indexOrder, 0);
  ASSERT_TRUE(DescribeSlot(2, report));
  EXPECT_EQ(report.alias, "OTRA");
  // Written but held: the flush and close come with CloseAllTables.
  EXPECT_TRUE(memory.IsOpen("benefis.dbf"));
  EXPECT_EQ(std::count(files.log.begin(), files.log.end(), "flush benefis.dbf"), 0);
  CloseAllTables();
  EXPECT_FALSE(DescribeSlot(1, report));
  EXPECT_FALSE(DescribeSlot(2, report));
  EXPECT_EQ(memory.OpenCount(), 0u);
  EXPECT_EQ(std::count(files.log.begin(), files.log.end(), "flush benefis.dbf"), 1);
  EXPECT_EQ(std::count(files.log.begin(), files.log.end(), "flush b2.dbf"), 1);
  EXPECT_EQ(Hex(File("benefis.dbf")), Hex(HexFixture("benefis.hex")));
  EXPECT_TRUE(errors.seen().empty());
}

// keepOpen false: the current slot's table is closed and the new one takes
// its place.
TEST_F(TableTest, KeepOpenFalseReplacesTheCurrentTable) {
  ErrorScript errors;
  ASSERT_TRUE(DBCREATE("a.dbf", Benefis(), {}, true, "uno").Logical());
  ASSERT_TRUE(DBCREATE("b.dbf", Benefis(), {}, true, "dos").Logical());
  SelectSlot(1);
  ASSERT_TRUE(DBCREATE("c.dbf", Benefis(), {}, false, "tres").Logical());
  EXPECT_EQ(CurrentSlot(), 1);
  EXPECT_FALSE(memory.IsOpen("a.dbf"));
  EXPECT_TRUE(memory.IsOpen("c.dbf"));
  SlotReport report;
  ASSERT_TRUE(DescribeSlot(1, report));
  EXPECT_EQ(report.alias, "TRES");
  // With no slot current, the lowest free one.
  SelectSlot(0);
  ASSERT_TRUE(DBCREATE("d.dbf", Benefis(), {}, false).Logical());
  EXPECT_EQ(CurrentSlot(), 3);
}

struct AliasCase {
  std::string alias;
  int genCode;
  int subCode;
};

TEST_F(TableTest, RefusedAliases) {
  ErrorScript errors;
  ASSERT_TRUE(DBCREATE("a.dbf", Benefis(), {}, true, "uno").Logical());
  const AliasCase cases[] = {{"Uno", 18, 1011},
                             {"1abc", 17, 1012},
                             {"a-b", 17, 1012},
                             {"a b", 17, 1012},
                             {std::string(64, 'a'), 17, 1012}};
  for (const AliasCase& c : cases) {
    const std::string alias = c.alias;
    const std::size_t before = errors.seen().size();
    ClearRequest();  // the break answered to the previous record
    EXPECT_FALSE(DBCREATE("b.dbf", Benefis(), {}, true, alias).Logical()) << alias;
    ASSERT_EQ(errors.seen().size(), before + 1);
    SCOPED_TRACE(alias);
    ExpectRecord(errors.seen().back(), {.subSystem = "DBCMD",
                                        .genCode = c.genCode,
                                        .subCode = c.subCode,
                                        .operation = "DBCREATE",
                                        .args = std::vector<std::string>{alias}});
    EXPECT_EQ(CurrentSlot(), 1);
    EXPECT_EQ(SlotTable(2), nullptr);
    EXPECT_FALSE(memory.IsOpen("b.dbf"));
  }
  // Free again once its table is closed; 63 characters and "_" are fine.
  CloseAllTables();
  EXPECT_TRUE(DBCREATE("b.dbf", Benefis(), {}, true, "uno").Logical());
  EXPECT_TRUE(DBCREATE("c.dbf", Benefis(), {}, true, "_" + std::string(62, 'z')).Logical());
}

TEST_F(TableTest, DelimiterAndCodePageReachTheTable) {
  ErrorScript errors;
  ASSERT_TRUE(DBCREATE("a.dbf", Benefis(), {}, true, {}, ",", "cp850").Logical());
  const OpenTable* table = SlotTable(CurrentSlot());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->delimiter.Text(), ",");
  EXPECT_EQ(table->dbf.codePage, "cp850");
  ASSERT_TRUE(DBCREATE("b.dbf", Benefis(), {}, true, {}, {}, "nonesuch").Logical());
  EXPECT_EQ(SlotTable(CurrentSlot())->dbf.codePage, "EN");
}

}  // namespace
}  // namespace qm::test
