// Facts of the running program and its machine, as the error log's header
// shows them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qm {

struct HostFacts {
  std::string exePath;      // full path of the running program file
  std::string fileVersion;  // from its version information; "" without one
  std::string userName;
  std::string computerName;
  int year = 0, month = 0, day = 0;  // local date
  int hour = 0, minute = 0, second = 0;
  std::uint64_t freeMemoryKiB = 0;  // free physical memory
  std::string kitVersion;           // the window layer
  std::string baseVersion;          // the base library
  std::string routineFormat;        // the format of the compiled routines
  std::string compiler;
  std::string osVersion;  // name and version of the operating system
};

// The facts of this program on this machine.
HostFacts PlatformHostFacts();

// What the log uses: the platform's facts, or those of a source a test put in place.
HostFacts CurrentHostFacts();
// An empty function restores the platform's facts.
void SetHostFacts(std::function<HostFacts()> source);

// Texts that depend on the build only, not on the machine.
std::string KitVersionText();
std::string BaseVersionText();
std::string RoutineFormatText();
std::string CompilerText();

}  // namespace qm
