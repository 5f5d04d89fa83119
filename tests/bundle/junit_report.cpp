#include "tests/bundle/junit_report.h"

#include <cstdio>

#include "tests/bundle/text_report.h"
#include "tests/bundle/xml_text.h"

namespace qm::bundle {

namespace {

struct Case {
  std::string className, name;
  double seconds = 0;
  Outcome::Kind kind = Outcome::kPassed;
  std::string message, body;
  std::string out;  // its <system-out>
};

std::string JUnitSeconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", s);
  return text;
}

// The cases of one test: its GoogleTest cases as they ran, and the test itself where it
// has none, where its output decides (pass patterns), or where it failed though none of
// its cases did (a crash, a time-out, no case run).
std::vector<Case> CasesOf(const TestRecord& r) {
  std::vector<Case> cases;
  const bool byCases = r.run.cases && r.test.passPatterns.empty();
  bool caseFailed = false;
  if (byCases) {
    for (const CaseResult& c : *r.run.cases) {
      Case one{r.test.name, c.name, c.seconds, Outcome::kPassed, c.message, {}, {}};
      if (c.status == CaseResult::kFailed) {
        one.kind = Outcome::kFailed;
        one.body = c.message;
        caseFailed = true;
      } else if (c.status == CaseResult::kSkipped) {
        one.kind = Outcome::kSkipped;
        if (one.message.empty()) one.message = "no reason given";
      }
      cases.push_back(std::move(one));
    }
  }
  const bool whole = !byCases || (r.outcome.kind == Outcome::kFailed && !caseFailed) ||
                     (r.outcome.kind == Outcome::kSkipped && cases.empty());
  if (whole) {
    Case one{r.test.name, r.test.name, r.seconds, r.outcome.kind, r.outcome.reason, {}, {}};
    if (one.kind == Outcome::kFailed) {
      one.body = OutputTail(r.run.output, ReportedLines(r.test), "");
    }
    cases.push_back(std::move(one));
  }
  // The program's output is one, not a case's: its first case carries it.
  if (KeepsOutput(r.test) && !cases.empty()) {
    cases.front().out = OutputTail(r.run.output, ReportedLines(r.test), "");
  }
  return cases;
}

}  // namespace

std::string JUnitReport(const std::string& title, const std::string& timestamp,
                        const MachineFacts& machine, const std::vector<TestRecord>& records) {
  std::vector<Case> cases;
  double seconds = 0;
  for (const TestRecord& r : records) {
    for (Case& c : CasesOf(r)) cases.push_back(std::move(c));
    seconds += r.seconds;
  }
  int failures = 0, skipped = 0;
  for (const Case& c : cases) {
    failures += c.kind == Outcome::kFailed;
    skipped += c.kind == Outcome::kSkipped;
  }
  const std::string counts = " tests=\"" + std::to_string(cases.size()) + "\" failures=\"" +
                             std::to_string(failures) + "\" errors=\"0\" skipped=\"" +
                             std::to_string(skipped) + "\" time=\"" + JUnitSeconds(seconds) + "\"";
  const std::string name = EscapeXmlText(title);
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<testsuites name=\"" + name + "\"" + counts + ">\n";
  out += "  <testsuite name=\"" + name + "\"" + counts + " timestamp=\"" +
         EscapeXmlText(timestamp) + "\">\n";
  out += "    <properties>\n";
  for (const auto& [key, value] : machine) {
    out += "      <property name=\"" + EscapeXmlText(key) + "\" value=\"" + EscapeXmlText(value) +
           "\"/>\n";
  }
  out += "    </properties>\n";
  for (const Case& c : cases) {
    out += "    <testcase classname=\"" + EscapeXmlText(c.className) + "\" name=\"" +
           EscapeXmlText(c.name) + "\" time=\"" + JUnitSeconds(c.seconds) + "\"";
    std::string inside;
    switch (c.kind) {
      case Outcome::kPassed: break;
      case Outcome::kSkipped:
        inside = "      <skipped message=\"" + EscapeXmlText(c.message) + "\"/>\n";
        break;
      case Outcome::kFailed:
        inside = "      <failure message=\"" + EscapeXmlText(c.message) + "\">" +
                 EscapeXmlText(c.body) + "</failure>\n";
        break;
    }
    if (!c.out.empty()) inside += "      <system-out>" + EscapeXmlText(c.out) + "</system-out>\n";
    out += inside.empty() ? "/>\n" : ">\n" + inside + "    </testcase>\n";
  }
  out += "  </testsuite>\n</testsuites>\n";
  return out;
}

}  // namespace qm::bundle
