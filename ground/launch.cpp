#include "ground/launch.h"

#include <cstdlib>

#include "ground/fatal.h"
#include "ground/process_state.h"

namespace qm {

namespace {

// Process-wide, used from the GUI thread only.
Value handler;
int depth = 0;
Request pending = Request::None;
Value breakValue;
std::uint16_t lastOsError = 0;

// The part both launches share, once no request is pending and a record is given.
Value CallHandler(const ErrorPtr& record) {
  if (!handler.IsBlock()) FatalError(kFatalNoHandler);
  if (depth >= kLaunchNestingLimit) FatalError(kFatalTooDeep);
  ++depth;
  lastOsError = record->OsCode();
  struct Unnest {
    ~Unnest() { --depth; }
  } unnest;
  return handler.Call({Value(record)});
}

}  // namespace

Value ErrorBlock() { return handler; }

Value ErrorBlock(const Value& newHandler) {
  Value previous = handler;
  if (newHandler.IsBlock()) handler = newHandler;
  return previous;
}

ErrorAnswer LaunchError(const ErrorPtr& record) {
  if (pending != Request::None) return ErrorAnswer::Break;
  if (!record) return ErrorAnswer::Retry;
  const Value result = CallHandler(record);
  if (pending != Request::None) return ErrorAnswer::Break;  // the handler asked to leave
  if (result.IsNil()) FatalError(kFatalRecoveryFailure);
  // The handler may have changed the flags: read them only now.
  const bool accepted = result.IsLogical() && !record->CanSubstitute() &&
                        (result.Logical() ? record->CanRetry() : record->CanDefault());
  if (!accepted) FatalError(kFatalRecoveryFailure);
  if (!result.Logical()) return ErrorAnswer::TakeDefault;
  record->Tries(Value(record->Tries() + 1));
  return ErrorAnswer::Retry;
}

Value LaunchErrorForValue(const ErrorPtr& record) {
  if (pending != Request::None || !record) return Value();
  const Value result = CallHandler(record);
  if (pending == Request::Quit) std::exit(ERRORLEVEL());
  if (pending != Request::None) return Value();
  if (!record->CanSubstitute()) FatalError(kFatalRecoveryFailure);
  return result;
}

std::uint16_t DosError() { return lastOsError; }

std::uint16_t DosError(std::uint16_t code) {
  const std::uint16_t previous = lastOsError;
  lastOsError = code;
  return previous;
}

Request PendingRequest() { return pending; }

void RequestBreak(const Value& carried) {
  pending = Request::Break;
  breakValue = carried;
}

void RequestQuit() { pending = Request::Quit; }
void RequestLeave() { pending = Request::LeaveProc; }

void ClearRequest() {
  pending = Request::None;
  breakValue = Value();
}

const Value& BreakValue() { return breakValue; }

bool Interrupted() { return pending == Request::Break || pending == Request::Quit; }

int LaunchDepth() { return depth; }

void ResetLaunchState() {
  handler = Value();
  depth = 0;
  ClearRequest();
  lastOsError = 0;
}

}  // namespace qm
