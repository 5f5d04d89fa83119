#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/version_block.h"

namespace qm {
namespace {

void Put16(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}
void Put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// The root of a version resource as the resource compiler lays it out, with a string
// part after the fixed one as in a real program.
std::vector<unsigned char> Block(std::uint32_t ms, std::uint32_t ls) {
  std::vector<unsigned char> b(92 + 60, 0);
  Put16(b, 0, static_cast<std::uint32_t>(b.size()));
  Put16(b, 2, 52);
  const std::string key = "VS_VERSION_INFO";
  for (std::size_t i = 0; i < key.size(); ++i)
    Put16(b, 6 + 2 * i, static_cast<unsigned char>(key[i]));
  Put32(b, 40, 0xFEEF04BD);
  Put32(b, 44, 0x00010000);
  Put32(b, 48, ms);
  Put32(b, 52, ls);
  return b;
}

TEST(VersionBlock, FileVersionFromTheFixedPart) {
  const auto b = Block(0x00010000, 0x00000000);
  EXPECT_EQ(FileVersionOfBlock(b.data(), b.size()), "1.0.0.0");
  const auto wide = Block(0xFFFF0002, 0x012C0007);
  EXPECT_EQ(FileVersionOfBlock(wide.data(), wide.size()), "65535.2.300.7");
}

TEST(VersionBlock, AnythingElseGivesNoVersion) {
  struct Case {
    const char* what;
    std::function<void(std::vector<unsigned char>&)> spoil;
  };
  const Case cases[] = {
      {"cut inside the fixed part", [](auto& b) { b.resize(91); }},
      {"declared shorter than its fixed part", [](auto& b) { Put16(b, 0, 91); }},
      {"no fixed part", [](auto& b) { Put16(b, 2, 0); }},
      {"another key", [](auto& b) { Put16(b, 6 + 2 * 14, 'X'); }},
      {"key without its terminator", [](auto& b) { Put16(b, 6 + 2 * 15, 'O'); }},
      {"wrong signature", [](auto& b) { Put32(b, 40, 0xFEEF04BC); }},
      {"nothing", [](auto& b) { b.clear(); }},
  };
  for (const Case& c : cases) {
    auto b = Block(0x00010002, 0x00030004);
    c.spoil(b);
    EXPECT_EQ(FileVersionOfBlock(b.data(), b.size()), "") << c.what;
  }
  EXPECT_EQ(FileVersionOfBlock(nullptr, 200), "");
}

}  // namespace
}  // namespace qm
