// The log on disk, written and read back through the file layer in use, so a
// test can fail any step and the platforms share one way to it.
#include "handler/errorsys_parts.h"
#include "ground/file_layer.h"
#include "ground/log_names.h"

namespace qm {

namespace {

bool logReplaced = true;  // no error logged yet: the window shows what is on disk

}  // namespace

// Replaced through the file layer's create: no other program can share it on
// Windows, only programs that lock it are kept out on Linux. A write or close that
// fails leaves what the disk kept, which is what the details view then shows.
void WriteErrorLog(const std::string& text) {
  FileLayer& files = Files();
  FileHandle file = kNoFile;
  std::uint32_t osCode = 0;
  logReplaced = files.CreateExclusive(kErrorLogName, file, osCode);
  if (!logReplaced) return;
  files.WriteAt(file, 0, text.data(), text.size(), osCode);
  files.Close(file, osCode);
}

std::string ReadWholeFile(const std::string& name) {
  FileLayer& files = Files();
  FileHandle file = kNoFile;
  std::uint32_t osCode = 0;
  std::string bytes;
  if (!files.OpenRead(name, file, osCode)) return bytes;
  constexpr std::size_t kChunk = 64 * 1024;
  for (;;) {
    const std::size_t had = bytes.size();
    bytes.resize(had + kChunk);
    const std::size_t read = files.ReadAt(file, had, bytes.data() + had, kChunk, osCode);
    bytes.resize(had + read);
    if (read < kChunk) break;  // the end, or a failure
  }
  files.Close(file, osCode);
  return bytes;
}

std::string ThisErrorsLog() { return logReplaced ? ReadWholeFile(kErrorLogName) : std::string(); }

}  // namespace qm
