// The window class of the layer's forms (registered once, on first use).
#pragma once

#include <windows.h>

namespace qm {

// Registers the class if needed and answers its name.
const char* FormWindowClass();

// The program's own icon (the executable's icon resource 1) in the system's
// large or small size at `dpi`; nullptr when the program has none.
HICON ProgramIcon(bool small, int dpi);

}  // namespace qm
