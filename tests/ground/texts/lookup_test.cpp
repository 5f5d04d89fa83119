// The lookup for a given language, independent of the user's settings.
#include <gtest/gtest.h>

#include "error/lt.h"
#include "error/lt_source.h"
#include "tests/texts/expected_texts.h"

namespace qm {
namespace {

using lt_source::LookupText;

TEST(LookupText, EnglishTableHoldsTheExactTexts) {
  for (const test::ExpectedText& e : test::kEnglishTexts) {
    EXPECT_EQ(LookupText(9, e.id, {}), e.text) << e.id;
  }
}

TEST(LookupText, LanguageWithoutTableGivesEnglish) {
  for (const test::ExpectedText& e : test::kEnglishTexts) {
    EXPECT_EQ(LookupText(19, e.id, {}), e.text) << e.id;  // Dutch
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
