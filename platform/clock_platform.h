// The platform's local date, behind the clock tests can replace.
#pragma once

#include "platform/clock.h"

namespace qm {

LocalDate PlatformToday();

}  // namespace qm
