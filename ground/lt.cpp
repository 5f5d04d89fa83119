#include "ground/lt.h"

#include "ground/lt_source.h"

namespace qm {

std::string SubstitutePlaceholders(const std::string& text, const std::vector<std::string>& texts) {
  if (texts.empty()) return text;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size()) {
      const char digit = text[i + 1];
      // One digit only: "%10" is placeholder 1 followed by "0".
      if (digit >= '1' && digit <= '9' && static_cast<std::size_t>(digit - '0') <= texts.size()) {
        out += texts[static_cast<std::size_t>(digit - '1')];
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

unsigned TextLanguage() {
  // Read once: the language stays the same for the whole run.
  static const unsigned language = lt_source::UserLanguage();
  return language;
}

std::string LocalizedText(unsigned id, const std::vector<std::string>& texts) {
  return lt_source::LookupText(TextLanguage(), id, texts);
}

namespace lt_source {

std::string LookupText(unsigned language, unsigned id, const std::vector<std::string>& texts) {
  std::string text = StoredText(language, id);
  if (text.empty() && language != kEnglish) text = StoredText(kEnglish, id);
  if (text.empty()) return text;
  return SubstitutePlaceholders(text, texts);
}

}  // namespace lt_source
}  // namespace qm
