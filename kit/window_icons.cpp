#include "kit/window_icons.h"

#include "kit/dpi.h"
#include "kit/form_class.h"
#include "kit/system_library.h"

namespace qm {

namespace {

// A system icon of its own at this size: scaled down from the icon's larger
// images (comctl32 6, found at run time), else the system's size stretched.
HICON LoadSystemIcon(int id, int width, int height) {
  using LoadIconWithScaleDownFn = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);
  static const auto scaleDown = ModuleFunction<LoadIconWithScaleDownFn>(
      GetModuleHandleW(L"comctl32.dll"), "LoadIconWithScaleDown");
  HICON icon = nullptr;
  if (scaleDown && SUCCEEDED(scaleDown(nullptr, MAKEINTRESOURCEW(id), width, height, &icon))) {
    return icon;
  }
  HICON shared = LoadIconA(nullptr, MAKEINTRESOURCEA(id));
  return shared ? static_cast<HICON>(CopyImage(shared, IMAGE_ICON, width, height, 0)) : nullptr;
}

}  // namespace

void WindowIcons::Show(HWND hwnd, int systemIcon, int dpi) {
  HICON big = nullptr;
  HICON small = nullptr;
  HICON ownBig = nullptr;
  HICON ownSmall = nullptr;
  if (systemIcon != 0) {
    ownBig = big =
        LoadSystemIcon(systemIcon, MetricForDpi(SM_CXICON, dpi), MetricForDpi(SM_CYICON, dpi));
    ownSmall = small =
        LoadSystemIcon(systemIcon, MetricForDpi(SM_CXSMICON, dpi), MetricForDpi(SM_CYSMICON, dpi));
  } else {
    big = ProgramIcon(false, dpi);
    small = ProgramIcon(true, dpi);
  }
  // Set on the window itself, not only its class, so that every part of the
  // system (title bar, task switcher, other processes) sees it.
  SendMessageA(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMessageA(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  Drop();
  big_ = ownBig;
  small_ = ownSmall;
}

void WindowIcons::Drop() {
  if (big_) DestroyIcon(big_);
  if (small_) DestroyIcon(small_);
  big_ = small_ = nullptr;
}

}  // namespace qm
