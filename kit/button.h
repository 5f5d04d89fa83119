// A push button.
#pragma once

#include <string>

#include "kit/control.h"

namespace qm {

class TButton : public TControl {
 public:
  explicit TButton(TForm* oParent) : TControl(oParent) {}

  // The name of the form's method that a click calls with the button as sender.
  const std::string& OnClick() const { return onClick_; }
  // A name the form does not define (yet) is refused here: an error record
  // (BASE, "No exported method", the name as argument) goes to the handler
  // and the button keeps its binding. "" removes the binding.
  void OnClick(std::string cMethod);

  // Not 0: a click copies it into the form's nModalResult and closes the form.
  int nModalResult() const { return modalResult_; }
  void nModalResult(int nModalResult) { modalResult_ = nModalResult; }

  // Drawn as the default push button.
  bool lDefault() const { return default_; }
  void lDefault(bool lDefault);

  // What a press does (mouse, space, Enter, access key).
  void Click();

 protected:
  const char* WindowClassName() const override { return "BUTTON"; }
  DWORD WindowStyle() const override;

 private:
  void Notify(int nCode) override;

  std::string onClick_;
  int modalResult_ = 0;
  bool default_ = false;
};

}  // namespace qm
