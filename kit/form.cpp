#include "kit/form.h"

#include <utility>

#include "kit/accessibility.h"
#include "kit/application.h"
#include "kit/dpi.h"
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

int TForm::Pixels(int value) const { return ToPixels(value, dpi_); }
int TForm::Design(int pixels) const { return ToDesign(pixels, dpi_); }

void TForm::SetBounds(int nLeft, int nTop, int nWidth, int nHeight) {
  left_ = nLeft;
  top_ = nTop;
  width_ = nWidth;
  height_ = nHeight;
  if (HasWindow()) MoveWindow(Handle(), nLeft, nTop, Pixels(nWidth), Pixels(nHeight), TRUE);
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
  return Design(r.right - r.left);
}

int TForm::nHeight() const {
  if (!HasWindow()) return height_;
  RECT r;
  GetWindowRect(Handle(), &r);
  return Design(r.bottom - r.top);
}

void TForm::nWidth(int nWidth) {
  width_ = nWidth;
  if (HasWindow()) {
    RECT r;
    GetWindowRect(Handle(), &r);
    SetWindowPos(Handle(), nullptr, 0, 0, Pixels(nWidth), r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TForm::nHeight(int nHeight) {
  height_ = nHeight;
  if (HasWindow()) {
    RECT r;
    GetWindowRect(Handle(), &r);
    SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, Pixels(nHeight),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TForm::SetClientSize(int nWidth, int nHeight) {
  if (HasWindow()) {
    ApplyClientPixels(Pixels(nWidth), Pixels(nHeight));
  } else {
    clientWidth_ = nWidth;
    clientHeight_ = nHeight;
  }
}

int TForm::nClientWidth() const {
  if (HasWindow()) {
    RECT r;
    GetClientRect(Handle(), &r);
    return Design(r.right);
  }
  return clientWidth_.value_or(width_);
}

int TForm::nClientHeight() const {
  if (HasWindow()) {
    RECT r;
    GetClientRect(Handle(), &r);
    return Design(r.bottom);
  }
  return clientHeight_.value_or(height_);
}

void TForm::nClientWidth(int nClientWidth) {
  if (HasWindow()) {
    ApplyClientPixels(Pixels(nClientWidth), std::nullopt);
  } else {
    clientWidth_ = nClientWidth;
  }
}

void TForm::nClientHeight(int nClientHeight) {
  if (HasWindow()) {
    ApplyClientPixels(std::nullopt, Pixels(nClientHeight));
  } else {
    clientHeight_ = nClientHeight;
  }
}

void TForm::ApplyClientPixels(std::optional<int> width, std::optional<int> height) {
  // Measured rather than computed, so the frame is whatever the system draws
  // (a caption or menu that wraps would fool AdjustWindowRectEx).
  for (int attempt = 0; attempt < 2; ++attempt) {
    RECT outer, client;
    GetWindowRect(Handle(), &outer);
    GetClientRect(Handle(), &client);
    const int w = width.value_or(client.right);
    const int h = height.value_or(client.bottom);
    if (client.right == w && client.bottom == h) return;
    SetWindowPos(Handle(), nullptr, 0, 0, outer.right - outer.left + w - client.right,
                 outer.bottom - outer.top + h - client.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TForm::cText(std::string cText) {
  text_ = std::move(cText);
  if (HasWindow()) SetWindowTextA(Handle(), text_.c_str());
}

void TForm::cDescription(std::string cDescription) {
  description_ = std::move(cDescription);
  if (!HasWindow() || borderStyle_ != bsDialog) return;
  SetAccessibleDialog(Handle(), description_);
  Annotated();
}

void TForm::oFont(FontPtr oFont) {
  font_ = std::move(oFont);
  if (!HasWindow() || !font_) return;
  SendMsg(WM_SETFONT, reinterpret_cast<WPARAM>(font_->Handle(dpi_)), FALSE);
  for (TControl* control : controls_) {
    if (!control->oFont()) {
      control->SendMsg(WM_SETFONT, reinterpret_cast<WPARAM>(font_->Handle(dpi_)), TRUE);
    }
  }
}

// Every control gets the font made for the window's DPI.
void TForm::SendFonts() {
  if (font_) SendMsg(WM_SETFONT, reinterpret_cast<WPARAM>(font_->Handle(dpi_)), FALSE);
  for (TControl* control : controls_) {
    control->SendMsg(WM_SETFONT, reinterpret_cast<WPARAM>(control->DrawFont()), TRUE);
  }
}

void TForm::oIcon(int nSystemIcon) {
  icon_ = nSystemIcon;
  if (!HasWindow()) return;
  // Set on the window itself, not only its class, so that every part of the
  // system (title bar, task switcher, other processes) sees it.
  HICON big = icon_ ? LoadIconA(nullptr, MAKEINTRESOURCEA(icon_)) : ProgramIcon(false, dpi_);
  HICON small = icon_ ? big : ProgramIcon(true, dpi_);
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

// The outer size for the window about to be made: the one given, or the one
// around the client size given.
int TForm::OuterWidth() const {
  if (!clientWidth_) return Pixels(width_);
  RECT frame{0, 0, 0, 0};
  FrameForDpi(&frame, WindowStyle(), WindowExStyle(), dpi_);
  return Pixels(*clientWidth_) + frame.right - frame.left;
}

int TForm::OuterHeight() const {
  if (!clientHeight_) return Pixels(height_);
  RECT frame{0, 0, 0, 0};
  FrameForDpi(&frame, WindowStyle(), WindowExStyle(), dpi_);
  return Pixels(*clientHeight_) + frame.bottom - frame.top;
}

bool TForm::Create() {
  if (HasWindow()) return true;
  if (closed_) return false;
  const DWORD style = WindowStyle();
  const DWORD ex = WindowExStyle();
  // Made at the system's DPI; a window that opens on a monitor of another scale
  // is sized again for its own below.
  dpi_ = SystemDpi();
  if (!CreateOwnWindow(ex, FormWindowClass(), text_, style, left_, top_, OuterWidth(),
                       OuterHeight(), OwnerWindow())) {
    return false;
  }
  const int dpi = WindowDpi(Handle());
  if (dpi != dpi_) {
    dpi_ = dpi;
    SetWindowPos(Handle(), nullptr, 0, 0, OuterWidth(), OuterHeight(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (clientWidth_ || clientHeight_) {
    ApplyClientPixels(clientWidth_ ? std::optional<int>(Pixels(*clientWidth_)) : std::nullopt,
                      clientHeight_ ? std::optional<int>(Pixels(*clientHeight_)) : std::nullopt);
  }
  if (font_) SendMsg(WM_SETFONT, reinterpret_cast<WPARAM>(font_->Handle(dpi_)), FALSE);
  oIcon(icon_);
  if (borderStyle_ == bsDialog) cDescription(description_);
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
  auto floorHalf = [](int n) { return n >= 0 ? n / 2 : -((-n + 1) / 2); };
  // Moved onto a monitor of another scale, the window takes that monitor's size on
  // the way (WM_DPICHANGED): then it is centred again with the size it has there.
  for (int attempt = 0; attempt < 2; ++attempt) {
    RECT window;
    GetWindowRect(Handle(), &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    const int left = floorHalf(info.rcMonitor.left + info.rcMonitor.right - width);
    const int top = floorHalf(info.rcMonitor.top + info.rcMonitor.bottom - height);
    if (window.left == left && window.top == top) return;
    SetWindowPos(Handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TForm::DpiChanged(int dpi, const RECT& suggested) {
  RECT client;
  GetClientRect(Handle(), &client);
  const bool normal = !IsZoomed(Handle()) && !IsIconic(Handle());
  const int width = Design(client.right);
  const int height = Design(client.bottom);
  dpi_ = dpi;
  SendFonts();
  oIcon(icon_);
  SetWindowPos(Handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // The suggestion scales the outer size, frame included; the client area is
  // the design's at the new scale.
  if (normal) ApplyClientPixels(Pixels(width), Pixels(height));
  GetClientRect(Handle(), &client);
  for (TControl* control : controls_) control->FollowAnchors(client.right, client.bottom);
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
