#include "handler/errorsys_parts.h"
#include "platform/files.h"

namespace qm {

// Through the platform's own file layer: replaced, exclusive, on every platform.
bool WriteNewFile(const std::string& name, const std::string& bytes) {
  FileLayer& files = PlatformFiles();
  FileHandle file = kNoFile;
  std::uint32_t osCode = 0;
  if (!files.CreateExclusive(name, file, osCode)) return false;
  files.WriteAt(file, 0, bytes.data(), bytes.size(), osCode);
  files.Close(file, osCode);
  return true;
}

}  // namespace qm
