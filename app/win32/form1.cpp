#include "app/win32/form1.h"

#include "app/command.h"
#include "kit/application.h"
#include "kit/font.h"
#include "kit/new.h"

namespace qm {

TForm1::TForm1() {
  DefineMethod("Button1Click", [this](TObject* oSender) { Button1Click(oSender); });
}

TForm* TForm1::CreateForm(bool lCreate) {
  if (lCreate) {
    SetBounds(713, 451, 254, 148);
    SetClientSize(246, 117);
    cText("Modulo de cheques ");
    oFont(TFont::Create("MS Sans Serif", 8, 0, 400));
    lCentered(true);
    Create();
  }
  oButton1 = qm::New<TButton>(this);
  oButton1->SetBounds(40, 16, 158, 25);
  oButton1->cText("Crear archivos");
  oButton1->OnClick("Button1Click");  // the call chain's TFORM1:BUTTON1CLICK, app/command.cpp
  oButton1->Create();

  oButton2 = qm::New<TButton>(this);
  oButton2->SetBounds(40, 52, 158, 25);
  oButton2->cText("Reordenar archivos");
  oButton2->Create();

  oLabel1 = qm::New<TLabel>(this);
  oLabel1->SetBounds(8, 92, 230, 14);
  oLabel1->cText("Status.");
  oLabel1->lAutoSize(false);
  oLabel1->lLiveRegion(true);  // each status is read out while the focus stays on the button
  oLabel1->Create();
  return this;
}

void TForm1::Button1Click(TObject* /*oSender*/) {
  // The label outlives a close of the window while the command pumps: the
  // application frees its forms only between top-level dispatches.
  TLabel* label = oLabel1;
  CreateChequeTables([label](const std::string& text) { label->cText(text); },
                     [] { Application.ProcessMessages(); });
}

}  // namespace qm
