#include "kit/label.h"

#include <utility>

#include "kit/accessibility.h"
#include "kit/form.h"

namespace qm {

DWORD TLabel::WindowStyle() const { return SS_LEFT; }

void TLabel::Created() {
  if (autoSize_) FitText();
}

void TLabel::cText(std::string cText) {
  TControl::cText(std::move(cText));
  if (autoSize_) FitText();
  if (!liveRegion_ || !HasWindow()) return;
  // The property is set with the first new text, so a window that never
  // changes its label starts without the accessibility service.
  if (!liveSettingMade_) {
    liveSettingMade_ = true;
    SetLiveRegion(Handle());
    Annotated();
  }
  LiveRegionChanged(Handle());
}

void TLabel::FitText() {
  if (!HasWindow()) return;
  HDC dc = GetDC(Handle());
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMsg(WM_GETFONT)));
  RECT r{0, 0, 0, 0};
  DrawTextA(dc, cText().c_str(), -1, &r, DT_CALCRECT | DT_LEFT);
  SelectObject(dc, old);
  ReleaseDC(Handle(), dc);
  const TForm* form = oParent();
  SetBounds(std::nullopt, std::nullopt, form->Design(r.right), form->Design(r.bottom));
}

}  // namespace qm
