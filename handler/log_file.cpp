#include "error/errorsys_parts.h"
#include "table/file_layer.h"

namespace qm {

// Through the table layer's platform files: replaced, exclusive, on every platform.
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
