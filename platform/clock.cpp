#include "platform/clock.h"

#include <utility>

#include "platform/clock_platform.h"

namespace qm {

namespace {
std::function<LocalDate()>& Override() {
  static std::function<LocalDate()> clock;
  return clock;
}
}  // namespace

LocalDate Today() {
  const auto& clock = Override();
  return clock ? clock() : PlatformToday();
}

void SetClock(std::function<LocalDate()> clock) { Override() = std::move(clock); }

}  // namespace qm
