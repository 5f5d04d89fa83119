// Without resources: the English table, generated from texts.rc at build time.
#include "ground/lt_source.h"

namespace qm::lt_source {
namespace {

struct Entry {
  unsigned id;
  const char* text;
};

constexpr Entry kEnglishTexts[] = {
#include "lt_english.inc"
};

}  // namespace

unsigned UserLanguage() { return kEnglish; }

std::string StoredText(unsigned language, unsigned id) {
  if (language != kEnglish) return {};
  for (const Entry& entry : kEnglishTexts) {
    if (entry.id == id) return entry.text;
  }
  return {};
}

}  // namespace qm::lt_source
