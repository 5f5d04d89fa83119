// A clean launcher for every test, and handlers written as plain lambdas.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "ground/launch.h"
#include "ground/record.h"

namespace qm {

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetLaunchState(); }
  void TearDown() override { ResetLaunchState(); }

  // Installs `fn` as the process-wide handler.
  static void Install(std::function<Value(const ErrorPtr&)> fn) {
    ErrorBlock(Value(BlockFn(
        [fn = std::move(fn)](const List& args) { return fn(args.at(0).As<ErrorRecord>()); })));
  }
};

}  // namespace qm
