/* A program that imports the version library, as quilmoro.exe once did: with it the
   planted-DLL test shows that a DLL beside a program is loaded when the program asks for it. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command, int show) {
  DWORD ignored = 0;
  (void)instance, (void)previous, (void)command, (void)show;
  GetFileVersionInfoSizeA("quilmoro.exe", &ignored);
  return 0;
}
