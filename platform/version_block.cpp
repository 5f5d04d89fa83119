#include "platform/version_block.h"

#include <cstdint>

namespace qm {

namespace {

// The root of a version resource: its length, the length of its value, its type, the key
// "VS_VERSION_INFO" in UTF-16 with its terminator, padding to 4 bytes, then the fixed part.
constexpr std::size_t kKeyAt = 6;
constexpr char kKey[] = "VS_VERSION_INFO";
constexpr std::size_t kFixedAt = 40;
constexpr std::size_t kFixedSize = 52;
constexpr std::uint32_t kSignature = 0xFEEF04BD;

std::uint32_t Word(const unsigned char* p) { return p[0] | p[1] << 8; }
std::uint32_t Dword(const unsigned char* p) { return Word(p) | Word(p + 2) << 16; }

}  // namespace

std::string FileVersionOfBlock(const void* block, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(block);
  if (bytes == nullptr || size < kFixedAt + kFixedSize) return "";
  if (Word(bytes) < kFixedAt + kFixedSize || Word(bytes + 2) < kFixedSize) return "";
  for (std::size_t i = 0; i < sizeof kKey; ++i) {
    if (Word(bytes + kKeyAt + 2 * i) != static_cast<unsigned char>(kKey[i])) return "";
  }
  const unsigned char* fixed = bytes + kFixedAt;
  if (Dword(fixed) != kSignature) return "";
  const std::uint32_t high = Dword(fixed + 8), low = Dword(fixed + 12);
  return std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF) + "." +
         std::to_string(low >> 16) + "." + std::to_string(low & 0xFFFF);
}

}  // namespace qm
