// One test as run-tests.exe ran it, how much of its output the reports keep, and the
// tally of a run.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/bundle/outcome.h"
#include "tests/bundle/test_list.h"

namespace qm::bundle {

struct TestRecord {
  TestSpec test;
  RunResult run;
  Outcome outcome;
  double seconds = 0;
  std::string note;  // what else a reader should know (processes it left running)
  // The folder of the files it left for the report, as named from the report's folder
  // ("report-files\gui_realised_font_de"); empty when it left none.
  std::string files;
};

// A test labelled "report" has its output in the reports whatever its outcome: what it
// found is the answer (the forwarders met, the fonts realised), not only its verdict.
bool KeepsOutput(const TestSpec& test);
// How many of its last output lines the reports keep of a test: more for one that asks.
std::size_t ReportedLines(const TestSpec& test);

struct Tally {
  int passed = 0, failed = 0, skipped = 0;
};
Tally Count(const std::vector<TestRecord>& records);
// "N passed, N failed, N skipped", the run's closing line.
std::string ClosingLine(const Tally& tally);

// The machine the run was on, as named facts in the order they are reported.
using MachineFacts = std::vector<std::pair<std::string, std::string>>;

}  // namespace qm::bundle
