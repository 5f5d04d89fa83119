// Where LT's texts come from: the platform's string tables (win32/lt.cpp,
// posix/lt.cpp), and the lookup with its fallback to English (lt.cpp).
#pragma once

#include <string>
#include <vector>

namespace qm::lt_source {

inline constexpr unsigned kEnglish = 9;

// Primary language number of the user's regional settings.
unsigned UserLanguage();

// Text `id` of `language`'s own table in the 8-bit code page; empty when the
// table, the text, or both are missing.
std::string StoredText(unsigned language, unsigned id);

// Text `id` in `language`, else in English, else empty (then nothing is substituted).
std::string LookupText(unsigned language, unsigned id, const std::vector<std::string>& texts);

}  // namespace qm::lt_source
