#include <windows.h>

#include "platform/dll_search.h"

namespace qm {

namespace {

constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

}  // namespace

bool LoadDllsFromSystemFolderOnly() {
  using SetDefaultDirectories = BOOL(WINAPI*)(DWORD);
  const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  const auto setDefault =
      kernel32 ? reinterpret_cast<SetDefaultDirectories>(
                     reinterpret_cast<void*>(GetProcAddress(kernel32, "SetDefaultDllDirectories")))
               : nullptr;
  if (setDefault != nullptr && setDefault(kSearchSystem32)) return true;
  SetDllDirectoryW(L"");
  return false;
}

}  // namespace qm
