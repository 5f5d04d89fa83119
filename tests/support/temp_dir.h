// Scratch folders for tests: a fresh one per test, or one of a fixed name for a
// death test, whose child process (started anew on Windows) must find its parent's.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace qm::test {

class TempDir {
 public:
  // Enter: the folder is the current directory while the object lives.
  enum Mode { Enter, Stay };

  // Named from the tag, the process and a count: test programs run side by side.
  // Made inside `under`, or inside the temporary folder when that is empty.
  explicit TempDir(const std::string& tag, Mode mode = Enter,
                   const std::filesystem::path& under = {}) {
    static int serial = 0;
#ifdef _WIN32
    const long process = _getpid();
#else
    const long process = getpid();
#endif
    path_ = (under.empty() ? std::filesystem::temp_directory_path() : under) /
            ("qm-" + tag + "-" + std::to_string(process) + "-" + std::to_string(++serial));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    if (mode == Enter) {
      previous_ = std::filesystem::current_path();
      std::filesystem::current_path(path_);
    }
  }
  ~TempDir() {
    std::error_code ignored;
    if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// The folder "qm-<name>" in the temporary folder, the same path in a death test's
// parent and child; made when missing, its content left to the test.
inline std::filesystem::path DeathTestFolder(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qm-" + name);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace qm::test
