// What the program does before its first form exists: table drivers, the
// error handler and the handler's window hooks. Shared with test programs
// that must start exactly as the program does.
#pragma once

namespace qm {

void StartUp();

}  // namespace qm
