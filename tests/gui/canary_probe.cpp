// Starts as quilmoro.exe does, through its entry point, which sets the stack
// canary; then, chosen by QM_PROBE_CASE: "show" writes the canary in hexadecimal
// to canary.txt and ends with 0; "smash" overruns a buffer on the stack, which
// the canary check must stop before the function returns.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" void* __stack_chk_guard;

namespace {

volatile std::size_t overrun = 64;  // bytes written into a 16-byte buffer

void Overrun() {
  char buffer[16];
  volatile char* at = buffer;
  for (std::size_t i = 0; i < overrun; ++i) at[i] = 'x';
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const char* probe = std::getenv("QM_PROBE_CASE");
  if (probe && std::strcmp(probe, "smash") == 0) {
    Overrun();
    return 2;  // not reached
  }
  FILE* out = std::fopen("canary.txt", "wb");
  if (!out) return 3;
  std::fprintf(out, "%llx",
               static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(__stack_chk_guard)));
  return std::fclose(out) == 0 ? 0 : 3;
}
