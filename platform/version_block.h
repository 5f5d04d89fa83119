// The file version of a version resource, read from its bytes: the program reads its own
// resource through the loader, with no help from the version library.
#pragma once

#include <cstddef>
#include <string>

namespace qm {

// "a.b.c.d" from the fixed part of a version resource (VS_VERSIONINFO), "" when the
// bytes are not one.
std::string FileVersionOfBlock(const void* block, std::size_t size);

}  // namespace qm
