// What the program file carries besides code: its one icon (up to 256 pixels), the
// manifest, and its version information in Spanish, the version being the one CMake sets.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/win32/version.h"
#include "platform/version_block.h"
#include "tests/gui/driver.h"

namespace {

using qm::gui::Quilmoro;
using qm::gui::WindowsPath;

std::wstring Wide(const std::string& text) {
  std::wstring out(text.size(), L'\0');
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                    out.data(), static_cast<int>(out.size()));
  out.resize(n > 0 ? n : 0);
  return out;
}

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

class ProgramResources : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExA(WindowsPath(Quilmoro()).c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << Quilmoro();
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }

  std::vector<std::string> Names(LPCSTR type) const {
    std::vector<std::string> names;
    EnumResourceNamesA(module_, type, CollectName, reinterpret_cast<LONG_PTR>(&names));
    return names;
  }

  static BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR param) {
    auto* out = reinterpret_cast<std::vector<std::string>*>(param);
    std::string text = IS_INTRESOURCE(name) ? "#" : name;
    if (IS_INTRESOURCE(name)) text += std::to_string(reinterpret_cast<UINT_PTR>(name));
    out->push_back(text);
    return TRUE;
  }

  std::string Bytes(LPCSTR type, LPCSTR name) const {
    HRSRC found = FindResourceA(module_, name, type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module_, found);
    return std::string(static_cast<const char*>(LockResource(loaded)),
                       SizeofResource(module_, found));
  }

  HMODULE module_ = nullptr;
};

TEST_F(ProgramResources, OneIconGroupWithSeveralSizes) {
  EXPECT_EQ(Names(MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */), std::vector<std::string>{"#1"});
  EXPECT_GE(Names(MAKEINTRESOURCEA(3) /* RT_ICON */).size(), 4u);
}

// Explorer's large views and the taskbar at high scale use the 256-pixel image.
TEST_F(ProgramResources, IconGroupHasA256PixelImage) {
  const std::string group = Bytes(MAKEINTRESOURCEA(14), MAKEINTRESOURCEA(1));
  ASSERT_GE(group.size(), 6u);
  const unsigned count = static_cast<unsigned char>(group[4]) | static_cast<unsigned char>(group[5])
                                                                    << 8;
  ASSERT_EQ(group.size(), 6u + 14u * count);
  bool found = false;
  for (unsigned i = 0; i < count; ++i) {
    // GRPICONDIRENTRY: width and height 0 stand for 256.
    if (group[6 + 14 * i] == 0 && group[7 + 14 * i] == 0) found = true;
  }
  EXPECT_TRUE(found);
}

// The small and large frame icons at 100, 125, 150 and 200 %, each drawn for its size.
TEST_F(ProgramResources, IconGroupHasTheFrameSizesOfEveryDisplayScale) {
  const std::string group = Bytes(MAKEINTRESOURCEA(14), MAKEINTRESOURCEA(1));
  ASSERT_GE(group.size(), 6u);
  const unsigned count = static_cast<unsigned char>(group[4]) | static_cast<unsigned char>(group[5])
                                                                    << 8;
  ASSERT_EQ(group.size(), 6u + 14u * count);
  std::vector<int> widths;
  for (unsigned i = 0; i < count; ++i)
    widths.push_back(static_cast<unsigned char>(group[6 + 14 * i]));
  for (int width : {16, 20, 24, 32, 40, 48, 64}) {
    EXPECT_NE(std::find(widths.begin(), widths.end(), width), widths.end()) << width;
  }
}

// As the program's windows load it: the large and the small size, each found.
TEST_F(ProgramResources, TheIconLoadsAtTheSizesOfTheWindowFrame) {
  for (const auto& [cx, cy] :
       {std::pair{SM_CXICON, SM_CYICON}, std::pair{SM_CXSMICON, SM_CYSMICON}}) {
    const int width = GetSystemMetrics(cx);
    HICON icon = static_cast<HICON>(
        LoadImageA(module_, MAKEINTRESOURCEA(1), IMAGE_ICON, width, GetSystemMetrics(cy), 0));
    ASSERT_NE(icon, nullptr) << width;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    ASSERT_NE(info.hbmColor, nullptr) << "a colour icon";
    GetObjectA(info.hbmColor, sizeof(colour), &colour);
    EXPECT_EQ(colour.bmWidth, width);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}

TEST_F(ProgramResources, ManifestAsksForCommonControlsSix) {
  EXPECT_EQ(Names(MAKEINTRESOURCEA(24) /* RT_MANIFEST */), std::vector<std::string>{"#1"});
  const std::string manifest = Bytes(MAKEINTRESOURCEA(24), MAKEINTRESOURCEA(1));
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
            std::string::npos)
      << manifest;
}

TEST_F(ProgramResources, ManifestStatesOsLevelAndDpi) {
  const std::string manifest = Bytes(MAKEINTRESOURCEA(24), MAKEINTRESOURCEA(1));
  for (const char* entry :
       {"<supportedOS Id=\"{e2011457-1546-43c5-a5fe-008deee3d3f0}\"/>",  // Vista
        "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>",  // 7
        "<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>",  // 8
        "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>",  // 8.1
        "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",  // 10, 11
        "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>", ">true/pm</dpiAware>",
        ">PerMonitorV2, PerMonitor</dpiAwareness>",
        "name=\"Quilmoro\" version=\"" QM_VERSION_TEXT "\""}) {
    EXPECT_NE(manifest.find(entry), std::string::npos) << entry;
  }
}

// As Explorer's Properties read it from the file: Spanish, like the program's window.
TEST(ProgramVersionInformation, SpanishTextsAndTheProjectVersion) {
  const std::wstring exe = Wide(WindowsPath(Quilmoro()));
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));

  WORD* translation = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  ASSERT_EQ(length, 4u) << "one language";
  EXPECT_EQ(translation[0], 0x0C0A) << "Spanish (Spain, modern sort)";
  EXPECT_EQ(translation[1], 1252) << "Windows-1252";

  const std::wstring version = Wide(QM_VERSION_TEXT);
  const std::pair<const wchar_t*, std::wstring> expected[] = {
      {L"CompanyName", L"Proyecto Quilmoro"},
      {L"FileDescription", L"Quilmoro: crea las tablas vacías del módulo de cheques"},
      {L"LegalCopyright", L"© 2026 Los autores de Quilmoro (licencia MIT)"},
      {L"ProductName", L"Quilmoro"},
      {L"OriginalFilename", L"quilmoro.exe"},
      {L"FileVersion", version},
      {L"ProductVersion", version},
  };
  for (const auto& [key, text] : expected) {
    wchar_t* value = nullptr;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\0C0A04E4\\") + key;
    ASSERT_TRUE(
        VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
        << Narrow(key);
    EXPECT_EQ(std::wstring(value), text) << Narrow(key);
  }

  VS_FIXEDFILEINFO* fixed = nullptr;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, DWORD{QM_VERSION_MAJOR} << 16 | QM_VERSION_MINOR);
  EXPECT_EQ(fixed->dwFileVersionLS, DWORD{QM_VERSION_PATCH} << 16);
}

// The log's "Version" line comes from these bytes, read without the version library.
TEST_F(ProgramResources, TheLogReadsTheVersionFromTheResourceItself) {
  const std::string block = Bytes(MAKEINTRESOURCEA(16) /* RT_VERSION */, MAKEINTRESOURCEA(1));
  EXPECT_EQ(qm::FileVersionOfBlock(block.data(), block.size()), QM_VERSION_TEXT);
}

}  // namespace
