#include "kit/form_class.h"

#include <windows.h>
#include <commctrl.h>

#include <utility>
#include <vector>

#include "kit/dpi.h"
#include "kit/window.h"

namespace qm {

namespace {
constexpr const char* kFormClass = "QuilmoroForm";
// The program's own icon: the one icon resource of the executable.
constexpr int kProgramIcon = 1;
}  // namespace

HICON ProgramIcon(bool small, int dpi) {
  // One per size in use, kept for the process's life as the class keeps its own.
  static std::vector<std::pair<int, HICON>> icons;
  const int width = MetricForDpi(small ? SM_CXSMICON : SM_CXICON, dpi);
  const int height = MetricForDpi(small ? SM_CYSMICON : SM_CYICON, dpi);
  for (const auto& [size, icon] : icons) {
    if (size == width) return icon;
  }
  HICON icon = static_cast<HICON>(LoadImageA(
      GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kProgramIcon), IMAGE_ICON, width, height, 0));
  if (icon) icons.emplace_back(width, icon);
  return icon;
}

const char* FormWindowClass() {
  static bool registered = false;
  if (registered) return kFormClass;
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = TWindow::SharedProc();
  // Room for the dialog manager, which gives the forms their keyboard handling.
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hInstance = instance;
  wc.hIcon = ProgramIcon(false, SystemDpi());
  wc.hIconSm = ProgramIcon(true, SystemDpi());
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = kFormClass;
  registered = RegisterClassExA(&wc) != 0;
  return kFormClass;
}

}  // namespace qm
