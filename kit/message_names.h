// Window messages by the names of the methods that handle them.
#pragma once

#include <optional>
#include <string>

namespace qm {

// "WMNCLButtonDblClk" -> WM_NCLBUTTONDBLCLK; nothing for an unknown name.
std::optional<unsigned> MessageByName(const std::string& name);

}  // namespace qm
