#include "kit/system_library.h"

#include <string>
#include <utility>
#include <vector>

namespace qm {

HMODULE SystemLibrary(const wchar_t* name) {
  // Looked up on the GUI thread only; a DLL that could not be loaded is not tried again.
  static std::vector<std::pair<std::wstring, HMODULE>> loaded;
  for (const auto& [known, module] : loaded) {
    if (known == name) return module;
  }
  HMODULE module = nullptr;
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length != 0 && length < MAX_PATH) {
    const std::wstring path = std::wstring(folder, length) + L"\\" + name;
    module = LoadLibraryW(path.c_str());
  }
  loaded.emplace_back(name, module);
  return module;
}

}  // namespace qm
