// The program's entry point, ahead of the C runtime's own: the DLL search is narrowed
// (to the system folder where Windows can, platform/dll_search.h) before anything else
// runs, and the stack canary is set before the runtime's start-up would set it through a
// DLL of its own.
#include "app/win32/stack_guard.h"
#include "platform/dll_search.h"

extern "C" int WinMainCRTStartup();

extern "C" int QmEntry() {
  qm::LoadDllsFromSystemFolderOnly();
  qm::SeedStackGuard();
  return WinMainCRTStartup();
}
