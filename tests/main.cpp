// The main of every test program: starts as the program does (the platform's
// file layer in place), then runs the tests.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "result_printer.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
#ifdef _WIN32
  qm::test::PrintFailuresWithoutDebugOutput();
#endif
  qm::InstallPlatformFiles();
  return RUN_ALL_TESTS();
}
