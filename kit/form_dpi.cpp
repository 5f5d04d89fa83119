// A form on a monitor of another scale: the size it asks for at the new DPI
// (WM_GETDPISCALEDSIZE), the move to the rectangle the system then suggests
// (WM_DPICHANGED), and the size a maximised or minimised form is restored to.
#include "kit/dpi.h"
#include "kit/form.h"

namespace qm {

namespace {
bool Normal(HWND hwnd) { return !IsZoomed(hwnd) && !IsIconic(hwnd); }
}  // namespace

SIZE TForm::DesignClientSize() const {
  if (Normal(Handle())) {
    RECT client;
    GetClientRect(Handle(), &client);
    return SIZE{Design(client.right), Design(client.bottom)};
  }
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  GetWindowPlacement(Handle(), &placement);
  RECT frame{0, 0, 0, 0};
  FrameForDpi(&frame, WindowStyle(), WindowExStyle(), dpi_);
  const RECT& restored = placement.rcNormalPosition;
  return SIZE{Design(restored.right - restored.left - (frame.right - frame.left)),
              Design(restored.bottom - restored.top - (frame.bottom - frame.top))};
}

SIZE TForm::OuterSizeAt(SIZE designClient, int dpi) const {
  RECT frame{0, 0, 0, 0};
  FrameForDpi(&frame, WindowStyle(), WindowExStyle(), dpi);
  return SIZE{ToPixels(designClient.cx, dpi) + frame.right - frame.left,
              ToPixels(designClient.cy, dpi) + frame.bottom - frame.top};
}

bool TForm::AnswerDpiScaledSize(int dpi, SIZE* size) const {
  // A maximised or minimised window keeps the rectangle the system gives it.
  if (!size || dpi <= 0 || !Normal(Handle())) return false;
  *size = OuterSizeAt(DesignClientSize(), dpi);
  return true;
}

void TForm::DpiChanged(int dpi, const RECT& suggested) {
  const SIZE design = DesignClientSize();
  const bool normal = Normal(Handle());
  dpi_ = dpi;
  SendFonts();
  oIcon(icon_);
  if (normal) {
    // The suggestion has the size answered to WM_GETDPISCALEDSIZE; where the
    // system did not ask (Windows 8.1, 10 before 1703) it scaled the frame too,
    // and the exact size goes to its corner in the same move.
    const SIZE outer = OuterSizeAt(design, dpi);
    SetWindowPos(Handle(), nullptr, suggested.left, suggested.top, outer.cx, outer.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // A frame drawn other than the system reports it for this DPI (a process
    // aware per monitor only in the first way, Windows 10 1607): the client
    // area is set to the design's, measured.
    ApplyClientPixels(Pixels(design.cx), Pixels(design.cy));
  } else {
    // The size it is restored to is the design's at the new DPI, from the same corner.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    GetWindowPlacement(Handle(), &placement);
    const SIZE outer = OuterSizeAt(design, dpi);
    RECT& restored = placement.rcNormalPosition;
    restored.right = restored.left + outer.cx;
    restored.bottom = restored.top + outer.cy;
    placement.showCmd = SW_SHOWNA;  // the window stays as it is, not activated
    SetWindowPlacement(Handle(), &placement);
    // Maximised, it fills the rectangle suggested on that monitor (setting the
    // placement may have moved it to its remembered maximised corner).
    if (IsZoomed(Handle())) {
      SetWindowPos(Handle(), nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  RECT client;
  GetClientRect(Handle(), &client);
  if (!IsIconic(Handle())) {
    for (TControl* control : controls_) control->FollowAnchors(client.right, client.bottom);
  }
}

}  // namespace qm
