#include <gtest/gtest.h>

#include <string>

#include "platform/host.h"

namespace qm {
namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The machine's facts cannot be fixed, but their shape can.
TEST(HostFacts, PlatformFactsDescribeThisProcess) {
  const HostFacts h = PlatformHostFacts();
#ifdef _WIN32
  EXPECT_TRUE(EndsWith(h.exePath, "\\" QM_TEST_PROGRAM ".exe")) << h.exePath;
  EXPECT_EQ(h.osVersion.rfind("Windows ", 0), 0u) << h.osVersion;
#else
  EXPECT_TRUE(EndsWith(h.exePath, "/" QM_TEST_PROGRAM)) << h.exePath;
  EXPECT_FALSE(h.osVersion.empty());
#endif
  EXPECT_EQ(h.fileVersion, QM_TEST_PROGRAM_VERSION);
  EXPECT_FALSE(h.userName.empty());
  EXPECT_FALSE(h.computerName.empty());
  EXPECT_GE(h.year, 2024);
  EXPECT_TRUE(h.month >= 1 && h.month <= 12);
  EXPECT_TRUE(h.day >= 1 && h.day <= 31);
  EXPECT_TRUE(h.hour >= 0 && h.hour <= 23);
  EXPECT_GT(h.freeMemoryKiB, 0u);
  EXPECT_FALSE(h.compiler.empty());
}

TEST(HostFacts, AnInjectedSourceReplacesThePlatformUntilCleared) {
  SetHostFacts([] {
    HostFacts h;
    h.userName = "someone";
    return h;
  });
  EXPECT_EQ(CurrentHostFacts().userName, "someone");
  SetHostFacts({});
  EXPECT_EQ(CurrentHostFacts().exePath, PlatformHostFacts().exePath);
  EXPECT_FALSE(CurrentHostFacts().exePath.empty());
}

}  // namespace
}  // namespace qm
