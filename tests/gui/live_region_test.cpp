// What a screen reader hears while the tables are made: the status line is a live
// region, and each new status raises one live-region event, heard from a second
// process through a WinEvent hook as a reader hears it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gui/driver.h"
#include "tests/gui/program_windows.h"

namespace qm::gui {
namespace {

constexpr DWORD kLiveRegionChanged = 0x8019;  // EVENT_OBJECT_LIVEREGIONCHANGED

struct Heard {
  HWND hwnd;
  LONG object;
  LONG child;
};
std::vector<Heard> heard;

void CALLBACK OnEvent(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
  heard.push_back({hwnd, object, child});
}

// Out-of-context events reach this thread through its message queue: waits pump it.
template <class Pred>
bool PumpUntil(Pred done, int timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    if (done()) return true;
    if (GetTickCount() - start >= static_cast<DWORD>(Patience(timeoutMs))) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

// Lets events still on their way arrive.
void PumpFor(int ms) {
  PumpUntil([] { return false; }, ms);
}

class LiveRegion : public ::testing::Test {
 protected:
  void Listen(const Program& program) {
    heard.clear();
    hook_ = SetWinEventHook(kLiveRegionChanged, kLiveRegionChanged, nullptr, OnEvent,
                            program.ProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook_, nullptr);
  }
  void TearDown() override {
    if (hook_) UnhookWinEvent(hook_);
  }

  // Every event heard came from the status label, for its whole client object.
  static void ExpectAllFrom(HWND label) {
    for (const Heard& h : heard) {
      EXPECT_EQ(h.hwnd, label);
      EXPECT_EQ(h.object, OBJID_CLIENT);
      EXPECT_EQ(h.child, CHILDID_SELF);
    }
  }

  HWINEVENTHOOK hook_ = nullptr;
};

TEST_F(LiveRegion, EachStatusOfTheCommandIsAnnouncedOnce) {
  Program program(Quilmoro());
  ASSERT_TRUE(program.Started());
  ASSERT_NO_FATAL_FAILURE(Listen(program));
  const MainWindow w = WaitMainWindow(program);
  ASSERT_NE(w.form, nullptr);
  ASSERT_EQ(WaitFocused(w.form), w.button1);
  PumpFor(300);
  EXPECT_TRUE(heard.empty()) << "the first text, \"Status.\", is no news";

  PressKey(w.form, VK_RETURN);
  ASSERT_TRUE(WaitText(w.label, "Proceso terminado..."));
  EXPECT_TRUE(PumpUntil([] { return heard.size() >= 4; }, 5000));
  PumpFor(300);
  EXPECT_EQ(heard.size(), 4u) << "chequeras, beneficiarios, cheques, terminado";
  ExpectAllFrom(w.label);
  EXPECT_EQ(Focused(w.form), w.button1) << "the focus stayed on the button";
  Close(w.form);
  EXPECT_EQ(program.WaitExit(), std::optional<DWORD>(0));
}

// A table in the way stops the command at its error window: by then exactly the
// statuses before it have been announced, in order; after Ignore the rest follow.
struct InTheWay {
  const char* table;
  size_t heardBefore;  // statuses announced when the window opens
  const char* status;  // the status shown then
};

void PrintTo(const InTheWay& c, std::ostream* os) { *os << c.table; }

class LiveRegionAtAnError : public LiveRegion, public ::testing::WithParamInterface<InTheWay> {};

TEST_P(LiveRegionAtAnError, TheStatusesBeforeAndAfterAnIgnoredErrorAreAnnounced) {
  const InTheWay& c = GetParam();
  Program program(Quilmoro(), {{"LC_ALL", "en_US.UTF-8"}});
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(program.MakeFolder(c.table));
  ASSERT_NO_FATAL_FAILURE(Listen(program));
  const MainWindow w = WaitMainWindow(program);
  ASSERT_NE(w.form, nullptr);
  ASSERT_EQ(WaitFocused(w.form), w.button1);
  PressKey(w.form, VK_RETURN);
  const auto error = WaitErrorWindow(program);
  ASSERT_TRUE(error);
  PumpUntil([&] { return heard.size() >= c.heardBefore; }, 5000);
  PumpFor(300);
  EXPECT_EQ(heard.size(), c.heardBefore);
  EXPECT_EQ(Text(w.label), c.status);

  Click(error->options.back());  // Ignore
  ASSERT_TRUE(WaitText(w.label, "Proceso terminado..."));
  PumpUntil([] { return heard.size() >= 4; }, 5000);
  PumpFor(300);
  EXPECT_EQ(heard.size(), 4u);
  ExpectAllFrom(w.label);
  Close(w.form);
  EXPECT_EQ(program.WaitExit(), std::optional<DWORD>(1));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, LiveRegionAtAnError,
    ::testing::Values(InTheWay{"chequera.dbf", 1, "Generando archivo de chequeras..."},
                      InTheWay{"benefis.dbf", 2, "Generando archivo de beneficiarios..."},
                      InTheWay{"cheques.dbf", 3, "Generando archivo de cheques..."}));

}  // namespace
}  // namespace qm::gui
