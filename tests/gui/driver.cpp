#include "tests/gui/driver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/test_paths.h"
#include "tests/support/whole_file.h"

namespace qm::gui {

const std::string& Quilmoro() {
  static const std::string path = test::TestPath("QM_QUILMORO_EXE");
  return path;
}

int Patience(int timeoutMs) {
  static const int factor = [] {
    const char* text = std::getenv("QM_GUI_PATIENCE");
    const int n = text ? std::atoi(text) : 1;
    return n >= 1 ? n : 1;
  }();
  return timeoutMs * factor;
}

std::string WindowsPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::wstring Wide(const std::string& text, UINT codePage) {
  const int n =
      MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) {
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  }
  return wide;
}

std::string Narrow(const std::wstring& text, UINT codePage) {
  const int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) {
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n,
                        nullptr, nullptr);
  }
  return narrow;
}

std::string UserLocale() {
  char value[64] = {};
  const DWORD n = GetEnvironmentVariableA("LC_ALL", value, sizeof(value));
  return n > 0 && n < sizeof(value) ? value : "";
}

namespace {

// This process's environment with `extra` set (replacing variables of the same name).
std::string EnvironmentBlock(const Environment& extra) {
  std::vector<std::string> vars;
  if (char* block = GetEnvironmentStringsA()) {
    for (const char* p = block; *p; p += std::strlen(p) + 1) vars.emplace_back(p);
    FreeEnvironmentStringsA(block);
  }
  for (const auto& [name, value] : extra) {
    const std::string prefix = name + "=";
    vars.erase(std::remove_if(vars.begin(), vars.end(),
                              [&](const std::string& v) {
                                return _strnicmp(v.c_str(), prefix.c_str(), prefix.size()) == 0;
                              }),
               vars.end());
    vars.push_back(prefix + value);
  }
  std::string out;
  for (const auto& v : vars) out += v + '\0';
  out += '\0';
  return out;
}

struct WindowSearch {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == search->pid && IsWindowVisible(hwnd)) search->found.push_back(hwnd);
  return TRUE;
}

Rect ToRect(const RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

void PostKey(HWND target, UINT down, UINT up, UINT vk, LPARAM extra) {
  const UINT scan = MapVirtualKeyA(vk, 0 /* MAPVK_VK_TO_VSC */);
  const LPARAM base = 1 | (static_cast<LPARAM>(scan) << 16) | extra;
  PostMessageA(target, down, vk, base);
  PostMessageA(target, up, vk, base | (1L << 30) | (1L << 31));
}

}  // namespace

bool operator==(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

Program::Program(const std::string& exe, const Environment& env, const std::string& under) {
  dir_.emplace("gui", test::TempDir::Stay, under);
  folder_ = dir_->path().string();
  Start(exe, env);
}

Program::Program(const InFolder& in, const std::string& exe) : folder_(in.folder) {
  Start(exe, {});
}

void Program::Start(const std::string& exe, const Environment& env) {
  std::string command = "\"";
  command += WindowsPath(exe);
  command += '"';
  std::string block = EnvironmentBlock(env);
  STARTUPINFOA si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  // Wine now and then refuses a start while another process of the prefix is
  // still ending: try again before calling the program unstartable.
  bool started = false;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    if (attempt > 0) Sleep(300);
    started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, block.data(),
                             folder_.c_str(), &si, &pi) != FALSE;
  }
  if (!started) {
    std::fprintf(stderr, "CreateProcess failed with %lu\n", GetLastError());
    return;
  }
  CloseHandle(pi.hThread);
  process_ = pi.hProcess;
  pid_ = pi.dwProcessId;
}

Program::~Program() {
  if (process_) {
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_, 99);
      WaitForSingleObject(process_, 5000);
    }
    CloseHandle(process_);
  }
}

std::vector<HWND> Program::Windows() const {
  WindowSearch search{pid_, {}};
  EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND Program::WaitWindow(const std::string& caption, int timeoutMs) const {
  HWND result = nullptr;
  WaitUntil(
      [&] {
        for (HWND hwnd : Windows()) {
          if (Text(hwnd) == caption) {
            result = hwnd;
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  return result;
}

std::optional<DWORD> Program::WaitExit(int timeoutMs) {
  if (!process_ || WaitForSingleObject(process_, Patience(timeoutMs)) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return code;
}

bool Program::Running() const {
  return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

std::vector<std::string> Program::Files() const {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder_ + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

bool Program::HasFile(const std::string& name) const {
  return GetFileAttributesA((folder_ + "\\" + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::string> Program::ReadFile(const std::string& name) const {
  return test::WholeFile(folder_ + "\\" + name);
}

bool Program::WriteFile(const std::string& name, const std::string& bytes) const {
  HANDLE file = CreateFileA((folder_ + "\\" + name).c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok =
      ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

bool Program::MakeFolder(const std::string& name) const {
  return CreateDirectoryA((folder_ + "\\" + name).c_str(), nullptr) != 0;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  // Z order of siblings is creation order unless someone reorders them.
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

HWND FindChild(HWND parent, const std::string& caption, const std::string& className) {
  for (HWND child : Children(parent)) {
    if (Text(child) == caption &&
        (className.empty() || _stricmp(ClassName(child).c_str(), className.c_str()) == 0)) {
      return child;
    }
  }
  return nullptr;
}

std::string ClassName(HWND hwnd) {
  char name[256] = {};
  GetClassNameA(hwnd, name, sizeof(name));
  return name;
}

std::string Text(HWND hwnd) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, Patience(5000),
                           &length)) {
    return {};
  }
  std::string text(length + 1, '\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutA(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_ABORTIFHUNG, Patience(5000), &copied)) {
    return {};
  }
  text.resize(copied);
  return text;
}

bool WaitText(HWND hwnd, const std::string& text, int timeoutMs) {
  return WaitUntil([&] { return Text(hwnd) == text; }, timeoutMs);
}

Rect WindowRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return ToRect(r);
}

Rect ClientRect(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return ToRect(r);
}

Rect ClientRectOnScreen(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  return Rect{origin.x, origin.y, origin.x + r.right, origin.y + r.bottom};
}

Rect ChildRect(HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return ToRect(r);
}

Rect PrimaryMonitor() {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  return ToRect(info.rcMonitor);
}

int CaptionWidth(const std::string& caption, const std::string& face, int points) {
  HDC screen = GetDC(nullptr);
  if (!screen) return -1;
  LOGFONTA lf{};
  lf.lfHeight = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(screen, font);
  RECT r{0, 0, 0, 0};
  const bool measured =
      DrawTextA(screen, caption.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE) != 0;
  SelectObject(screen, old);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
  return measured ? r.right - r.left : -1;
}

int CaptionRoom(HWND button) {
  return ClientRect(button).Width() -
         2 * (GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXBORDER));
}

bool IsEnabled(HWND hwnd) { return IsWindowEnabled(hwnd) != 0; }
bool IsVisible(HWND hwnd) { return IsWindowVisible(hwnd) != 0; }
bool IsMaximized(HWND hwnd) { return IsZoomed(hwnd) != 0; }
LONG_PTR Style(HWND hwnd) { return GetWindowLongPtrA(hwnd, GWL_STYLE); }
LONG_PTR ExStyle(HWND hwnd) { return GetWindowLongPtrA(hwnd, GWL_EXSTYLE); }

HWND Focused(HWND top) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

HWND WaitFocused(HWND top, int timeoutMs) {
  HWND focus = nullptr;
  WaitUntil([&] { return (focus = Focused(top)) != nullptr; }, timeoutMs);
  return focus;
}

void Click(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

void PressKey(HWND top, UINT vk) {
  HWND target = WaitFocused(top);
  PostKey(target ? target : top, WM_KEYDOWN, WM_KEYUP, vk, 0);
}

void PressAltKey(HWND top, char letter) {
  HWND target = WaitFocused(top);
  // Alt held: bit 29 (context code).
  PostMessageA(target ? target : top, WM_SYSCHAR, static_cast<unsigned char>(letter),
               1 | (1L << 29));
}

void PressAltF4(HWND top) {
  HWND target = WaitFocused(top);
  PostKey(target ? target : top, WM_SYSKEYDOWN, WM_SYSKEYUP, VK_F4, 1L << 29);
}

namespace {

// Where the keyboard sends a key now: the focus, else the active window (nullptr: nowhere).
HWND KeyboardTarget(HWND top, bool* focused) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info)) return nullptr;
  *focused = info.hwndFocus != nullptr;
  return info.hwndFocus ? info.hwndFocus : info.hwndActive;
}

}  // namespace

void TypeKey(HWND top, UINT vk) {
  bool focused = false;
  if (HWND target = KeyboardTarget(top, &focused)) {
    if (focused) {
      PostKey(target, WM_KEYDOWN, WM_KEYUP, vk, 0);
    } else {
      PostKey(target, WM_SYSKEYDOWN, WM_SYSKEYUP, vk, 0);
    }
  }
}

void TypeAltKey(HWND top, UINT vk) {
  bool focused = false;
  HWND target = KeyboardTarget(top, &focused);
  if (!target) return;
  if (vk >= 'A' && vk <= 'Z') {
    PostMessageA(target, WM_SYSCHAR, vk - 'A' + 'a', 1 | (1L << 29));
  } else {
    PostKey(target, WM_SYSKEYDOWN, WM_SYSKEYUP, vk, 1L << 29);
  }
}

bool FocusWithin(HWND top) {
  const HWND focus = Focused(top);
  if (!focus) return false;
  if (focus == top) return true;
  return IsChild(top, focus) && IsWindowVisible(focus) && IsWindowEnabled(focus);
}

void Close(HWND top) { PostMessageA(top, WM_CLOSE, 0, 0); }

void SysClose(HWND top) { PostMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0); }

void DoubleClickFrame(HWND top, int hitTest) {
  RECT r{};
  GetWindowRect(top, &r);
  const LPARAM point = MAKELPARAM(r.left + (r.right - r.left) / 2, r.top + 5);
  PostMessageA(top, WM_NCLBUTTONDBLCLK, static_cast<WPARAM>(hitTest), point);
}

std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(data))) {
      text = p;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

bool SetClipboardText(const std::string& text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  bool ok = false;
  if (data) {
    std::memcpy(GlobalLock(data), text.c_str(), text.size() + 1);
    GlobalUnlock(data);
    ok = SetClipboardData(CF_TEXT, data) != nullptr;
    if (!ok) GlobalFree(data);
  }
  CloseClipboard();
  return ok;
}

}  // namespace qm::gui
