// The one process-wide error handler, the launcher and the pending request.
#pragma once

#include <cstdint>
#include <string>

#include "ground/record.h"

namespace qm {

enum class ErrorAnswer : std::uint16_t { TakeDefault = 0, Retry = 1, Break = 0xFFFF };

// The installed handler (a closure taking the record); nil when none.
Value ErrorBlock();
// Installs `handler` when it is a closure and answers the one it replaces.
Value ErrorBlock(const Value& handler);

ErrorAnswer LaunchError(const ErrorPtr& record);
Value LaunchErrorForValue(const ErrorPtr& record);

// Last operating-system error code handed to the handler.
std::uint16_t DosError();
std::uint16_t DosError(std::uint16_t code);

// The pending request: a break (carrying a value), a quit or a leave-procedure.
enum class Request { None, Break, Quit, LeaveProc };
Request PendingRequest();
void RequestBreak(const Value& carried);
void RequestQuit();
void RequestLeave();
void ClearRequest();
const Value& BreakValue();
// A break or quit is pending: every active routine returns at once.
bool Interrupted();

// Number of handler calls running now (nesting).
int LaunchDepth();
constexpr int kLaunchNestingLimit = 8;

// Back to the state at process start: no handler, no launch running, no
// request, last operating-system error 0. For tests that need a fresh process.
void ResetLaunchState();

}  // namespace qm
