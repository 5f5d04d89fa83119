// Expected bytes kept as hex text: pairs of hex digits, blanks between them,
// "#" to the end of a line is a comment.
#pragma once

#include <string>

#include "tests/support/memory_files.h"

namespace qm::test {

// Reads `name` from the fixture folder the build names; empty when missing.
Bytes HexFixture(const std::string& name);
// The bytes of a file on disk; empty when it cannot be read.
Bytes FileBytes(const std::string& path);
// "7c 03 05" for messages.
std::string Hex(const Bytes& bytes, std::size_t from = 0, std::size_t count = std::string::npos);

}  // namespace qm::test
