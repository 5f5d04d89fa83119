// Process settings read on the table road. They keep these values for the
// whole run; tests and benchmarks may change them.
#pragma once

#include <string>

namespace qm {

struct ProcessSettings {
  bool DefExtension = true;
  std::string Default;  // default directory, "" for none
  std::string Path;     // search path, "" for none
  bool HardCommit = true;
  int FileCase = 0;
  int DirCase = 0;
  char DirSeparator = '\\';
  bool TrimFileName = false;
  int DBFLockScheme = 0;
  std::string CodePage = "EN";
};

ProcessSettings& Settings();

}  // namespace qm
