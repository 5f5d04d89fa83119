// What the program does before its first form exists: the platform's file
// layer, table drivers, the error handler and the handler's window hooks.
// Shared with test programs that must start exactly as the program does.
#pragma once

namespace qm {

void StartUp();

}  // namespace qm
