// Wraps a file layer: logs every operation and can make the n-th one fail.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ground/file_layer.h"

namespace qm::test {

class FaultFiles : public FileLayer {
 public:
  explicit FaultFiles(FileLayer& inner) : inner_(inner) {}

  // The operation numbered `n` (from 1; 0: none) fails with `osCode`. A
  // failing write still writes the first half of its bytes; a failing close
  // still releases the handle.
  void FailAt(int n, std::uint32_t osCode = 112) {
    failAt_ = n;
    failCode_ = osCode;
  }
  bool failRemove = false;  // every removal fails

  // One line per operation: "open NAME", "append NAME", "write OFFSET SIZE",
  // "truncate SIZE", "flush", "close", "remove NAME", "open-read NAME",
  // "read OFFSET SIZE"; Exists is not logged. A failing read reads nothing.
  std::vector<std::string> log;

  bool CreateExclusive(const std::string& name, FileHandle& file, std::uint32_t& osCode) override;
  std::size_t WriteAt(FileHandle file, std::uint64_t offset, const void* data, std::size_t size,
                      std::uint32_t& osCode) override;
  bool Truncate(FileHandle file, std::uint64_t size, std::uint32_t& osCode) override;
  bool Flush(FileHandle file, std::uint32_t& osCode) override;
  bool Close(FileHandle file, std::uint32_t& osCode) override;
  bool Remove(const std::string& name, std::uint32_t& osCode) override;
  bool Exists(const std::string& name) override { return inner_.Exists(name); }
  bool OpenAppend(const std::string& name, FileHandle& file, std::uint64_t& end,
                  std::uint32_t& osCode) override;
  bool OpenRead(const std::string& name, FileHandle& file, std::uint32_t& osCode) override;
  std::size_t ReadAt(FileHandle file, std::uint64_t offset, void* data, std::size_t size,
                     std::uint32_t& osCode) override;

 private:
  // Logs `what` and answers true when this operation is the one to fail.
  bool Fails(const std::string& what, std::uint32_t& osCode);

  FileLayer& inner_;
  int failAt_ = 0;
  std::uint32_t failCode_ = 112;
};

}  // namespace qm::test
