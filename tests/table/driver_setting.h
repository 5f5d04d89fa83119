// Changes one setting of a registered driver for the length of a test.
#pragma once

#include <string>

#include "table/registry.h"

namespace qm::test {

class DriverSettingScope {
 public:
  DriverSettingScope(const std::string& driver, DriverSetting what, Value value)
      : driver_(FindDriver(driver)), what_(what), before_(std::move(value)) {
    if (driver_) driver_->DriverInfo(what_, before_, 0);
  }
  ~DriverSettingScope() {
    if (driver_) driver_->DriverInfo(what_, before_, 0);
  }
  DriverSettingScope(const DriverSettingScope&) = delete;
  DriverSettingScope& operator=(const DriverSettingScope&) = delete;

 private:
  TableDriver* driver_;
  DriverSetting what_;
  Value before_;
};

}  // namespace qm::test
