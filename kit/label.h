// A static text.
#pragma once

#include "kit/control.h"

namespace qm {

class TLabel : public TControl {
 public:
  explicit TLabel(TForm* oParent) : TControl(oParent) {}

  // True: the label takes the size of its text; false: it keeps its bounds.
  bool lAutoSize() const { return autoSize_; }
  void lAutoSize(bool lAutoSize) { autoSize_ = lAutoSize; }

  // A live region: screen readers read each new text out as it comes, wherever
  // the focus is.
  bool lLiveRegion() const { return liveRegion_; }
  void lLiveRegion(bool lLiveRegion) { liveRegion_ = lLiveRegion; }

  void cText(std::string cText) override;
  using TControl::cText;

 protected:
  const char* WindowClassName() const override { return "STATIC"; }
  DWORD WindowStyle() const override;
  void Created() override;

 private:
  void FitText();

  bool autoSize_ = true;
  bool liveRegion_ = false;
  bool liveSettingMade_ = false;
};

}  // namespace qm
