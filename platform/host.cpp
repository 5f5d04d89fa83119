#include "platform/host.h"

#include <utility>

#include "platform/host_platform.h"

namespace qm {

namespace {
std::function<HostFacts()> injected;
}  // namespace

HostFacts PlatformHostFacts() {
  HostFacts h;
  h.exePath = platform::ExePath();
  h.fileVersion = platform::ProgramFileVersion();
  h.userName = platform::UserName();
  h.computerName = platform::ComputerName();
  const platform::LocalTime now = platform::Now();
  h.year = now.year;
  h.month = now.month;
  h.day = now.day;
  h.hour = now.hour;
  h.minute = now.minute;
  h.second = now.second;
  h.freeMemoryKiB = platform::FreeMemoryKiB();
  h.kitVersion = KitVersionText();
  h.baseVersion = BaseVersionText();
  h.routineFormat = RoutineFormatText();
  h.compiler = CompilerText();
  h.osVersion = platform::OsVersion();
  return h;
}

HostFacts CurrentHostFacts() { return injected ? injected() : PlatformHostFacts(); }

void SetHostFacts(std::function<HostFacts()> source) { injected = std::move(source); }

std::string KitVersionText() { return "1.0.0"; }
std::string BaseVersionText() { return "Quilmoro runtime 1.0.0"; }
std::string RoutineFormatText() { return "native C++20"; }

std::string CompilerText() {
#if defined(__clang__)
  return "Clang " __clang_version__;
#elif defined(__GNUC__)
#if defined(__MINGW64__)
  return "MinGW-w64 GCC " __VERSION__ " (64-bit)";
#elif defined(__MINGW32__)
  return "MinGW-w64 GCC " __VERSION__ " (32-bit)";
#else
  return "GCC " __VERSION__;
#endif
#else
  return "unknown C++ compiler";
#endif
}

}  // namespace qm
