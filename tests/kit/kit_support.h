// Forms for the window layer's in-process tests.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "kit/kit.h"

namespace qm::kittest {

// A form whose layout the test gives as a function (run by CreateForm).
class TTestForm : public TForm {
 public:
  explicit TTestForm(std::function<void(TTestForm&)> layout = {}) : layout_(std::move(layout)) {}
  TForm* CreateForm(bool lCreate) override {
    ++createFormCalls;
    lastCreateArg = lCreate;
    if (layout_) layout_(*this);
    return this;
  }
  int createFormCalls = 0;
  bool lastCreateArg = false;

 private:
  std::function<void(TTestForm&)> layout_;
};

// Posts a key press (down and up) to a window, as the keyboard would.
inline void PostKey(HWND hwnd, UINT vk) {
  PostMessageA(hwnd, WM_KEYDOWN, vk, 1);
  PostMessageA(hwnd, WM_KEYUP, vk, 1 | (1L << 30) | (1L << 31));
}

inline RECT Bounds(HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace qm::kittest
