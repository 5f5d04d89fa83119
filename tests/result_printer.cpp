#include "result_printer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace qm::test {

namespace {

std::string Location(const testing::TestPartResult& result) {
  std::string at = result.file_name() ? result.file_name() : "unknown file";
  if (result.line_number() < 0) return at + ":";
  return at + ":" + std::to_string(result.line_number()) + ":";
}

const char* Kind(const testing::TestPartResult& result) {
  if (result.type() == testing::TestPartResult::kSkip) return "Skipped\n";
  return "Failure\n";
}

// Hands every event to GoogleTest's printer but the results of assertions, which it
// prints as that printer does ("file:line: Failure", then the message).
class Printer : public testing::TestEventListener {
 public:
  explicit Printer(testing::TestEventListener* inner) : inner_(inner) {}

  void OnTestPartResult(const testing::TestPartResult& result) override {
    if (result.type() == testing::TestPartResult::kSuccess) return;
    const std::string text = Location(result) + " " + Kind(result) + result.message();
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
  }

  void OnTestProgramStart(const testing::UnitTest& u) override { inner_->OnTestProgramStart(u); }
  void OnTestIterationStart(const testing::UnitTest& u, int i) override {
    inner_->OnTestIterationStart(u, i);
  }
  void OnEnvironmentsSetUpStart(const testing::UnitTest& u) override {
    inner_->OnEnvironmentsSetUpStart(u);
  }
  void OnEnvironmentsSetUpEnd(const testing::UnitTest& u) override {
    inner_->OnEnvironmentsSetUpEnd(u);
  }
  void OnTestSuiteStart(const testing::TestSuite& s) override { inner_->OnTestSuiteStart(s); }
#ifndef GTEST_REMOVE_LEGACY_TEST_CASEAPI_
  void OnTestCaseStart(const testing::TestCase& s) override { inner_->OnTestCaseStart(s); }
#endif
  void OnTestStart(const testing::TestInfo& t) override { inner_->OnTestStart(t); }
  void OnTestDisabled(const testing::TestInfo& t) override { inner_->OnTestDisabled(t); }
  void OnTestEnd(const testing::TestInfo& t) override { inner_->OnTestEnd(t); }
  void OnTestSuiteEnd(const testing::TestSuite& s) override { inner_->OnTestSuiteEnd(s); }
#ifndef GTEST_REMOVE_LEGACY_TEST_CASEAPI_
  void OnTestCaseEnd(const testing::TestCase& s) override { inner_->OnTestCaseEnd(s); }
#endif
  void OnEnvironmentsTearDownStart(const testing::UnitTest& u) override {
    inner_->OnEnvironmentsTearDownStart(u);
  }
  void OnEnvironmentsTearDownEnd(const testing::UnitTest& u) override {
    inner_->OnEnvironmentsTearDownEnd(u);
  }
  void OnTestIterationEnd(const testing::UnitTest& u, int i) override {
    inner_->OnTestIterationEnd(u, i);
  }
  void OnTestProgramEnd(const testing::UnitTest& u) override { inner_->OnTestProgramEnd(u); }

 private:
  std::unique_ptr<testing::TestEventListener> inner_;
};

}  // namespace

void PrintFailuresWithoutDebugOutput() {
  testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
  testing::TestEventListener* own = listeners.default_result_printer();
  if (own == nullptr) return;  // already replaced
  listeners.Append(new Printer(listeners.Release(own)));
}

}  // namespace qm::test
