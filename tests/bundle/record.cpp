#include "tests/bundle/record.h"

#include <algorithm>

namespace qm::bundle {

bool KeepsOutput(const TestSpec& test) {
  return std::find(test.labels.begin(), test.labels.end(), "report") != test.labels.end();
}

std::size_t ReportedLines(const TestSpec& test) { return KeepsOutput(test) ? 2000 : 200; }

Tally Count(const std::vector<TestRecord>& records) {
  Tally tally;
  for (const TestRecord& r : records) {
    switch (r.outcome.kind) {
      case Outcome::kPassed: ++tally.passed; break;
      case Outcome::kFailed: ++tally.failed; break;
      case Outcome::kSkipped: ++tally.skipped; break;
    }
  }
  return tally;
}

std::string ClosingLine(const Tally& tally) {
  return std::to_string(tally.passed) + " passed, " + std::to_string(tally.failed) + " failed, " +
         std::to_string(tally.skipped) + " skipped";
}

}  // namespace qm::bundle
