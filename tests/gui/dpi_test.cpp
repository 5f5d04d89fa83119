// The program's windows at a display scale, in a Wine prefix whose display has
// QM_EXPECT_DPI pixels per inch (scripts/wine-at-dpi.sh makes it). From outside:
// every size is the 96-DPI design's scaled (within a pixel) and the windows are
// centred on the monitor's full rectangle. In this process (under Wine another
// process cannot ask a control for its font): the same windows made by the
// program's own classes, every text fitting its control in that control's font.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/win32/form1.h"
#include "ground/lt.h"
#include "ground/text_ids.h"
#include "handler/win32/errorform.h"
#include "kit/application.h"
#include "kit/dpi.h"
#include "kit/new.h"
#include "tests/gui/driver.h"
#include "tests/gui/program_windows.h"

namespace qm::gui {
namespace {

const std::vector<std::string> kStatusTexts = {
    "Status.", "Generando archivo de chequeras...", "Generando archivo de beneficiarios...",
    "Generando archivo de cheques...", "Proceso terminado..."};

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

// A 96-DPI design value at the display's scale.
int Px(int value) { return MulDiv(value, ScreenDpi(), 96); }

int FloorHalf(int n) { return n >= 0 ? n / 2 : -((-n + 1) / 2); }

// Design edges (left, top, right, bottom) against the control's, within a pixel.
void ExpectScaled(const Rect& actual, const Rect& design, const std::string& what) {
  EXPECT_NEAR(actual.left, Px(design.left), 1) << what;
  EXPECT_NEAR(actual.top, Px(design.top), 1) << what;
  EXPECT_NEAR(actual.right, Px(design.right), 1) << what;
  EXPECT_NEAR(actual.bottom, Px(design.bottom), 1) << what;
}

void ExpectCentredOnThePrimaryMonitor(HWND window) {
  const Rect monitor = PrimaryMonitor();
  const Rect r = WindowRect(window);
  EXPECT_EQ(r.left, FloorHalf(monitor.left + monitor.right - r.Width()));
  EXPECT_EQ(r.top, FloorHalf(monitor.top + monitor.bottom - r.Height()));
}

// The font a control of this process draws with.
HFONT FontHandle(HWND control) {
  return reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
}

void ExpectFont(HWND control, const char* face, int points) {
  LOGFONTA lf{};
  ASSERT_NE(GetObjectA(FontHandle(control), sizeof(lf), &lf), 0) << face;
  EXPECT_STREQ(lf.lfFaceName, face);
  EXPECT_EQ(lf.lfHeight, -MulDiv(points, ScreenDpi(), 72)) << face;
}

// Size of a text drawn on one line in `font` ("&" marks an access key and takes no room).
SIZE Extent(HFONT font, const std::string& text) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font);
  RECT r{0, 0, 0, 0};
  DrawTextA(screen, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// A caption fits a push button inside its 3-D edge and the default button's frame.
void ExpectFitsButton(HWND button, const std::string& caption) {
  const SIZE text = Extent(FontHandle(button), caption);
  const int frame = 2 * (GetSystemMetrics(SM_CYEDGE) + GetSystemMetrics(SM_CYBORDER));
  EXPECT_LE(text.cx, CaptionRoom(button)) << caption;
  EXPECT_LE(text.cy, ClientRect(button).Height() - frame) << caption;
}

// A one-line text fits a static control's client area.
void ExpectFitsLabel(HWND label, const std::string& text) {
  const SIZE size = Extent(FontHandle(label), text);
  EXPECT_LE(size.cx, ClientRect(label).Width()) << text;
  EXPECT_LE(size.cy, ClientRect(label).Height()) << text;
}

// Lines fit a text box without scrolling: each inside the margins, all of them in its height.
void ExpectFitsTextBox(HWND memo, const std::vector<std::string>& lines) {
  const LRESULT margins = SendMessageA(memo, EM_GETMARGINS, 0, 0);
  const int room = ClientRect(memo).Width() - LOWORD(margins) - HIWORD(margins);
  int height = 0;
  for (const std::string& line : lines) {
    const SIZE size = Extent(FontHandle(memo), line);
    EXPECT_LE(size.cx, room) << line;
    height += size.cy;
  }
  EXPECT_LE(height, ClientRect(memo).Height()) << lines.size() << " lines";
}

// The caption fits the title bar between the window icon and the caption buttons.
void ExpectFitsTitleBar(HWND window, int buttons) {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof(metrics);
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  const std::string caption = Text(window);
  HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
  const SIZE size = Extent(font, caption);
  DeleteObject(font);
  const Rect outer = WindowRect(window);
  const Rect client = ClientRectOnScreen(window);
  const int room = client.Width() - GetSystemMetrics(SM_CXSMICON) - buttons * metrics.iCaptionWidth;
  EXPECT_LE(size.cx, room) << '"' << caption << '"';
  EXPECT_LE(size.cy, client.top - outer.top) << '"' << caption << '"';
}

void Report(const std::string& what, const Rect& r) {
  std::printf("at %d DPI: %s %d,%d %dx%d\n", ScreenDpi(), what.c_str(), r.left, r.top, r.Width(),
              r.Height());
}

class AtScale : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* expected = std::getenv("QM_EXPECT_DPI");
    if (!expected) GTEST_SKIP() << "runs at a display scale: scripts/wine-at-dpi.sh <dpi>";
    ASSERT_EQ(ScreenDpi(), std::atoi(expected)) << "the prefix's LogPixels was not taken";
  }
};

TEST_F(AtScale, TheMainWindowIsTheDesignScaledAndCentred) {
  Program program(Quilmoro());
  ASSERT_TRUE(program.Started());
  const MainWindow w = WaitMainWindow(program);
  ASSERT_NE(w.form, nullptr);
  const HWND button2 = Children(w.form).at(1);
  ASSERT_EQ(WaitFocused(w.form), w.button1);

  const Rect client = ClientRect(w.form);
  Report("main window client", client);
  EXPECT_EQ(client.Width(), Px(246));
  EXPECT_EQ(client.Height(), Px(117));
  ExpectCentredOnThePrimaryMonitor(w.form);
  ExpectScaled(ChildRect(w.button1), {40, 16, 198, 41}, "Crear archivos");
  ExpectScaled(ChildRect(button2), {40, 52, 198, 77}, "Reordenar archivos");
  ExpectScaled(ChildRect(w.label), {8, 92, 238, 106}, "status label");
  Report("status label", ChildRect(w.label));

  ExpectFitsTitleBar(w.form, 3);

  PressKey(w.form, VK_RETURN);
  ASSERT_TRUE(WaitText(w.label, "Proceso terminado..."));
  ExpectScaled(ChildRect(w.label), {8, 92, 238, 106}, "status label after the command");
  Close(w.form);
  EXPECT_EQ(program.WaitExit(), std::optional<DWORD>(0));
}

TEST_F(AtScale, TheErrorWindowClosedOpenAndMaximisedIsTheDesignScaled) {
  Program program(Quilmoro(), {{"LC_ALL", "en_US.UTF-8"}});
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(program.MakeFolder("chequera.dbf"));
  const MainWindow main = WaitMainWindow(program);
  ASSERT_NE(main.form, nullptr);
  ASSERT_EQ(WaitFocused(main.form), main.button1);
  PressKey(main.form, VK_RETURN);
  const auto w = WaitErrorWindow(program);
  ASSERT_TRUE(w);
  ASSERT_EQ(w->options.size(), 3u);

  // Closed.
  Report("error window", WindowRect(w->form));
  Report("error window client", ClientRect(w->form));
  EXPECT_NEAR(WindowRect(w->form).Width(), Px(600), 1);
  EXPECT_EQ(ClientRect(w->form).Height(), Px(107));
  ExpectCentredOnThePrimaryMonitor(w->form);
  ExpectScaled(ChildRect(w->message), {6, 8, 588, 68}, "message");
  for (size_t i = 0; i < w->options.size(); ++i) {
    const int left = 5 + 80 * static_cast<int>(i);
    ExpectScaled(ChildRect(w->options[i]), {left, 75, left + 75, 100}, Text(w->options[i]));
  }
  ExpectScaled(ChildRect(w->details), {512, 75, 587, 100}, "details button");
  ExpectFitsTitleBar(w->form, 1);

  // Open.
  Click(w->details);
  ASSERT_TRUE(WaitText(w->details, "<<< &Details"));
  ASSERT_TRUE(WaitUntil([&] { return IsVisible(w->log); }));
  Report("error window client, details open", ClientRect(w->form));
  EXPECT_EQ(ClientRect(w->form).Height(), Px(265));
  ExpectScaled(ChildRect(w->log), {6, 110, 588, 260}, "log view");

  // Maximised: the log view fills the client area less its margins, the details
  // button keeps its distance to the right edge.
  const int detailsGap = ClientRect(w->form).Width() - ChildRect(w->details).right;
  DoubleClickFrame(w->form, HTCAPTION);
  ASSERT_TRUE(WaitUntil([&] { return IsMaximized(w->form) && !IsEnabled(w->details); }));
  ASSERT_TRUE(WaitUntil([&] { return ClientRect(w->form).Width() > Px(600); }, 3000))
      << "the window did not stay maximised";
  const Rect client = ClientRect(w->form);
  auto logFills = [&] {
    const Rect log = ChildRect(w->log);
    return std::abs(log.right - (client.Width() - Px(7))) <= 1 &&
           std::abs(log.bottom - (client.Height() - Px(6))) <= 1;
  };
  EXPECT_TRUE(WaitUntil(logFills, 3000));
  Report("log view, maximised", ChildRect(w->log));
  EXPECT_NEAR(ChildRect(w->log).left, Px(6), 1);
  EXPECT_NEAR(ChildRect(w->log).top, Px(110), 1);
  EXPECT_NEAR(client.Width() - ChildRect(w->details).right, detailsGap, 1);

  PressKey(w->form, VK_ESCAPE);
  EXPECT_EQ(program.WaitExit(), std::optional<DWORD>(1));
}

// The main form as the program makes it, in this process.
TEST_F(AtScale, EveryTextOfTheMainWindowFitsInItsControlsFont) {
  auto* form = New<TForm1>(&Application);
  ASSERT_TRUE(form->HasWindow());
  EXPECT_EQ(form->nDpi(), ScreenDpi());
  for (TControl* control : form->aControls()) ExpectFont(control->Handle(), "MS Sans Serif", 8);
  ExpectFitsButton(form->oButton1->Handle(), "Crear archivos");
  ExpectFitsButton(form->oButton2->Handle(), "Reordenar archivos");
  for (const std::string& text : kStatusTexts) ExpectFitsLabel(form->oLabel1->Handle(), text);
  form->Close();
}

// The error window as the handler shows it, looked at from a timer while it runs
// modally, then closed.
const char* const kMessage =
    "DBCREATE(0) \r\nError DBFNTX/1004  Create error: chequera.dbf\r\nArguments: ()\r\n(DOS Error "
    "32)";

// The error window once it is on the screen, else nullptr.
TErrorForm* ShownErrorForm() {
  TErrorForm* form = nullptr;
  for (TForm* f : Application.aForms()) {
    if (auto* e = dynamic_cast<TErrorForm*>(f)) form = e;
  }
  return form && IsWindowVisible(form->Handle()) ? form : nullptr;
}

void CALLBACK LookAtTheErrorWindow(HWND, UINT, UINT_PTR timer, DWORD) {
  TErrorForm* form = ShownErrorForm();
  if (!form) return;
  KillTimer(nullptr, timer);
  for (TControl* control : form->aControls()) {
    ExpectFont(control->Handle(), control == form->oMemo2 ? "Courier New" : "MS Sans Serif", 8);
  }
  ExpectFitsTextBox(form->oMemo1->Handle(),
                    {"DBCREATE(0) ", "Error DBFNTX/1004  Create error: chequera.dbf",
                     "Arguments: ()", "(DOS Error 32)"});
  for (size_t i = 1; i + 2 < form->aControls().size(); ++i) {
    const HWND option = form->aControls()[i]->Handle();
    ExpectFitsButton(option, Text(option));
  }
  const std::string details = LT(kTextDetails);
  ExpectFitsButton(form->oDetails->Handle(), details + " >>>");
  ExpectFitsButton(form->oDetails->Handle(), "<<< " + details);
  PostMessageA(form->Handle(), WM_CLOSE, 0, 0);
}

TEST_F(AtScale, EveryTextOfTheErrorWindowFitsInItsControlsFont) {
  ASSERT_NE(SetTimer(nullptr, 0, 50, LookAtTheErrorWindow), 0u);
  EXPECT_EQ(SHOWERROR(kMessage, {LT(kTextQuit), LT(kTextRetry), LT(kTextIgnore)}), 0);
}

// The error window maximised with its details open while its monitor changes
// scale (WM_DPICHANGED, as Windows sends it; Wine never does): the log view keeps
// filling the window at each scale, and the window comes back at the design size.
int PxAt(int value, int dpi) { return MulDiv(value, dpi, 96); }

void SendDpiChanged(HWND hwnd, int dpi) {
  RECT r{};
  GetWindowRect(hwnd, &r);  // maximised: the monitor's rectangle again
  SendMessageA(hwnd, kWmDpiChanged, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&r));
}

void CALLBACK ChangeTheScaleMaximised(HWND, UINT, UINT_PTR timer, DWORD) {
  TErrorForm* form = ShownErrorForm();
  if (!form) return;
  KillTimer(nullptr, timer);
  const HWND hwnd = form->Handle();
  SendMessageA(hwnd, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  EXPECT_TRUE(IsZoomed(hwnd));
  const int start = form->nDpi();
  for (int dpi : {120, 144, 192, 96, start}) {
    SCOPED_TRACE(dpi);
    SendDpiChanged(hwnd, dpi);
    const Rect client = ClientRect(hwnd);
    const Rect log = ChildRect(form->oMemo2->Handle());
    std::printf("maximised at %d DPI: client %dx%d, log view %d,%d-%d,%d\n", dpi, client.Width(),
                client.Height(), log.left, log.top, log.right, log.bottom);
    EXPECT_NEAR(log.left, PxAt(6, dpi), 1);
    EXPECT_NEAR(log.top, PxAt(110, dpi), 1);
    EXPECT_NEAR(log.right, client.Width() - PxAt(7, dpi), 1) << "the log view fills the window";
    EXPECT_NEAR(log.bottom, client.Height() - PxAt(6, dpi), 1);
  }
  SendMessageA(hwnd, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  EXPECT_FALSE(IsZoomed(hwnd));
  EXPECT_EQ(ClientRect(hwnd).Height(), Px(265)) << "restored at the design size, details open";
  const Rect restored = ClientRect(hwnd);
  const Rect log = ChildRect(form->oMemo2->Handle());
  EXPECT_NEAR(log.right, restored.Width() - Px(7), 1) << "log view, restored";
  EXPECT_NEAR(log.bottom, restored.Height() - Px(6), 1);
  PostMessageA(hwnd, WM_CLOSE, 0, 0);
}

TEST_F(AtScale, TheMaximisedErrorWindowsLogViewFollowsAChangeOfScale) {
  ASSERT_NE(SetTimer(nullptr, 0, 50, ChangeTheScaleMaximised), 0u);
  EXPECT_EQ(SHOWERROR(kMessage, {LT(kTextQuit), LT(kTextRetry), LT(kTextIgnore)}), 0);
}

}  // namespace
}  // namespace qm::gui
