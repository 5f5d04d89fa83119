// Expected bytes kept as hex text: pairs of hex digits, blanks between them,
// "#" to the end of a line is a comment. The tables' fixtures are in tests/support/fixtures.
#pragma once

#include <string>

#include "tests/support/memory_files.h"

namespace qm::test {

// Reads `name` from the fixture folder; a missing fixture fails the test and reads as empty.
Bytes HexFixture(const std::string& name);
// The same bytes as a string, to compare with a file read whole.
std::string HexFixtureText(const std::string& name);
// The bytes of a file on disk; empty when it cannot be read.
Bytes FileBytes(const std::string& path);
// "7c 03 05" for messages.
std::string Hex(const Bytes& bytes, std::size_t from = 0, std::size_t count = std::string::npos);
// A table's bytes with its header date (bytes 1 to 3, the day of the run) set to zero.
std::string WithoutDate(std::string bytes);

}  // namespace qm::test
