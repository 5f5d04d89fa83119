// The window layer's input: clicks bound by method name, keys as in a dialog,
// modal forms, message handlers by name and the information box.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ground/launch.h"
#include "tests/support/record_check.h"
#include "tests/kit/kit_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/whole_file.h"

namespace qm::kittest {
namespace {

// A dialog-like form with three buttons; the test presses them with posted messages.
class KitInput : public ::testing::Test {
 protected:
  void Build(int borderStyle = bsDialog) {
    form_ = New<TTestForm>(&Application, [&, borderStyle](TTestForm& f) {
      f.SetBounds(20, 20, 400, 150);
      f.nBorderStyle(borderStyle);
      f.DefineMethod("Hit", [this](TObject* oSender) { senders_.push_back(oSender); });
      f.Create();
      quit_ = qm::New<TButton>(&f);
      quit_->SetBounds(5, 75, 75, 25);
      quit_->cText("&Quit");
      quit_->nModalResult(1);
      quit_->Create();
      retry_ = qm::New<TButton>(&f);
      retry_->SetBounds(85, 75, 75, 25);
      retry_->cText("&Retry");
      retry_->nModalResult(2);
      retry_->OnClick("Hit");
      retry_->Create();
      details_ = qm::New<TButton>(&f);
      details_->SetBounds(312, 75, 75, 25);
      details_->cText("&Details");
      details_->OnClick("Hit");
      details_->Create();
    });
  }

  TTestForm* form_ = nullptr;
  TButton* quit_ = nullptr;
  TButton* retry_ = nullptr;
  TButton* details_ = nullptr;
  std::vector<TObject*> senders_;
};

TEST_F(KitInput, OnClickCallsTheNamedMethodWithTheButtonAsSender) {
  Build();
  form_->Show();
  PostMessageA(details_->Handle(), BM_CLICK, 0, 0);
  PostMessageA(details_->Handle(), BM_CLICK, 0, 0);
  Application.ProcessMessages();
  EXPECT_EQ(senders_, (std::vector<TObject*>{details_, details_}));
  EXPECT_TRUE(form_->HasWindow()) << "a button without a modal result leaves the form open";

  // No binding at all: a click does nothing.
  details_->OnClick("");
  details_->nModalResult(0);
  PostMessageA(details_->Handle(), BM_CLICK, 0, 0);
  Application.ProcessMessages();
  EXPECT_EQ(senders_.size(), 2u);
  EXPECT_FALSE(form_->CallMethod("NoSuchMethod", nullptr));
  form_->Close();
}

// A name the form does not define is refused where it is bound: the handler
// gets a record, and the button keeps the binding it had.
TEST_F(KitInput, BindingAMethodTheFormLacksRaisesAndKeepsTheBinding) {
  Build();
  std::vector<ErrorPtr> raised;
  ErrorBlock(Value(BlockFn([&raised](const List& args) {
    raised.push_back(args.at(0).As<ErrorRecord>());
    return Value(false);  // go on without the binding
  })));
  details_->OnClick("NoSuchMethod");
  ResetLaunchState();
  ASSERT_EQ(raised.size(), 1u);
  test::ExpectRecord(raised[0], {.severity = 2,
                                 .subSystem = "BASE",
                                 .genCode = 13,
                                 .subCode = 1004,
                                 .description = "No exported method",
                                 .operation = "ONCLICK",
                                 .flags = unsigned(kCanDefault),
                                 .args = std::vector<std::string>{"NoSuchMethod"}});
  EXPECT_EQ(details_->OnClick(), "Hit");

  // A click still calls the method bound before.
  form_->Show();
  PostMessageA(details_->Handle(), BM_CLICK, 0, 0);
  Application.ProcessMessages();
  EXPECT_EQ(senders_, (std::vector<TObject*>{details_}));
  form_->Close();
}

TEST_F(KitInput, ShowModalDisablesTheOtherFormsAndAnswersTheButtonsResult) {
  auto* other = New<TTestForm>(&Application, [](TTestForm& f) { f.Create(); });
  other->Show();
  Build();
  bool otherEnabledDuringModal = true;
  form_->DefineMethod(
      "Hit", [&](TObject*) { otherEnabledDuringModal = IsWindowEnabled(other->Handle()); });
  PostMessageA(retry_->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(form_->ShowModal(0, true), 2);
  EXPECT_FALSE(otherEnabledDuringModal);
  EXPECT_TRUE(IsWindowEnabled(other->Handle()));
  EXPECT_FALSE(form_->HasWindow());
  EXPECT_TRUE(form_->lClosed());
  EXPECT_EQ(form_->nModalResult(), 2);
  other->Close();
}

// A user cannot press a button of a disabled form or a disabled button; a
// click queued before a modal form disabled its owner, or posted by another
// program, is not run inside the modal loop.
// The modal form the timer closes, and whether its owner was enabled then.
TForm* modalToClose = nullptr;
HWND ownerOfModal = nullptr;
bool ownerEnabledInsideModal = true;
VOID CALLBACK CloseModal(HWND, UINT, UINT_PTR, DWORD) {
  ownerEnabledInsideModal = IsWindowEnabled(ownerOfModal) != 0;
  if (modalToClose) modalToClose->Close();
}

TEST_F(KitInput, AClickThatReachesADisabledFormOrButtonDoesNothing) {
  Build(bsSizeable);
  form_->Show();
  auto* modal = New<TTestForm>(&Application, [](TTestForm& f) {
    f.SetBounds(500, 20, 200, 100);
    f.nBorderStyle(bsDialog);
    f.Create();
  });
  // Queued now, handled inside the modal loop while the owner is disabled.
  PostMessageA(details_->Handle(), BM_CLICK, 0, 0);
  modalToClose = modal;
  ownerOfModal = form_->Handle();
  const UINT_PTR timer = SetTimer(nullptr, 0, 300, CloseModal);
  EXPECT_EQ(modal->ShowModal(0, true), 0);
  KillTimer(nullptr, timer);
  modalToClose = nullptr;
  EXPECT_FALSE(ownerEnabledInsideModal);
  EXPECT_TRUE(senders_.empty()) << "the click ran while its form was disabled";

  details_->Disable();
  PostMessageA(details_->Handle(), BM_CLICK, 0, 0);
  Application.ProcessMessages();
  EXPECT_TRUE(senders_.empty()) << "a disabled button was pressed";
  details_->Enable();
  PostMessageA(details_->Handle(), BM_CLICK, 0, 0);
  Application.ProcessMessages();
  EXPECT_EQ(senders_, std::vector<TObject*>{details_});
  form_->Close();
}

TEST_F(KitInput, FocusStartsOnTheActiveControlAndEnterPressesTheFocusedButton) {
  Build();
  form_->oActiveControl(retry_);
  HWND focusAtClick = nullptr;
  form_->DefineMethod("Hit", [&](TObject*) { focusAtClick = GetFocus(); });
  const HWND retry = retry_->Handle();
  // Queued before the modal loop starts, handled inside it.
  PostKey(retry, VK_RETURN);
  EXPECT_EQ(form_->ShowModal(0, true), 2);
  EXPECT_EQ(focusAtClick, retry);
}

TEST_F(KitInput, SpacePressesTheFocusedButton) {
  Build();
  form_->oActiveControl(quit_);
  PostKey(quit_->Handle(), VK_SPACE);
  EXPECT_EQ(form_->ShowModal(0, true), 1);
}

TEST_F(KitInput, TabMovesTheFocusAndTheDefaultButtonFollows) {
  Build();
  form_->oActiveControl(quit_);
  form_->Show();
  EXPECT_EQ(GetFocus(), quit_->Handle());
  PostKey(quit_->Handle(), VK_TAB);
  Application.ProcessMessages();
  EXPECT_EQ(GetFocus(), retry_->Handle());
  EXPECT_TRUE(SendMessageA(retry_->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
  EXPECT_FALSE(SendMessageA(quit_->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
  form_->Close();
}

TEST_F(KitInput, AltWithTheMarkedLetterPressesThatButton) {
  Build();
  form_->oActiveControl(quit_);
  form_->Create();
  PostMessageA(quit_->Handle(), WM_SYSCHAR, 'r', 1 | (1L << 29));
  EXPECT_EQ(form_->ShowModal(0, true), 2);
}

TEST_F(KitInput, EscapeAndTheCloseBoxCloseADialogWithResultZero) {
  for (UINT how : {0u, 1u}) {
    Build();
    form_->oActiveControl(retry_);
    form_->Create();
    if (how == 0) {
      PostKey(retry_->Handle(), VK_ESCAPE);
    } else {
      PostMessageA(form_->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    EXPECT_EQ(form_->ShowModal(0, true), 0) << how;
    EXPECT_TRUE(senders_.empty());
  }
}

TEST_F(KitInput, EscapeLeavesAnOrdinaryFormOpen) {
  Build(bsSizeable);
  form_->Show();
  PostKey(GetFocus(), VK_ESCAPE);
  Application.ProcessMessages();
  EXPECT_TRUE(form_->HasWindow());
  form_->Close();
  EXPECT_TRUE(form_->lClosed());
}

TEST_F(KitInput, AMessageHandlerByNameConsumesOrLetsTheDefaultRun) {
  Build(bsSizeable);
  std::vector<std::uintptr_t> hits;
  bool consume = true;
  ASSERT_TRUE(form_->DefineMessageHandler(
      "WMNCLButtonDblClk",
      [&](std::uintptr_t wParam, std::intptr_t) -> std::optional<std::intptr_t> {
        hits.push_back(wParam);
        if (consume) return 0;
        return std::nullopt;
      }));
  EXPECT_FALSE(form_->DefineMessageHandler("WMNoSuchMessage", {}));
  form_->Show();
  PostMessageA(form_->Handle(), WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  Application.ProcessMessages();
  EXPECT_FALSE(IsZoomed(form_->Handle())) << "consumed: no maximising";
  consume = false;
  PostMessageA(form_->Handle(), WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  Application.ProcessMessages();
  EXPECT_TRUE(IsZoomed(form_->Handle())) << "not consumed: the caption double click maximises";
  EXPECT_EQ(hits, (std::vector<std::uintptr_t>{HTCAPTION, HTCAPTION}));
  form_->Close();
}

// An exception unwinds no further than the window procedure, and does not
// vanish there: the program ends through the fatal path, with its message box
// (in a child process; a timer reads and closes the box).
TEST_F(KitInput, AnExceptionInAHandlerEndsTheProgramThroughTheFatalPath) {
  Build(bsSizeable);
  ASSERT_TRUE(form_->DefineMessageHandler(
      "WMNCLButtonDblClk", [&](std::uintptr_t, std::intptr_t) -> std::optional<std::intptr_t> {
        throw std::runtime_error("from a handler");
      }));
  form_->Show();
  const std::filesystem::path dir = test::DeathTestFolder("kit-input-fatal");
  std::filesystem::remove(dir / "error.log");
  EXPECT_EXIT(
      {
        std::filesystem::current_path(dir);
        SetTimer(nullptr, 0, 100, ReportAndCloseMessageBox);
        SendMessageA(form_->Handle(), WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
      },
      ::testing::ExitedWithCode(1),
      "box <Unrecoverable error 9007: > <Unexpected exception: from a handler>");
  EXPECT_EQ(test::WholeFile(dir / "error.log").value_or(""),
            "Unexpected exception: from a handler");
  std::filesystem::remove_all(dir);
  form_->Close();
}

TEST_F(KitInput, AFormClosedInsideItsOwnMethodStaysUsableUntilReleased) {
  Build(bsSizeable);
  form_->Show();
  std::string seen;
  form_->DefineMethod("Hit", [&](TObject* oSender) {
    form_->Close();
    Application.ProcessMessages();
    // Window gone, objects still here.
    auto* button = static_cast<TButton*>(oSender);
    button->cText("after");
    seen = button->cText();
  });
  PostMessageA(details_->Handle(), BM_CLICK, 0, 0);
  Application.ProcessMessages();
  EXPECT_EQ(seen, "after");
  EXPECT_TRUE(form_->lClosed());
  const auto& forms = Application.aForms();
  EXPECT_EQ(std::find(forms.begin(), forms.end(), form_), forms.end());
  Application.ReleaseClosedForms();
}

// The box runs its own loop: a timer inside it reads and closes it.
std::string boxCaption, boxText;
VOID CALLBACK ReadAndCloseInformationBox(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = FindWindowA("#32770", "Kit title");
  if (!box) return;
  char buffer[256] = {};
  GetWindowTextA(box, buffer, sizeof(buffer));
  boxCaption = buffer;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    GetClassNameA(child, buffer, sizeof(buffer));
    if (lstrcmpiA(buffer, "Static") != 0) continue;
    GetWindowTextA(child, buffer, sizeof(buffer));
    if (buffer[0]) boxText = buffer;
  }
  PostMessageA(box, WM_COMMAND, IDOK, 0);
}

TEST(KitApplication, InformationBoxUsesTheTitleAsCaption) {
  Application.cTitle("Kit title");
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, ReadAndCloseInformationBox);
  Application.MsgInfo("Something to know");
  KillTimer(nullptr, timer);
  EXPECT_EQ(boxCaption, "Kit title");
  EXPECT_EQ(boxText, "Something to know");
}

}  // namespace
}  // namespace qm::kittest
