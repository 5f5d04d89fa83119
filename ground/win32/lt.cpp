// Texts from the executable's string tables, one per primary language.
#include <windows.h>

#include "ground/lt_source.h"

namespace qm::lt_source {

unsigned UserLanguage() { return GetThreadLocale() & 0xFF; }

std::string StoredText(unsigned language, unsigned id) {
  // A block holds 16 counted strings: ids id/16*16 .. id/16*16+15.
  HRSRC block =
      FindResourceExW(nullptr, MAKEINTRESOURCEW(6) /* RT_STRING */, MAKEINTRESOURCEW(id / 16 + 1),
                      MAKELANGID(static_cast<WORD>(language), SUBLANG_NEUTRAL));
  if (block == nullptr) return {};
  const auto* p = static_cast<const WCHAR*>(LockResource(LoadResource(nullptr, block)));
  if (p == nullptr) return {};
  const WCHAR* const end = p + SizeofResource(nullptr, block) / sizeof(WCHAR);
  for (unsigned skip = id % 16; skip > 0 && p < end; --skip) p += 1 + *p;
  if (p >= end || *p == 0 || end - (p + 1) < *p) return {};

  const int length = *p;
  const WCHAR* const wide = p + 1;
  const int size = WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) WideCharToMultiByte(CP_ACP, 0, wide, length, text.data(), size, nullptr, nullptr);
  return text;
}

}  // namespace qm::lt_source
