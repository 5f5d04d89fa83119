#include "kit/form.h"

#include <utility>

#include "kit/application.h"
#include "kit/form_class.h"

namespace qm {

TForm::~TForm() {
  // The window goes first, while every member its messages may reach still exists.
  DestroyHandle();
  Application.FormDestroyed(this);
}

TForm* TForm::New(TObject* oParent) {
  parent_ = oParent;
  return CreateForm(true);
}

TForm* TForm::CreateForm(bool /*lCreate*/) { return this; }

void TForm::SetBounds(int nLeft, int nTop, int nWidth, int nHeight) {
  left_ = nLeft;
  top_ = nTop;
  width_ = nWidth;
  height_ = nHeight;
  if (HasWindow()) MoveWindow(Handle(), nLeft, nTop, nWidth, nHeight, TRUE);
}

int TForm::nLeft() const {
  if (!HasWindow()) return left_;
  RECT r;
  GetWindowRect(Handle(), &r);
  return r.left;
}

int TForm::nTop() const {
  if (!HasWindow()) return top_;
  RECT r;
  GetWindowRect(Handle(), &r);
  return r.top;
}

int TForm::nWidth() const {
  if (!HasWindow()) return width_;
  RECT r;
  GetWindowRect(Handle(), &r);
  return r.right - r.left;
}

int TForm::nHeight() const {
  if (!HasWindow()) return height_;
  RECT r;
  GetWindowRect(Handle(), &r);
  return r.bottom - r.top;
}

void TForm::nWidth(int nWidth) {
  width_ = nWidth;
  if (HasWindow()) {
    SetWindowPos(Handle(), nullptr, 0, 0, nWidth, this->nHeight(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TForm::nHeight(int nHeight) {
  height_ = nHeight;
  if (HasWindow()) {
    SetWindowPos(Handle(), nullptr, 0, 0, this->nWidth(), nHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TForm::SetClientSize(int nWidth, int nHeight) {
  if (HasWindow()) {
    ApplyClientSize(nWidth, nHeight);
  } else {
    clientWidth_ = nWidth;
    clientHeight_ = nHeight;
  }
}

int TForm::nClientWidth() const {
  if (HasWindow()) {
    RECT r;
    GetClientRect(Handle(), &r);
    return r.right;
  }
  return clientWidth_.value_or(width_);
}

int TForm::nClientHeight() const {
  if (HasWindow()) {
    RECT r;
    GetClientRect(Handle(), &r);
    return r.bottom;
  }
  return clientHeight_.value_or(height_);
}

void TForm::nClientWidth(int nClientWidth) {
  if (HasWindow()) {
    ApplyClientSize(nClientWidth, this->nClientHeight());
  } else {
    clientWidth_ = nClientWidth;
  }
}

void TForm::nClientHeight(int nClientHeight) {
  if (HasWindow()) {
    ApplyClientSize(this->nClientWidth(), nClientHeight);
  } else {
    clientHeight_ = nClientHeight;
  }
}

void TForm::ApplyClientSize(int width, int height) {
  // Measured rather than computed, so the frame is whatever the system draws
  // (a caption or menu that wraps would fool AdjustWindowRectEx).
  for (int attempt = 0; attempt < 2; ++attempt) {
    RECT outer, client;
    GetWindowRect(Handle(), &outer);
    GetClientRect(Handle(), &client);
    if (client.right == width && client.bottom == height) return;
    SetWindowPos(Handle(), nullptr, 0, 0, outer.right - outer.left + width - client.right,
                 outer.bottom - outer.top + height - client.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TForm::cText(std::string cText) {
  text_ = std::move(cText);
  if (HasWindow()) SetWindowTextA(Handle(), text_.c_str());
}

void TForm::oFont(FontPtr oFont) {
  font_ = std::move(oFont);
  if (!HasWindow() || !font_) return;
  SendMsg(WM_SETFONT, reinterpret_cast<WPARAM>(font_->Handle()), FALSE);
  for (TControl* control : controls_) {
    if (!control->oFont()) control->SendMsg(WM_SETFONT, reinterpret_cast<WPARAM>(font_->Handle()), TRUE);
  }
}

void TForm::oIcon(int nSystemIcon) {
  icon_ = nSystemIcon;
  if (!HasWindow()) return;
  // Set on the window itself, not only its class, so that every part of the
  // system (title bar, task switcher, other processes) sees it.
  HICON big = icon_ ? LoadIconA(nullptr, MAKEINTRESOURCEA(icon_)) : ProgramIcon(false);
  HICON small = icon_ ? big : ProgramIcon(true);
  SendMsg(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMsg(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

DWORD TForm::WindowStyle() const {
  DWORD style = WS_CLIPCHILDREN;
  switch (borderStyle_) {
    case bsNone:
      return style | WS_POPUP;
    case bsSingle:
      style |= WS_CAPTION | WS_BORDER;
      break;
    case bsDialog:
      return style | WS_CAPTION | (closeBox_ ? WS_SYSMENU : 0);
    default:
      style |= WS_CAPTION | WS_THICKFRAME;
      break;
  }
  if (closeBox_) style |= WS_SYSMENU;
  if (minimizeBox_) style |= WS_MINIMIZEBOX;
  if (maximizeBox_) style |= WS_MAXIMIZEBOX;
  return style;
}

DWORD TForm::WindowExStyle() const {
  DWORD ex = WS_EX_CONTROLPARENT;
  if (borderStyle_ == bsDialog) ex |= WS_EX_DLGMODALFRAME;
  return ex;
}

HWND TForm::OwnerWindow() const {
  auto* owner = dynamic_cast<TForm*>(parent_);
  return owner && owner->HasWindow() ? owner->Handle() : nullptr;
}

bool TForm::Create() {
  if (HasWindow()) return true;
  if (closed_) return false;
  const DWORD style = WindowStyle();
  const DWORD ex = WindowExStyle();
  int width = width_, height = height_;
  if (clientWidth_ || clientHeight_) {
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, ex);
    if (clientWidth_) width = *clientWidth_ + frame.right - frame.left;
    if (clientHeight_) height = *clientHeight_ + frame.bottom - frame.top;
  }
  if (!CreateOwnWindow(ex, FormWindowClass(), text_, style, left_, top_, width, height,
                       OwnerWindow())) {
    return false;
  }
  if (clientWidth_ || clientHeight_) {
    ApplyClientSize(clientWidth_.value_or(nClientWidth()), clientHeight_.value_or(nClientHeight()));
  }
  if (font_) SendMsg(WM_SETFONT, reinterpret_cast<WPARAM>(font_->Handle()), FALSE);
  oIcon(icon_);
  Application.FormCreated(this);
  return true;
}

void TForm::CenterOnOwnerMonitor() {
  HWND owner = OwnerWindow();
  // Without an owner window (the main form) the primary monitor.
  HMONITOR monitor = owner ? MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY)
                           : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfoA(monitor, &info)) return;
  RECT window;
  GetWindowRect(Handle(), &window);
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  auto floorHalf = [](int n) { return n >= 0 ? n / 2 : -((-n + 1) / 2); };
  const int left = floorHalf(info.rcMonitor.left + info.rcMonitor.right - width);
  const int top = floorHalf(info.rcMonitor.top + info.rcMonitor.bottom - height);
  SetWindowPos(Handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::FocusFirstControl() {
  HWND target = nullptr;
  if (activeControl_ && activeControl_->HasWindow()) {
    target = activeControl_->Handle();
  } else {
    target = GetNextDlgTabItem(Handle(), nullptr, FALSE);
  }
  // The dialog manager moves the focus and makes a focused push button the default one.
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
    SetFocus(Handle());
  }
}

bool TForm::Show() {
  if (!HasWindow() && !Create()) return false;
  if (centered_ && !IsWindowVisible(Handle())) CenterOnOwnerMonitor();
  ShowWindow(Handle(), SW_SHOWNORMAL);
  UpdateWindow(Handle());
  FocusFirstControl();
  return true;
}

void TForm::AdoptControl(std::unique_ptr<TControl> control) { owned_.push_back(std::move(control)); }

void TForm::ControlCreated(TControl* control) { controls_.push_back(control); }

TControl* TForm::ControlOf(HWND child) const {
  for (TControl* control : controls_) {
    if (control->Handle() == child) return control;
  }
  return nullptr;
}

}  // namespace qm
