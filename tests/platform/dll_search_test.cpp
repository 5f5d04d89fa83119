// After the call, a DLL in the program's folder is no longer found by name.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/dll_search.h"
#include "tests/support/test_paths.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

fs::path ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return fs::path(path).parent_path();
}

// The built DLL (QM_PLANTED_DLL): a Unix path of the build is on Wine's drive Z:.
fs::path PlantedDll() {
  std::string path = test::TestPath("QM_PLANTED_DLL");
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  return fs::path(path);
}

// Copies of a DLL beside this test program, removed again at the end.
class DllsBesideTheProgram {
 public:
  DllsBesideTheProgram() {
    for (const char* name : {"qm-search-before.dll", "qm-search-after.dll"}) {
      fs::copy_file(PlantedDll(), ProgramFolder() / name, fs::copy_options::overwrite_existing);
    }
  }
  ~DllsBesideTheProgram() {
    std::error_code ignored;
    for (const char* name : {"qm-search-before.dll", "qm-search-after.dll"}) {
      fs::remove(ProgramFolder() / name, ignored);
      fs::remove(ProgramFolder() / (std::string(name) + ".loaded"), ignored);
    }
  }
};

TEST(DllSearch, TheProgramsFolderIsNoLongerSearched) {
  const DllsBesideTheProgram dlls;
  const HMODULE before = LoadLibraryW(L"qm-search-before.dll");
  ASSERT_NE(before, nullptr) << "found beside the program while the usual order holds";
  FreeLibrary(before);

  // Vista, and 7 without update KB2533623, lack the call: only the current folder leaves
  // the search there, and the program's stays in it.
  const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  if (!GetProcAddress(kernel32, "SetDefaultDllDirectories")) {
    EXPECT_FALSE(LoadDllsFromSystemFolderOnly());
    GTEST_SKIP() << "no SetDefaultDllDirectories in kernel32.dll (Vista, or 7 without update "
                    "KB2533623): the program's folder stays in the DLL search";
  }
  EXPECT_TRUE(LoadDllsFromSystemFolderOnly());
  EXPECT_EQ(LoadLibraryW(L"qm-search-after.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // System DLLs are still found by name.
  const HMODULE system = LoadLibraryW(L"version.dll");
  EXPECT_NE(system, nullptr);
  if (system) FreeLibrary(system);
}

}  // namespace
}  // namespace qm
