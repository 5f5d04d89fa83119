// A multi-line text box.
#pragma once

#include "kit/control.h"

namespace qm {

class TMemo : public TControl {
 public:
  explicit TMemo(TForm* oParent) : TControl(oParent) {}

  bool lReadOnly() const { return readOnly_; }
  void lReadOnly(bool lReadOnly);

  // Vertical scroll bar; fixed when the window is created.
  bool lVScroll() const { return vScroll_; }
  void lVScroll(bool lVScroll) { vScroll_ = lVScroll; }

  void SelectAll();
  void SelectNone();

 protected:
  const char* WindowClassName() const override { return "EDIT"; }
  DWORD WindowStyle() const override;
  DWORD WindowExStyle() const override { return WS_EX_CLIENTEDGE; }

 private:
  bool readOnly_ = false;
  bool vScroll_ = true;
};

}  // namespace qm
