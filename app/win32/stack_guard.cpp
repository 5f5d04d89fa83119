#include "app/win32/stack_guard.h"

#include <windows.h>

#include <cstdint>

#if defined(__GNUC__)
// GCC's canary, which every protected function compares on its way out.
extern "C" void* __stack_chk_guard;
#endif

// RtlGenRandom: the system's random bytes without a cryptographic provider.
extern "C" BOOLEAN WINAPI SystemFunction036(PVOID buffer, ULONG length);

namespace qm {

// Writes the canary in place: a local whose address is taken would give this function
// a canary of its own, read before the seeding and checked after it.
void SeedStackGuard() {
#if defined(__GNUC__)
  if (SystemFunction036(&__stack_chk_guard, sizeof __stack_chk_guard) && __stack_chk_guard) return;
  // No random bytes: what differs from one start to the next, never zero.
  const std::uintptr_t mixed = static_cast<std::uintptr_t>(GetTickCount64()) ^
                               (std::uintptr_t(GetCurrentProcessId()) << 16) ^
                               GetCurrentThreadId();
  __stack_chk_guard = reinterpret_cast<void*>(mixed | 0x100);
#endif
}

}  // namespace qm
