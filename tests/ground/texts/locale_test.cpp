// LT in the language of the process. The expected language number comes from
// QM_TEXT_LANGUAGE (set by ctest with a matching LC_ALL); the native build is English.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ground/lt.h"
#include "tests/support/expected_texts.h"

namespace qm {
namespace {

unsigned ExpectedLanguage() {
  if (const char* value = std::getenv("QM_TEXT_LANGUAGE")) return static_cast<unsigned>(std::atoi(value));
#ifdef _WIN32
  return 0;
#else
  return 9;
#endif
}

const test::Captions* CaptionsOf(unsigned language) {
  for (const test::Captions& c : test::kCaptions) {
    if (c.language == language) return &c;
  }
  return nullptr;
}

const test::LanguageTexts* TextsOf(unsigned language) {
  for (const test::LanguageTexts& t : test::kLanguageTexts) {
    if (t.language == language) return &t;
  }
  return nullptr;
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

TEST_F(Locale, TitleAndButtons) {
  const test::Captions* c = CaptionsOf(language_);
  if (c == nullptr) c = CaptionsOf(9);  // no table: English
  EXPECT_EQ(LT(32796), c->title);
  EXPECT_EQ(LT(32800), c->quit);
  EXPECT_EQ(LT(32801), c->retry);
  EXPECT_EQ(LT(32802), c->ignore);
  EXPECT_EQ(LT(32803), c->details);
}

TEST_F(Locale, OwnTextsExactly) {
  const test::LanguageTexts* own = TextsOf(language_);
  if (own == nullptr) own = TextsOf(9);  // no table: English
  for (const test::ExpectedText& e : own->texts) {
    EXPECT_EQ(LT(e.id), e.text) << e.id;
    if (e.id == 32799) {  // "(DOS Error %1)" and its translations
      const std::string text = e.text;
      const std::size_t at = text.find("%1");
      std::string withCode = text.substr(0, at);
      withCode += "5";
      withCode += text.substr(at + 2);
      EXPECT_EQ(LT(32799, "5"), withCode);
    }
  }
}

TEST_F(Locale, OtherLanguagesHaveTheirOwnLogTexts) {
  if (CaptionsOf(language_) == nullptr || language_ == 9) GTEST_SKIP() << "English texts";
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
