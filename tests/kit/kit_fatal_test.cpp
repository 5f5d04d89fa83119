// Memory that runs out inside a method that a window procedure runs, in the
// kit's own code or in a plain allocation, and exceptions of no standard kind:
// the program ends through the fatal path, its message box shown, exit code 1.
// Each case in a child process (a death test), where a timer reads and closes
// the box. Its own program: every allocation can be made to fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/failing_new.h"
#include "tests/kit/kit_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/whole_file.h"

namespace qm::kittest {
namespace {

struct FatalCase {
  const char* what;
  std::function<void(TForm&, TLabel&)> work;  // what the button's method does
  const char* box;                            // "box <caption> <text>"
  const char* log;                            // what "error.log" receives; "" for nothing
};

const char kNoMemory[] = "box <Unrecoverable error 9006: > <Out of memory>";

const FatalCase kCases[] = {
    {"memory for a new control",
     [](TForm& form, TLabel&) {
       test::FailAllocationAfter(1);
       qm::New<TLabel>(&form);
     },
     kNoMemory, ""},
    {"memory for a text",
     [](TForm&, TLabel& label) {
       const std::string text(100, 'x');
       test::FailAllocationAfter(1);
       label.cText(text);
     },
     kNoMemory, ""},
    {"memory for a plain allocation",
     [](TForm&, TLabel&) {
       static std::vector<int> kept;  // an allocation the compiler cannot leave out
       test::FailAllocationAfter(1);
       kept.push_back(1);
     },
     kNoMemory, ""},
    {"an exception of no standard kind", [](TForm&, TLabel&) { throw 42; },
     "box <Unrecoverable error 9007: > <Unexpected exception of an unknown kind>",
     "Unexpected exception of an unknown kind"},
};

class KitFatal : public ::testing::TestWithParam<FatalCase> {};

TEST_P(KitFatal, EndsTheProgramThroughTheFatalPath) {
  const FatalCase& c = GetParam();
  const std::filesystem::path dir = test::DeathTestFolder("kit-fatal");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  TLabel* label = nullptr;
  auto* form = New<TTestForm>(&Application, [&](TTestForm& f) {
    f.SetBounds(20, 20, 300, 120);
    f.Create();
    f.DefineMethod("Work", [&](TObject*) { c.work(f, *label); });
    auto* button = qm::New<TButton>(&f);
    button->SetBounds(10, 10, 100, 25);
    button->OnClick("Work");
    button->Create();
    label = qm::New<TLabel>(&f);
    label->SetBounds(10, 50, 200, 14);
    label->Create();
  });
  form->Show();
  EXPECT_EXIT(
      {
        std::filesystem::current_path(dir);
        SetTimer(nullptr, 0, 100, ReportAndCloseMessageBox);
        PostMessageA(form->aControls().front()->Handle(), BM_CLICK, 0, 0);
        Application.ProcessMessages();
      },
      ::testing::ExitedWithCode(1), c.box);
  EXPECT_EQ(test::WholeFile(dir / "error.log").value_or(""), c.log);
  std::filesystem::remove_all(dir);
  form->Close();
}

INSTANTIATE_TEST_SUITE_P(Cases, KitFatal, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace qm::kittest
