// The DPI messages Windows 10 and 11 send to a window whose monitor changes scale,
// sent here as Windows sends them (Wine sends neither): WM_GETDPISCALEDSIZE with
// the outer size scaled linearly, then WM_DPICHANGED with that size, or with the
// window's answer. At 96 -> 120 -> 144 -> 192 -> 96, with the window normal,
// maximised and minimised, then restored.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "kit/dpi.h"
#include "kit/system_library.h"
#include "tests/kit/kit_support.h"

namespace qm::kittest {
namespace {

template <class F>
F User32(const char* name) {
  return ModuleFunction<F>(GetModuleHandleA("user32.dll"), name);
}

// The frame Windows draws around a window of these styles at `dpi`.
SIZE FrameAt(HWND hwnd, int dpi) {
  using AdjustFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjust = User32<AdjustFn>("AdjustWindowRectExForDpi");
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
  const auto ex = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE));
  RECT r{0, 0, 0, 0};
  if (!adjust || !adjust(&r, style, FALSE, ex, static_cast<UINT>(dpi)))
    AdjustWindowRectEx(&r, style, FALSE, ex);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// A design client size at `dpi` with the frame of that DPI around it.
SIZE OuterAt(HWND hwnd, SIZE design, int dpi) {
  const SIZE frame = FrameAt(hwnd, dpi);
  return SIZE{Px(design.cx, dpi) + frame.cx, Px(design.cy, dpi) + frame.cy};
}

int IconWidth(HWND hwnd, WPARAM which) {
  const auto icon = reinterpret_cast<HICON>(SendMessageA(hwnd, WM_GETICON, which, 0));
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap{};
  GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

enum class State { Normal, Maximised, Minimised };
const char* Name(State s) {
  return s == State::Normal ? "normal" : s == State::Maximised ? "maximised" : "minimised";
}

struct Placed {
  TControl* control;
  RECT design;  // at 96 DPI in the client area the form was made with
  int anchors;
};

// A layout of the program's: the form's 96-DPI client size, its frame, its controls.
struct Layout {
  const char* name;
  int borderStyle;
  SIZE client;
  bool errorIcon;
  std::vector<RECT> controls;  // design bounds
  std::vector<int> anchors;
  std::vector<int> anchorsMaximised;  // as the error window anchors its log view when maximised
};

const Layout kLayouts[] = {
    {"main window",
     bsSizeable,
     {246, 117},
     false,
     {{40, 16, 198, 41}, {40, 52, 198, 77}, {8, 92, 238, 106}},
     {akLeft | akTop, akLeft | akTop, akLeft | akTop},
     {}},
    {"error window, details closed",
     bsDialog,
     {594, 107},
     true,
     {{6, 8, 588, 68}, {5, 75, 80, 100}, {512, 75, 587, 100}},
     {akLeft | akTop | akRight, akLeft | akTop, akTop | akRight},
     {}},
    {"error window, details open",
     bsDialog,
     {594, 265},
     true,
     {{6, 8, 588, 68}, {5, 75, 80, 100}, {512, 75, 587, 100}, {6, 110, 588, 260}},
     {akLeft | akTop | akRight, akLeft | akTop, akTop | akRight, akLeft | akTop},
     {akLeft | akTop | akRight, akLeft | akTop, akTop | akRight,
      akLeft | akTop | akRight | akBottom}},
    {"frameless", bsNone, {246, 117}, false, {{40, 16, 198, 41}}, {akLeft | akTop}, {}},
};

// Where a control's edges are at `dpi` in a client area of `client` pixels.
RECT Expected(const RECT& d, int anchors, SIZE designClient, SIZE clientPixels, int dpi) {
  const int w = MulDiv(clientPixels.cx, 96, dpi);
  const int h = MulDiv(clientPixels.cy, 96, dpi);
  RECT r = d;
  if (anchors & akRight) {
    r.right = w - (designClient.cx - d.right);
    if (!(anchors & akLeft)) r.left = r.right - (d.right - d.left);
  }
  if (anchors & akBottom) {
    r.bottom = h - (designClient.cy - d.bottom);
    if (!(anchors & akTop)) r.top = r.bottom - (d.bottom - d.top);
  }
  return RECT{Px(r.left, dpi), Px(r.top, dpi), Px(r.right, dpi), Px(r.bottom, dpi)};
}

class KitDpiMessages : public ::testing::TestWithParam<std::tuple<int, State>> {
 protected:
  void SetUp() override {
    layout_ = &kLayouts[std::get<0>(GetParam())];
    state_ = std::get<1>(GetParam());
    form_ = New<TTestForm>(&Application, [this](TTestForm& f) {
      f.SetBounds(60, 50, 100, 100);
      f.SetClientSize(layout_->client.cx, layout_->client.cy);
      f.nBorderStyle(layout_->borderStyle);
      f.oFont(TFont::Create("MS Sans Serif", 8, 0, 400));
      if (layout_->errorIcon) f.oIcon(LOWORD(reinterpret_cast<std::uintptr_t>(IDI_ERROR)));
      f.DefineMessageHandler("WMSize", [this](std::uintptr_t, std::intptr_t) {
        ++resizes_;
        return std::optional<std::intptr_t>();
      });
      f.Create();
      for (size_t i = 0; i < layout_->controls.size(); ++i) {
        const RECT& d = layout_->controls[i];
        TControl* control = i == 0 && layout_->controls.size() > 1
                                ? static_cast<TControl*>(qm::New<TMemo>(&f))
                                : static_cast<TControl*>(qm::New<TButton>(&f));
        control->SetBounds(d.left, d.top, d.right - d.left, d.bottom - d.top);
        control->nAnchors(layout_->anchors[i]);
        control->Create();
        controls_.push_back(control);
      }
    });
    ASSERT_EQ(form_->nDpi(), 96) << "the test prefix runs at 96 DPI";
    GetWindowRect(form_->Handle(), &made_);
  }
  void TearDown() override {
    if (form_ && form_->HasWindow()) form_->Close();
  }

  // WM_GETDPISCALEDSIZE, then WM_DPICHANGED, as Windows sends them; answers the
  // size the window asked for (0 x 0 when it did not answer).
  SIZE MoveTo(int from, int to, RECT* suggested) {
    RECT r{};
    GetWindowRect(form_->Handle(), &r);
    SIZE size{MulDiv(r.right - r.left, to, from), MulDiv(r.bottom - r.top, to, from)};
    SIZE answered{0, 0};
    if (SendMessageA(form_->Handle(), kWmGetDpiScaledSize, to, reinterpret_cast<LPARAM>(&size)))
      answered = size;
    // A maximised window is given its monitor's rectangle again; a minimised one the scaled one.
    *suggested =
        IsZoomed(form_->Handle()) ? r : RECT{r.left, r.top, r.left + size.cx, r.top + size.cy};
    resizes_ = 0;
    SendMessageA(form_->Handle(), kWmDpiChanged, MAKEWPARAM(to, to),
                 reinterpret_cast<LPARAM>(suggested));
    return answered;
  }

  void ExpectControls(int dpi, const std::vector<int>& anchors) {
    RECT c{};
    GetClientRect(form_->Handle(), &c);
    for (size_t i = 0; i < controls_.size(); ++i) {
      SCOPED_TRACE(i);
      const RECT e =
          Expected(layout_->controls[i], anchors[i], layout_->client, SIZE{c.right, c.bottom}, dpi);
      const RECT r = Bounds(controls_[i]->Handle());
      EXPECT_NEAR(r.left, e.left, 1);
      EXPECT_NEAR(r.top, e.top, 1);
      EXPECT_NEAR(r.right, e.right, 1);
      EXPECT_NEAR(r.bottom, e.bottom, 1);
      EXPECT_EQ(FontHeight(controls_[i]->Handle()), -MulDiv(8, dpi, 72));
    }
  }

  void ExpectIcons(int dpi) {
    if (!layout_->errorIcon) return;
    using MetricFn = int(WINAPI*)(int, UINT);
    static const auto metric = User32<MetricFn>("GetSystemMetricsForDpi");
    if (!metric) return;  // a system without it has one icon size
    EXPECT_EQ(IconWidth(form_->Handle(), ICON_BIG), metric(SM_CXICON, static_cast<UINT>(dpi)));
    EXPECT_EQ(IconWidth(form_->Handle(), ICON_SMALL), metric(SM_CXSMICON, static_cast<UINT>(dpi)));
  }

  const Layout* layout_ = nullptr;
  State state_ = State::Normal;
  TTestForm* form_ = nullptr;
  std::vector<TControl*> controls_;
  RECT made_{};
  int resizes_ = 0;
};

TEST_P(KitDpiMessages, EveryRectangleIsTheDesignAtEachScaleThenRestored) {
  const HWND hwnd = form_->Handle();
  form_->Show();
  if (state_ == State::Maximised) ShowWindow(hwnd, SW_MAXIMIZE);
  if (state_ == State::Minimised) ShowWindow(hwnd, SW_MINIMIZE);
  const bool maximised = state_ == State::Maximised;
  const std::vector<int>& anchors = maximised && !layout_->anchorsMaximised.empty()
                                        ? layout_->anchorsMaximised
                                        : layout_->anchors;
  for (size_t i = 0; i < controls_.size(); ++i) {
    if (maximised) {
      // Stretched to the maximised client area as the error window's log view is.
      const RECT& d = layout_->controls[i];
      RECT c{};
      GetClientRect(hwnd, &c);
      controls_[i]->nAnchors(anchors[i]);
      const RECT e = Expected(d, anchors[i], layout_->client, SIZE{c.right, c.bottom}, 96);
      controls_[i]->SetBounds(e.left, e.top, e.right - e.left, e.bottom - e.top);
    }
  }

  int from = 96;
  for (int dpi : {120, 144, 192, 96}) {
    SCOPED_TRACE(std::string(layout_->name) + ", " + Name(state_) + ", " + std::to_string(from) +
                 " -> " + std::to_string(dpi));
    RECT before{};
    GetWindowRect(hwnd, &before);
    RECT suggested{};
    const SIZE answered = MoveTo(from, dpi, &suggested);
    from = dpi;
    EXPECT_EQ(form_->nDpi(), dpi);
    ExpectIcons(dpi);
    const SIZE exact = OuterAt(hwnd, layout_->client, dpi);
    RECT r{}, c{};
    GetWindowRect(hwnd, &r);
    GetClientRect(hwnd, &c);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    GetWindowPlacement(hwnd, &placement);
    const RECT& restored = placement.rcNormalPosition;
    std::printf(
        "%s, %s, %d DPI: window %ld,%ld %ldx%ld client %ldx%ld restored %ldx%ld (exact %ldx%ld)\n",
        layout_->name, Name(state_), dpi, r.left, r.top, r.right - r.left, r.bottom - r.top,
        c.right, c.bottom, restored.right - restored.left, restored.bottom - restored.top, exact.cx,
        exact.cy);
    switch (state_) {
      case State::Normal: {
        EXPECT_NEAR(answered.cx, exact.cx, 1) << "the size asked for";
        EXPECT_NEAR(answered.cy, exact.cy, 1);
        EXPECT_EQ(r.left, suggested.left) << "the suggested corner";
        EXPECT_EQ(r.top, suggested.top);
        EXPECT_EQ(c.right, Px(layout_->client.cx, dpi));
        EXPECT_EQ(c.bottom, Px(layout_->client.cy, dpi));
        // Taken at once where the frame drawn is the one reported for the DPI
        // (Windows); where it is not (Wine), the client area is set once more.
        const SIZE drawn{(r.right - r.left) - c.right, (r.bottom - r.top) - c.bottom};
        const SIZE reported = FrameAt(hwnd, dpi);
        const bool frameAsReported = drawn.cx == reported.cx && drawn.cy == reported.cy;
        if (frameAsReported) {
          EXPECT_EQ(r.right, suggested.right) << "the suggested rectangle, taken as it is";
          EXPECT_EQ(r.bottom, suggested.bottom);
        }
        EXPECT_EQ(resizes_, frameAsReported ? 1 : 2) << "resized once";
        break;
      }
      case State::Maximised:
        EXPECT_TRUE(IsZoomed(hwnd));
        EXPECT_EQ(r.left, before.left) << "the monitor's rectangle";
        EXPECT_EQ(r.top, before.top);
        EXPECT_EQ(r.right, before.right);
        EXPECT_EQ(r.bottom, before.bottom);
        break;
      case State::Minimised: EXPECT_TRUE(IsIconic(hwnd)); break;
    }
    if (state_ != State::Normal) {
      EXPECT_EQ(restored.left, made_.left) << "restored from the same corner";
      EXPECT_EQ(restored.top, made_.top);
      EXPECT_NEAR(restored.right - restored.left, exact.cx, 1)
          << "restored to the design at this scale";
      EXPECT_NEAR(restored.bottom - restored.top, exact.cy, 1);
    }
    if (state_ != State::Minimised) ExpectControls(dpi, anchors);
  }

  if (state_ != State::Normal) {
    ShowWindow(hwnd, SW_RESTORE);
    if (maximised) {
      for (size_t i = 0; i < controls_.size(); ++i) {
        const RECT& d = layout_->controls[i];
        controls_[i]->nAnchors(layout_->anchors[i]);
        controls_[i]->SetBounds(d.left, d.top, d.right - d.left, d.bottom - d.top);
      }
    }
  }
  SCOPED_TRACE(std::string(layout_->name) + ", " + Name(state_) + ", restored at 96 DPI");
  RECT r{}, c{};
  GetWindowRect(hwnd, &r);
  GetClientRect(hwnd, &c);
  EXPECT_EQ(r.left, made_.left);
  EXPECT_EQ(r.top, made_.top);
  EXPECT_EQ(r.right, made_.right);
  EXPECT_EQ(r.bottom, made_.bottom);
  EXPECT_EQ(c.right, layout_->client.cx);
  EXPECT_EQ(c.bottom, layout_->client.cy);
  ExpectControls(96, layout_->anchors);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, KitDpiMessages,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kLayouts))),
                       ::testing::Values(State::Normal, State::Maximised, State::Minimised)),
    [](const ::testing::TestParamInfo<std::tuple<int, State>>& info) {
      std::string name =
          std::string(kLayouts[std::get<0>(info.param)].name) + "_" + Name(std::get<1>(info.param));
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace qm::kittest
