// Drives a Windows program from outside, the way a user would, with window
// messages: start it in a fresh folder, find its windows and controls, press
// buttons and keys, read texts, geometry, the clipboard and the files it made.
// Presses are posted, never sent: a handler that runs a long command or a
// modal window would block a sender.
#pragma once

#include <windows.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace qm::gui {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};
bool operator==(const Rect& a, const Rect& b);

using Environment = std::vector<std::pair<std::string, std::string>>;

// A running program in its working folder: its own temporary one, or a given
// one. The destructor ends the process if it still runs and removes a temporary
// folder.
class Program {
 public:
  // Starts `exe` (a Windows path, or a Unix path under Wine's Z: drive) with
  // `env` added to this process's environment, in a new folder inside `under`
  // (a Windows path; "" for the temporary folder). Check Started().
  explicit Program(const std::string& exe, const Environment& env = {},
                   const std::string& under = "");
  // Starts `exe` in the folder `in.folder` (a Windows path), which stays, as
  // a double click in Explorer starts a program in its own folder.
  struct InFolder {
    std::string folder;
  };
  Program(const InFolder& in, const std::string& exe);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool Started() const { return process_ != nullptr; }
  DWORD ProcessId() const { return pid_; }
  const std::string& Folder() const { return folder_; }

  // A visible top-level window of the process with this caption (nullptr on timeout).
  HWND WaitWindow(const std::string& caption, int timeoutMs = 15000) const;
  // Visible top-level windows of the process.
  std::vector<HWND> Windows() const;

  // The exit code, or nothing when the process still runs after the timeout.
  std::optional<DWORD> WaitExit(int timeoutMs = 15000);
  bool Running() const;

  // Files of the working folder (names, sorted), their existence and bytes.
  std::vector<std::string> Files() const;
  bool HasFile(const std::string& name) const;
  std::optional<std::string> ReadFile(const std::string& name) const;
  // Creates a file or a folder in the working folder before the program needs it.
  bool WriteFile(const std::string& name, const std::string& bytes) const;
  bool MakeFolder(const std::string& name) const;

 private:
  void Start(const std::string& exe, const Environment& env);

  std::optional<test::TempDir> dir_;
  std::string folder_;
  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
};

// LC_ALL as this process was given it: under Wine the user's language of this
// process and of the programs it starts (empty when not set).
std::string UserLocale();

// quilmoro.exe, the program most tests drive, as QM_QUILMORO_EXE names it (this tree's,
// another tree's, or the bundle's: tests/support/test_paths.h).
const std::string& Quilmoro();

// Waits scaled by QM_GUI_PATIENCE (a whole factor, 1 when unset): an emulated program
// needs far longer to start and to answer.
int Patience(int timeoutMs);

// A path Windows calls accept: a Unix path is given on Wine's drive Z:.
std::string WindowsPath(std::string path);
// Texts for the wide Windows calls and back, in the ANSI code page as the rest here
// unless another is named.
std::wstring Wide(const std::string& text, UINT codePage = CP_ACP);
std::string Narrow(const std::wstring& text, UINT codePage = CP_ACP);

// Child windows in creation order (which is also their Tab order).
std::vector<HWND> Children(HWND parent);
// The first child with this caption (and window class, when given).
HWND FindChild(HWND parent, const std::string& caption, const std::string& className = "");
std::string ClassName(HWND hwnd);

// Text (WM_GETTEXT through SendMessageTimeout); empty when the window does not answer.
std::string Text(HWND hwnd);
// Polls until the window's text equals `text`; false on timeout.
bool WaitText(HWND hwnd, const std::string& text, int timeoutMs = 15000);

// Outer rectangle on the screen.
Rect WindowRect(HWND hwnd);
// Client area size (left and top 0).
Rect ClientRect(HWND hwnd);
// Client area on the screen.
Rect ClientRectOnScreen(HWND hwnd);
// A child's rectangle in its parent's client area.
Rect ChildRect(HWND child);
// The full rectangle of the primary monitor.
Rect PrimaryMonitor();

// Width in pixels of a caption as a button draws it ("&" marks the access key and
// takes no room), in a font made like the program's: face, points at the
// screen's resolution, normal weight.
int CaptionWidth(const std::string& caption, const std::string& face, int points);
// The room a push button leaves for its caption: the client width less the
// 3-D edge and the default button's frame on either side.
int CaptionRoom(HWND button);

bool IsEnabled(HWND hwnd);
bool IsVisible(HWND hwnd);
bool IsMaximized(HWND hwnd);
LONG_PTR Style(HWND hwnd);
LONG_PTR ExStyle(HWND hwnd);

// The control that has the keyboard focus in the thread of `top` (nullptr: none).
HWND Focused(HWND top);
// Polls until some control of `top`'s thread has the focus.
HWND WaitFocused(HWND top, int timeoutMs = 15000);

// Posted presses.
void Click(HWND button);                  // BM_CLICK
void PressKey(HWND top, UINT vk);         // WM_KEYDOWN + WM_KEYUP to the focused control
void PressAltKey(HWND top, char letter);  // Alt+letter: WM_SYSCHAR to the focused control
void PressAltF4(HWND top);                // WM_SYSKEYDOWN VK_F4 with Alt to the focused control
void Close(HWND top);                     // WM_CLOSE
void SysClose(HWND top);                  // WM_SYSCOMMAND SC_CLOSE (close box, system menu)
void DoubleClickFrame(HWND top, int hitTest);  // WM_NCLBUTTONDBLCLK (HTCAPTION 2 for the caption)

// A key as the keyboard delivers it, without waiting: to the window that has the
// focus in `top`'s thread or, when none has, to the thread's active window as a
// system key, which no dialog handling acts on. A key lost here is lost to a user.
void TypeKey(HWND top, UINT vk);
// The same with Alt held: a letter as the access-key character (WM_SYSCHAR),
// any other key (F4) as a system key.
void TypeAltKey(HWND top, UINT vk);
// The focus of `top`'s thread is on `top` or on one of its visible, enabled children.
bool FocusWithin(HWND top);

// Clipboard text (CF_TEXT), empty when none.
std::string ClipboardText();
bool SetClipboardText(const std::string& text);

// Polls `done` every few milliseconds until it answers true; false on timeout.
template <class Pred>
bool WaitUntil(Pred done, int timeoutMs = 15000) {
  timeoutMs = Patience(timeoutMs);
  for (int waited = 0;; waited += 20) {
    if (done()) return true;
    if (waited >= timeoutMs) return false;
    Sleep(20);
  }
}

}  // namespace qm::gui
