/* A program that imports advapi32's SystemFunction036 (RtlGenRandom), as quilmoro.exe
   once did for its stack canary: the release check must refuse it. */
#include <windows.h>

BOOLEAN WINAPI SystemFunction036(PVOID buffer, ULONG length);

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show) {
  unsigned char bytes[8];
  (void)instance, (void)previous, (void)line, (void)show;
  return SystemFunction036(bytes, sizeof bytes) ? 0 : 1;
}
