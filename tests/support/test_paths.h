// Where a test program finds the programs and fixtures it uses: each is named by an
// environment variable that the test's definition sets (QM_TEST_PATHS in
// tests/CMakeLists.txt), never built into the program. So the same program runs from the
// build tree under ctest and from the Windows test bundle wherever it was unzipped
// (run-tests.exe sets the variables to paths inside the bundle).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace qm::test {

// The path the variable names. A program started without it (by hand, not through ctest
// or run-tests.exe) stops here and says so.
inline std::string TestPath(const char* variable) {
  const char* value = std::getenv(variable);
  if (value && *value) return value;
  std::fprintf(stderr, "%s is not set: start this test program through ctest or run-tests.exe\n",
               variable);
  std::fflush(stderr);
  std::exit(2);
}

}  // namespace qm::test
