// The JUnit XML report of a run (run-tests.exe -J), as CI systems read it: one test
// suite, the machine as its properties, and a test case per GoogleTest case (class: the
// test) or per test where there are no cases, each passed, failed or skipped with why; a
// test that keeps its output (KeepsOutput) has it in its first case's <system-out>.
#pragma once

#include <string>
#include <vector>

#include "tests/bundle/record.h"

namespace qm::bundle {

// `timestamp`: when the run started, as ISO 8601 ("2026-12-19T10:11:12").
std::string JUnitReport(const std::string& title, const std::string& timestamp,
                        const MachineFacts& machine, const std::vector<TestRecord>& records);

}  // namespace qm::bundle
