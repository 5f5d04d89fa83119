// The main window as a user meets it: started in an empty folder, looked at,
// pressed and closed from outside the process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/win32/version.h"
#include "tests/gui/driver.h"
#include "tests/gui/program_windows.h"
#include "tests/support/hex_fixture.h"

namespace qm::gui {
namespace {

const std::vector<std::string> kTables = {"benefis.dbf", "chequera.dbf", "cheques.dbf"};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program_.Started()) << Quilmoro();
    w_ = WaitMainWindow(program_);
    ASSERT_NE(w_.form, nullptr) << "the main window with its three controls did not appear";
    // Ready for keys once the first button has the focus.
    ASSERT_EQ(WaitFocused(w_.form), w_.button1);
  }

  void ExpectTablesAsLaidOut() {
    EXPECT_EQ(program_.Files(), kTables);
    for (const auto& name : kTables) {
      const auto bytes = program_.ReadFile(name);
      ASSERT_TRUE(bytes) << name;
      const std::string base = name.substr(0, name.size() - 4);
      EXPECT_EQ(test::WithoutDate(*bytes), test::WithoutDate(test::HexFixtureText(base + ".hex")))
          << name;
    }
  }

  void CloseAndExpectExit(DWORD code) {
    Close(w_.form);
    EXPECT_EQ(program_.WaitExit(), std::optional<DWORD>(code));
  }

  Program program_{Quilmoro()};
  MainWindow w_;
};

TEST_F(MainWindowTest, OpensCentredWithItsControlsInCreationOrder) {
  const Rect client = ClientRect(w_.form);
  EXPECT_EQ(client.Width(), 246);
  EXPECT_EQ(client.Height(), 117);

  const Rect monitor = PrimaryMonitor();
  const Rect window = WindowRect(w_.form);
  auto floorHalf = [](int n) { return n >= 0 ? n / 2 : -((-n + 1) / 2); };
  EXPECT_EQ(window.left, floorHalf(monitor.left + monitor.right - window.Width()));
  EXPECT_EQ(window.top, floorHalf(monitor.top + monitor.bottom - window.Height()));

  struct Expected {
    HWND hwnd;
    const char* className;
    const char* text;
    Rect bounds;
  };
  const Expected controls[] = {
      {w_.button1, "Button", "Crear archivos", {40, 16, 198, 41}},
      {w_.button2, "Button", "Reordenar archivos", {40, 52, 198, 77}},
      {w_.label, "Static", "Status.", {8, 92, 238, 106}},
  };
  for (const auto& c : controls) {
    EXPECT_STRCASEEQ(ClassName(c.hwnd).c_str(), c.className);
    EXPECT_EQ(Text(c.hwnd), c.text);
    const Rect r = ChildRect(c.hwnd);
    EXPECT_TRUE(r == c.bounds) << c.text << ": " << r.left << "," << r.top << " " << r.Width()
                               << "x" << r.Height();
  }
  CloseAndExpectExit(0);
}

// The icon itself is checked in the program file (resources_test.cpp): under
// Wine another process cannot read a window's icon.
TEST_F(MainWindowTest, HasTheDefaultFrame) {
  const LONG_PTR style = Style(w_.form);
  for (LONG_PTR bit : {WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX, WS_THICKFRAME}) {
    EXPECT_EQ(style & bit, bit) << std::hex << bit;
  }
  EXPECT_EQ(GetWindow(w_.form, GW_OWNER), nullptr) << "the main window has its own taskbar button";
  CloseAndExpectExit(0);
}

TEST_F(MainWindowTest, TabMovesBetweenTheTwoButtonsOnly) {
  PressKey(w_.form, VK_TAB);
  EXPECT_TRUE(WaitUntil([&] { return Focused(w_.form) == w_.button2; }));
  PressKey(w_.form, VK_TAB);
  EXPECT_TRUE(WaitUntil([&] { return Focused(w_.form) == w_.button1; }));
  EXPECT_EQ(program_.Files(), std::vector<std::string>{});
  CloseAndExpectExit(0);
}

// Each way of pressing "Crear archivos" runs the whole command.
enum class Press { Enter, Space, Click };

class PressCreate : public MainWindowTest, public ::testing::WithParamInterface<Press> {};

TEST_P(PressCreate, WritesTheThreeTablesAndReportsTheEnd) {
  switch (GetParam()) {
    case Press::Enter: PressKey(w_.form, VK_RETURN); break;
    case Press::Space: PressKey(w_.form, VK_SPACE); break;
    case Press::Click: Click(w_.button1); break;
  }
  ASSERT_TRUE(WaitText(w_.label, "Proceso terminado..."));
  ExpectTablesAsLaidOut();
  EXPECT_EQ(ChildRect(w_.label).Width(), 230);
  EXPECT_EQ(ChildRect(w_.label).Height(), 14);
  CloseAndExpectExit(0);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, PressCreate,
                         ::testing::Values(Press::Enter, Press::Space, Press::Click));

TEST_F(MainWindowTest, TheSecondButtonDoesNothing) {
  for (int i = 0; i < 3; ++i) Click(w_.button2);
  PressKey(w_.form, VK_RETURN);  // the clicks gave it the focus
  // Posted messages are handled in order: once Tab has moved the focus back,
  // every press before it has been handled.
  PressKey(w_.form, VK_TAB);
  ASSERT_TRUE(WaitUntil([&] { return Focused(w_.form) == w_.button1; }));
  EXPECT_EQ(Text(w_.label), "Status.");
  EXPECT_EQ(program_.Files(), std::vector<std::string>{});
  CloseAndExpectExit(0);
  EXPECT_EQ(program_.Files(), std::vector<std::string>{});
}

// Every way of closing the window ends the program at once, with no file made.
enum class CloseBy { Message, CloseBox, AltF4 };

class CloseWithoutClick : public MainWindowTest, public ::testing::WithParamInterface<CloseBy> {};

TEST_P(CloseWithoutClick, EndsTheProgramWithCodeZero) {
  switch (GetParam()) {
    case CloseBy::Message: Close(w_.form); break;
    case CloseBy::CloseBox: SysClose(w_.form); break;
    case CloseBy::AltF4: PressAltF4(w_.form); break;
  }
  EXPECT_EQ(program_.WaitExit(), std::optional<DWORD>(0));
  EXPECT_EQ(program_.Files(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(MainWindow, CloseWithoutClick,
                         ::testing::Values(CloseBy::Message, CloseBy::CloseBox, CloseBy::AltF4));

TEST_F(MainWindowTest, ASecondClickQueuedDuringTheCommandRunsItAgain) {
  // Both are queued before the first is handled: the second one is handled
  // inside the first run's message pumping.
  Click(w_.button1);
  Click(w_.button1);
  ASSERT_TRUE(WaitText(w_.label, "Proceso terminado..."));
  CloseAndExpectExit(0);
  ExpectTablesAsLaidOut();
}

TEST_F(MainWindowTest, ACloseHandledWhileTheCommandPumpsLetsItFinish) {
  Click(w_.button1);
  Close(w_.form);
  EXPECT_EQ(program_.WaitExit(), std::optional<DWORD>(0));
  // The window went at the first pumping step; the command still made every table.
  ExpectTablesAsLaidOut();
}

// A table that cannot be created opens the error window over the disabled
// main window; quitting there ends the run, ignoring lets the command go on.
class ErrorOnTheFirstTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program_.Started());
    ASSERT_TRUE(program_.MakeFolder("chequera.dbf"));  // a folder where the table should go
    main_ = WaitMainWindow(program_);
    ASSERT_NE(main_.form, nullptr);
    ASSERT_NE(WaitFocused(main_.form), nullptr);
    PressKey(main_.form, VK_RETURN);
    const auto error = WaitErrorWindow(program_);
    ASSERT_TRUE(error) << "no error window with the focus on its quit button";
    error_ = *error;
    EXPECT_FALSE(IsEnabled(main_.form))
        << "the main window is disabled while the error window is open";
    EXPECT_EQ(GetWindow(error_.form, GW_OWNER), main_.form);
  }

  Program program_{Quilmoro(), {{"LC_ALL", "en_US.UTF-8"}}};
  MainWindow main_;
  ErrorWindow error_;
};

TEST_F(ErrorOnTheFirstTable, QuitEndsTheProgramWithCodeOne) {
  PressKey(error_.form, VK_RETURN);
  EXPECT_EQ(program_.WaitExit(), std::optional<DWORD>(1));
  EXPECT_EQ(program_.Files(), (std::vector<std::string>{"Error.log", "chequera.dbf"}));
  // The version set in CMake reaches the log through the version information.
  const auto log = program_.ReadFile("Error.log");
  ASSERT_TRUE(log);
  EXPECT_NE(log->find("         Version: " QM_VERSION_TEXT "\r\n"), std::string::npos) << *log;
}

TEST_F(ErrorOnTheFirstTable, IgnoreLetsTheCommandFinish) {
  ASSERT_EQ(Captions(error_.options), (std::vector<std::string>{"&Quit", "&Retry", "&Ignore"}));
  Click(error_.options[2]);
  ASSERT_TRUE(WaitText(main_.label, "Proceso terminado..."));
  EXPECT_TRUE(IsEnabled(main_.form));
  EXPECT_EQ(program_.Files(),
            (std::vector<std::string>{"Error.log", "benefis.dbf", "chequera.dbf", "cheques.dbf"}));
  Close(main_.form);
  EXPECT_EQ(program_.WaitExit(), std::optional<DWORD>(1)) << "an error was logged";
}

}  // namespace
}  // namespace qm::gui
