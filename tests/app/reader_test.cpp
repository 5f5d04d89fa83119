// The command's tables as an independent DBF reader (shapelib) sees them.
#include <gtest/gtest.h>
#include <shapefil.h>

#include <string>
#include <vector>

#include "app/command.h"
#include "tests/app/command_fixture.h"
#include "tests/support/error_script.h"

namespace qm::test {
namespace {

struct Column {
  const char* name;
  char type;
  int width;
  int decimals;
};

struct Table {
  const char* file;
  std::vector<Column> columns;
};

const Table kTables[] = {
    {"chequera.dbf",
     {{"NUMERO", 'N', 3, 0},
      {"BANCO", 'C', 40, 0},
      {"CUENTA", 'C', 20, 0},
      {"FOLIO", 'N', 6, 0},
      {"FORMATO", 'C', 10, 0}}},
    {"benefis.dbf", {{"NUMERO", 'N', 6, 0}, {"NOMBRE", 'C', 50, 0}}},
    {"cheques.dbf",
     {{"CHEQUERA", 'N', 3, 0},
      {"FOLIO", 'N', 6, 0},
      {"FECHA", 'C', 10, 0},
      {"BENEFI", 'C', 50, 0},
      {"CONCEP1", 'C', 50, 0},
      {"CONCEP2", 'C', 50, 0},
      {"CONCEP3", 'C', 50, 0},
      {"IMPORTE", 'N', 12, 2},
      {"MIMPORTE", 'C', 20, 0},
      {"IMPLETRA", 'C', 250, 0},
      {"MFECHA", 'C', 11, 0},
      {"FECHALARGA", 'C', 50, 0},
      {"CUENTA", 'C', 200, 0},
      {"STATUS", 'C', 10, 0}}},
};

using ReaderTest = CommandFixture;

TEST_F(ReaderTest, ShapelibReadsTheCommandsTables) {
  ErrorScript errors;
  CreateChequeTables({}, {});
  ASSERT_TRUE(errors.seen().empty());
  for (const Table& t : kTables) {
    SCOPED_TRACE(t.file);
    DBFHandle dbf = DBFOpen(t.file, "rb");
    ASSERT_NE(dbf, nullptr);
    EXPECT_EQ(DBFGetRecordCount(dbf), 0);
    ASSERT_EQ(DBFGetFieldCount(dbf), static_cast<int>(t.columns.size()));
    for (int i = 0; i < DBFGetFieldCount(dbf); ++i) {
      const Column& c = t.columns[i];
      char name[XBASE_FLDNAME_LEN_READ + 1] = {};
      int width = -1;
      int decimals = -1;
      const DBFFieldType type = DBFGetFieldInfo(dbf, i, name, &width, &decimals);
      EXPECT_STREQ(name, c.name);
      EXPECT_EQ(DBFGetNativeFieldType(dbf, i), c.type) << c.name;
      EXPECT_EQ(width, c.width) << c.name;
      EXPECT_EQ(decimals, c.decimals) << c.name;
      EXPECT_EQ(type, c.type == 'C' ? FTString : c.decimals ? FTDouble : FTInteger) << c.name;
    }
    DBFClose(dbf);
  }
}

}  // namespace
}  // namespace qm::test
