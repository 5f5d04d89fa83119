// Where the DLLs that the program or a system DLL loads by name may come from (Windows).
#pragma once

namespace qm {

// From now on DLLs loaded by name come from the system folder only, never from the
// program's folder or the current one, where anyone may have left a DLL of that name.
// Where Windows lacks the call for it (Vista, and 7 without update KB2533623) only the
// current folder is taken out of the search, and the answer is false.
bool LoadDllsFromSystemFolderOnly();

}  // namespace qm
