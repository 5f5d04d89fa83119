// The main window: two buttons and a status line.
#pragma once

#include "kit/button.h"
#include "kit/form.h"
#include "kit/label.h"

namespace qm {

class TForm1 : public TForm {
 public:
  TForm1();

  TForm* CreateForm(bool lCreate) override;
  // Creates the cheque module's tables, showing progress in oLabel1.
  void Button1Click(TObject* oSender);

  TButton* oButton1 = nullptr;
  TButton* oButton2 = nullptr;
  TLabel* oLabel1 = nullptr;
};

}  // namespace qm
