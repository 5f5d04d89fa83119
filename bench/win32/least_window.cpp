// The least Win32 program that shows quilmoro.exe's main window: the same class,
// caption, frame, client size, controls, font, icon and manifest (least_window.rc),
// centred, with the keyboard handling of a dialog, and nothing else. The yardstick
// of peak_memory.cpp; it is not part of the program.
#include <windows.h>
#include <commctrl.h>

namespace {

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND Control(HWND form, const char* kind, const char* text, DWORD style, int x, int y, int width,
             int height, HFONT font) {
  HWND control = CreateWindowExA(0, kind, text, style | WS_CHILD | WS_VISIBLE, x, y, width, height,
                                 form, nullptr, GetModuleHandleA(nullptr), nullptr);
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);

  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = FormProc;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hInstance = instance;
  wc.hIcon = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(1), IMAGE_ICON,
                                           GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  wc.hIconSm = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(1), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), 0));
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = "LeastForm";
  if (!RegisterClassExA(&wc)) return 1;

  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  const DWORD ex = WS_EX_CONTROLPARENT;
  RECT frame{0, 0, 246, 117};
  AdjustWindowRectEx(&frame, style, FALSE, ex);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  HWND form = CreateWindowExA(ex, "LeastForm", "Modulo de cheques ", style,
                              work.left + (work.right - work.left - width) / 2,
                              work.top + (work.bottom - work.top - height) / 2, width, height,
                              nullptr, nullptr, instance, nullptr);
  if (!form) return 1;

  HDC screen = GetDC(nullptr);
  const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  HFONT font = CreateFontA(-MulDiv(8, pixelsPerInch, 72), 0, 0, 0, 400, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  SendMessageA(form, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  HWND first = Control(form, "BUTTON", "Crear archivos", WS_TABSTOP | BS_PUSHBUTTON, 40, 16, 158,
                       25, font);
  Control(form, "BUTTON", "Reordenar archivos", WS_TABSTOP | BS_PUSHBUTTON, 40, 52, 158, 25, font);
  Control(form, "STATIC", "Status.", SS_LEFT, 8, 92, 230, 14, font);

  ShowWindow(form, SW_SHOWNORMAL);
  SetFocus(first);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (IsDialogMessageA(form, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  DeleteObject(font);
  return 0;
}
