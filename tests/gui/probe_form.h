// The main window of a test program: laid out like the program's own, with one
// button bound to the method `method`, which the derived form defines.
#pragma once

#include <string>
#include <utility>

#include "kit/button.h"
#include "kit/font.h"
#include "kit/form.h"
#include "kit/new.h"

namespace qm::gui {

class TProbeForm : public TForm {
 public:
  TProbeForm(std::string caption, std::string button, std::string method)
      : caption_(std::move(caption)), button_(std::move(button)), method_(std::move(method)) {}

  TForm* CreateForm(bool lCreate) override {
    if (lCreate) {
      SetBounds(0, 0, 254, 148);
      SetClientSize(246, 117);
      cText(caption_);
      oFont(TFont::Create("MS Sans Serif", 8, 0, 400));
      lCentered(true);
      Create();
    }
    auto* button = qm::New<TButton>(this);
    button->SetBounds(40, 16, 158, 25);
    button->cText(button_);
    button->OnClick(method_);
    button->Create();
    return this;
  }

 private:
  std::string caption_;
  std::string button_;
  std::string method_;
};

}  // namespace qm::gui
