// The exclusive create of a table's file, offering retry while it fails.
#pragma once

#include <string>

#include "table/open_table.h"

namespace qm {

// Creates the file for `prepared` (placed and converted by the process
// settings). Each failure raises the create error through the table's driver
// and tries again while the answer is Retry. On success `used` is the name
// actually opened.
bool CreateFileRetrying(OpenTable& table, const std::string& prepared, FileHandle& file,
                        std::string& used);

// A name with a NUL byte: the system would read it only up to that byte and
// open another file. Raises the create error for `name` (invalid name, no
// retry offered) and answers false.
bool RefuseFileName(OpenTable& table, const std::string& name);

}  // namespace qm
