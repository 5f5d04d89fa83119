// The lookup for a given language, independent of the user's settings.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ground/lt.h"
#include "ground/lt_source.h"
#include "ground/text_ids.h"
#include "tests/support/expected_texts.h"

namespace qm {
namespace {

using lt_source::LookupText;

TEST(LookupText, EnglishTableHoldsTheExactTexts) {
  for (const test::ExpectedText& e : test::kEnglishTexts) {
    EXPECT_EQ(LookupText(9, e.id, {}), e.text) << e.id;
  }
}

// The names the code uses stand for the texts they mean (the start of each).
TEST(LookupText, NamedIdsGiveTheirTexts) {
  const std::pair<TextId, const char*> cases[] = {
      {kTextErrorCaption, "Error"},
      {kTextHandlerFailed, "%1 inside ERRORSYS, line: %2"},
      {kTextArguments, "Arguments: (%1)"},
      {kTextDosError, "(DOS Error %1)"},
      {kTextQuit, "&Quit"},
      {kTextRetry, "&Retry"},
      {kTextIgnore, "&Ignore"},
      {kTextDetails, "&Details"},
      {kTextError, "Error"},
      {kTextWarning, "Warning"},
      {kTextArgument, "[%1] = Type: %2 Val: %3"},
      {kTextLogBanner, " Error log file "},
      {kTextLogMachine, "            Date: %1\r\n"},
      {kTextCompilerBanner, " Compiler Information "},
      {kTextCompiler, "  Winkit Version: %1\r\n"},
      {kTextErrorBanner, " Internal Error Handling Information "},
      {kTextErrorFields, "  Subsystem Call: %1\r\n"},
      {kTextTablesBanner, " Detailed Work Area Items "},
      {kTextTable, "   Work Area No.: %1\r\n"},
  };
  for (const auto& [id, start] : cases) {
    const std::string text = LookupText(9, id, {});
    EXPECT_EQ(text.substr(0, std::string(start).size()), start) << id;
    EXPECT_TRUE(text.size() == std::string(start).size() || text.find("\r\n") != std::string::npos)
        << id << ": only the texts of several lines are checked by their start";
  }
}

TEST(LookupText, LanguageWithoutTableGivesEnglish) {
  for (const test::ExpectedText& e : test::kEnglishTexts) {
    EXPECT_EQ(LookupText(19, e.id, {}), LookupText(9, e.id, {})) << e.id;  // Dutch
  }
}

TEST(LookupText, SubstitutesTheGivenTexts) {
  EXPECT_EQ(LookupText(9, 32799, {"5"}), "(DOS Error 5)");
  EXPECT_EQ(LookupText(9, 32799, {}), "(DOS Error %1)");
  EXPECT_EQ(LookupText(9, 32806, {" 1"}), "[ 1] = Type: %2 Val: %3");
  EXPECT_EQ(LookupText(9, 32808, {"12/15/26", "04:30:00", "1024", "0"}),
            "            Date: 12/15/26\r\n"
            "            Time: 04:30:00\r\n"
            "Available Memory: 1024\r\n"
            "    Current Area: 0\r\n");
}

TEST(LookupText, UnknownIdIsEmptyWithoutSubstitution) {
  EXPECT_EQ(LookupText(9, 40000, {"x"}), "");
  EXPECT_EQ(LookupText(10, 32795, {"x"}), "");
  EXPECT_EQ(LookupText(9, 32815, {}), "");
}

TEST(LT, PassesItsTextsInOrder) {
  // Whatever the language, 32797 has %1 before %2 and keeps the two values apart.
  const std::string text = LT(32797, "Error X/1", "42");
  EXPECT_EQ(text.find("Error X/1"), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - 2), "42") << text;
  EXPECT_EQ(text.find('%'), std::string::npos) << text;
}

}  // namespace
}  // namespace qm
