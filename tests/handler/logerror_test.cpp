#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ground/callchain.h"
#include "handler/errorsys_parts.h"
#include "ground/process_state.h"
#include "handler_support.h"
#include "table/dbcreate.h"
#include "ground/file_layer.h"
#include "table/slots.h"
#include "tests/support/fault_files.h"
#include "tests/support/memory_files.h"

namespace qm {
namespace {

void CreateFailure(const ErrorPtr& e) {
  HandlerTest::FillCreateFailure(e, kCanRetry | kCanDefault);
}

TEST_F(HandlerTest, LogMatchesTheFixtureByteForByte) {
  SelectSlot(1);
  ui_.choices = {3};
  RaiseFromTableRoad([](const ErrorPtr& e) { FillCreateFailure(e, kCanRetry | kCanDefault); });
  EXPECT_EQ(ReadFile("Error.log"), Fixture("error_log_english.txt"));
  EXPECT_EQ(ERRORLEVEL(), 1);
  EXPECT_EQ(CurrentSlot(), 1);
  ASSERT_EQ(ui_.logsSeen.size(), 1u);
  EXPECT_EQ(ui_.logsSeen[0], Fixture("error_log_english.txt"));  // written before the window
}

TEST_F(HandlerTest, OpenTableBlockFollowsTheTrace) {
  const ErrorPtr e = std::make_shared<ErrorRecord>();
  FillCreateFailure(e, kCanRetry | kCanDefault);
  LogInputs in;
  in.host = FixedHostFacts();
  in.currentSlot = 1;
  in.trace = {{"DBCREATE", 0, ""}, {"TFORM1:BUTTON1CLICK", 42, ""}, {"MAIN", 12, ""}};
  SlotReport table;
  table.alias = "CHEQUERA";
  table.recNo = 1;
  in.openTables = {{1, table}};
  EXPECT_EQ(ErrorLogText(e, in), Fixture("error_log_open_table.txt"));

  // Further tables follow in slot order, each after one empty line.
  SlotReport other;
  other.alias = "BENEFIS";
  other.recNo = 17;
  other.filter = "IMPORTE > 0";
  other.relation = "NUMERO";
  other.indexOrder = 2;
  other.indexKey = "UPPER(NOMBRE)";
  in.openTables.push_back({600, other});
  const std::string log = ErrorLogText(e, in);
  EXPECT_EQ(log.substr(0, Fixture("error_log_open_table.txt").size()),
            Fixture("error_log_open_table.txt"));
  EXPECT_EQ(log.substr(Fixture("error_log_open_table.txt").size()),
            "\r\n   Work Area No.: 600\r\n   Alias Alias  : BENEFIS\r\n  Current Recno : 17\r\n"
            "  Current Filter: IMPORTE > 0\r\n   Relation Exp.: NUMERO\r\n     Index Order: 2\r\n"
            "      Active Key: UPPER(NOMBRE)\r\n");
}

// A table kept open under an alias by DBCREATE itself.
TEST_F(HandlerTest, LogDescribesATableKeptOpen) {
  const List structure{Value(List{Value("NUMERO"), Value("N"), Value(10), Value(0)})};
  ASSERT_TRUE(DBCREATE(Value("kept.dbf"), Value(structure), Value(), Value(true), Value("CHEQUERA"))
                  .Logical());
  ASSERT_EQ(CurrentSlot(), 1);
  ui_.choices = {3};
  RaiseFromTableRoad(CreateFailure);
  EXPECT_EQ(ReadFile("Error.log"), Fixture("error_log_open_table.txt"));

  // The log reads every slot but leaves the current one as it was.
  SelectSlot(5);
  RaiseFromTableRoad(CreateFailure);
  EXPECT_EQ(CurrentSlot(), 5);
  const std::string log = ReadFile("Error.log");
  EXPECT_NE(log.find("    Current Area: 5\r\n"), std::string::npos);
  EXPECT_NE(log.find("   Work Area No.: 1\r\n   Alias Alias  : CHEQUERA\r\n"), std::string::npos);
}

TEST_F(HandlerTest, LogThatCannotBeCreatedWritesNothingButSetsTheExitCode) {
  std::filesystem::create_directory("Error.log");
  ui_.choices = {3};
  EXPECT_EQ(RaiseFromTableRoad(CreateFailure), ErrorAnswer::TakeDefault);
  EXPECT_EQ(ui_.messages.size(), 1u);  // the window opens as usual
  EXPECT_EQ(ERRORLEVEL(), 1);
  EXPECT_TRUE(std::filesystem::is_directory("Error.log"));
  EXPECT_TRUE(std::filesystem::is_empty("Error.log"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(HandlerTest, LogReplacesAnOlderOne) {
  {
    std::ofstream old("Error.log", std::ios::binary);
    old << std::string(20000, 'x');
  }
  SelectSlot(1);
  ui_.choices = {3};
  RaiseFromTableRoad(CreateFailure);
  EXPECT_EQ(ReadFile("Error.log"), Fixture("error_log_english.txt"));
}

// "Error.log" goes through the file layer in use. Each of its operations
// failed in turn: no log or a beginning of it, never a handle left open; the
// window opens all the same and the exit code is 1.
TEST_F(HandlerTest, EveryFailingOperationOfTheLog) {
  const std::string full = Fixture("error_log_english.txt");
  auto text = [](const test::Bytes& b) { return std::string(b.begin(), b.end()); };
  test::MemoryFiles disk;
  test::FaultFiles clean(disk);
  SetFiles(&clean);
  SelectSlot(1);
  ui_.choices = {3};
  RaiseFromTableRoad(CreateFailure);
  const std::vector<std::string> operations = clean.log;
  EXPECT_EQ(operations,
            (std::vector<std::string>{"open Error.log", "write 0 " + std::to_string(full.size()),
                                      "close Error.log"}));
  EXPECT_EQ(text(disk.files["Error.log"]), full);
  EXPECT_FALSE(LogExists());  // nothing went past the layer

  for (int n = 1; n <= static_cast<int>(operations.size()); ++n) {
    SCOPED_TRACE(operations[n - 1]);
    test::MemoryFiles failing;
    test::FaultFiles faulty(failing);
    faulty.Inject(test::FaultAt(operations, n - 1, 112));
    SetFiles(&faulty);
    ui_.messages.clear();
    ERRORLEVEL(0);
    EXPECT_EQ(RaiseFromTableRoad(CreateFailure), ErrorAnswer::TakeDefault);
    EXPECT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ERRORLEVEL(), 1);
    if (n == 1) {
      EXPECT_TRUE(failing.files.empty());
    } else {
      ASSERT_EQ(failing.files.count("Error.log"), 1u);
      const std::string written = text(failing.files["Error.log"]);
      EXPECT_EQ(full.rfind(written, 0), 0u) << "not a beginning of the log";
      EXPECT_EQ(written.size(), n == 2 ? full.size() / 2 : full.size());
      // A failed close is the layer's last word on that handle; anything
      // else must have been closed.
      if (operations[n - 1] != "close Error.log") {
        EXPECT_EQ(failing.OpenCount(), 0u);
      }
    }
    EXPECT_EQ(faulty.log.front(), "open Error.log");
  }
  SetFiles(nullptr);
}

// The details view shows this error's log or nothing. A create refused while
// the read is allowed (an older log held open by a viewer that shares reading)
// leaves an older error's log on disk: the view shows nothing. A log created
// but cut short shows what the disk kept of it. The cases run in this order, so
// a refused create must not make the next error's view empty.
TEST_F(HandlerTest, TheDetailsViewShowsThisErrorsLogOrNothing) {
  const std::string full = Fixture("error_log_english.txt");
  const std::string older = "an older error's log\r\n";
  struct Case {
    const char* what;
    std::optional<test::Fault> fault;
    std::string shown;   // in the details view
    std::string onDisk;  // "Error.log" afterwards
  };
  const Case cases[] = {
      {"create refused", test::On(test::Transient(test::Call::Open, 32), "Error.log"), "", older},
      {"write cut short", test::On(test::Transient(test::Call::Write, 112), "Error.log"),
       full.substr(0, full.size() / 2), full.substr(0, full.size() / 2)},
      {"written whole", std::nullopt, full, full},
  };
  SelectSlot(1);
  ui_.choices = {3};
  std::vector<std::string> shown;  // by the details view, read while the window is open
  ui_.whileShown = [&] { shown.push_back(ThisErrorsLog()); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::MemoryFiles disk;
    disk.files["Error.log"] = test::Bytes(older.begin(), older.end());
    test::FaultFiles files(disk);
    if (c.fault) files.Inject(*c.fault);
    SetFiles(&files);
    shown.clear();
    RaiseFromTableRoad(CreateFailure);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], c.shown);
    EXPECT_EQ(ReadWholeFile("Error.log"), c.onDisk);
  }
  SetFiles(nullptr);
}

// The error window reads the log back through the file layer in use too: all
// of it however long, nothing when it cannot be opened, never a handle left open.
TEST_F(HandlerTest, TheLogIsReadBackThroughTheFileLayer) {
  std::string big(150000, 'l');
  for (std::size_t i = 0; i < big.size(); i += 80) big.replace(i, 2, "\r\n");
  test::MemoryFiles disk;
  disk.files["Error.log"] = test::Bytes(big.begin(), big.end());
  test::FaultFiles clean(disk);
  SetFiles(&clean);
  EXPECT_EQ(ReadWholeFile("Error.log"), big);
  EXPECT_EQ(clean.log,
            (std::vector<std::string>{"open-read Error.log", "read 0 65536", "read 65536 65536",
                                      "read 131072 65536", "close Error.log"}));
  EXPECT_EQ(disk.OpenCount(), 0u);

  test::FaultFiles failing(disk);
  SetFiles(&failing);
  failing.Inject(test::Transient(test::Call::Open, 32));
  EXPECT_EQ(ReadWholeFile("Error.log"), "");
  failing.log.clear();
  failing.Inject(test::Fault{test::Call::Read, 23, 2, 1, ""});
  EXPECT_EQ(ReadWholeFile("Error.log"), big.substr(0, 65536)) << "what was read before the failure";
  EXPECT_EQ(failing.log.back(), "close Error.log");
  EXPECT_EQ(disk.OpenCount(), 0u);

  EXPECT_EQ(ReadWholeFile("missing.log"), "");
  SetFiles(nullptr);
}

TEST_F(HandlerTest, LogerrorAnswersFalseAndSetsTheExitCode) {
  const ErrorPtr e = NewRuntimeError(2, "BASE", 1, 1081);
  EXPECT_FALSE(LOGERROR(e));
  EXPECT_EQ(ERRORLEVEL(), 1);
  EXPECT_TRUE(LogExists());
}

// The trace starts at the raising routine, machinery levels skipped.
TEST_F(HandlerTest, TraceSkipsTheErrorMachinery) {
  ui_.choices = {1};
  {
    const ProcScope main("MAIN", 12);
    const ProcScope click("TFORM1:BUTTON1CLICK", 42);
    const ProcScope raiser("__ERRRT_BASE", 5);
    LaunchError(NewRuntimeError(2, "BASE", 1, 1081, "", "+"));
  }
  const std::string log = ReadFile("Error.log");
  const std::string tail = "Trace Through:\r\n  TFORM1:BUTTON1CLICK (42)\r\n  MAIN (12)\r\n\r\n";
  ASSERT_GE(log.size(), tail.size());
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

// A record whose routine is not on the chain: the trace starts at level 1, XSERROR.
TEST_F(HandlerTest, TraceOfARoutineOffTheChainStartsAtTheHandler) {
  ui_.choices = {1};
  {
    const ProcScope click("TFORM1:BUTTON1CLICK", 42);
    LaunchError(ErrorNew(Value("BASE"), Value(1), Value(1081), Value("+"), {}, {}, {},
                         Value("HELPER"), Value(1)));
  }
  const std::string log = ReadFile("Error.log");
  const std::size_t trace = log.find("Trace Through:\r\n  XSERROR (");
  ASSERT_NE(trace, std::string::npos);
  const std::string rest = log.substr(log.find(")\r\n", trace) + 3);
  // Only the start skips the machinery; the levels after it are all written.
  EXPECT_EQ(rest.rfind("  (b)ERRORSYS (", 0), 0u) << rest;
  const std::string tail = ")\r\n  TFORM1:BUTTON1CLICK (42)\r\n\r\n";
  ASSERT_GE(rest.size(), tail.size());
  EXPECT_EQ(rest.substr(rest.size() - tail.size()), tail);
}

// The trace start is found by name or by line alone; the heading needs both.
TEST_F(HandlerTest, TraceStartMatchesByLineAlone) {
  ui_.choices = {1};
  {
    const ProcScope main("MAIN", 12);
    const ProcScope click("TFORM1:BUTTON1CLICK", 42);
    LaunchError(ErrorNew(Value("BASE"), Value(1), Value(1081), Value("+"), {}, {}, {},
                         Value("HELPER"), Value(42)));
  }
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].substr(0, ui_.messages[0].find("\r\n")), "HELPER(42) ");
  const std::string log = ReadFile("Error.log");
  const std::string tail = "Trace Through:\r\n  TFORM1:BUTTON1CLICK (42)\r\n  MAIN (12)\r\n\r\n";
  ASSERT_GE(log.size(), tail.size());
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

struct BannerCase {
  std::string text;
  char fill;
  std::string expected;
};

class BannerTest : public ::testing::TestWithParam<BannerCase> {};

TEST_P(BannerTest, CentredIn79) {
  EXPECT_EQ(Banner(GetParam().text, GetParam().fill), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Banners, BannerTest,
    ::testing::Values(BannerCase{" Error log file ", '*',
                                 std::string(31, '*') + " Error log file " + std::string(32, '*')},
                      BannerCase{
                          " Registro de errores ", '-',
                          std::string(29, '-') + " Registro de errores " + std::string(29, '-')},
                      BannerCase{"", '-', std::string(79, '-')},
                      BannerCase{std::string(100, 'a'), '-', std::string(79, 'a')}));

TEST(LogDate, TwoDigitsEach) {
  EXPECT_EQ(LogDate(2026, 12, 5), "12/05/26");
  EXPECT_EQ(LogDate(2000, 1, 31), "01/31/00");
  EXPECT_EQ(LogDate(0, 0, 0), "  /  /  ");
}

}  // namespace
}  // namespace qm
