// The test programs' printer on Windows: GoogleTest's own, except that a failure is
// printed without also going to OutputDebugStringA. Under the emulated 32-bit Wine the
// exception behind that call ends the program, and the cases after the first failure
// never ran.
#pragma once

namespace qm::test {

// After InitGoogleTest (which chooses the brief or the full printer).
void PrintFailuresWithoutDebugOutput();

}  // namespace qm::test
