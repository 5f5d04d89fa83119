// The keyboard focus of forms and their controls: where it starts, and who takes
// it when the control that holds it is hidden or disabled. The dialog manager
// moves it (WM_NEXTDLGCTL), so the default push button follows it.
#include "kit/control.h"
#include "kit/form.h"

namespace qm {

namespace {
bool TakesFocus(HWND control) {
  return control && IsWindowVisible(control) && IsWindowEnabled(control);
}
}  // namespace

bool TControl::HoldsFocus() const {
  const HWND focus = GetFocus();
  return focus && (focus == Handle() || IsChild(Handle(), focus));
}

// A hidden or disabled window drops the keyboard focus and nothing picks it up:
// the form hands it on, or the keys would go nowhere.
void TControl::lVisible(bool lVisible) {
  visible_ = lVisible;
  if (!HasWindow()) return;
  const bool handOn = !lVisible && HoldsFocus();
  ShowWindow(Handle(), lVisible ? SW_SHOW : SW_HIDE);
  if (handOn) oParent_->FocusAfter(this);
}

void TControl::Disable() {
  enabled_ = false;
  if (!HasWindow()) return;
  const bool handOn = HoldsFocus();
  EnableWindow(Handle(), FALSE);
  if (handOn) oParent_->FocusAfter(this);
}

void TControl::SetFocus() {
  if (HasWindow() && oParent_->HasWindow()) {
    SendMessageA(oParent_->Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Handle()), TRUE);
  }
}

void TForm::FocusFirstControl() {
  HWND target = nullptr;
  if (activeControl_ && activeControl_->HasWindow()) {
    target = activeControl_->Handle();
  } else {
    target = GetNextDlgTabItem(Handle(), nullptr, FALSE);
  }
  if (target) SendMsg(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
}

void TForm::FocusAfter(TControl* control) {
  if (!HasWindow()) return;
  // The control is out of the tab order by now, so it is never the answer
  // unless nothing else is left.
  HWND next = GetNextDlgTabItem(Handle(), control->Handle(), FALSE);
  if (next && next != control->Handle()) {
    SendMsg(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
  } else {
    // Escape and access keys still reach the form.
    ::SetFocus(Handle());
  }
}

std::optional<LRESULT> TForm::FocusMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETFOCUS:
      // Nothing can take the focus: the form keeps it.
      if (!TakesFocus(GetNextDlgTabItem(Handle(), nullptr, FALSE))) return 0;
      return KeepingFocusUsable(msg, wParam, lParam);
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) return std::nullopt;
      return KeepingFocusUsable(msg, wParam, lParam);
    default: return std::nullopt;
  }
}

LRESULT TForm::KeepingFocusUsable(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The dialog manager gives the focus back to the control that had it last,
  // even when that one is hidden or disabled by now.
  const LRESULT result = DefaultProc(msg, wParam, lParam);
  const HWND focus = GetFocus();
  if (focus != Handle() && IsChild(Handle(), focus) && !TakesFocus(focus)) {
    const HWND first = GetNextDlgTabItem(Handle(), nullptr, FALSE);
    if (TakesFocus(first)) {
      SendMsg(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    } else {
      ::SetFocus(Handle());
    }
  }
  return result;
}

}  // namespace qm
