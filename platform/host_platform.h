// What each platform answers for the log header (win32/host.cpp, posix/host.cpp);
// host.cpp puts it together.
#pragma once

#include <cstdint>
#include <string>

namespace qm::platform {

struct LocalTime {
  int year, month, day, hour, minute, second;
};

std::string ExePath();
std::string ProgramFileVersion();  // of the running program; "" without version information
std::string UserName();
std::string ComputerName();
LocalTime Now();
std::uint64_t FreeMemoryKiB();
std::string OsVersion();

}  // namespace qm::platform
