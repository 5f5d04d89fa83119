// The names in a folder, for tests that check what a run left on disk.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

namespace qm::test {

// Sorted; none when the folder cannot be read.
inline std::set<std::string> FolderNames(const std::filesystem::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

}  // namespace qm::test
