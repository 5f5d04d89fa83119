// The header date's clock.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/clock.h"

namespace qm {
namespace {

bool Same(const LocalDate& a, const std::tm& b) {
  return a.year == b.tm_year + 1900 && a.month == b.tm_mon + 1 && a.day == b.tm_mday;
}

std::tm Now() {
  const std::time_t t = std::time(nullptr);
  return *std::localtime(&t);
}

TEST(Clock, TodayIsTheLocalDateUnlessATestFixesIt) {
  SetClock([] { return LocalDate{2024, 3, 5}; });
  const LocalDate fixed = Today();
  EXPECT_EQ(fixed.year, 2024);
  EXPECT_EQ(fixed.month, 3);
  EXPECT_EQ(fixed.day, 5);

  SetClock({});
  const std::tm before = Now();
  const LocalDate today = Today();
  const std::tm after = Now();
  EXPECT_TRUE(Same(today, before) || Same(today, after))
      << today.year << "-" << today.month << "-" << today.day;
}

}  // namespace
}  // namespace qm
