#include "kit/button.h"

#include "kit/form.h"

namespace qm {

DWORD TButton::WindowStyle() const {
  return WS_TABSTOP | (default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

void TButton::lDefault(bool lDefault) {
  default_ = lDefault;
  if (HasWindow()) SendMsg(BM_SETSTYLE, lDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::Notify(int nCode) {
  if (nCode == BN_CLICKED) Click();
}

void TButton::Click() {
  TForm* form = oParent();
  if (!onClick_.empty()) form->CallMethod(onClick_, this);
  if (modalResult_ != 0) {
    form->nModalResult(modalResult_);
    form->Close();
  }
}

}  // namespace qm
