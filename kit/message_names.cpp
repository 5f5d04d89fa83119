#include "kit/message_names.h"

#include <windows.h>

namespace qm {

namespace {
struct NamedMessage {
  const char* name;
  unsigned message;
};

constexpr NamedMessage kMessages[] = {
    {"WMActivate", WM_ACTIVATE},
    {"WMClose", WM_CLOSE},
    {"WMKeyDown", WM_KEYDOWN},
    {"WMLButtonDblClk", WM_LBUTTONDBLCLK},
    {"WMLButtonDown", WM_LBUTTONDOWN},
    {"WMLButtonUp", WM_LBUTTONUP},
    {"WMNCLButtonDblClk", WM_NCLBUTTONDBLCLK},
    {"WMNCLButtonDown", WM_NCLBUTTONDOWN},
    {"WMSize", WM_SIZE},
    {"WMSysCommand", WM_SYSCOMMAND},
};
}  // namespace

std::optional<unsigned> MessageByName(const std::string& name) {
  for (const NamedMessage& m : kMessages) {
    if (name == m.name) return m.message;
  }
  return std::nullopt;
}

}  // namespace qm
