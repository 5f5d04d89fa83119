#include <windows.h>

#include "ground/fatal.h"

namespace qm {

void ShowFatalMessage(const char* caption, const char* message) {
  MessageBoxA(nullptr, message, caption, MB_ICONERROR);
}

}  // namespace qm
