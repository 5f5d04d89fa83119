// The text report of a run (run-tests.exe -o): the machine first, then each test's
// result (with the folder of the files it left for the report), the output of each failed
// one, every skipped case with its reason, the output of the others that keep theirs
// (KeepsOutput), and the closing line.
#pragma once

#include <string>
#include <vector>

#include "tests/bundle/record.h"

namespace qm::bundle {

std::string TextReport(const std::string& title, const std::string& started,
                       const MachineFacts& machine, const std::vector<TestRecord>& records);

// The last `lines` lines of a test's output, each indented, for a report or the console.
std::string OutputTail(const std::string& output, std::size_t lines, const std::string& indent);

// "passed", "failed" or "skipped".
const char* KindName(Outcome::Kind kind);

}  // namespace qm::bundle
