#include <string>
#include <vector>

#include "ground/callchain.h"
#include "ground/error_codes.h"
#include "ground/file_layer.h"
#include "handler/errorsys_parts.h"
#include "ground/process_state.h"
#include "handler_support.h"

namespace qm {
namespace {

using Options = std::vector<std::string>;

const Options kQuitRetryIgnore{"&Quit", "&Retry", "&Ignore"};
constexpr unsigned kRetryOrDefault = kCanRetry | kCanDefault;

std::string FirstLine(const std::string& message) {
  return message.substr(0, message.find("\r\n"));
}

TEST_F(HandlerTest, CreateFailureShowsFourLinesAndThreeOptions) {
  ui_.choices = {3};
  EXPECT_EQ(RaiseFromTableRoad([](const ErrorPtr& e) { FillCreateFailure(e, kRetryOrDefault); }),
            ErrorAnswer::TakeDefault);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0],
            "DBCREATE(0) \r\nError DBFNTX/1004  Create error: chequera.dbf\r\nArguments: ()\r\n"
            "(DOS Error 5)");
  EXPECT_EQ(ui_.options[0], kQuitRetryIgnore);
  EXPECT_EQ(ui_.closeDataSourceCalls, 0);
  EXPECT_EQ(PendingRequest(), Request::None);
}

TEST_F(HandlerTest, ArgumentErrorOffersOnlyQuitAndBreaks) {
  ui_.choices = {1};
  ErrorPtr made;
  const ErrorAnswer answer = RaiseFromTableRoad(
      [](const ErrorPtr& e) {
        e->Severity(Value(2));
        e->SubSystem(Value("DBCMD"));
        e->GenCode(Value(1));
        e->SubCode(Value(1014));
        e->Operation(Value("DBCREATE"));
      },
      &made);
  EXPECT_EQ(answer, ErrorAnswer::Break);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0],
            "DBCREATE(0) \r\nError DBCMD/1014  Argument error: DBCREATE\r\nArguments: ()");
  EXPECT_EQ(ui_.options[0], Options{"&Quit"});
  EXPECT_EQ(PendingRequest(), Request::Break);
  EXPECT_EQ(BreakValue().As<ErrorRecord>(), made);
  EXPECT_EQ(ui_.closeDataSourceCalls, 1);
  EXPECT_EQ(ERRORLEVEL(), 1);
}

// The choice is recognised by its caption, not its place.
struct ChoiceCase {
  unsigned flags;
  const char* pressed;  // the caption of the button pressed; nullptr: the window closed
  Options options;
  ErrorAnswer answer;
  int tries;
};

// What the window answers for `pressed`: its place among the buttons from 1, 0 when closed.
int Choice(const ChoiceCase& c) {
  if (c.pressed == nullptr) return 0;
  for (std::size_t i = 0; i < c.options.size(); ++i) {
    if (c.options[i] == c.pressed) return static_cast<int>(i + 1);
  }
  ADD_FAILURE() << c.pressed << " is not offered";
  return 0;
}

class ChoiceTest : public HandlerTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTest, AnswersByCaption) {
  const ChoiceCase& c = GetParam();
  ui_.choices = {Choice(c)};
  ErrorPtr made;
  const ErrorAnswer answer =
      RaiseFromTableRoad([&c](const ErrorPtr& e) { FillCreateFailure(e, c.flags); }, &made);
  EXPECT_EQ(answer, c.answer);
  ASSERT_EQ(ui_.options.size(), 1u);
  EXPECT_EQ(ui_.options[0], c.options);
  EXPECT_EQ(made->Tries(), c.tries);
  const bool broke = c.answer == ErrorAnswer::Break;
  EXPECT_EQ(ui_.closeDataSourceCalls, broke ? 1 : 0);
  EXPECT_EQ(PendingRequest(), broke ? Request::Break : Request::None);
  if (broke) {
    EXPECT_EQ(BreakValue().As<ErrorRecord>(), made);
  }
  EXPECT_EQ(ERRORLEVEL(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ChoiceTest,
    ::testing::Values(
        ChoiceCase{kRetryOrDefault, "&Retry", kQuitRetryIgnore, ErrorAnswer::Retry, 1},
        ChoiceCase{kRetryOrDefault, "&Ignore", kQuitRetryIgnore, ErrorAnswer::TakeDefault, 0},
        ChoiceCase{kRetryOrDefault, "&Quit", kQuitRetryIgnore, ErrorAnswer::Break, 0},
        ChoiceCase{kRetryOrDefault, nullptr, kQuitRetryIgnore, ErrorAnswer::Break, 0},
        ChoiceCase{kCanDefault, "&Ignore", {"&Quit", "&Ignore"}, ErrorAnswer::TakeDefault, 0},
        ChoiceCase{kCanRetry, "&Retry", {"&Quit", "&Retry"}, ErrorAnswer::Retry, 1},
        ChoiceCase{0, nullptr, {"&Quit"}, ErrorAnswer::Break, 0}));

// The create loop: the same record again after each retry, its file name and
// OsCode those of the latest attempt.
TEST_F(HandlerTest, EveryRetryRewritesTheLogWithTheLatestFailure) {
  ui_.choices = {2, 2, 2};
  const int osCodes[] = {5, 32, 3};
  const ProcScope main("MAIN", 12);
  const ProcScope click("TFORM1:BUTTON1CLICK", 42);
  const ProcScope dbcreate("DBCREATE", 0);
  const ErrorPtr e = ErrorNew();
  FillCreateFailure(e, kRetryOrDefault);
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (attempt > 0) {
      std::string name = "C:\\data\\try";
      name += std::to_string(attempt);
      name += ".dbf";
      e->FileName(Value(name));
    }
    e->OsCode(Value(osCodes[attempt]));
    EXPECT_EQ(e->Tries(), attempt);
    EXPECT_EQ(LaunchError(e), ErrorAnswer::Retry);
  }
  EXPECT_EQ(e->Tries(), 3);
  ASSERT_EQ(ui_.logsSeen.size(), 3u);
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string line = "  Dos Error Code: ";
    line += std::to_string(osCodes[attempt]);
    line += "\r\n";
    EXPECT_NE(ui_.logsSeen[attempt].find(line), std::string::npos) << attempt;
  }
  const std::string log = ReadFile("Error.log");
  EXPECT_EQ(log, ui_.logsSeen[2]);
  EXPECT_NE(log.find("   Involved File: C:\\data\\try2.dbf\r\n"), std::string::npos);
  EXPECT_EQ(log.find("chequera.dbf"), std::string::npos);
  EXPECT_EQ(log.find("try1"), std::string::npos);
  EXPECT_EQ(log.find("Error log file"), log.rfind("Error log file"));
  EXPECT_EQ(ui_.messages[2].substr(ui_.messages[2].rfind("\r\n") + 2), "(DOS Error 3)");
}

// Settled without window or log; the exit code keeps its earlier value.
struct SilentCase {
  int genCode;
  int osCode;
  unsigned flags;
  bool netErr;
};

class SilentTest : public HandlerTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentTest, NoWindowNoLog) {
  const SilentCase& c = GetParam();
  ERRORLEVEL(3);
  const ErrorPtr e = NewRuntimeError(2, "BASE", static_cast<std::uint16_t>(c.genCode), 1001, "",
                                     "OP", static_cast<std::uint16_t>(c.osCode), c.flags);
  if (c.flags & kCanSubstitute) {
    const Value v = LaunchErrorForValue(e);
    ASSERT_TRUE(v.IsNumber());
    EXPECT_EQ(v.Number(), 0.0);
  } else {
    EXPECT_EQ(LaunchError(e), ErrorAnswer::TakeDefault);
  }
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_FALSE(LogExists());
  EXPECT_EQ(ERRORLEVEL(), 3);
  EXPECT_EQ(NETERR(), c.netErr);
  EXPECT_EQ(PendingRequest(), Request::None);
}

INSTANTIATE_TEST_SUITE_P(
    Silent, SilentTest,
    ::testing::Values(SilentCase{kZeroDivisor, 0, kCanSubstitute, false},
                      SilentCase{kOpenError, kSharingViolationCode, kCanDefault, true},
                      SilentCase{kOpenError, kSharingViolationCode, kRetryOrDefault, true},
                      SilentCase{kAppendLockFailed, 0, kCanDefault, true}));

// Near misses of the silent cases go to the window.
struct ShownCase {
  int genCode;
  int osCode;
  unsigned flags;
};

class NotSilentTest : public HandlerTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(NotSilentTest, ShowsTheWindowAndLogs) {
  const ShownCase& c = GetParam();
  ui_.choices = {1};
  const ErrorPtr e = NewRuntimeError(2, "BASE", static_cast<std::uint16_t>(c.genCode), 1001, "",
                                     "OP", static_cast<std::uint16_t>(c.osCode), c.flags);
  EXPECT_EQ(LaunchError(e), ErrorAnswer::Break);
  EXPECT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(LogExists());
  EXPECT_EQ(ERRORLEVEL(), 1);
  EXPECT_FALSE(NETERR());
}

INSTANTIATE_TEST_SUITE_P(Shown, NotSilentTest,
                         ::testing::Values(ShownCase{kOpenError, kAccessDeniedCode, kCanDefault},
                                           ShownCase{kOpenError, kSharingViolationCode, 0},
                                           ShownCase{kAppendLockFailed, 0, 0},
                                           ShownCase{kNumericError, 0, kCanDefault}));

// Machinery levels are skipped in the heading line.
TEST_F(HandlerTest, HeadingSkipsTheErrorMachinery) {
  ui_.choices = {1};
  const ProcScope main("MAIN", 12);
  const ProcScope click("TFORM1:BUTTON1CLICK", 42);
  {
    const ProcScope raiser("__ERRRT_BASE", 5);
    LaunchError(NewRuntimeError(2, "BASE", 1, 1081, "", "+"));
  }
  ClearRequest();
  // A routine that is not on the chain heads the line itself, unless it is a marker.
  LaunchError(ErrorNew(Value("BASE"), Value(13), Value(1004), Value("FOO"), {}, {}, {},
                       Value("HELPER"), Value(7)));
  ClearRequest();
  LaunchError(ErrorNew(Value("BASE"), Value(13), Value(1004), Value("FOO"), {}, {}, {},
                       Value("(b)TOBJECT"), Value(9)));
  ClearRequest();
  ASSERT_EQ(ui_.messages.size(), 3u);
  EXPECT_EQ(FirstLine(ui_.messages[0]), "TFORM1:BUTTON1CLICK(42) ");
  EXPECT_EQ(FirstLine(ui_.messages[1]), "HELPER(7) ");
  EXPECT_EQ(FirstLine(ui_.messages[2]), "TFORM1:BUTTON1CLICK(42) ");
}

TEST_F(HandlerTest, SkipMarkersAreCaseSensitiveSubstrings) {
  EXPECT_TRUE(HasSkipMarker("ERRORSYS"));
  EXPECT_TRUE(HasSkipMarker("(b)ERRORSYS"));
  EXPECT_TRUE(HasSkipMarker("__ERRRT_SBASE"));
  EXPECT_TRUE(HasSkipMarker("TOBJECT:ERROR"));
  EXPECT_TRUE(HasSkipMarker("(b)TOBJECT"));
  EXPECT_FALSE(HasSkipMarker("errorsys"));
  EXPECT_FALSE(HasSkipMarker("TObject:Error"));
  EXPECT_FALSE(HasSkipMarker("DBCREATE"));
}

}  // namespace
}  // namespace qm
