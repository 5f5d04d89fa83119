// The command's setting: the table drivers and the platform's files as the
// program starts with them, the date of the fixtures, a fresh current folder,
// and nothing left open or pending afterwards.
#pragma once

#include <gtest/gtest.h>

#include "ground/file_layer.h"
#include "ground/launch.h"
#include "platform/clock.h"
#include "table/registry.h"
#include "table/slots.h"
#include "tests/support/temp_dir.h"

namespace qm::test {

class CommandFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTableDrivers();
    SetFiles(nullptr);
    SetClock([] { return LocalDate{2024, 3, 5}; });
  }
  void TearDown() override {
    CloseAllTables();
    SetClock({});
    ClearRequest();
  }

  TempDir dir{"command"};
};

}  // namespace qm::test
