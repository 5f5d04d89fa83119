// What a screen reader is told when a control's name or a dialog's description
// changes after the window is shown: one WinEvent each, heard through a hook as a
// reader hears it. A change before the window shows is no news.
#include <gtest/gtest.h>

#include <vector>

#include "kit/accessibility.h"
#include "tests/kit/kit_support.h"

namespace qm::kittest {
namespace {

struct Heard {
  DWORD event;
  HWND hwnd;
  LONG object;
  LONG child;
};
std::vector<Heard> heard;

void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD,
                      DWORD) {
  heard.push_back({event, hwnd, object, child});
}

// The events heard for one window.
std::vector<DWORD> EventsOf(HWND hwnd) {
  Application.ProcessMessages();  // out-of-context events come through the queue
  std::vector<DWORD> events;
  for (const Heard& h : heard) {
    if (h.hwnd != hwnd) continue;
    EXPECT_EQ(h.object, OBJID_CLIENT);
    EXPECT_EQ(h.child, CHILDID_SELF);
    events.push_back(h.event);
  }
  return events;
}

// A dialog described as `description` with a text box named "Error" in it, as the
// error window has.
TMemo* DialogWithErrorBox(TTestForm& f, const char* description) {
  f.SetBounds(20, 20, 400, 150);
  f.nBorderStyle(bsDialog);
  f.cDescription(description);
  f.Create();
  TMemo* memo = qm::New<TMemo>(&f);
  memo->SetBounds(6, 8, 300, 60);
  memo->cAccessibleName("Error");
  memo->Create();
  return memo;
}

TEST(KitAccessibility, ANameOrDescriptionChangedOnceShownIsAnnounced) {
  TMemo* memo = nullptr;
  auto* form = New<TTestForm>(&Application,
                              [&](TTestForm& f) { memo = DialogWithErrorBox(f, "first message"); });
  heard.clear();
  HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_DESCRIPTIONCHANGE, nullptr, OnEvent,
                      GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);

  memo->cAccessibleName("Error, hidden");
  form->cDescription("second message, hidden");
  EXPECT_TRUE(EventsOf(memo->Handle()).empty()) << "not shown yet";
  EXPECT_TRUE(EventsOf(form->Handle()).empty());

  form->Show();
  heard.clear();
  memo->cAccessibleName("Error, shown");
  EXPECT_EQ(EventsOf(memo->Handle()), std::vector<DWORD>{EVENT_OBJECT_NAMECHANGE});
  form->cDescription("third message, shown");
  EXPECT_EQ(EventsOf(form->Handle()), std::vector<DWORD>{EVENT_OBJECT_DESCRIPTIONCHANGE});
  UnhookWinEvent(hook);
  form->Close();
}

// An annotation the accessibility service refuses (Wine answers E_NOTIMPL) is not lost:
// the call returns the service's answer, and the window keeps the first failure where
// any process can read it. The kit's own annotations (a dialog's role and description,
// a text box's name, a live region) keep theirs. Taking the annotations off takes it too.
TEST(KitAccessibility, AFailedAnnotationIsReturnedAndKeptOnTheWindow) {
  TMemo* memo = nullptr;
  TLabel* label = nullptr;
  auto* form = New<TTestForm>(&Application, [&](TTestForm& f) {
    memo = DialogWithErrorBox(f, "message");
    label = qm::New<TLabel>(&f);
    label->SetBounds(6, 80, 300, 14);
    label->lLiveRegion(true);
    label->Create();
  });
  label->cText("first status");  // the live region is annotated with the first new text
  const HWND windows[] = {form->Handle(), memo->Handle(), label->Handle()};
  HRESULT keptByTheKit[3];
  for (int i = 0; i < 3; ++i) keptByTheKit[i] = AnnotationFailure(windows[i]);

  // What the service answers the same annotations now.
  const HRESULT answers[] = {SetAccessibleDialog(windows[0], "message"),
                             SetAccessibleName(windows[1], "Error"), SetLiveRegion(windows[2])};
  std::printf("the accessibility service answers 0x%08lx, 0x%08lx, 0x%08lx\n",
              static_cast<unsigned long>(answers[0]), static_cast<unsigned long>(answers[1]),
              static_cast<unsigned long>(answers[2]));
  const char* const what[] = {"dialog", "name", "live region"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(keptByTheKit[i], FAILED(answers[i]) ? answers[i] : S_OK) << what[i];
    EXPECT_EQ(AnnotationFailure(windows[i]), keptByTheKit[i]) << what[i] << ": the first one kept";
  }
  ClearAccessibleProperties(memo->Handle());
  EXPECT_EQ(AnnotationFailure(memo->Handle()), S_OK);
  form->Close();
}

}  // namespace
}  // namespace qm::kittest
