#include "platform/files.h"

namespace qm {

void InstallPlatformFiles() { SetPlatformLayer(&PlatformFiles()); }

}  // namespace qm
