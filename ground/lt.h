// Localized texts by string id, in the language of the user's regional
// settings, English when that language has no table or no such text.
#pragma once

#include <string>
#include <vector>

namespace qm {

// The text of `id` with %1..%9 replaced by the given texts (none given: the
// text as stored, placeholders unchanged).
std::string LocalizedText(unsigned id, const std::vector<std::string>& texts);

template <class... Texts>
std::string LT(unsigned id, const Texts&... texts) {
  return LocalizedText(id, std::vector<std::string>{std::string(texts)...});
}

// Replaces "%d" (d from 1 to texts.size()) by the d-th text; nothing else changes.
std::string SubstitutePlaceholders(const std::string& text, const std::vector<std::string>& texts);

// Primary language number the texts are taken in (fixed at the first lookup).
unsigned TextLanguage();

}  // namespace qm
