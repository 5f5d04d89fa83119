// The fatal path's box under real input: while "Unrecoverable error 9006: " is shown, a
// real mouse click (SendInput, as the mouse gives it) on "Crear archivos" writes no table.
// The probe shows the program's own main window; the first press of "Crear archivos",
// itself a real click, runs short of memory at the first table and takes the fatal path
// (a second run, should a click get through, writes the three tables). The clicks need
// the desktop: where the program cannot have the foreground, the test skips, saying why.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tests/gui/driver.h"
#include "tests/gui/program_windows.h"
#include "tests/support/test_paths.h"

namespace qm::gui {
namespace {

std::string Probe() { return test::TestPath("QM_FAILURE_PROBE"); }

POINT Centre(HWND hwnd) {
  const Rect r = WindowRect(hwnd);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A left click at a point of the screen, as the mouse gives it: how many of its three
// inputs the system took (none when something blocks input to the desktop).
UINT RealClick(POINT at) {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN),
            height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  INPUT inputs[3] = {};
  for (INPUT& input : inputs) input.type = INPUT_MOUSE;
  // Absolute positions run from 0 to 65535 across the desktop.
  inputs[0].mi.dx = MulDiv(at.x - left, 65535, width - 1);
  inputs[0].mi.dy = MulDiv(at.y - top, 65535, height - 1);
  inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  // The button goes down only where the pointer has arrived: a busy machine may take the
  // move later than the press.
  UINT taken = SendInput(1, &inputs[0], sizeof(INPUT));
  WaitUntil(
      [&] {
        POINT now{};
        return GetCursorPos(&now) && now.x == at.x && now.y == at.y;
      },
      2000);
  return taken + SendInput(2, &inputs[1], sizeof(INPUT));
}

std::string Describe(HWND hwnd) {
  if (!hwnd) return "no window";
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return "\"" + Text(hwnd) + "\" (" + ClassName(hwnd) + ", process " + std::to_string(pid) + ")";
}

TEST(FatalBoxUnderRealInput, AClickOnCrearArchivosWritesNoTable) {
  Program program(Probe(), {{"LC_ALL", "en_US.UTF-8"}, {"QM_PROBE_CASE", "program-slot"}});
  ASSERT_TRUE(program.Started()) << Probe();
  const MainWindow main = WaitMainWindow(program);
  ASSERT_NE(main.form, nullptr) << "the main window did not appear";
  ASSERT_EQ(WaitFocused(main.form), main.button1);

  // To the top left of the work area, away from the box, which is centred on the screen.
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  SetWindowPos(main.form, HWND_TOP, work.left + 8, work.top + 8, 0, 0, SWP_NOSIZE);
  SetForegroundWindow(main.form);
  if (!WaitUntil([&] { return GetForegroundWindow() == main.form; }, 3000)) {
    GTEST_SKIP() << "the program's window cannot get the foreground (it is "
                 << Describe(GetForegroundWindow()) << "): no real click can reach it";
  }
  const POINT at = Centre(main.button1);
  ASSERT_EQ(WindowFromPoint(at), main.button1)
      << "another window covers \"Crear archivos\": " << Describe(WindowFromPoint(at));

  // The test's own check: a real click reaches the button and runs the command. Wine's
  // desktop under load has once let a click go by without a command; up to three clicks.
  const char* const caption = "Unrecoverable error 9006: ";
  int clicks = 0;
  while (clicks < 3 && !program.WaitWindow(caption, clicks == 0 ? 0 : 5000)) {
    const UINT taken = RealClick(at);
    if (taken != 3) {
      GTEST_SKIP() << "the system took " << taken << " of 3 mouse inputs (error " << GetLastError()
                   << "): input to this desktop is blocked";
    }
    ++clicks;
  }
  if (clicks > 1) std::printf("the command ran after %d real clicks\n", clicks);
  const MessageBoxWindow box = WaitMessageBox(program, caption);
  ASSERT_NE(box.box, nullptr) << "no box of the fatal path: " << clicks
                              << " real clicks ran no command";
  EXPECT_EQ(box.text, "Out of memory");
  ASSERT_TRUE(program.Files().empty()) << "memory ran out before the first table";
  const Rect shown = WindowRect(box.box);
  ASSERT_FALSE(at.x >= shown.left && at.x < shown.right && at.y >= shown.top && at.y < shown.bottom)
      << "the box covers \"Crear archivos\"";

  ASSERT_EQ(RealClick(at), 3u) << "error " << GetLastError();
  Sleep(Patience(1500));
  EXPECT_EQ(program.Files(), std::vector<std::string>{}) << "the click ran the command again";
  ASSERT_TRUE(IsWindow(box.box)) << "the box went";
  EXPECT_FALSE(IsEnabled(main.form)) << "the main window takes input while the box is shown";

  ASSERT_NE(box.ok, nullptr);
  Click(box.ok);
  EXPECT_EQ(program.WaitExit(), std::optional<DWORD>(1));
  EXPECT_EQ(program.Files(), std::vector<std::string>{});
}

}  // namespace
}  // namespace qm::gui
