#include "tests/bundle/report_files.h"

#include <string_view>

namespace qm::bundle {

std::string ReportFilesFolder(const std::string& reportPath) {
  const std::size_t name = reportPath.find_last_of("\\/") + 1;  // 0 when it has no folder
  std::size_t dot = reportPath.rfind('.');
  // A name that starts with its only dot (".txt") has no extension.
  if (dot == std::string::npos || dot <= name) dot = reportPath.size();
  return reportPath.substr(0, dot) + "-files";
}

std::string TestFilesName(const std::string& testName) {
  std::string name = testName;
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 32 ||
        std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) {
      c = '_';
    }
  }
  return name;
}

}  // namespace qm::bundle
