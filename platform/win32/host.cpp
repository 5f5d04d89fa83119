#include <windows.h>

#include <string>
#include <vector>

#include "platform/host_platform.h"
#include "platform/version_block.h"

namespace qm::platform {

std::string ExePath() {
  std::vector<char> buffer(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return "";
    if (n < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

namespace {

constexpr WORD kVersionInfoId = 1;
const LPCWSTR kVersionType = MAKEINTRESOURCEW(16);  // RT_VERSION

}  // namespace

// Read from the program's own resource through the loader: the version library is no
// known system DLL, so Windows would look for it beside the program first.
std::string ProgramFileVersion() {
  const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(kVersionInfoId), kVersionType);
  if (found == nullptr) return "";
  const HGLOBAL loaded = LoadResource(nullptr, found);
  const void* block = loaded ? LockResource(loaded) : nullptr;
  return block ? FileVersionOfBlock(block, SizeofResource(nullptr, found)) : "";
}

std::string UserName() {
  char buffer[257] = {};
  DWORD size = sizeof buffer;
  return GetUserNameA(buffer, &size) ? std::string(buffer) : std::string();
}

std::string ComputerName() {
  char buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = sizeof buffer;
  return GetComputerNameA(buffer, &size) ? std::string(buffer) : std::string();
}

std::uint64_t FreeMemoryKiB() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? status.ullAvailPhys / 1024 : 0;
}

namespace {

std::string ReleaseName(DWORD major, DWORD minor, DWORD build) {
  if (major == 10) return build >= 22000 ? "Windows 11" : "Windows 10";
  if (major == 6 && minor == 3) return "Windows 8.1";
  if (major == 6 && minor == 2) return "Windows 8";
  if (major == 6 && minor == 1) return "Windows 7";
  if (major == 6 && minor == 0) return "Windows Vista";
  if (major == 5 && minor == 2) return "Windows Server 2003";
  if (major == 5 && minor == 1) return "Windows XP";
  return "Windows";
}

}  // namespace

// The true version: GetVersionExA is capped by the manifest, RtlGetVersion is not.
std::string OsVersion() {
  DWORD major = 0, minor = 0, build = 0;
  std::string servicePack;
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  const auto rtlGetVersion = ntdll ? reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(
                                         GetProcAddress(ntdll, "RtlGetVersion")))
                                   : nullptr;
  OSVERSIONINFOW wide{};
  wide.dwOSVersionInfoSize = sizeof wide;
  if (rtlGetVersion != nullptr && rtlGetVersion(&wide) == 0) {
    major = wide.dwMajorVersion;
    minor = wide.dwMinorVersion;
    build = wide.dwBuildNumber;
    char csd[256] = {};
    WideCharToMultiByte(CP_ACP, 0, wide.szCSDVersion, -1, csd, sizeof csd - 1, nullptr, nullptr);
    servicePack = csd;
  } else {
    OSVERSIONINFOA narrow{};
    narrow.dwOSVersionInfoSize = sizeof narrow;
    if (!GetVersionExA(&narrow)) return "Windows";
    major = narrow.dwMajorVersion;
    minor = narrow.dwMinorVersion;
    build = narrow.dwBuildNumber;
    servicePack = narrow.szCSDVersion;
  }
  std::string text = ReleaseName(major, minor, build) + " " + std::to_string(major) + "." +
                     std::to_string(minor) + "." + std::to_string(build & 0xFFFF);
  if (!servicePack.empty()) text += " " + servicePack;
  return text;
}

LocalTime Now() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

}  // namespace qm::platform
