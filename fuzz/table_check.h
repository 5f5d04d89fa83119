// What the fuzz targets hold every call to: the records raised and the files
// left behind, checked without the code under test.
#pragma once

#include <string>

#include "ground/value.h"
#include "tests/support/error_script.h"
#include "tests/support/memory_files.h"

namespace qm::fuzz {

// "" when the record is one the table road can raise, else what is wrong.
std::string WellFormed(const test::Seen& e);

// "" when `bytes` are a complete new table of `structure` (or an empty memo
// file), else what is wrong.
std::string CheckFile(const std::string& name, const test::Bytes& bytes, const List& structure);

// An entry whose name is blank once trimmed: refused without a record.
bool HasEmptyName(const List& structure);

}  // namespace qm::fuzz
