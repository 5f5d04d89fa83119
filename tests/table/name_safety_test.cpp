// Names that must not reach the operating system as they stand: a NUL byte
// cuts them short there, and a memo name cut to the limit can become the data
// file's own name.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/error_script.h"
#include "tests/support/hex_fixture.h"
#include "tests/table/table_fixture.h"

namespace qm::test {
namespace {

using namespace std::string_literals;

struct NulName {
  std::string given;
  const char* driver;
  std::string reported;  // with the table's extension when it has none
};

class NulNameTest : public TableTest, public ::testing::WithParamInterface<NulName> {};

// Refused before any file operation: one create error for that name, no file.
TEST_P(NulNameTest, RefusedBeforeAnyFileIsTouched) {
  memory.files["keep.txt"] = {'k', 'e', 'e', 'p'};
  ErrorScript errors({Answer::RetryWhereAllowed});
  const Value result = DBCREATE(GetParam().given, Benefis(), GetParam().driver);
  EXPECT_TRUE(result.IsLogical());
  EXPECT_FALSE(result.Logical());
  ASSERT_EQ(errors.seen().size(), 1u);  // no retry offered: the script's retry is not taken
  const Seen& e = errors.seen()[0];
  EXPECT_EQ(e.genCode, 20);
  EXPECT_EQ(e.subCode, 1004);
  EXPECT_EQ(e.description, "Create error");
  EXPECT_EQ(e.fileName, GetParam().reported);
  EXPECT_EQ(e.osCode, 123);  // the Windows code of an invalid name
  EXPECT_EQ(e.flags, kCanDefault);
  EXPECT_TRUE(files.log.empty());
  EXPECT_EQ(memory.files.size(), 1u);
  EXPECT_EQ(File("keep.txt"), (Bytes{'k', 'e', 'e', 'p'}));
}

INSTANTIATE_TEST_SUITE_P(
    Names, NulNameTest,
    ::testing::Values(NulName{"keep.txt\0.dbf"s, "DBFNTX", "keep.txt\0.dbf"s},
                      NulName{"benefis.dbf\0.txt"s, "DBFNTX", "benefis.dbf\0.txt"s},
                      NulName{"\0"s, "DBFNTX", "\0.dbf"s}, NulName{"t\0"s, "DBF", "t\0.dbf"s},
                      // Found by fuzz_dbcreate: a NUL beyond the 263 characters kept.
                      NulName{std::string(294, '9') + "\0"s, "DBFNTX", std::string(263, '9')}));

// With a Default folder that holds a NUL byte the name is refused as well.
TEST_F(TableTest, NulInTheDefaultFolderIsRefused) {
  Settings().Default = "d\0x"s;
  ErrorScript errors;
  EXPECT_FALSE(DBCREATE("t.dbf", Benefis()).Logical());
  ASSERT_EQ(errors.seen().size(), 1u);
  EXPECT_EQ(errors.seen()[0].osCode, 123);
  EXPECT_TRUE(files.log.empty());
  EXPECT_TRUE(memory.files.empty());
}

// Names of 260 to 263 characters without extension: the data file keeps the
// cut name, the memo file gets a shorter base, never the same name.
TEST_F(TableTest, MemoNameAtTheLengthLimitIsNotTheDataName) {
  const Value structure = S({F("nota", "m", 10, 0), F("id", "n", 4, 0)});
  const struct {
    std::size_t length;
    std::string data;
  } cases[] = {
      {260, std::string(260, 'a') + ".db"},
      {261, std::string(261, 'a') + ".d"},
      {262, std::string(262, 'a') + "."},
      {263, std::string(263, 'a')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    memory.files.clear();
    ErrorScript errors;
    EXPECT_TRUE(DBCREATE(std::string(c.length, 'a'), structure).Logical());
    EXPECT_TRUE(errors.seen().empty());
    ASSERT_EQ(memory.files.size(), 2u);
    EXPECT_TRUE(Has(c.data));
    EXPECT_TRUE(Has(std::string(259, 'a') + ".dbt"));
  }
}

// Found by fuzz_names: a data file without extension whose base is ".dbt" at
// the length limit; the memo name cut to fit was the data file's name.
TEST_F(TableTest, CutMemoNameNeverLandsOnTheDataName) {
  Settings().DefExtension = false;
  const std::string folder(258, 'd');
  memory.dirs.insert(folder);
  const std::string data = folder + "/.dbt";
  ASSERT_EQ(data.size(), 263u);
  ErrorScript errors;
  EXPECT_TRUE(DBCREATE(data, S({F("nota", "m", 10, 0)})).Logical());
  EXPECT_TRUE(errors.seen().empty());
  EXPECT_TRUE(Has(data));
  EXPECT_TRUE(Has(folder + ".dbt"));  // one character less, as the cut leaves it
  EXPECT_EQ(memory.files.size(), 2u);
}

// A data file named with the memo extension cannot have its memo beside it:
// refused without a retry offer, the data file removed.
TEST_F(TableTest, DataNamedLikeItsMemoIsRefused) {
  for (const char* name : {"notas.dbt", "NOTAS.DBT"}) {
    SCOPED_TRACE(name);
    files.log.clear();
    ErrorScript errors({Answer::RetryWhereAllowed});
    EXPECT_FALSE(DBCREATE(name, S({F("nota", "m", 10, 0)})).Logical());
    ASSERT_EQ(errors.seen().size(), 1u);
    const Seen& e = errors.seen()[0];
    EXPECT_EQ(e.subSystem, "DBFNTX");
    EXPECT_EQ(e.genCode, 20);
    EXPECT_EQ(e.subCode, 1004);
    EXPECT_EQ(e.fileName, std::string(name).substr(0, 6) + "dbt");
    EXPECT_EQ(e.osCode, 32);
    EXPECT_EQ(e.flags, kCanDefault);
    EXPECT_TRUE(memory.files.empty());
    EXPECT_EQ(memory.OpenCount(), 0u);
    EXPECT_EQ(std::count(files.log.begin(), files.log.end(), "open " + std::string(name)), 1);
  }
}

}  // namespace
}  // namespace qm::test
