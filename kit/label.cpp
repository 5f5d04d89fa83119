#include "kit/label.h"

#include <utility>

namespace qm {

DWORD TLabel::WindowStyle() const { return SS_LEFT; }

void TLabel::Created() {
  if (autoSize_) FitText();
}

void TLabel::cText(std::string cText) {
  TControl::cText(std::move(cText));
  if (autoSize_) FitText();
}

void TLabel::FitText() {
  if (!HasWindow()) return;
  HDC dc = GetDC(Handle());
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMsg(WM_GETFONT)));
  RECT r{0, 0, 0, 0};
  DrawTextA(dc, cText().c_str(), -1, &r, DT_CALCRECT | DT_LEFT);
  SelectObject(dc, old);
  ReleaseDC(Handle(), dc);
  SetBounds(std::nullopt, std::nullopt, r.right, r.bottom);
}

}  // namespace qm
