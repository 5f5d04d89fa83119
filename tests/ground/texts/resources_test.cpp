// The string tables as stored in the executable, read per language without any
// fallback, and the lookup over a partial table.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ground/lt_source.h"
#include "tests/support/expected_texts.h"

namespace qm {
namespace {

// Text `id` of `language`'s own table: nullopt when the block is missing,
// empty when the block lacks the id.
std::optional<std::wstring> RawText(unsigned language, unsigned id) {
  HRSRC block =
      FindResourceExW(nullptr, MAKEINTRESOURCEW(6) /* RT_STRING */, MAKEINTRESOURCEW(id / 16 + 1),
                      MAKELANGID(static_cast<WORD>(language), SUBLANG_NEUTRAL));
  if (block == nullptr) return std::nullopt;
  const auto* p = static_cast<const WCHAR*>(LockResource(LoadResource(nullptr, block)));
  for (unsigned i = 0; i < id % 16; ++i) p += 1 + *p;
  return std::wstring(p + 1, *p);
}

// Code page 1252 agrees with Unicode for every letter the fixtures use.
std::wstring Wide(const char* cp1252) {
  std::wstring out;
  for (const char* p = cp1252; *p != '\0'; ++p)
    out += static_cast<wchar_t>(static_cast<unsigned char>(*p));
  return out;
}

std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "text does not end with CR LF";
  return lines;
}

std::vector<wchar_t> Placeholders(const std::wstring& text) {
  std::vector<wchar_t> digits;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == L'%') digits.push_back(text[i + 1]);
  }
  std::sort(digits.begin(), digits.end());
  return digits;
}

class EveryLanguage : public ::testing::TestWithParam<test::LanguageTexts> {};

TEST_P(EveryLanguage, TableHoldsEveryId) {
  for (unsigned id = test::kFirstId; id <= test::kLastId; ++id) {
    const auto text = RawText(GetParam().language, id);
    ASSERT_TRUE(text.has_value()) << id;
    EXPECT_FALSE(text->empty()) << id;
  }
}

TEST_P(EveryLanguage, SamePlaceholdersAsEnglish) {
  for (unsigned id = test::kFirstId; id <= test::kLastId; ++id) {
    EXPECT_EQ(Placeholders(RawText(GetParam().language, id).value_or(L"")),
              Placeholders(RawText(9, id).value_or(L"")))
        << id;
  }
}

TEST_P(EveryLanguage, LogBlocksHaveTheirColonInColumn17) {
  const struct {
    unsigned id;
    std::size_t lines;
  } blocks[] = {{32808, 4}, {32810, 4}, {32812, 10}, {32814, 7}};
  for (const auto& block : blocks) {
    const std::vector<std::wstring> lines =
        Lines(RawText(GetParam().language, block.id).value_or(L""));
    ASSERT_EQ(lines.size(), block.lines) << block.id;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (block.id == 32812 && i >= 8) continue;  // empty line, then the trace heading
      const std::wstring& line = lines[i];
      ASSERT_EQ(line.size(), 20u) << block.id << " line " << i + 1;
      EXPECT_EQ(line.substr(16), L": %" + std::wstring(1, static_cast<wchar_t>(L'1' + i)))
          << block.id << " line " << i + 1;
    }
    if (block.id == 32812) {
      EXPECT_EQ(lines[8], L"");
      EXPECT_FALSE(lines[9].empty());
      EXPECT_EQ(lines[9].back(), L':');
    }
  }
}

TEST_P(EveryLanguage, BannersBeginAndEndWithOneBlank) {
  for (unsigned id : {32807u, 32809u, 32811u, 32813u}) {
    const std::wstring text = RawText(GetParam().language, id).value_or(L"");
    ASSERT_GE(text.size(), 3u) << id;
    EXPECT_LE(text.size(), 79u) << id;
    EXPECT_TRUE(text[0] == L' ' && text[1] != L' ') << id;
    EXPECT_TRUE(text.back() == L' ' && text[text.size() - 2] != L' ') << id;
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, EveryLanguage, ::testing::ValuesIn(test::kLanguageTexts),
                         [](const auto& info) { return std::to_string(info.param.language); });

// Every table but English's has its own log texts.
TEST(StoredTables, TranslatedRatherThanCopied) {
  for (const test::LanguageTexts& table : test::kLanguageTexts) {
    if (table.language == 9) continue;
    for (unsigned id = 32807; id <= test::kLastId; ++id) {
      EXPECT_NE(RawText(table.language, id), RawText(9, id)) << table.language << ": " << id;
    }
  }
}

// The one exact check of each language's texts (English's also through the lookup, on
// every platform, in lookup_test.cpp).
TEST(StoredTables, EveryLanguageAsTheFixtures) {
  for (const test::LanguageTexts& table : test::kLanguageTexts) {
    ASSERT_EQ(table.texts.size(), test::kLastId - test::kFirstId + 1) << table.language;
    for (const test::ExpectedText& e : table.texts) {
      EXPECT_EQ(RawText(table.language, e.id), Wide(e.text)) << table.language << ": " << e.id;
    }
  }
}

TEST(StoredTables, DutchHasNoTable) {
  EXPECT_EQ(RawText(19, 32796), std::nullopt);
  EXPECT_EQ(RawText(19, 32800), std::nullopt);
}

TEST(StoredTables, MergedWithTheExecutablesOwnResources) {
  EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(VS_VERSION_INFO), MAKEINTRESOURCEW(16)),
            nullptr);  // RT_VERSION
  EXPECT_EQ(RawText(9, 32800), L"&Quit");
}

TEST(LookupText, PartialTableFallsBackToEnglish) {
  constexpr unsigned kFinnish = 11;
  EXPECT_EQ(lt_source::LookupText(kFinnish, 32796, {}), "Virhe");
  EXPECT_EQ(lt_source::LookupText(kFinnish, 32799, {"5"}), "(DOS-virhe 5)");
  EXPECT_EQ(lt_source::LookupText(kFinnish, 32797, {"E", "7"}),
            "E inside ERRORSYS, line: 7");  // empty text
  EXPECT_EQ(lt_source::LookupText(kFinnish, 32798, {"x"}),
            "Arguments: (x)");                                     // id missing from its block
  EXPECT_EQ(lt_source::LookupText(kFinnish, 32800, {}), "&Quit");  // block missing
  EXPECT_EQ(lt_source::LookupText(kFinnish, 40000, {"x"}), "");
}

}  // namespace
}  // namespace qm
