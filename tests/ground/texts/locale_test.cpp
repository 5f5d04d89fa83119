// LT in the language of the process. The expected language number comes from
// QM_TEXT_LANGUAGE (set by ctest with a matching LC_ALL); the native build is English.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ground/lt.h"
#include "ground/text_ids.h"
#include "tests/support/expected_texts.h"

namespace qm {
namespace {

unsigned ExpectedLanguage() {
  if (const char* value = std::getenv("QM_TEXT_LANGUAGE"))
    return static_cast<unsigned>(std::atoi(value));
#ifdef _WIN32
  return 0;
#else
  return 9;
#endif
}

bool HasOwnTable(unsigned language) {
  for (const test::LanguageTexts& own : test::kLanguageTexts) {
    if (own.language == language) return true;
  }
  return false;
}

class Locale : public ::testing::Test {
 protected:
  void SetUp() override {
    language_ = ExpectedLanguage();
    if (language_ == 0) GTEST_SKIP() << "QM_TEXT_LANGUAGE not set";
  }
  unsigned language_ = 0;
};

TEST_F(Locale, LanguageIsTheUsersAndStaysFixed) {
  EXPECT_EQ(TextLanguage(), language_);
  LT(32796);
  EXPECT_EQ(TextLanguage(), language_);
}

// The texts themselves are checked once per language in the stored tables
// (resources_test.cpp); here, that LT reads the user's language's table, or
// English's: each language's quit caption is its own.
TEST_F(Locale, TextsComeFromTheUsersLanguage) {
  EXPECT_EQ(LT(kTextQuit), test::TextOf(language_, kTextQuit));
}

TEST_F(Locale, OtherLanguagesHaveTheirOwnLogTexts) {
  if (!HasOwnTable(language_) || language_ == 9) GTEST_SKIP() << "English texts";
  for (const test::ExpectedText& e : test::kEnglishTexts) {
    const std::string text = LT(e.id);
    EXPECT_FALSE(text.empty()) << e.id;
    if (e.id >= 32807) {
      EXPECT_NE(text, e.text) << e.id;  // banners and log blocks
    }
  }
}

}  // namespace
}  // namespace qm
