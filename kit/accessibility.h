// What the layer tells screen readers beyond what the standard controls say of
// themselves: names, a dialog's role and description, live regions. Each is a
// property annotated on the window through the system's accessibility service;
// where that service cannot be had, the window simply goes without it.
#pragma once

#include <string>

#include <windows.h>

namespace qm {

// The name a screen reader gives the control (a text box has none of its own).
void SetAccessibleName(HWND hwnd, const std::string& name);
// The window is read out as a dialog, `description` after its title.
void SetAccessibleDialog(HWND hwnd, const std::string& description);
// A live region: each new text of the window is read out when it is announced
// (LiveRegionChanged), politely, without moving the focus.
void SetLiveRegion(HWND hwnd);
void LiveRegionChanged(HWND hwnd);
// A name or description changed while the window is shown: screen readers are
// told, as they are of any property the window itself would announce.
void AccessibleNameChanged(HWND hwnd);
void AccessibleDescriptionChanged(HWND hwnd);
// Takes the annotations off a window that is going.
void ClearAccessibleProperties(HWND hwnd);

}  // namespace qm
