// The tables as laid out, from the hex fixtures of tests/app/fixtures.
#pragma once

#include <cctype>
#include <cstddef>
#include <optional>
#include <string>

#include "tests/gui/driver.h"

namespace qm::gui {

// The bytes of a fixture written as hex pairs, '#' starting a comment; nothing
// when the file cannot be read.
inline std::optional<std::string> HexFixture(const std::string& path) {
  const auto text = ReadWholeFile(path);
  if (!text) return std::nullopt;
  std::string bytes;
  bool comment = false;
  std::string pair;
  for (char c : *text) {
    if (c == '\n') comment = false;
    if (comment) continue;
    if (c == '#') {
      comment = true;
    } else if (std::isxdigit(static_cast<unsigned char>(c))) {
      pair += c;
      if (pair.size() == 2) {
        bytes += static_cast<char>(std::stoi(pair, nullptr, 16));
        pair.clear();
      }
    }
  }
  return bytes;
}

// The header date (bytes 1 to 3) is the day of the run.
inline std::string WithoutDate(std::string bytes) {
  for (std::size_t i = 1; i <= 3 && i < bytes.size(); ++i) bytes[i] = 0;
  return bytes;
}

#ifdef QM_TABLE_FIXTURES
// The layout of table `name` ("benefis.dbf"), from its fixture in the folder
// QM_TABLE_FIXTURES; without one, a text that no table equals.
inline std::string TableLayout(const std::string& name) {
  const std::string path =
      std::string(QM_TABLE_FIXTURES) + "/" + name.substr(0, name.rfind('.')) + ".hex";
  return HexFixture(path).value_or("(no fixture " + path + ")");
}
#endif

}  // namespace qm::gui
