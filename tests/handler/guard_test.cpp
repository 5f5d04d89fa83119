#include "ground/callchain.h"
#include "ground/process_state.h"
#include "handler_support.h"

namespace qm {
namespace {

// Raised from a routine at a known line, as the guard reports it.
ErrorAnswer RaiseSecondError(const char* routine, int line) {
  const ProcScope scope(routine, line);
  return LaunchError(NewRuntimeError(2, "BASE", 1, 1003, "", "SUBSTR"));
}

TEST_F(HandlerTest, ErrorInsideTheWindowEndsTheRunThroughTheGuard) {
  ErrorAnswer inner = ErrorAnswer::TakeDefault;
  ui_.whileShown = [&inner] { inner = RaiseSecondError("TERRORFORM:SHOWMODAL", 77); };
  ui_.choices = {0};  // the window's loop stops once the quit is pending
  EXPECT_EQ(
      RaiseFromTableRoad([](const ErrorPtr& e) { FillCreateFailure(e, kCanRetry | kCanDefault); }),
      ErrorAnswer::Break);
  EXPECT_EQ(inner, ErrorAnswer::Break);
  EXPECT_EQ(ui_.messages.size(), 1u);  // no second window: the handler did not recurse
  ASSERT_EQ(ui_.infoBoxes.size(), 1u);
  EXPECT_EQ(ui_.infoBoxes[0], "Error BASE/1003  Argument error: SUBSTR inside ERRORSYS, line: 77");
  EXPECT_EQ(PendingRequest(), Request::Quit);
  EXPECT_EQ(ui_.closeDataSourceCalls, 0);
  EXPECT_EQ(ERRORLEVEL(), 1);  // the log had been written
  EXPECT_TRUE(LogExists());

  // The handler proper is back in place afterwards.
  ClearRequest();
  ui_.whileShown = nullptr;
  ui_.choices = {3};
  EXPECT_EQ(
      RaiseFromTableRoad([](const ErrorPtr& e) { FillCreateFailure(e, kCanRetry | kCanDefault); }),
      ErrorAnswer::TakeDefault);
  EXPECT_EQ(ui_.messages.size(), 2u);
  EXPECT_EQ(ui_.infoBoxes.size(), 1u);
}

TEST_F(HandlerTest, ErrorWhileTheLogIsWrittenShowsNoWindow) {
  SetHostFacts([] {
    RaiseSecondError("READMEMINFO", 31);
    return FixedHostFacts();
  });
  ui_.choices = {3};
  EXPECT_EQ(
      RaiseFromTableRoad([](const ErrorPtr& e) { FillCreateFailure(e, kCanRetry | kCanDefault); }),
      ErrorAnswer::Break);
  ASSERT_EQ(ui_.infoBoxes.size(), 1u);
  EXPECT_EQ(ui_.infoBoxes[0], "Error BASE/1003  Argument error: SUBSTR inside ERRORSYS, line: 31");
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_FALSE(LogExists());
  EXPECT_EQ(ERRORLEVEL(), 0);  // the log writer never reached the exit code
  EXPECT_EQ(PendingRequest(), Request::Quit);
}

}  // namespace
}  // namespace qm
