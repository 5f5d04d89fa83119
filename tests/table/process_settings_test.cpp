// The process settings' starting values, in a process of their own: other
// tests change them.
#include <gtest/gtest.h>

#include "table/process_settings.h"

namespace qm {
namespace {

TEST(ProcessSettings, StartWithTheValuesOfTheRun) {
  const ProcessSettings& s = Settings();
  EXPECT_EQ(&s, &Settings());
  EXPECT_TRUE(s.DefExtension);
  EXPECT_EQ(s.Default, "");
  EXPECT_EQ(s.Path, "");
  EXPECT_TRUE(s.HardCommit);
  EXPECT_EQ(s.FileCase, 0);
  EXPECT_EQ(s.DirCase, 0);
  EXPECT_EQ(s.DirSeparator, '\\');
  EXPECT_FALSE(s.TrimFileName);
  EXPECT_EQ(s.DBFLockScheme, 0);
  EXPECT_EQ(s.CodePage, "EN");
}

}  // namespace
}  // namespace qm
