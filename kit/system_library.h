// A DLL that not every Windows version loads for us, or that the program should not
// import: loaded by its full path in the system folder, so that no DLL of the same
// name left beside the program or in the current folder is ever taken instead.
#pragma once

#include <windows.h>

namespace qm {

// The DLL `name` (e.g. L"ole32.dll") from the system folder, loaded on the first call
// for that name and kept for the process's life; nullptr when it is missing there.
HMODULE SystemLibrary(const wchar_t* name);

// The function `name` of a loaded module, or nullptr (an older Windows, or no module).
template <class F>
F ModuleFunction(HMODULE module, const char* name) {
  return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                : nullptr;
}

// The function `name` of that DLL, or nullptr (an older Windows, or no such DLL).
template <class F>
F SystemFunction(const wchar_t* library, const char* name) {
  return ModuleFunction<F>(SystemLibrary(library), name);
}

}  // namespace qm
