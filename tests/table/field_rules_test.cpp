// Structure entries to field definitions and their descriptors in the file.
#include <gtest/gtest.h>

#include <string>

#include "table/slot_management.h"
#include "tests/support/error_script.h"
#include "tests/support/hex_fixture.h"
#include "tests/support/record_check.h"
#include "tests/table/table_fixture.h"

namespace qm::test {
namespace {

// Feeds structure entries to DBCREATE and compares what comes out in two places: the FieldDef of
// the open table and the 32-byte descriptor in the written file. Rows in kAccepted say what an
// entry turns into, rows in kRefused must fail and leave nothing behind, and single tests cover
// names, flag counters and the widest table. Tests that read fields through
// SlotTable(CurrentSlot()) pass true as the fourth argument of DBCREATE.
struct Accepted {
  Value entry;
  std::string name;  // the definition's name
  FieldKind kind;
  int length;  // the definition's length once written
  int decimals;
  char letter;
  int lengthByte;
  int decimalsByte;
  int flagsByte;
  int step;  // auto-increment step byte, the next value being the same
};

Value E(const std::string& name, const char* type, double length, double decimals) {
  return Value(List{Value(name), Value(type), Value(length), Value(decimals)});
}
Value E5(const char* name, const char* type, double length, double decimals, double flags) {
  return Value(List{Value(name), Value(type), Value(length), Value(decimals), Value(flags)});
}

// Longer than both name limits: the definition keeps 63 characters and the descriptor 10. It has
// to stand before kAccepted, because objects of one source file are initialized in order and a row
// there copies it.
const std::string k70(70, 'q');

// Names are trimmed of blanks, tabs and line ends and upper-cased, with byte e9 left as it is.
// Negative sizes become 0 and fractions are cut, so 5.9 and 2.7 give 5 and 2. Some types override
// the entry: a logical asked for at 7 is 1 wide, a date of 5 becomes 8 while 3 and 4 stay. Flags
// keep their low byte, so 0x10306 is stored as 0x06. A character length uses the decimals byte as
// its high byte: 300 = 0x012C gives 2C and 01.
const Accepted kAccepted[] = {
    {E("numero", "n", 3, 0), "NUMERO", FieldKind::Numeric, 3, 0, 'N', 3, 0, 0, 0},
    {E("importe", "n", 12, 2), "IMPORTE", FieldKind::Numeric, 12, 2, 'N', 12, 2, 0, 0},
    {E("impletra", "c", 250, 0), "IMPLETRA", FieldKind::Character, 250, 0, 'C', 250, 0, 0, 0},
    {E("fechalarga", "c", 50, 0), "FECHALARGA", FieldKind::Character, 50, 0, 'C', 50, 0, 0, 0},
    {E("abcdefghijk", "c", 1, 0), "ABCDEFGHIJK", FieldKind::Character, 1, 0, 'C', 1, 0, 0, 0},
    {E(k70, "c", 1, 0), std::string(63, 'Q'), FieldKind::Character, 1, 0, 'C', 1, 0, 0, 0},
    {E("  nombre  ", "c", 5, 0), "NOMBRE", FieldKind::Character, 5, 0, 'C', 5, 0, 0, 0},
    {E("\t\r\n x y ", "c", 5, 0), "X Y", FieldKind::Character, 5, 0, 'C', 5, 0, 0, 0},
    {E("a_1\xe9", "c", 5, 0), "A_1\xe9", FieldKind::Character, 5, 0, 'C', 5, 0, 0, 0},
    {E("x", "character", 10, 3), "X", FieldKind::Character, 10, 0, 'C', 10, 0, 0, 0},
    {E("c", "C", 256, 0), "C", FieldKind::Character, 256, 0, 'C', 0x00, 0x01, 0, 0},
    {E("c", "c", 300, 0), "C", FieldKind::Character, 300, 0, 'C', 0x2C, 0x01, 0, 0},
    {E("c", "c", -5, -2), "C", FieldKind::Character, 0, 0, 'C', 0, 0, 0, 0},
    {E("n", "n", 255, 0), "N", FieldKind::Numeric, 255, 0, 'N', 255, 0, 0, 0},
    {E("n", "numeric", 5.9, 2.7), "N", FieldKind::Numeric, 5, 2, 'N', 5, 2, 0, 0},
    {E("n", "n", -3, -1), "N", FieldKind::Numeric, 0, 0, 'N', 0, 0, 0, 0},
    {E("f", "f", 20, 5), "F", FieldKind::Float, 20, 5, 'F', 20, 5, 0, 0},
    {E("l", "l", 7, 3), "L", FieldKind::Logical, 1, 0, 'L', 1, 0, 0, 0},
    {E("d", "d", 5, 0), "D", FieldKind::Date, 8, 0, 'D', 8, 0, 0, 0},
    {E("d", "d", 3, 0), "D", FieldKind::Date, 3, 0, 'D', 3, 0, 0, 0},
    {E("d", "d", 4, 0), "D", FieldKind::Date, 4, 0, 'D', 4, 0, 0, 0},
    {E("i", "i", 3, 1), "I", FieldKind::Integer, 3, 1, 'I', 3, 1, 0, 0},
    {E("i", "i", 5, 0), "I", FieldKind::Integer, 4, 0, 'I', 4, 0, 0, 0},
    {E("i", "i", 8, 0), "I", FieldKind::Integer, 8, 0, 'I', 8, 0, 0, 0},
    {E("i", "2", 9, 9), "I", FieldKind::Integer, 2, 0, 'I', 2, 0, 0, 0},
    {E("i", "4", 9, 9), "I", FieldKind::Integer, 4, 0, 'I', 4, 0, 0, 0},
    {E("y", "y", 2, 1), "Y", FieldKind::Currency, 8, 4, 'I', 8, 4, 0, 0},
    {E("b", "8", 1, 3), "B", FieldKind::Double, 8, 3, 'B', 8, 3, 0, 0},
    {E("b", "b", 7, 2), "B", FieldKind::Double, 8, 2, 'B', 8, 2, 0, 0},
    {E("z", "z", 1, 2), "Z", FieldKind::CurrencyDouble, 8, 2, 'B', 8, 2, 0, 0},
    {E("t", "t", 4, 0), "T", FieldKind::Time, 4, 0, 'T', 4, 0, 0, 0},
    {E("t", "t", 6, 0), "T", FieldKind::DateTime, 8, 0, 'T', 8, 0, 0x04, 0},
    {E("s", "@", 1, 1), "S", FieldKind::Timestamp, 8, 0, '@', 8, 0, 0x04, 0},
    {E("m", "=", 1, 1), "M", FieldKind::ModTime, 8, 0, '=', 8, 0, 0, 0},
    {E("r", "^", 1, 1), "R", FieldKind::RowVersion, 8, 0, '^', 8, 0, 0, 1},
    {E("a", "+", 9, 9), "A", FieldKind::AutoIncrement, 4, 0, '+', 4, 0, 0, 1},
    {E("q", "q", 300, 2), "Q", FieldKind::VarChar, 255, 0, 'Q', 255, 0, 0, 0},
    {E("v", "v", 2, 0), "V", FieldKind::Variant, 6, 0, 'V', 6, 0, 0, 0},
    {E("v", "v", 5, 0), "V", FieldKind::Variant, 6, 0, 'V', 6, 0, 0, 0},
    {E("v", "v", 4, 0), "V", FieldKind::Variant, 4, 0, 'V', 4, 0, 0, 0},
    {E("z", "0", 2, 5), "Z", FieldKind::NullFlags, 2, 0, '0', 2, 0, 0x01, 0},
    {E5("h", "c", 3, 0, kFieldHidden), "H", FieldKind::Character, 3, 0, 'C', 3, 0, 0x01, 0},
    {E5("w", "c", 3, 0, 0x10306), "W", FieldKind::Character, 3, 0, 'C', 3, 0, 0x06, 0},
};

class AcceptedField : public TableTest, public ::testing::WithParamInterface<Accepted> {};

TEST_P(AcceptedField, DefinitionAndDescriptor) {
  const Accepted& c = GetParam();
  ErrorScript errors;
  ASSERT_EQ(DBCREATE("t.dbf", S({c.entry}), {}, true).Logical(), true);
  EXPECT_TRUE(errors.seen().empty());
  const OpenTable* table = SlotTable(CurrentSlot());
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->fields.size(), 1u);
  const FieldDef& def = table->fields[0];
  EXPECT_EQ(def.name, c.name);
  EXPECT_EQ(def.kind, c.kind);
  EXPECT_EQ(def.length, c.length);
  EXPECT_EQ(def.decimals, c.decimals);
  // Offset 0 of a record is the deletion flag, so the first field starts at 1.
  EXPECT_EQ(def.offset, 1);

  const Bytes& file = File("t.dbf");
  // Header, one descriptor, the two terminator bytes 0d 00 and one closing byte; the table has no
  // records.
  ASSERT_EQ(file.size(), 32u + 32 + 2 + 1);
  const std::uint8_t* d = file.data() + 32;
  std::string stored(reinterpret_cast<const char*>(d), 11);
  // Ten characters at most, padded with zeros to 11, so the stored name ends in a zero byte.
  // ABCDEFGHIJK is kept whole in the definition but stored as ABCDEFGHIJ.
  EXPECT_EQ(stored, (c.name.substr(0, 10) + std::string(11, '\0')).substr(0, 11));
  EXPECT_EQ(d[11], static_cast<std::uint8_t>(c.letter));
  EXPECT_EQ(d[16], c.lengthByte);
  EXPECT_EQ(d[17], c.decimalsByte);
  EXPECT_EQ(d[18], c.flagsByte);
  EXPECT_EQ(d[19], c.step);  // next value 1 wherever the step is 1, except flag bit 3 alone
  EXPECT_EQ(d[23], c.step);
  // Record length in the header: deletion flag plus the field.
  EXPECT_EQ(file[10] | file[11] << 8, 1 + c.length);
}

INSTANTIATE_TEST_SUITE_P(Entries, AcceptedField, ::testing::ValuesIn(kAccepted));

// The flag-bit-3 field gets the step but no next value.
TEST_F(TableTest, AutoIncrementFlagSetsStepOnly) {
  ErrorScript errors;
  ASSERT_TRUE(DBCREATE("t.dbf", S({E5("k", "n", 5, 0, 8)})).Logical());
  const std::uint8_t* d = File("t.dbf").data() + 32;
  EXPECT_EQ(d[19], 0);
  EXPECT_EQ(d[23], 1);
}

struct Refused {
  const char* why;
  Value entry;
};

// Several rows sit one past a limit: numeric 255 is accepted and 256 is not, and 65536 is the
// first value above 16 bits. The last row shows that the range check also covers a type whose
// length is replaced anyway.
const Refused kRefused[] = {
    {"letter x", E("x", "x", 1, 0)},
    {"empty type", E("x", "", 1, 0)},
    {"letter e", E("x", "e", 1, 0)},
    {"digit 3", E("x", "3", 1, 0)},
    {"numeric 256", E("n", "n", 256, 0)},
    {"numeric 300", E("n", "n", 300, 0)},
    {"float 256", E("f", "f", 256, 0)},
    {"length above 16 bits", E("c", "c", 65536, 0)},
    {"decimals above 16 bits", E("n", "n", 5, 65536)},
    {"huge length of a fixed type", E("l", "l", 1e12, 0)},
};

class RefusedField : public TableTest, public ::testing::WithParamInterface<Refused> {};

// A good field comes first, so the test also shows that one bad entry refuses the whole structure.
TEST_P(RefusedField, ArgumentErrorNoFileNoSlot) {
  ErrorScript errors;
  // Slot 9 is selected so that the check at the end can tell a kept selection from a reset one.
  SelectSlot(9);
  const Value result = DBCREATE("t.dbf", S({F("ok", "c", 1, 0), GetParam().entry}));
  EXPECT_TRUE(result.IsLogical());
  EXPECT_FALSE(result.Logical());
  ASSERT_EQ(errors.seen().size(), 1u);
  ExpectRecord(errors.seen()[0], {.subSystem = "DBCMD",
                                  .genCode = 1,
                                  .subCode = 1014,
                                  .description = "Argument error",
                                  .operation = "DBCREATE",
                                  .flags = 0u});
  EXPECT_TRUE(memory.files.empty());
  // Stricter than the check above: a file created and then removed would leave the store empty but
  // an open in the log. So the entries are judged before the file layer is asked to open anything.
  EXPECT_TRUE(files.log.empty());
  EXPECT_EQ(CurrentSlot(), 9);
  EXPECT_EQ(SlotTable(1), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Entries, RefusedField, ::testing::ValuesIn(kRefused));

// Names made of trimmed characters alone come out empty. The result is false as for a bad type,
// but here no error is raised.
TEST_F(TableTest, BlankNameFailsWithoutRecord) {
  for (const char* name : {"   ", "", " \t\r\n"}) {
    ErrorScript errors;
    const Value result = DBCREATE("t.dbf", S({F("ok", "c", 1, 0), F(name, "c", 1, 0)}));
    EXPECT_EQ(result.Logical(), false) << '"' << name << '"';
    EXPECT_TRUE(result.IsLogical());
    EXPECT_TRUE(errors.seen().empty());
    EXPECT_TRUE(memory.files.empty());
    EXPECT_EQ(SlotTable(1), nullptr);
  }
}

// Names need not be unique. The two long names differ only in their eleventh character, which the
// descriptor drops, so their stored names are equal.
TEST_F(TableTest, DuplicateNamesAndSharedPrefixesBothStored) {
  ErrorScript errors;
  ASSERT_TRUE(DBCREATE("t.dbf", S({F("a", "c", 1, 0), F("a", "n", 2, 0),
                                   F("abcdefghij1", "c", 1, 0), F("abcdefghij2", "c", 1, 0)}))
                  .Logical());
  const Bytes& file = File("t.dbf");
  ASSERT_EQ(file.size(), 32u + 4 * 32 + 3);
  EXPECT_EQ(Hex(file, 32, 12), "41 00 00 00 00 00 00 00 00 00 00 43");
  EXPECT_EQ(Hex(file, 64, 12), "41 00 00 00 00 00 00 00 00 00 00 4e");
  EXPECT_EQ(Hex(file, 96, 11), Hex(file, 128, 11));
}

// Null-bit and length-bit indexes are handed out in field order; hidden
// columns are counted.
TEST_F(TableTest, FlagCountersFollowFieldOrder) {
  ErrorScript errors;
  ASSERT_TRUE(DBCREATE("t.dbf",
                       S({E5("a", "c", 1, 0, 2), E5("b", "q", 5, 0, 0), E5("c", "c", 1, 0, 3),
                          E5("d", "q", 5, 0, 2)}),
                       {}, true)
                  .Logical());
  const OpenTable* table = SlotTable(CurrentSlot());
  ASSERT_NE(table, nullptr);
  // -1 means no bit. Columns a, c and d have flag 2 and get null bits 0, 1 and 2, with b skipped;
  // b and d are of type q and get length bits 0 and 1. The two counters run apart.
  const int nullBits[] = {0, -1, 1, 2};
  const int lengthBits[] = {-1, 0, -1, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(table->fields[i].nullBit, nullBits[i]) << i;
    EXPECT_EQ(table->fields[i].lengthBit, lengthBits[i]) << i;
    EXPECT_EQ(table->fields[i].slot, table->slot);
  }
  // Only c has the hidden bit, its flags 3 being 2 + 1.
  EXPECT_EQ(table->hiddenCount, 1);
}

// A column flagged hidden and auto-increment (bits 0 and 3) is not counted.
TEST_F(TableTest, HiddenAutoIncrementColumnsAreNotCounted) {
  ErrorScript errors;
  // Flags 9 is 1 + 8, so both columns have the hidden bit and a alone adds to the count.
  ASSERT_TRUE(
      DBCREATE("t.dbf", S({E5("a", "c", 1, 0, 1), E5("b", "i", 4, 0, 9)}), {}, true).Logical());
  const OpenTable* table = SlotTable(CurrentSlot());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->hiddenCount, 1);
  EXPECT_TRUE(errors.seen().empty());
}

// The header length is a 16-bit number: 32 + 2046 * 32 + 2 = 65506 fits, and one field more would
// need 65538.
TEST_F(TableTest, FieldLimitIsTwoThousandFortySix) {
  List fields;
  for (int i = 0; i < 2046; ++i) fields.push_back(F("f", "c", 1, 0));
  ErrorScript errors;
  ASSERT_TRUE(DBCREATE("wide.dbf", S(fields)).Logical());
  const Bytes& file = File("wide.dbf");
  ASSERT_EQ(file.size(), 65507u);
  // Low byte first: e2 ff is 0xFFE2 = 65506 and ff 07 is 0x07FF = 2047, the deletion flag plus
  // 2046 one-byte fields.
  EXPECT_EQ(Hex(file, 8, 4), "e2 ff ff 07");  // header 65506, record 2047
  EXPECT_EQ(Hex(file, 65504), "0d 00 20");
  EXPECT_TRUE(errors.seen().empty());
}

}  // namespace
}  // namespace qm::test
