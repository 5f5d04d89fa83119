// The stack protector's canary, set before the C runtime starts (Windows).
#pragma once

namespace qm {

// Gives the canary a random value from the system's generator. GCC's runtime would
// otherwise set it in a constructor through a cryptographic provider, a DLL loaded at
// every start for eight bytes; it leaves a canary that is already set alone. Must run
// before any function that checks the canary has been entered.
void SeedStackGuard();

}  // namespace qm
