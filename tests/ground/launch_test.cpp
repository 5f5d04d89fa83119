/*
 * Tests how LaunchError and LaunchErrorForValue turn a handler's return value, the record's flags
 * and a pending request into an answer. A test installs a lambda as the error block, launches a
 * record, then reads the answer, the record's tries and the launch depth. Handler and pending
 * request are shared state that outlives a launch, so loops that leave a request pending reset the
 * launcher before the next round.
 */
#include <algorithm>
#include <vector>

#include "launcher_fixture.h"

namespace qm {
namespace {

using LaunchTest = LauncherTest;

ErrorPtr Record(unsigned flags, std::uint16_t osCode = 0) {
  return NewRuntimeError(2, "DBFNTX", 20, 1004, "", "", osCode, flags);
}

TEST_F(LaunchTest, ErrorBlockAnswersThePreviousHandlerAndKeepsItForNonClosures) {
  EXPECT_TRUE(ErrorBlock().IsNil());
  Value first(BlockFn([](const List&) { return Value(1); }));
  Value second(BlockFn([](const List&) { return Value(2); }));
  // Installing a block returns the one it replaces: nil here, then first, whose call gives 1.
  EXPECT_TRUE(ErrorBlock(first).IsNil());
  EXPECT_EQ(ErrorBlock(second).Call().Number(), 1);
  // 5 is no closure, so second stays installed and both this call and the bare one below return
  // it.
  EXPECT_EQ(ErrorBlock(Value(5)).Call().Number(), 2);
  EXPECT_EQ(ErrorBlock().Call().Number(), 2);
}

TEST_F(LaunchTest, RetriesCountOnTheSameRecordUntilTheDefault) {
  std::vector<int> seenTries;
  std::vector<ErrorRecord*> seenRecords;
  Install([&](const ErrorPtr& r) {
    seenTries.push_back(r->Tries());
    seenRecords.push_back(r.get());
    // Size is 1, 2, then 3 after the push, so the handler answers true twice and false on the
    // third call.
    return Value(seenTries.size() < 3);
  });
  ErrorPtr e = Record(kCanRetry | kCanDefault);
  EXPECT_EQ(LaunchError(e), ErrorAnswer::Retry);
  EXPECT_EQ(LaunchError(e), ErrorAnswer::Retry);
  EXPECT_EQ(LaunchError(e), ErrorAnswer::TakeDefault);
  EXPECT_EQ(seenTries, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(seenRecords, (std::vector<ErrorRecord*>(3, e.get())));
  EXPECT_EQ(e->Tries(), 2);
  EXPECT_EQ(LaunchDepth(), 0);
}

TEST_F(LaunchTest, FlagsAreReadAfterTheHandlerReturns) {
  Install([](const ErrorPtr& r) {
    // The record starts without flags, so the Retry answer can only come from this bit.
    r->CanRetry(Value(true));
    return Value(true);
  });
  ErrorPtr e = Record(0);
  EXPECT_EQ(LaunchError(e), ErrorAnswer::Retry);
  EXPECT_EQ(e->Tries(), 1);
}

TEST_F(LaunchTest, TheHandlerSeesTheRecordsOsCodeAsTheLastError) {
  int seen = -1;
  Install([&](const ErrorPtr&) {
    seen = DosError();
    return Value(false);
  });
  EXPECT_EQ(DosError(), 0);
  LaunchError(Record(kCanDefault, 32));
  EXPECT_EQ(seen, 32);
  // DosError(5) returns the old 32, which has outlived the launch, and stores 5.
  EXPECT_EQ(DosError(5), 32);
  EXPECT_EQ(DosError(), 5);
}

TEST_F(LaunchTest, APendingRequestAnswersBreakWithoutCallingTheHandler) {
  const struct {
    void (*request)();
    bool interrupted;
  } requests[] = {
      {[] { RequestBreak(Value("carried")); }, true},
      {[] { RequestQuit(); }, true},
      {[] { RequestLeave(); }, false},
  };
  for (const auto& r : requests) {
    // The previous round's request is still pending here and must go before Interrupted is checked
    // for the new one.
    ResetLaunchState();
    int calls = 0;
    Install([&](const ErrorPtr&) {
      ++calls;
      return Value(true);
    });
    r.request();
    EXPECT_EQ(Interrupted(), r.interrupted);
    ErrorPtr e = Record(kCanRetry | kCanSubstitute);
    EXPECT_EQ(LaunchError(e), ErrorAnswer::Break);
    EXPECT_TRUE(LaunchErrorForValue(e).IsNil());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(e->Tries(), 0);
  }
  ResetLaunchState();
  RequestBreak(Value("carried"));
  EXPECT_EQ(BreakValue().Text(), "carried");
  ClearRequest();
  EXPECT_EQ(PendingRequest(), Request::None);
  EXPECT_TRUE(BreakValue().IsNil());
}

TEST_F(LaunchTest, ARequestMadeInsideTheHandlerAnswersBreak) {
  using MakeRequest = void (*)();
  const MakeRequest requests[] = {[] { RequestBreak(Value()); }, [] { RequestLeave(); }};
  for (MakeRequest request : requests) {
    ResetLaunchState();
    Install([request](const ErrorPtr&) {
      // The request outranks the true returned next, which with kCanRetry would otherwise give
      // Retry and one more try.
      request();
      return Value(true);
    });
    ErrorPtr e = Record(kCanRetry);
    EXPECT_EQ(LaunchError(e), ErrorAnswer::Break);
    EXPECT_EQ(e->Tries(), 0);
    EXPECT_EQ(LaunchDepth(), 0);
  }
}

TEST_F(LaunchTest, NoRecordAnswersRetryEvenWithoutAHandler) {
  EXPECT_EQ(LaunchError(nullptr), ErrorAnswer::Retry);
  EXPECT_TRUE(LaunchErrorForValue(nullptr).IsNil());
}

TEST_F(LaunchTest, EightHandlersRunNested) {
  int deepest = 0;
  Install([&](const ErrorPtr&) {
    deepest = std::max(deepest, LaunchDepth());
    // The handler launches from inside itself until the depth reaches the limit; the run at depth
    // 8 ends the recursion by returning false.
    if (LaunchDepth() < kLaunchNestingLimit) {
      EXPECT_EQ(LaunchError(Record(kCanDefault)), ErrorAnswer::TakeDefault);
    }
    return Value(false);
  });
  EXPECT_EQ(LaunchError(Record(kCanDefault)), ErrorAnswer::TakeDefault);
  EXPECT_EQ(deepest, 8);
  EXPECT_EQ(LaunchDepth(), 0);
}

TEST_F(LaunchTest, LaunchForAValueAnswersWhatTheHandlerGives) {
  Install([](const ErrorPtr&) { return Value("instead"); });
  EXPECT_EQ(LaunchErrorForValue(Record(kCanSubstitute)).Text(), "instead");
}

}  // namespace
}  // namespace qm
