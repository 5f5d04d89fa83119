#include "handler/win32/errorform.h"

#include <algorithm>

#include "ground/lt.h"
#include "ground/text_ids.h"
#include "handler/errorsys_parts.h"
#include "kit/application.h"
#include "kit/font.h"
#include "kit/new.h"

namespace qm {

namespace {

constexpr int kClosedHeight = 107;
constexpr int kOpenHeight = 265;

bool DetailsOpen(const TButton* button) {
  return !button->cText().empty() && button->cText()[0] == '<';
}

// A caption as it reads, without the access-key mark.
std::string WithoutAccessKey(std::string caption) {
  caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
  return caption;
}

}  // namespace

TErrorForm::TErrorForm() {
  DefineMethod("Details", [this](TObject* oSender) { Details(oSender); });
  DefineMessageHandler("WMNCLButtonDblClk", [this](std::uintptr_t wParam, std::intptr_t) {
    return WMNCLButtonDblClk(static_cast<int>(wParam));
  });
}

TForm* TErrorForm::CreateForm(bool lCreate) {
  if (lCreate) {
    nWidth(600);
    nHeight(140);
    nClientHeight(kClosedHeight);
    cText(LT(kTextErrorCaption));
    oIcon(LOWORD(reinterpret_cast<std::uintptr_t>(IDI_ERROR)));
    nBorderStyle(bsDialog);
    lMinimizeBox(false);
    oFont(TFont::Create("MS Sans Serif", 8, 0, 400));
    cDescription(cMessage);  // a screen reader reads the message with the title
    Create();
  }

  oMemo1 = qm::New<TMemo>(this);
  oMemo1->SetBounds(6, 8, 582, 60);
  oMemo1->lReadOnly(true);
  oMemo1->lVScroll(false);
  oMemo1->nAnchors(akLeft | akTop | akRight);
  oMemo1->cText(cMessage);
  oMemo1->cAccessibleName(LT(kTextErrorCaption));
  oMemo1->Create();

  for (size_t i = 1; i <= aOptions.size(); ++i) {
    auto* button = qm::New<TButton>(this);
    button->SetBounds(5 + 80 * static_cast<int>(i - 1), 75, 75, 25);
    button->cText(aOptions[i - 1]);
    button->nModalResult(static_cast<int>(i));
    button->Create();
  }

  oDetails = qm::New<TButton>(this);
  oDetails->SetBounds(512, 75, 75, 25);
  oDetails->nAnchors(akTop | akRight);
  oDetails->cText(LT(kTextDetails) + " >>>");
  oDetails->OnClick("Details");
  oDetails->Create();

  oMemo2 = qm::New<TMemo>(this);
  oMemo2->SetBounds(6, 110, 582, 150);
  oMemo2->lReadOnly(true);
  oMemo2->cText(ThisErrorsLog());
  oMemo2->oFont(TFont::Create("Courier New"));
  oMemo2->lVisible(false);
  oMemo2->cAccessibleName(WithoutAccessKey(LT(kTextDetails)));
  oMemo2->Create();

  // The quit button, when there is one.
  if (aControls().size() > 1) {
    auto* quit = dynamic_cast<TButton*>(aControls()[1]);
    oActiveControl(quit);
    if (quit) quit->lDefault(true);
  }
  return this;
}

void TErrorForm::Details(TObject* /*oSender*/) {
  if (DetailsOpen(oDetails)) {
    oDetails->cText(LT(kTextDetails) + " >>>");
    nClientHeight(kClosedHeight);
    oMemo2->Hide();
    return;
  }
  oDetails->cText("<<< " + LT(kTextDetails));
  nClientHeight(kOpenHeight);
  oMemo2->SelectAll();
  oMemo2->SendMsg(WM_COPY);
  oMemo2->SelectNone();
  oMemo2->Show();
}

std::optional<std::intptr_t> TErrorForm::WMNCLButtonDblClk(int nHitTest) {
  if (nHitTest != HTCAPTION) return std::nullopt;
  if (lMaximized()) {
    Restore();
    oDetails->Enable();
  } else {
    if (!DetailsOpen(oDetails)) Details(oDetails);
    Maximize();
    oDetails->Disable();
  }
  oMemo2->SetBounds(std::nullopt, std::nullopt, nClientWidth() - 13,
                    nClientHeight() - oMemo2->nTop() - 6);
  // Maximised, the view keeps to the window's edges, also when the scale changes.
  oMemo2->nAnchors(lMaximized() ? akLeft | akTop | akRight | akBottom : akLeft | akTop);
  return 0;
}

int SHOWERROR(const std::string& cMessage, const std::vector<std::string>& aOptions) {
  auto* form = Application.MakeForm<TErrorForm>();
  form->cMessage = cMessage;
  form->aOptions = aOptions;
  form->New(Application.oMainForm());
  // A window that could not be made gives no answer: quit.
  if (!form->HasWindow()) return 1;
  return form->ShowModal(0, true);
}

}  // namespace qm
