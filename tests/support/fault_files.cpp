#include "tests/support/fault_files.h"

namespace qm::test {

bool FaultFiles::Fails(const std::string& what, std::uint32_t& osCode) {
  log.push_back(what);
  if (static_cast<int>(log.size()) != failAt_) return false;
  osCode = failCode_;
  return true;
}

bool FaultFiles::CreateExclusive(const std::string& name, FileHandle& file,
                                 std::uint32_t& osCode) {
  if (Fails("open " + name, osCode)) {
    file = kNoFile;
    return false;
  }
  return inner_.CreateExclusive(name, file, osCode);
}

bool FaultFiles::OpenAppend(const std::string& name, FileHandle& file, std::uint64_t& end,
                            std::uint32_t& osCode) {
  if (Fails("append " + name, osCode)) {
    file = kNoFile;
    return false;
  }
  return inner_.OpenAppend(name, file, end, osCode);
}

bool FaultFiles::OpenRead(const std::string& name, FileHandle& file, std::uint32_t& osCode) {
  if (Fails("open-read " + name, osCode)) {
    file = kNoFile;
    return false;
  }
  return inner_.OpenRead(name, file, osCode);
}

std::size_t FaultFiles::ReadAt(FileHandle file, std::uint64_t offset, void* data,
                               std::size_t size, std::uint32_t& osCode) {
  if (Fails("read " + std::to_string(offset) + " " + std::to_string(size), osCode)) return 0;
  return inner_.ReadAt(file, offset, data, size, osCode);
}

std::size_t FaultFiles::WriteAt(FileHandle file, std::uint64_t offset, const void* data,
                                std::size_t size, std::uint32_t& osCode) {
  if (Fails("write " + std::to_string(offset) + " " + std::to_string(size), osCode)) {
    std::uint32_t ignored = 0;
    const std::size_t half = inner_.WriteAt(file, offset, data, size / 2, ignored);
    return half;
  }
  return inner_.WriteAt(file, offset, data, size, osCode);
}

bool FaultFiles::Truncate(FileHandle file, std::uint64_t size, std::uint32_t& osCode) {
  if (Fails("truncate " + std::to_string(size), osCode)) return false;
  return inner_.Truncate(file, size, osCode);
}

bool FaultFiles::Flush(FileHandle file, std::uint32_t& osCode) {
  if (Fails("flush", osCode)) return false;
  return inner_.Flush(file, osCode);
}

// A failed close still gives the handle back, as CloseHandle and close(2) do:
// the file is no longer held, so it can be removed afterwards.
bool FaultFiles::Close(FileHandle file, std::uint32_t& osCode) {
  if (Fails("close", osCode)) {
    std::uint32_t ignored = 0;
    inner_.Close(file, ignored);
    return false;
  }
  return inner_.Close(file, osCode);
}

bool FaultFiles::Remove(const std::string& name, std::uint32_t& osCode) {
  if (Fails("remove " + name, osCode) || failRemove) {
    osCode = 5;
    return false;
  }
  return inner_.Remove(name, osCode);
}

}  // namespace qm::test
