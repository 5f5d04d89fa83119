#include "tests/bundle/gtest_cases.h"

#include <cstdlib>
#include <map>

#include "tests/bundle/xml_text.h"

namespace qm::bundle {

namespace {

// The attributes of the start tag that begins at `at` (just after its name); `at` ends
// past the tag, `closed` tells whether it was "/>".
std::map<std::string, std::string> Attributes(std::string_view xml, std::size_t& at, bool& closed) {
  std::map<std::string, std::string> attributes;
  closed = false;
  while (at < xml.size()) {
    while (at < xml.size() &&
           (xml[at] == ' ' || xml[at] == '\n' || xml[at] == '\r' || xml[at] == '\t'))
      ++at;
    if (at >= xml.size()) break;
    if (xml[at] == '>') {
      ++at;
      break;
    }
    if (xml.compare(at, 2, "/>") == 0) {
      at += 2;
      closed = true;
      break;
    }
    const std::size_t eq = xml.find('=', at);
    if (eq == std::string_view::npos || eq + 1 >= xml.size()) break;
    const char quote = xml[eq + 1];
    const std::size_t end = xml.find(quote, eq + 2);
    if (end == std::string_view::npos) break;
    attributes[std::string(xml.substr(at, eq - at))] =
        DecodeXmlText(xml.substr(eq + 2, end - eq - 2));
    at = end + 1;
  }
  return attributes;
}

// GoogleTest starts each message with "file:line" on a line of its own; 1.15 and later end
// a skip's message with a line break.
std::string WithoutLocation(const std::string& message) {
  const std::size_t end = message.find('\n');
  std::string text = end == std::string::npos ? message : message.substr(end + 1);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

void AddMessage(std::string& to, const std::string& message) {
  if (!to.empty()) to += '\n';
  to += WithoutLocation(message);
}

}  // namespace

std::optional<std::vector<CaseResult>> ParseGtestXml(std::string_view xml) {
  if (xml.find("<testsuites") == std::string_view::npos) return std::nullopt;
  std::vector<CaseResult> cases;
  std::size_t at = 0;
  while ((at = xml.find("<testcase", at)) != std::string_view::npos) {
    at += 9;
    bool closed = false;
    auto attributes = Attributes(xml, at, closed);
    if (attributes["status"] == "notrun" || attributes["result"] == "suppressed") continue;
    CaseResult c;
    const std::string& suite = attributes["classname"];
    const std::string& name = attributes["name"];
    c.name = suite.empty() && name.empty() ? "(outside the tests)"
             : suite.empty()               ? name
                                           : suite + "." + name;
    c.seconds = std::atof(attributes["time"].c_str());
    if (attributes["result"] == "skipped") c.status = CaseResult::kSkipped;
    const std::size_t end = closed ? at : xml.find("</testcase>", at);
    const std::string_view body =
        xml.substr(at, end == std::string_view::npos ? xml.size() : end - at);
    std::string failures, reasons;
    for (std::size_t in = 0; in < body.size();) {
      const std::size_t open = body.find('<', in);
      if (open == std::string_view::npos) break;
      in = open + 1;
      if (body.compare(open, 9, "<![CDATA[") == 0) {  // a message's text: may hold any tag
        const std::size_t close = body.find("]]>", open);
        if (close == std::string_view::npos) break;
        in = close + 3;
        continue;
      }
      const bool failure = body.compare(in, 8, "failure ") == 0;
      const bool skipped = body.compare(in, 8, "skipped ") == 0;
      if (!failure && !skipped) continue;
      in += 8;
      bool partClosed = false;
      auto part = Attributes(body, in, partClosed);
      AddMessage(failure ? failures : reasons, part["message"]);
    }
    if (!failures.empty()) {
      c.status = CaseResult::kFailed;
      c.message = failures;
    } else if (c.status == CaseResult::kSkipped || !reasons.empty()) {
      c.status = CaseResult::kSkipped;
      c.message = reasons;
    }
    cases.push_back(std::move(c));
  }
  return cases;
}

}  // namespace qm::bundle
