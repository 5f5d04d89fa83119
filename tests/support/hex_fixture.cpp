#include "tests/support/hex_fixture.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace qm::test {

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes HexFixture(const std::string& name) {
  std::ifstream in(std::string(QM_FIXTURE_DIR) + "/" + name);
  Bytes bytes;
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string word;
    while (words >> word) bytes.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
  }
  return bytes;
}

std::string Hex(const Bytes& bytes, std::size_t from, std::size_t count) {
  std::string out;
  char buf[4];
  for (std::size_t i = from; i < bytes.size() && i - from < count; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", bytes[i]);
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return out;
}

}  // namespace qm::test
