// Modal showing, closing and the window states of a form.
#include <vector>

#include "ground/launch.h"
#include "kit/application.h"
#include "kit/form.h"

namespace qm {

int TForm::ShowModal(int nShowMode, bool lCenter) {
  if (!HasWindow() && !Create()) return 0;
  std::vector<HWND> disabled;
  for (TForm* form : Application.aForms()) {
    if (form != this && form->HasWindow() && IsWindowEnabled(form->Handle())) {
      EnableWindow(form->Handle(), FALSE);
      disabled.push_back(form->Handle());
    }
  }
  modalResult_ = 0;
  modal_ = true;
  closeRequested_ = false;
  if (lCenter) CenterOnOwnerMonitor();
  ShowWindow(Handle(), nShowMode != 0 ? nShowMode : SW_SHOWNORMAL);
  UpdateWindow(Handle());
  FocusFirstControl();

  MSG msg;
  while (HasWindow() && !closeRequested_ && !Interrupted()) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // WM_QUIT belongs to the outer loop.
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    Application.Dispatch(msg);
  }
  modal_ = false;
  // The others first, so that the owner is activated when this window goes.
  for (HWND hwnd : disabled) {
    if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
  }
  if (HasWindow()) DestroyWindow(Handle());
  return modalResult_;
}

void TForm::Close() {
  if (!HasWindow()) return;
  if (modal_) {
    // ShowModal destroys the window once the dispatch that asked has returned.
    closeRequested_ = true;
    return;
  }
  DestroyWindow(Handle());
}

void TForm::Maximize() {
  if (HasWindow()) ShowWindow(Handle(), SW_MAXIMIZE);
}

void TForm::Restore() {
  if (HasWindow()) ShowWindow(Handle(), SW_RESTORE);
}

bool TForm::lMaximized() const { return HasWindow() && IsZoomed(Handle()); }

}  // namespace qm
