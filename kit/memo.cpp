#include "kit/memo.h"

namespace qm {

DWORD TMemo::WindowStyle() const {
  DWORD style = WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
  if (vScroll_) style |= WS_VSCROLL;
  if (readOnly_) style |= ES_READONLY;
  return style;
}

void TMemo::lReadOnly(bool lReadOnly) {
  readOnly_ = lReadOnly;
  if (HasWindow()) SendMsg(EM_SETREADONLY, lReadOnly ? TRUE : FALSE);
}

void TMemo::SelectAll() { SendMsg(EM_SETSEL, 0, -1); }

// The caret goes back to the start, so the text is seen from its beginning.
void TMemo::SelectNone() {
  SendMsg(EM_SETSEL, 0, 0);
  SendMsg(EM_SCROLLCARET, 0, 0);
}

}  // namespace qm
