// The table-creation command: writes the three empty tables of the cheque
// module into the current directory, reporting progress as it goes.
#pragma once

#include <functional>
#include <string>

namespace qm {

// `setStatus` shows a status text; `processMessages` handles what waits in the
// window's queue. The command stops early when a break or quit is pending.
void CreateChequeTables(const std::function<void(const std::string&)>& setStatus,
                        const std::function<void()>& processMessages);

}  // namespace qm
