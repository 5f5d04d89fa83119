// The big and small icons of a top-level window, at the sizes its DPI asks for.
#pragma once

#include <windows.h>

namespace qm {

class WindowIcons {
 public:
  WindowIcons() = default;
  ~WindowIcons() { Drop(); }
  WindowIcons(const WindowIcons&) = delete;
  WindowIcons& operator=(const WindowIcons&) = delete;

  // Gives the window the system icon `systemIcon` (a resource number of the
  // system's icons), or the program's own icon for 0, at `dpi`. The icons set
  // before are destroyed once the window has the new ones.
  void Show(HWND hwnd, int systemIcon, int dpi);
  // Destroys the icons loaded here; the window must be gone or have others.
  void Drop();

 private:
  HICON big_ = nullptr;  // loaded for this window, nullptr for a shared one
  HICON small_ = nullptr;
};

}  // namespace qm
