#include "kit/system_library.h"

#include <string>

namespace qm {

HMODULE SystemLibrary(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const std::wstring path = std::wstring(folder, length) + L"\\" + name;
  // A DLL once loaded stays: every caller keeps the functions it found.
  return LoadLibraryW(path.c_str());
}

}  // namespace qm
