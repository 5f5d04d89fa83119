// The file layout beyond the standard table: dates, replacement, memo files,
// the other variants and their code-page marks.
#include <gtest/gtest.h>

#include "tests/table/driver_setting.h"
#include "tests/support/error_script.h"
#include "tests/support/hex_fixture.h"
#include "tests/support/record_check.h"
#include "tests/table/table_fixture.h"

namespace qm::test {
namespace {

// Checks file bytes beyond the standard table: the header date, the memo file beside the table,
// and the visual and level 7 variants. Tables are created through DBCREATE, in several tests under
// a DriverSettingScope that sets the memo type, password or variant, and then single header and
// descriptor bytes of the stored file are compared. A scope covers the creations that follow it in
// its block, so some tests create twice to show the same setting with different fields.
Value F5(const char* name, const char* type, double length, double decimals, double flags) {
  return Value(List{Value(name), Value(type), Value(length), Value(decimals), Value(flags)});
}

struct DateCase {
  LocalDate date;
  const char* bytes;
};

TEST_F(TableTest, HeaderDateFromTheClock) {
  // The year byte is the year less 1900, modulo 256: 2024 gives 124 = 7c and 2156 gives 256, which
  // wraps to 00. Month and day follow as they are, so 31 is 1f.
  const DateCase cases[] = {{{2024, 3, 5}, "7c 03 05"},
                            {{2000, 1, 1}, "64 01 01"},
                            {{1999, 12, 31}, "63 0c 1f"},
                            {{2156, 2, 29}, "00 02 1d"}};
  ErrorScript errors;
  for (const DateCase& c : cases) {
    SetClock([&c] { return c.date; });
    ASSERT_TRUE(DBCREATE("benefis.dbf", Benefis()).Logical());
    EXPECT_EQ(Hex(File("benefis.dbf"), 1, 3), c.bytes) << c.date.year;
  }
}

TEST_F(TableTest, ExistingFileIsReplaced) {
  // Old contents of two different sizes; a byte kept from either would break the comparison with
  // the fixture.
  memory.files["benefis.dbf"] = Bytes(1000, 'x');
  memory.files["cheques.dbf"] = Bytes(10, 'y');
  ErrorScript errors;
  ASSERT_TRUE(DBCREATE("benefis.dbf", Benefis()).Logical());
  ASSERT_TRUE(DBCREATE("cheques.dbf", Benefis()).Logical());
  EXPECT_EQ(Hex(File("benefis.dbf")), Hex(HexFixture("benefis.hex")));
  EXPECT_EQ(Hex(File("cheques.dbf")), Hex(HexFixture("benefis.hex")));
}

// Memo fields: the version byte of the memo type and the least memo file.
struct MemoCase {
  const char* driver;
  int memoType;  // 0: the driver's own
  int version;
  const char* memoFile;
  int memoLength;                              // length byte of a memo defined 4 wide
  std::vector<std::pair<int, int>> memoBytes;  // offset, value; every other byte 0
};

// In the .fpt row 8 * 64 = 512 and in the .smt row 16 * 32 = 512, the size of the memo file. Memo
// type 3 changes the same driver's version byte and extension and keeps the memo 4 wide, where the
// other rows widen it to 10.
const MemoCase kMemoCases[] = {
    {"DBFNTX", 0, 0x83, "m.dbt", 10, {{0, 1}, {16, 3}}},
    {"DBFFPT", 0, 0xF5, "m.fpt", 10, {{3, 8}, {7, 64}}},
    {"DBFFPT", 3, 0xE5, "m.smt", 4, {{0, 16}, {4, 32}}},
};

class MemoLayout : public TableTest, public ::testing::WithParamInterface<MemoCase> {};

TEST_P(MemoLayout, VersionAndMemoFile) {
  const MemoCase& c = GetParam();
  // Memo type 0 becomes an empty Value, which leaves the driver's own type.
  DriverSettingScope memo(c.driver, DriverSetting::MemoType,
                          c.memoType ? Value(c.memoType) : Value());
  ErrorScript errors;
  ASSERT_TRUE(
      DBCREATE("m.dbf", S({F("nota", "m", 4, 0), F("pic", "p", 10, 0)}), c.driver).Logical());
  EXPECT_TRUE(errors.seen().empty());
  const Bytes& table = File("m.dbf");
  ASSERT_EQ(table.size(), 32u + 64 + 3);
  EXPECT_EQ(table[0], c.version);
  EXPECT_EQ(table[32 + 11], 'M');
  EXPECT_EQ(table[32 + 16], c.memoLength);
  EXPECT_EQ(table[64 + 11], 'P');
  EXPECT_EQ(table[64 + 16], 10);
  EXPECT_EQ(table[64 + 18], 0x04);
  ASSERT_TRUE(Has(c.memoFile));
  // The whole file is compared, so a stray byte outside the listed offsets fails too.
  Bytes expected(512, 0);
  for (auto [at, value] : c.memoBytes) expected[at] = static_cast<std::uint8_t>(value);
  EXPECT_EQ(Hex(File(c.memoFile)), Hex(expected));
  EXPECT_EQ(memory.files.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Drivers, MemoLayout, ::testing::ValuesIn(kMemoCases));

// The plain DBF driver has no memo part: the root's "not supported".
TEST_F(TableTest, PlainDbfRefusesMemoFields) {
  ErrorScript errors;
  EXPECT_FALSE(DBCREATE("m.dbf", S({F("nota", "m", 10, 0)}), "dbf").Logical());
  ASSERT_EQ(errors.seen().size(), 1u);
  ExpectRecord(
      errors.seen()[0],
      {.subSystem = "DBF", .genCode = 30, .subCode = 0, .description = "Operation not supported"});
  EXPECT_TRUE(memory.files.empty());
}

TEST_F(TableTest, RawBlobDriverWritesOnlyTheMemoFile) {
  ErrorScript errors;
  ASSERT_TRUE(DBCREATE("blob", S({F("b", "w", 10, 0)}), "DBFBLOB").Logical());
  EXPECT_EQ(memory.files.size(), 1u);
  ASSERT_TRUE(Has("blob.fpt"));
  EXPECT_EQ(File("blob.fpt").size(), 512u);
  // The bare name gets the memo extension, and no .dbf is opened first.
  EXPECT_EQ(files.log.front(), "open blob.fpt");
}

TEST_F(TableTest, PasswordMarksTheVersionByte) {
  DriverSettingScope password("DBFNTX", DriverSetting::Password, Value("secret"));
  ErrorScript errors;
  ASSERT_TRUE(DBCREATE("p.dbf", Benefis()).Logical());
  EXPECT_EQ(File("p.dbf")[0], 0x06);
  ASSERT_TRUE(DBCREATE("p.dbf", S({F("nota", "m", 10, 0)})).Logical());
  // The memo field adds the high bit: 0x06 + 0x80 = 0x86.
  EXPECT_EQ(File("p.dbf")[0], 0x86);
}

// The visual variant: version 0x30/0x31, one terminator byte, record offsets
// in the descriptors, "Y" for 8-byte integers with 4 decimals, FPT memos and
// the code-page mark.
TEST_F(TableTest, VisualVariantLayout) {
  DriverSettingScope variant("DBFNTX", DriverSetting::TableVariant, Value(kVisualVariant));
  ErrorScript errors;
  ASSERT_TRUE(DBCREATE("v2.dbf",
                       S({F("id", "+", 0, 0), F5("n", "n", 5, 0, kFieldNullable), F("i", "i", 8, 4),
                          F("y", "y", 8, 0), F("i4", "i", 4, 4), F("m", "m", 10, 0)}),
                       {}, {}, {}, {}, "cp1252")
                  .Logical());
  const Bytes& t = File("v2.dbf");
  // Six descriptors and a single terminator byte: 32 + 192 + 1 = 225.
  const std::size_t header = 32 + 32 * 6 + 1;
  ASSERT_EQ(t.size(), header + 1);
  EXPECT_EQ(t[0], 0x31);
  EXPECT_EQ(Hex(t, 8, 4), "e1 00 28 00");  // header 225, record 40
  EXPECT_EQ(t[28], 0x02);
  EXPECT_EQ(t[29], 3);
  EXPECT_EQ(Hex(t, header - 1), "0d 20");
  // An integer turns into Y when 8 wide with 4 decimals; the 4-wide one with 4 decimals stays I.
  const char letters[] = {'+', 'N', 'Y', 'Y', 'I', 'M'};
  // Running sum of the widths 4, 5, 8, 8, 4 and 10 after the deletion flag; with the last field
  // the record comes to 40 bytes.
  const int offsets[] = {1, 5, 10, 18, 26, 30};
  for (int i = 0; i < 6; ++i) {
    const std::size_t d = 32 + 32 * i;
    EXPECT_EQ(t[d + 11], letters[i]) << i;
    EXPECT_EQ(t[d + 12] | t[d + 13] << 8, offsets[i]) << i;
  }
  // In the standard variant the same driver writes a .dbt file instead.
  EXPECT_TRUE(Has("v2.fpt"));
  ASSERT_TRUE(DBCREATE("v2.dbf", Benefis()).Logical());
  EXPECT_EQ(File("v2.dbf")[0], 0x30);
  EXPECT_EQ(File("v2.dbf")[28], 0);
}

TEST_F(TableTest, CodePageMarksOfTheVisualVariant) {
  // cp999, a page without a mark, gives 0 and the create still succeeds.
  const std::pair<const char*, int> marks[] = {
      {"cp437", 1},    {"cp850", 2},    {"cp1252", 3},      {"cp852", 100},  {"cp866", 101},
      {"cp865", 102},  {"cp861", 103},  {"kamenicky", 104}, {"plmaz", 105},  {"cp737", 106},
      {"cp857", 107},  {"cp874", 124},  {"cp1255", 125},    {"cp1256", 126}, {"cp1250", 200},
      {"cp1251", 201}, {"cp1254", 202}, {"cp1253", 203},    {"cp999", 0},    {"", 0},
  };
  DriverSettingScope variant("DBFNTX", DriverSetting::TableVariant, Value(kVisualVariant));
  ErrorScript errors;
  for (const auto& [name, mark] : marks) {
    ASSERT_TRUE(DBCREATE("cp.dbf", Benefis(), {}, {}, {}, {}, name).Logical());
    EXPECT_EQ(File("cp.dbf")[29], mark) << name;
  }
  // The standard variant never writes it.
  DriverSettingScope standard("DBFNTX", DriverSetting::TableVariant, Value(kStandardVariant));
  // The standard scope is nested in the visual one and overrides it, so cp850, which gave 2 above,
  // leaves 0.
  ASSERT_TRUE(DBCREATE("cp.dbf", Benefis(), {}, {}, {}, {}, "cp850").Logical());
  EXPECT_EQ(File("cp.dbf")[29], 0);
}

TEST_F(TableTest, Level7VariantLayout) {
  DriverSettingScope variant("DBFNTX", DriverSetting::TableVariant, Value(kLevel7Variant));
  ErrorScript errors;
  ASSERT_TRUE(
      DBCREATE("v3.dbf", S({F("d", "8", 8, 2), F("z", "z", 8, 1), F("m", "m", 10, 0)})).Logical());
  const Bytes& t = File("v3.dbf");
  EXPECT_EQ(t[0], 0x8B);
  // Both double types are stored as O here, where the standard variant writes B.
  EXPECT_EQ(t[32 + 11], 'O');
  EXPECT_EQ(t[64 + 11], 'O');
  // Three bytes follow the descriptors, as in the standard table; the visual variant has two.
  EXPECT_EQ(t.size(), 32u + 96 + 3);
  EXPECT_TRUE(Has("v3.dbt"));
  ASSERT_TRUE(DBCREATE("v3.dbf", Benefis()).Logical());
  EXPECT_EQ(File("v3.dbf")[0], 0x03);
}

}  // namespace
}  // namespace qm::test
