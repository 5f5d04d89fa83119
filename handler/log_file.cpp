#include "handler/errorsys_parts.h"
#include "ground/file_layer.h"

namespace qm {

// Through the file layer in use, so a test can fail any of its steps: replaced,
// exclusive, on every platform. What was written stays when a later step fails.
bool WriteNewFile(const std::string& name, const std::string& bytes) {
  FileLayer& files = Files();
  FileHandle file = kNoFile;
  std::uint32_t osCode = 0;
  if (!files.CreateExclusive(name, file, osCode)) return false;
  const bool written = files.WriteAt(file, 0, bytes.data(), bytes.size(), osCode) == bytes.size();
  const bool closed = files.Close(file, osCode);
  return written && closed;
}

}  // namespace qm
