// Every failure DBCREATE can meet: the record raised, the result, what is
// left on disk.
#include <gtest/gtest.h>

#include <string>

#include "table/slot_management.h"
#include "tests/support/error_script.h"
#include "tests/support/hex_fixture.h"
#include "tests/support/record_check.h"
#include "tests/table/table_fixture.h"

namespace qm::test {
namespace {

// A record of the table road: severity 2, raised inside DBCREATE at line 0,
// without arguments.
Expected Row(const char* subSystem, int genCode, int subCode, const char* description,
             const char* operation, const char* fileName, int osCode, unsigned flags) {
  return {.severity = 2,
          .subSystem = subSystem,
          .genCode = genCode,
          .subCode = subCode,
          .description = description,
          .operation = operation,
          .fileName = fileName,
          .osCode = osCode,
          .flags = flags,
          .procName = "DBCREATE",
          .procLine = 0,
          .args = std::vector<std::string>{}};
}

// "file name a number" as a test name: FileNameANumber.
std::string CaseName(const char* words) {
  std::string name;
  bool start = true;
  for (const char* p = words; *p != '\0'; ++p) {
    const char c = *p;
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter) {
      start = true;
      continue;
    }
    name += start && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    start = false;
  }
  return name;
}

const Expected kArgument = Row("DBCMD", 1, 1014, "Argument error", "DBCREATE", "", 0, 0);

// A call whose file name or structure is not what DBCREATE takes, or an entry
// that does not make a field: no result value, one record, no slot touched,
// no file operation at all.
struct BadCall {
  const char* why;
  Value fileName;
  Value structure;
};

Value Entry(List members) { return Value(std::move(members)); }

const BadCall kBadCalls[] = {
    {"file name a number", Value(1), Value(List{Entry({"a", "c", 1, 0})})},
    {"file name nil", Value(), Value(List{Entry({"a", "c", 1, 0})})},
    {"structure a text", Value("chequera.dbf"), Value("x")},
    {"structure nil", Value("t.dbf"), Value()},
    {"three members", Value("t.dbf"), Value(List{Entry({"a", "c", 1})})},
    {"entry not a list", Value("t.dbf"), Value(List{Value("a")})},
    {"name a number", Value("t.dbf"), Value(List{Entry({1, "c", 1, 0})})},
    {"type a number", Value("t.dbf"), Value(List{Entry({"a", 67, 1, 0})})},
    {"length a text", Value("t.dbf"), Value(List{Entry({"a", "c", "1", 0})})},
    {"decimals nil", Value("t.dbf"), Value(List{Entry({"a", "c", 1, Value()})})},
    {"bad entry after a good one, then another bad one", Value("t.dbf"),
     Value(List{Entry({"a", "c", 1, 0}), Entry({"b", "c"}), Entry({"c"})})},
};

class BadCallTest : public TableTest, public ::testing::WithParamInterface<BadCall> {};

TEST_P(BadCallTest, RaisesArgumentErrorAndAnswersNil) {
  ErrorScript errors;
  SelectSlot(4);
  const Value result = DBCREATE(GetParam().fileName, GetParam().structure);
  EXPECT_TRUE(result.IsNil());
  ASSERT_EQ(errors.seen().size(), 1u);
  ExpectRecord(errors.seen()[0], kArgument);
  EXPECT_EQ(CurrentSlot(), 4);
  EXPECT_EQ(SlotTable(1), nullptr);
  EXPECT_TRUE(files.log.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, BadCallTest, ::testing::ValuesIn(kBadCalls),
                         [](const auto& info) { return CaseName(info.param.why); });

// No driver under the name: false, the previous slot current again.
TEST_F(TableTest, UnknownDriverRaises1015) {
  ErrorScript errors;
  SelectSlot(3);
  const Value result = DBCREATE("t.dbf", Benefis(), "nosuch");
  EXPECT_EQ(result.IsLogical() && !result.Logical(), true);
  ASSERT_EQ(errors.seen().size(), 1u);
  ExpectRecord(errors.seen()[0], Row("DBCMD", 1, 1015, "Argument error", "DBCREATE", "", 0, 0));
  EXPECT_EQ(CurrentSlot(), 3);
  EXPECT_TRUE(files.log.empty());
}

// Too many fields for a header: decided before any file operation; the name
// as passed.
TEST_F(TableTest, TooManyFieldsRaises1021BeforeAnyFile) {
  List fields;
  for (int i = 0; i < 2047; ++i) fields.push_back(F("f", "c", 1, 0));
  ErrorScript errors;
  const Value result = DBCREATE("wide", S(fields));
  EXPECT_FALSE(result.Logical());
  EXPECT_TRUE(result.IsLogical());
  ASSERT_EQ(errors.seen().size(), 1u);
  ExpectRecord(errors.seen()[0], Row("DBFNTX", 20, 1021, "Create error", "", "wide", 0, 0));
  EXPECT_TRUE(files.log.empty());
  EXPECT_EQ(SlotTable(1), nullptr);
}

// A record longer than 16 bits is refused like a header that is too large.
TEST_F(TableTest, RecordLongerThan65535Raises1021BeforeAnyFile) {
  ErrorScript errors;
  EXPECT_FALSE(DBCREATE("long.dbf", S({F("a", "c", 65535, 0), F("b", "c", 1, 0)})).Logical());
  ASSERT_EQ(errors.seen().size(), 1u);
  ExpectRecord(errors.seen()[0], Row("DBFNTX", 20, 1021, "Create error", "", "long.dbf", 0, 0));
  EXPECT_TRUE(files.log.empty());

  // One byte less fits: record length 65535.
  EXPECT_TRUE(DBCREATE("long.dbf", S({F("a", "c", 65534, 0)})).Logical());
  EXPECT_EQ(Hex(File("long.dbf"), 10, 2), "ff ff");
}

// An empty structure passes the argument checks; each writer of the family
// refuses it before any file exists, and allows the default, so that the
// caller may go on.
TEST_F(TableTest, AnEmptyStructureIsRefusedByTheWriter) {
  for (const char* driver : {"DBFNTX", "DBFFPT", "DBF", "DBFBLOB"}) {
    SCOPED_TRACE(driver);
    ErrorScript errors;
    SelectSlot(4);
    const Value result = DBCREATE("t.dbf", Value(List{}), driver);
    ASSERT_TRUE(result.IsLogical());
    EXPECT_FALSE(result.Logical());
    ASSERT_EQ(errors.seen().size(), 1u);
    ExpectRecord(errors.seen()[0],
                 Row(driver, 20, 1022, "Create error", "", "t.dbf", 0, kCanDefault));
    EXPECT_FALSE(Interrupted());
    EXPECT_TRUE(files.log.empty());
    EXPECT_EQ(SlotTable(1), nullptr);
    EXPECT_EQ(CurrentSlot(), 4);
  }
}

// The file cannot be created, answered with the default: false, no file.
TEST_F(TableTest, CreateFailureRaises1004) {
  ErrorScript errors;
  const Value result = DBCREATE("nodir/t.dbf", Benefis());
  EXPECT_TRUE(result.IsLogical());
  EXPECT_FALSE(result.Logical());
  ASSERT_EQ(errors.seen().size(), 1u);
  ExpectRecord(errors.seen()[0], Row("DBFNTX", 20, 1004, "Create error", "", "nodir/t.dbf", 3,
                                     kCanRetry | kCanDefault));
  EXPECT_EQ(errors.seen()[0].tries, 0);
  EXPECT_TRUE(memory.files.empty());
  EXPECT_EQ(SlotTable(1), nullptr);
}

TEST_F(TableTest, CreateFailureAnsweredWithBreakLeavesABreakPending) {
  ErrorScript errors({Answer::Break});
  EXPECT_FALSE(DBCREATE("nodir/t.dbf", Benefis()).Logical());
  EXPECT_TRUE(Interrupted());
  EXPECT_TRUE(memory.files.empty());
}

// A short write of the header or of the descriptors raises the write error;
// the table is closed and the incomplete file removed. The descriptors' error
// also offers retry and default (a full disk can be mended).
struct ShortWrite {
  const char* which;
  int write;  // of the file's writes: the end-of-file mark, the header, the descriptors
  unsigned flags;
};

class ShortWriteTest : public TableTest, public ::testing::WithParamInterface<ShortWrite> {};

TEST_P(ShortWriteTest, RaisesWriteErrorAndRemovesTheFile) {
  ErrorScript errors;
  files.Inject(Fault{Call::Write, 112, GetParam().write, 1, ""});
  const Value result = DBCREATE("benefis.dbf", Benefis());
  EXPECT_TRUE(result.IsLogical());
  EXPECT_FALSE(result.Logical());
  ASSERT_EQ(errors.seen().size(), 1u);
  ExpectRecord(errors.seen()[0],
               Row("DBFNTX", 24, 1011, "Write error", "", "benefis.dbf", 112, GetParam().flags));
  EXPECT_FALSE(Has("benefis.dbf"));
  EXPECT_EQ(files.log.back(), "remove benefis.dbf");
  EXPECT_EQ(files.log[files.log.size() - 2], "close benefis.dbf");
  EXPECT_EQ(memory.OpenCount(), 0u);
  EXPECT_EQ(SlotTable(1), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rows, ShortWriteTest,
                         ::testing::Values(ShortWrite{"header", 2, 0},
                                           ShortWrite{"descriptors", 3, kCanRetry | kCanDefault}),
                         [](const auto& info) { return CaseName(info.param.which); });

TEST_F(TableTest, IncompleteFileStaysWhenItCannotBeRemoved) {
  ErrorScript errors;
  files.Inject(Fault{Call::Write, 112, 3, 1, ""});  // the descriptors
  files.Inject(Persistent(Call::Remove, 5));
  EXPECT_FALSE(DBCREATE("benefis.dbf", Benefis()).Logical());
  ASSERT_EQ(errors.seen().size(), 1u);
  ASSERT_TRUE(Has("benefis.dbf"));
  // Header written, descriptor block cut short.
  const Bytes expected = HexFixture("benefis.hex");
  const Bytes& file = File("benefis.dbf");
  ASSERT_EQ(file.size(), 99u);
  EXPECT_EQ(Hex(file, 0, 32), Hex(expected, 0, 32));
  EXPECT_NE(Hex(file), Hex(expected));
}

// A flush or close the system refuses (a share gone, a disk pulled out): what
// the file holds was never confirmed. Retry and Default: retry_test.cpp.
// Quit on an unconfirmed table: the break stays pending, the table is gone.
TEST_F(TableTest, UnconfirmedTableAnsweredWithBreak) {
  files.Inject(Transient(Call::Flush, 21));
  ErrorScript errors({Answer::Break});
  EXPECT_FALSE(DBCREATE("benefis.dbf", Benefis()).Logical());
  EXPECT_TRUE(Interrupted());
  ASSERT_EQ(errors.seen().size(), 1u);
  EXPECT_EQ(errors.seen()[0].fileName, "benefis.dbf");
  EXPECT_TRUE(memory.files.empty());
  EXPECT_EQ(memory.OpenCount(), 0u);
}

// A memo table whose memo file the system refuses to confirm: the record
// names the memo file, and both files go.
TEST_F(TableTest, UnconfirmedMemoFileNamesTheMemoFile) {
  files.Inject(On(Transient(Call::Close, 29), "notas.dbt"));
  ErrorScript errors;
  EXPECT_FALSE(DBCREATE("notas.dbf", S({F("nota", "m", 10, 0)})).Logical());
  ASSERT_EQ(errors.seen().size(), 1u);
  ExpectRecord(errors.seen()[0], Row("DBFNTX", 24, 1011, "Write error", "", "notas.dbt", 29,
                                     kCanRetry | kCanDefault));
  EXPECT_TRUE(memory.files.empty());
  EXPECT_EQ(memory.OpenCount(), 0u);
}

}  // namespace
}  // namespace qm::test
