// The platform's own file layer (Win32 or POSIX).
#pragma once

#include "ground/file_layer.h"

namespace qm {

FileLayer& PlatformFiles();

// Puts the platform's layer in place as the one Files() answers; the program
// and every test program run this once before anything else.
void InstallPlatformFiles();

}  // namespace qm
