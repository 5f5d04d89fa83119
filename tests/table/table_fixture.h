// The common setting of the table tests: drivers registered, an in-memory
// file layer, a fixed date, and every process-wide value restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include "ground/launch.h"
#include "platform/clock.h"
#include "table/dbcreate.h"
#include "table/registry.h"
#include "table/process_settings.h"
#include "table/slots.h"
#include "tests/support/fault_files.h"
#include "tests/support/memory_files.h"
#include "tests/support/payee_structure.h"

namespace qm::test {

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTableDrivers();
    saved_ = Settings();
    SetFiles(&files);
    SetClock([] { return LocalDate{2024, 3, 5}; });
    SelectSlot(0);
  }
  void TearDown() override {
    CloseAllTables();
    SelectSlot(0);
    SetFiles(nullptr);
    SetClock({});
    Settings() = saved_;
    ClearRequest();
  }

  // One structure entry.
  static Value F(const char* name, const char* type, double length, double decimals) {
    return Value(List{Value(name), Value(type), Value(length), Value(decimals)});
  }
  static Value S(List entries) { return Value(std::move(entries)); }
  static Value Benefis() { return PayeeStructure(); }

  bool Has(const std::string& name) const { return memory.files.count(name) != 0; }
  const Bytes& File(const std::string& name) { return memory.files[name]; }

  MemoryFiles memory;
  FaultFiles files{memory};

 private:
  ProcessSettings saved_;
};

}  // namespace qm::test
