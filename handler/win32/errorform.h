// The modal error window: the message, one button per option (quit first),
// and a details view with the text of "Error.log".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/button.h"
#include "kit/form.h"
#include "kit/memo.h"

namespace qm {

class TErrorForm : public TForm {
 public:
  TErrorForm();

  std::string cMessage;
  std::vector<std::string> aOptions;

  TMemo* oMemo1 = nullptr;  // the message
  TMemo* oMemo2 = nullptr;  // the details view
  TButton* oDetails = nullptr;

  TForm* CreateForm(bool lCreate) override;
  // Opens or closes the details view; opening copies the log to the clipboard.
  void Details(TObject* oSender);
  // Double click on the frame: the caption bar maximises with the details open,
  // or restores.
  std::optional<std::intptr_t> WMNCLButtonDblClk(int nHitTest);
};

// Shows the error window modally, owned by the main form; answers the place
// (from 1) of the option chosen, or 0 when the window was closed otherwise.
int SHOWERROR(const std::string& cMessage, const std::vector<std::string>& aOptions);

}  // namespace qm
