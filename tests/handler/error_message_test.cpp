#include <climits>
#include <memory>
#include <string>

#include "handler/errorsys_parts.h"
#include "handler_support.h"

namespace qm {
namespace {

struct MessageCase {
  int severity;
  const char* description;
  const char* fileName;
  const char* operation;
  const char* expected;
};

class MessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageTest, OneLine) {
  const MessageCase& c = GetParam();
  const ErrorPtr e = std::make_shared<ErrorRecord>();
  e->Severity(Value(c.severity));
  e->SubSystem(Value("DBFNTX"));
  e->SubCode(Value(1004));
  e->Description(Value(c.description));
  e->FileName(Value(c.fileName));
  e->Operation(Value(c.operation));
  EXPECT_EQ(ERRORMESSAGE(e), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, MessageTest,
    ::testing::Values(
        MessageCase{2, "Create error", "chequera.dbf", "",
                    "Error DBFNTX/1004  Create error: chequera.dbf"},
        MessageCase{2, "Create error", "chequera.dbf", "DBCREATE",
                    "Error DBFNTX/1004  Create error: chequera.dbf"},
        MessageCase{2, "Argument error", "", "DBCREATE",
                    "Error DBFNTX/1004  Argument error: DBCREATE"},
        MessageCase{2, "Argument error", " \t\r\n", "DBCREATE",
                    "Error DBFNTX/1004  Argument error: DBCREATE"},
        MessageCase{2, "Argument error", "", "  ", "Error DBFNTX/1004  Argument error"},
        MessageCase{2, "", "", "", "Error DBFNTX/1004  "},
        MessageCase{3, "Write error", "", "", "Error DBFNTX/1004  Write error"},
        MessageCase{1, "Write error", "", "", "Warning DBFNTX/1004  Write error"},
        MessageCase{0, "Write error", "x.dbf", "", "Warning DBFNTX/1004  Write error: x.dbf"}));

// One value in the arguments text.
struct ArgumentCase {
  Value value;
  const char* expected;
};

class ArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentTest, EveryKind) {
  const ErrorPtr e = std::make_shared<ErrorRecord>();
  e->Args(Value(List{GetParam().value}));
  EXPECT_EQ(ARGUMENTS(e), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ArgumentTest,
    ::testing::Values(
        ArgumentCase{Value("chequera.dbf"), " [ 1] = Type: C Val: chequera.dbf"},
        ArgumentCase{Value(""), " [ 1] = Type: C Val: "},
        ArgumentCase{Value(42), " [ 1] = Type: N Val:         42"},
        ArgumentCase{Value(-7), " [ 1] = Type: N Val:         -7"},
        ArgumentCase{Value(3.5), " [ 1] = Type: N Val:          3.50"},
        ArgumentCase{Value(1.25, 3), " [ 1] = Type: N Val:          1.250"},
        ArgumentCase{Value(2.0, 0), " [ 1] = Type: N Val:          2"},
        ArgumentCase{Value(12345678901LL), " [ 1] = Type: N Val: 12345678901"},
        ArgumentCase{Value(true), " [ 1] = Type: L Val: .T."},
        ArgumentCase{Value(false), " [ 1] = Type: L Val: .F."},
        ArgumentCase{Value(Date{2026, 3, 9}), " [ 1] = Type: D Val: 03/09/26"},
        ArgumentCase{Value(Date{}), " [ 1] = Type: D Val:   /  /  "},
        ArgumentCase{Value(List{Value(1)}), " [ 1] = Type: A Val: "},
        ArgumentCase{Value(BlockFn([](const List&) { return Value(); })),
                     " [ 1] = Type: B Val: {|| ... }"},
        ArgumentCase{Value(std::make_shared<ErrorRecord>()), " [ 1] = Type: O Val: "},
        ArgumentCase{Value(), " [ 1] = Type: U Val: NIL"},
        ArgumentCase{Value::Hash({{Value("k"), Value(1)}}), " [ 1] = Type: H Val: "},
        ArgumentCase{Value::Pointer(reinterpret_cast<const void*>(std::uintptr_t{0xBEEF})),
                     " [ 1] = Type: P Val: 0x0000BEEF"},
        ArgumentCase{Value::Pointer(reinterpret_cast<const void*>(std::uintptr_t{0x12abcdef})),
                     " [ 1] = Type: P Val: 0x12ABCDEF"}));

// Decimals far beyond what a double holds: the text is cut to 399 characters
// as always, formatted from a bounded number of digits.
TEST(Arguments, HugeDecimalsAreClampedBeforeFormatting) {
  const std::string ones = std::string(9, ' ') + "1." + std::string(388, '0');
  const struct {
    Value value;
    std::string expected;
  } cases[] = {
      {Value(1.0, INT_MAX), ones},
      {Value(1.0, INT_MAX - 5), ones},
      {Value(1.0, 50000000), ones},
      {Value(1.0, 2000), ones},
      {Value(-1.5, INT_MAX), std::string(8, ' ') + "-1.5" + std::string(387, '0')},
      {Value(0.1, INT_MAX), ArgumentValueText(Value(0.1, 1100))},
      {Value(5.0, INT_MIN), "         5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.Decimals());
    const std::string text = ArgumentValueText(c.value);
    EXPECT_EQ(text, c.expected);
  }
  EXPECT_EQ(ArgumentValueText(Value(0.1, 1100)).size(), 399u);
  EXPECT_EQ(ArgumentValueText(Value(0.1, 1100)).substr(0, 33), "         0.1000000000000000055511");
}

TEST(Arguments, EmptyListGivesEmptyText) {
  EXPECT_EQ(ARGUMENTS(std::make_shared<ErrorRecord>()), "");
}

TEST(Arguments, IndexIsRightAlignedInTwo) {
  List values;
  for (int i = 1; i <= 10; ++i)
    values.push_back(Value(std::string(1, static_cast<char>('a' + i - 1))));
  const ErrorPtr e = std::make_shared<ErrorRecord>();
  e->Args(Value(values));
  const std::string text = ARGUMENTS(e);
  EXPECT_EQ(text.substr(0, 44), " [ 1] = Type: C Val: a [ 2] = Type: C Val: b");
  EXPECT_EQ(text.substr(text.size() - 44), " [ 9] = Type: C Val: i [10] = Type: C Val: j");
}

TEST_F(HandlerTest, ArgumentsFillTheThirdLineOfTheMessage) {
  ui_.choices = {1};
  LaunchError(ErrorNew(Value("BASE"), Value(1), Value(1081), Value("+"), {},
                       Value(List{Value("x"), Value(5)})));
  ASSERT_EQ(ui_.messages.size(), 1u);
  const std::string& m = ui_.messages[0];
  EXPECT_EQ(m.substr(m.rfind("\r\n") + 2),
            "Arguments: ( [ 1] = Type: C Val: x [ 2] = Type: N Val:          5)");
}

}  // namespace
}  // namespace qm
