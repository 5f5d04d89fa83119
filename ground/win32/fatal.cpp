#include <windows.h>

#include "ground/fatal.h"

namespace qm {

// Task-modal: while the box is up, every window of the thread is disabled, so no
// click reaches a window whose command would run again inside the box's loop.
void ShowFatalMessage(const char* caption, const char* message) {
  MessageBoxA(nullptr, message, caption, MB_ICONERROR | MB_TASKMODAL);
}

}  // namespace qm
