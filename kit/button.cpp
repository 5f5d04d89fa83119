#include "kit/button.h"

#include "ground/launch.h"
#include "kit/form.h"

namespace qm {

namespace {
constexpr std::uint16_t kSubNoMethod = 1004;
}  // namespace

DWORD TButton::WindowStyle() const {
  return WS_TABSTOP | (default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

void TButton::lDefault(bool lDefault) {
  default_ = lDefault;
  if (HasWindow()) SendMsg(BM_SETSTYLE, lDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::Notify(int nCode) {
  if (nCode != BN_CLICKED) return;
  // No user can press a disabled button or one of a disabled form (a modal
  // window is open): such a click was queued before, or posted by another program.
  const HWND form = oParent()->Handle();
  if (!IsWindowEnabled(Handle()) || (form && !IsWindowEnabled(form))) return;
  Click();
}

void TButton::OnClick(std::string cMethod) {
  TForm* form = oParent();
  if (!cMethod.empty() && (!form || !form->HasMethod(cMethod))) {
    // Default: go on without the binding.
    ErrorPtr e = NewRuntimeError(kSeverityError, "BASE", kNoExportedMethod, kSubNoMethod, "",
                                 "ONCLICK", 0, kCanDefault);
    e->Args(Value(List{Value(cMethod)}));
    LaunchError(e);
    return;
  }
  onClick_ = std::move(cMethod);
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
