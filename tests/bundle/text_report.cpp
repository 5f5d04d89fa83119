#include "tests/bundle/text_report.h"

#include <algorithm>
#include <cstdio>

namespace qm::bundle {

namespace {

std::string ReportSeconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", s);
  return text;
}

// Continuation lines of a multi-line text indented like its first.
std::string Indented(const std::string& text, const std::string& indent) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\n') out += indent;
  }
  return out;
}

}  // namespace

const char* KindName(Outcome::Kind kind) {
  switch (kind) {
    case Outcome::kPassed: return "passed";
    case Outcome::kFailed: return "failed";
    case Outcome::kSkipped: return "skipped";
  }
  return "?";
}

std::string OutputTail(const std::string& output, std::size_t lines, const std::string& indent) {
  std::vector<std::string> all;
  for (std::size_t at = 0; at < output.size();) {
    std::size_t end = output.find('\n', at);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    all.push_back(line);
    at = end + 1;
  }
  while (!all.empty() && all.back().empty()) all.pop_back();
  if (all.empty()) return indent + "(no output)\n";
  std::string out;
  std::size_t first = 0;
  if (all.size() > lines) {
    first = all.size() - lines;
    out += indent + "(its last " + std::to_string(lines) + " lines)\n";
  }
  for (std::size_t i = first; i < all.size(); ++i) out += indent + all[i] + "\n";
  return out;
}

std::string TextReport(const std::string& title, const std::string& started,
                       const MachineFacts& machine, const std::vector<TestRecord>& records) {
  std::string out = title + "\n" + "Started " + started + "\n\nMachine\n";
  std::size_t width = 0;
  for (const auto& fact : machine) width = std::max(width, fact.first.size());
  for (const auto& [name, value] : machine) {
    out += "  " + name + ":" + std::string(width - name.size() + 1, ' ') +
           Indented(value, "  " + std::string(width + 2, ' ')) + "\n";
  }

  out += "\nResults\n";
  for (const TestRecord& r : records) {
    out += std::string("  ") + KindName(r.outcome.kind) +
           std::string(8 - std::string(KindName(r.outcome.kind)).size(), ' ') + r.test.name + " (" +
           ReportSeconds(r.seconds) + ")";
    if (!r.outcome.reason.empty()) out += ": " + Indented(r.outcome.reason, "      ");
    out += "\n";
    if (!r.note.empty()) out += "          " + r.note + "\n";
    if (!r.files.empty()) out += "          files: " + r.files + "\n";
  }

  bool headed = false;
  for (const TestRecord& r : records) {
    if (r.outcome.kind != Outcome::kFailed) continue;
    if (!headed) out += "\nFailures\n";
    headed = true;
    out += "  " + r.test.name + ": " + Indented(r.outcome.reason, "    ") + "\n";
    if (r.run.cases) {
      for (const CaseResult& c : *r.run.cases) {
        if (c.status == CaseResult::kFailed) {
          out += "    " + c.name + ":\n      " + Indented(c.message, "      ") + "\n";
        }
      }
    }
    out += "    output:\n" + OutputTail(r.run.output, ReportedLines(r.test), "    | ");
  }

  headed = false;
  for (const TestRecord& r : records) {
    if (!r.run.cases) continue;
    for (const CaseResult& c : *r.run.cases) {
      if (c.status != CaseResult::kSkipped) continue;
      if (!headed) out += "\nSkipped cases\n";
      headed = true;
      out += "  " + r.test.name + ": " + c.name + ": " +
             Indented(c.message.empty() ? "no reason given" : c.message, "      ") + "\n";
    }
  }

  // Last, as the longest: what the tests that keep their output found (a failed one's
  // is under Failures).
  headed = false;
  for (const TestRecord& r : records) {
    if (!KeepsOutput(r.test) || r.outcome.kind == Outcome::kFailed) continue;
    if (!headed) out += "\nKept output\n";
    headed = true;
    out += "  " + r.test.name + " (" + KindName(r.outcome.kind) + "):\n" +
           OutputTail(r.run.output, ReportedLines(r.test), "    | ");
  }

  out += "\n" + ClosingLine(Count(records)) + "\n";
  return out;
}

}  // namespace qm::bundle
