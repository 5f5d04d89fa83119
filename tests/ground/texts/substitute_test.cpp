#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ground/lt.h"

namespace qm {
namespace {

struct Case {
  const char* name;
  std::string text;
  std::vector<std::string> texts;
  std::string expected;
};

TEST(SubstitutePlaceholders, FollowsThePlaceholderRules) {
  const Case cases[] = {
      {"one text for two placeholders",
       "%1 inside ERRORSYS, line: %2",
       {"E"},
       "E inside ERRORSYS, line: %2"},
      {"no text given", "(DOS Error %1)", {}, "(DOS Error %1)"},
      {"one text", "(DOS Error %1)", {"5"}, "(DOS Error 5)"},
      {"one digit only", "%10", {"a"}, "a0"},
      {"%0 is no placeholder", "%0 %1", {"a"}, "%0 a"},
      {"% at the end", "100%", {"a"}, "100%"},
      {"% before a letter", "%a%1%%", {"x"}, "%ax%%"},
      {"%% before a digit", "%%1", {"x"}, "%x"},
      {"no second pass", "%1 and %2", {"%2", "b"}, "%2 and b"},
      {"replacement with %1 itself", "[%1]", {"%1"}, "[%1]"},
      {"empty replacement", "[%1]", {""}, "[]"},
      {"order of the texts, not of the template", "%3-%1-%2", {"a", "b", "c"}, "c-a-b"},
      {"nine placeholders",
       "%9%8%7%6%5%4%3%2%1",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
       "987654321"},
      {"placeholder beyond the texts given", "%1 %2 %3", {"a", "b"}, "a b %3"},
      {"empty template", "", {"a"}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SubstitutePlaceholders(c.text, c.texts), c.expected) << c.name;
  }
}

TEST(SubstitutePlaceholders, KeepsBytesOfTheCodePage) {
  EXPECT_EQ(SubstitutePlaceholders("l\xEDnea: %1\r\n", {"\xF3"}), "l\xEDnea: \xF3\r\n");
}

}  // namespace
}  // namespace qm
