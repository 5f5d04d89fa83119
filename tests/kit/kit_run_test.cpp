// The application's run loop. Each test runs in a process of its own (the
// first form a process creates is its main form for good).
#include <gtest/gtest.h>

#include <string>

#include "ground/launch.h"
#include "tests/kit/kit_support.h"

namespace qm::kittest {
namespace {

TTestForm* MainForm(TLabel** label = nullptr) {
  auto* form = New<TTestForm>(&Application, [label](TTestForm& f) {
    f.SetBounds(0, 0, 300, 200);
    f.Create();
    f.DefineMethod("Work", [](TObject*) {});  // each test puts its own in place
    auto* button = qm::New<TButton>(&f);
    button->SetBounds(10, 10, 100, 25);
    button->OnClick("Work");
    button->Create();
    auto* status = qm::New<TLabel>(&f);
    status->SetBounds(10, 50, 200, 14);
    status->lAutoSize(false);
    status->Create();
    if (label) *label = status;
  });
  form->Show();
  return form;
}

HWND FirstButton(TForm* form) { return form->aControls().front()->Handle(); }

TEST(KitRun, ReturnsWhenTheMainWindowIsDestroyed) {
  EXPECT_EQ(Application.oMainForm(), nullptr);
  auto* form = MainForm();
  EXPECT_EQ(Application.oMainForm(), form);
  // A second form does not take the main form's place.
  auto* second = New<TTestForm>(&Application, [](TTestForm& f) { f.Create(); });
  second->Show();
  EXPECT_EQ(Application.oMainForm(), form);
  PostMessageA(form->Handle(), WM_CLOSE, 0, 0);
  Application.Run();
  EXPECT_EQ(Application.oMainForm(), nullptr);
  EXPECT_TRUE(Application.aForms().empty()) << "the end of the run releases every form";
}

TEST(KitRun, StopsAsSoonAsAQuitIsPending) {
  auto* form = MainForm();
  int runs = 0;
  form->DefineMethod("Work", [&](TObject*) {
    ++runs;
    RequestQuit();
  });
  // The second click is never handled: the loop stops after the first.
  PostMessageA(FirstButton(form), BM_CLICK, 0, 0);
  PostMessageA(FirstButton(form), BM_CLICK, 0, 0);
  Application.Run();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(Interrupted());
  ClearRequest();
}

TEST(KitRun, ACloseHandledWhileAMethodPumpsLetsTheMethodFinish) {
  TLabel* label = nullptr;
  auto* form = MainForm(&label);
  std::vector<std::string> texts;
  form->DefineMethod("Work", [&](TObject*) {
    for (const char* text : {"one", "two", "three"}) {
      label->cText(text);
      Application.ProcessMessages();
      texts.push_back(label->cText());
    }
  });
  PostMessageA(FirstButton(form), BM_CLICK, 0, 0);
  PostMessageA(form->Handle(), WM_CLOSE, 0, 0);
  Application.Run();
  EXPECT_EQ(texts, (std::vector<std::string>{"one", "two", "three"}));
}

TEST(KitRun, AClickQueuedWhileAMethodPumpsRunsItInside) {
  auto* form = MainForm();
  std::vector<std::string> steps;
  int depth = 0;
  form->DefineMethod("Work", [&](TObject*) {
    const std::string run = "run" + std::to_string(depth++);
    steps.push_back(run + " begin");
    Application.ProcessMessages();
    steps.push_back(run + " end");
    --depth;
  });
  PostMessageA(FirstButton(form), BM_CLICK, 0, 0);
  PostMessageA(FirstButton(form), BM_CLICK, 0, 0);
  PostMessageA(form->Handle(), WM_CLOSE, 0, 0);
  Application.Run();
  EXPECT_EQ(steps, (std::vector<std::string>{"run0 begin", "run1 begin", "run1 end", "run0 end"}));
}

}  // namespace
}  // namespace qm::kittest
