// The platform's local date, behind the clock tests can replace.
#pragma once

#include "table/clock.h"

namespace qm {

LocalDate PlatformToday();

}  // namespace qm
