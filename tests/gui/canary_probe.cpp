// Starts as quilmoro.exe does, through its entry point, which sets the stack
// canary; then, chosen by QM_PROBE_CASE: "show" writes the canary in hexadecimal
// to canary.txt and ends with 0; "smash" overruns a buffer on the stack, which
// the canary check must stop before the function returns; "show-smash" does both,
// so that one start shows both.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" void* __stack_chk_guard;

namespace {

volatile std::size_t overrun = 64;  // bytes written into a 16-byte buffer

void Overrun() {
  char buffer[16];
  volatile char* at = buffer;
  for (std::size_t i = 0; i < overrun; ++i) at[i] = 'x';
}

bool WriteCanary() {
  FILE* out = std::fopen("canary.txt", "wb");
  if (!out) return false;
  std::fprintf(
      out, "%llx",
      static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(__stack_chk_guard)));
  return std::fclose(out) == 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const char* probe = std::getenv("QM_PROBE_CASE");
  const std::string what = probe ? probe : "";
  if (what != "smash" && !WriteCanary()) return 3;
  if (what == "smash" || what == "show-smash") {
    Overrun();
    return 2;  // not reached
  }
  return 0;
}
