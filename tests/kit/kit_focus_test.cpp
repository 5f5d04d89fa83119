// The keyboard focus when the control that holds it can no longer take it:
// disabled or hidden, it hands the focus to the next tab stop, and the keys
// go on working.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/kit_support.h"

namespace qm::kittest {
namespace {

enum class Change { Disable, Hide };

struct FocusCase {
  const char* name;
  Change change;
  std::vector<int> unavailable;  // buttons disabled before the focus is placed
  int focused;                   // the button that has the focus
  int changed;                   // the button disabled or hidden
  int expected;                  // the button that has the focus afterwards; -1 the form
};

void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

// A dialog-like form with three buttons, each answering its number.
class KitFocus : public ::testing::TestWithParam<FocusCase> {
 protected:
  void SetUp() override {
    form_ = New<TTestForm>(&Application, [this](TTestForm& f) {
      f.SetBounds(20, 20, 400, 150);
      f.nBorderStyle(bsDialog);
      f.DefineMethod("Hit", [this](TObject* oSender) { hits_.push_back(oSender); });
      f.Create();
      for (int i = 0; i < 3; ++i) {
        auto* button = qm::New<TButton>(&f);
        button->SetBounds(5 + 80 * i, 75, 75, 25);
        button->cText("Button &" + std::to_string(i + 1));
        button->OnClick("Hit");
        button->Create();
        buttons_.push_back(button);
      }
    });
  }
  void TearDown() override {
    if (form_->HasWindow()) form_->Close();
  }

  TTestForm* form_ = nullptr;
  std::vector<TButton*> buttons_;
  std::vector<TObject*> hits_;
};

TEST_P(KitFocus, TheNextTabStopTakesTheFocusAndTheKeysStillWork) {
  const FocusCase& c = GetParam();
  for (int i : c.unavailable) buttons_[static_cast<size_t>(i)]->Disable();
  form_->oActiveControl(buttons_[static_cast<size_t>(c.focused)]);
  form_->Show();
  ASSERT_EQ(GetFocus(), buttons_[static_cast<size_t>(c.focused)]->Handle());

  TButton* changed = buttons_[static_cast<size_t>(c.changed)];
  if (c.change == Change::Disable) {
    changed->Disable();
    EXPECT_FALSE(IsWindowEnabled(changed->Handle()));
  } else {
    changed->Hide();
    EXPECT_FALSE(IsWindowVisible(changed->Handle()));
  }
  Application.ProcessMessages();

  if (c.expected < 0) {
    // No control can take it: the form keeps the keyboard, and Escape closes it.
    EXPECT_EQ(GetFocus(), form_->Handle());
    PostKey(form_->Handle(), VK_ESCAPE);
    Application.ProcessMessages();
    EXPECT_TRUE(form_->lClosed()) << "Escape did not reach the form";
    return;
  }
  TButton* next = buttons_[static_cast<size_t>(c.expected)];
  EXPECT_EQ(GetFocus(), next->Handle());
  // As in a dialog, the focused push button is the default one: Enter presses it.
  EXPECT_EQ(GetWindowLongPtrA(next->Handle(), GWL_STYLE) & 0xF, BS_DEFPUSHBUTTON);
  PostKey(GetFocus(), VK_RETURN);
  Application.ProcessMessages();
  EXPECT_EQ(hits_, std::vector<TObject*>{next});
}

INSTANTIATE_TEST_SUITE_P(
    Controls, KitFocus,
    ::testing::Values(FocusCase{"DisableTheFocusedOne", Change::Disable, {}, 1, 1, 2},
                      FocusCase{"HideTheFocusedOne", Change::Hide, {}, 1, 1, 2},
                      FocusCase{"DisableTheLastWrapsToTheFirst", Change::Disable, {}, 2, 2, 0},
                      FocusCase{"HideTheLastWrapsToTheFirst", Change::Hide, {}, 2, 2, 0},
                      FocusCase{"DisabledOnesAreSkipped", Change::Disable, {2}, 1, 1, 0},
                      FocusCase{"DisableAnotherLeavesTheFocus", Change::Disable, {}, 1, 2, 1},
                      FocusCase{"HideAnotherLeavesTheFocus", Change::Hide, {}, 1, 0, 1},
                      FocusCase{
                          "DisableTheOnlyOneLeavesItToTheForm", Change::Disable, {0, 2}, 1, 1, -1},
                      FocusCase{"HideTheOnlyOneLeavesItToTheForm", Change::Hide, {1, 2}, 0, 0, -1}),
    [](const ::testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.name); });

// The dialog manager gives an activated form the focus it had when it was left;
// a control hidden or disabled meanwhile does not take it back, the first tab
// stop does.
TEST_F(KitFocus, AControlChangedWhileItsFormWasInactiveGetsNoFocusBack) {
  for (Change change : {Change::Hide, Change::Disable}) {
    form_->oActiveControl(buttons_[1]);
    form_->Show();
    ASSERT_EQ(GetFocus(), buttons_[1]->Handle());
    auto* other = New<TTestForm>(&Application, [](TTestForm& f) {
      f.SetBounds(500, 20, 200, 100);
      f.Create();
    });
    other->Show();
    SetActiveWindow(other->Handle());
    ASSERT_EQ(GetActiveWindow(), other->Handle());

    if (change == Change::Hide) {
      buttons_[1]->Hide();
    } else {
      buttons_[1]->Disable();
    }
    SetActiveWindow(form_->Handle());
    Application.ProcessMessages();
    EXPECT_EQ(GetFocus(), buttons_[0]->Handle()) << (change == Change::Hide ? "hide" : "disable");
    other->Close();
    buttons_[1]->Show();
    buttons_[1]->Enable();
  }
}

// The control comes back usable: enabled and shown again, Tab reaches it.
TEST(KitFocusReturn, ADisabledControlEnabledAgainIsATabStopOnceMore) {
  std::vector<TButton*> buttons;
  auto* form = New<TTestForm>(&Application, [&](TTestForm& f) {
    f.SetBounds(20, 20, 400, 150);
    f.nBorderStyle(bsDialog);
    f.Create();
    for (int i = 0; i < 2; ++i) {
      auto* button = qm::New<TButton>(&f);
      button->SetBounds(5 + 80 * i, 75, 75, 25);
      button->Create();
      buttons.push_back(button);
    }
  });
  form->oActiveControl(buttons[1]);
  form->Show();
  buttons[1]->Disable();
  ASSERT_EQ(GetFocus(), buttons[0]->Handle());
  buttons[1]->Enable();
  EXPECT_EQ(GetFocus(), buttons[0]->Handle()) << "enabling takes no focus";
  PostKey(GetFocus(), VK_TAB);
  Application.ProcessMessages();
  EXPECT_EQ(GetFocus(), buttons[1]->Handle());
  form->Close();
}

}  // namespace
}  // namespace qm::kittest
