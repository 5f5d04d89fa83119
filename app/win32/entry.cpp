// The program's entry point, ahead of the C runtime's own: the runtime's start-up loads
// DLLs by name too (the stack guard's random source), so the DLL search is narrowed to
// the system folder before anything else runs.
#include "platform/dll_search.h"

extern "C" int WinMainCRTStartup();

extern "C" int QmEntry() {
  qm::LoadDllsFromSystemFolderOnly();
  return WinMainCRTStartup();
}
