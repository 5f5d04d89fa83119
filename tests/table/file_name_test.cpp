// The name handed to the file layer, from the name given and the settings.
#include <gtest/gtest.h>

#include "tests/table/driver_setting.h"
#include "tests/support/error_script.h"
#include "tests/table/table_fixture.h"

namespace qm::test {
namespace {

// Checks which path DBCREATE hands to the file layer for a given name. Each row of kNames first
// adjusts the process settings and the folders and files of the in-memory store, then a table is
// created, and the first log entry must be "open " plus the expected path. Further tests cover the
// length limit and the driver's own extension. Settings have to be in place before DBCREATE is
// called, as it builds the path then.
struct NameCase {
  const char* why;
  const char* given;
  const char* opened;
  void (*adjust)(ProcessSettings&, MemoryFiles&);
};

// For rows that change nothing, so NameTest can call adjust without a check for null.
void None(ProcessSettings&, MemoryFiles&) {}

// The extension is looked for in the last part of the path: d.x/t still gets .dbf, t. counts as
// having one and .t does not.
const NameCase kNames[] = {
    {"as written", "chequera.dbf", "chequera.dbf", None},
    {"extension added", "chequera", "chequera.dbf", None},
    {"own extension kept", "t.txt", "t.txt", None},
    {"a final dot is an extension", "t.", "t.", None},
    {"a leading dot is not", ".t", ".t.dbf", None},
    {"dot in the folder only", "d.x/t", "d.x/t.dbf",
     [](ProcessSettings&, MemoryFiles& m) { m.dirs.insert("d.x"); }},
    {"backslash folder", "d\\t", "d\\t.dbf",
     [](ProcessSettings&, MemoryFiles& m) { m.dirs.insert("d"); }},
    {"no default extension", "t", "t",
     [](ProcessSettings& s, MemoryFiles&) { s.DefExtension = false; }},
    {"default folder", "t.dbf", "def/t.dbf",
     [](ProcessSettings& s, MemoryFiles& m) {
       s.Default = "def/";
       m.dirs.insert("def");
     }},
    {"default folder without separator", "t.dbf", "def\\t.dbf",
     [](ProcessSettings& s, MemoryFiles& m) {
       s.Default = "def";
       m.dirs.insert("def");
     }},
    {"a name with a folder ignores the default", "x/t.dbf", "x/t.dbf",
     [](ProcessSettings& s, MemoryFiles& m) {
       s.Default = "def/";
       m.dirs.insert("x");
     }},
    {"found on the path", "t.dbf", "p2/t.dbf",
     [](ProcessSettings& s, MemoryFiles& m) {
       s.Path = "p1/;p2/";
       m.dirs.insert({"p1", "p2"});
       // p1 lacks the file and p2 has it, so the search goes on to the second entry.
       m.files["p2/t.dbf"] = Bytes(3, 1);
     }},
    {"the default folder wins", "t.dbf", "def/t.dbf",
     [](ProcessSettings& s, MemoryFiles& m) {
       s.Default = "def/";
       s.Path = "p1/";
       m.dirs.insert({"def", "p1"});
       // The file is in both places, and the default folder is tried before the path.
       m.files["def/t.dbf"] = Bytes(3, 1);
       m.files["p1/t.dbf"] = Bytes(3, 1);
     }},
    {"nowhere on the path: the default folder", "t.dbf", "def/t.dbf",
     [](ProcessSettings& s, MemoryFiles& m) {
       s.Default = "def/";
       s.Path = "p1/";
       m.dirs.insert({"def", "p1"});
     }},
    {"other separator", "d/t.dbf", "d\\t.dbf",
     [](ProcessSettings& s, MemoryFiles& m) {
       // The given name uses this separator, and it comes out as a backslash.
       s.DirSeparator = '/';
       m.dirs.insert("d");
     }},
    {"trimmed", "  t  .dbf", "t.dbf",
     [](ProcessSettings& s, MemoryFiles&) { s.TrimFileName = true; }},
    {"lower case", "Dir/TaBle.DBF", "Dir/table.dbf",
     [](ProcessSettings& s, MemoryFiles& m) {
       // 1 lowers the name with its extension, 2 raises it; the folder keeps its case, which
       // DirCase governs.
       s.FileCase = 1;
       m.dirs.insert("Dir");
     }},
    {"upper case", "Dir/TaBle.dbf", "Dir/TABLE.DBF",
     [](ProcessSettings& s, MemoryFiles& m) {
       s.FileCase = 2;
       m.dirs.insert("Dir");
     }},
    {"folder case", "Dir/TaBle.dbf", "DIR/TaBle.dbf",
     [](ProcessSettings& s, MemoryFiles& m) {
       s.DirCase = 2;
       m.dirs.insert("DIR");
     }},
};

class NameTest : public TableTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameTest, OpenedAs) {
  GetParam().adjust(Settings(), memory);
  ErrorScript errors;
  EXPECT_TRUE(DBCREATE(GetParam().given, Benefis()).Logical());
  ASSERT_FALSE(files.log.empty());
  EXPECT_EQ(files.log.front(), std::string("open ") + GetParam().opened);
  EXPECT_TRUE(errors.seen().empty());
}

INSTANTIATE_TEST_SUITE_P(Names, NameTest, ::testing::ValuesIn(kNames));

TEST_F(TableTest, LongNamesAreCutTo263) {
  const std::string given = std::string(300, 'a');
  ErrorScript errors;
  EXPECT_TRUE(DBCREATE(given + ".dbf", Benefis()).Logical());
  EXPECT_EQ(files.log.front(), "open " + std::string(263, 'a'));
  files.log.clear();
  EXPECT_TRUE(DBCREATE(std::string(261, 'b'), Benefis()).Logical());
  // The extension is added before the cut: 261 + 4 = 265, and 263 leave room for the dot and the
  // d. In the first case the cut takes the whole extension and none is added again.
  EXPECT_EQ(files.log.front(), "open " + std::string(261, 'b') + ".d");
}

TEST_F(TableTest, DriverExtensionReplacesDbf) {
  DriverSettingScope ext("DBFNTX", DriverSetting::TableExtension, Value(".tabla"));
  ErrorScript errors;
  EXPECT_TRUE(DBCREATE("t", Benefis()).Logical());
  EXPECT_EQ(files.log.front(), "open t.tabla");
  {
    // Not an extension: ignored.
    DriverSettingScope bad("DBFNTX", DriverSetting::TableExtension, Value("xyz"));
    files.log.clear();
    EXPECT_TRUE(DBCREATE("t", Benefis()).Logical());
    // The rejected value leaves the outer scope's .tabla in force.
    EXPECT_EQ(files.log.front(), "open t.tabla");
  }
}

}  // namespace
}  // namespace qm::test
