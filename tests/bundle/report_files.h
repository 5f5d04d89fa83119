// Where run-tests.exe keeps the files a test leaves for the report (pictures of its
// windows): a folder beside the text report, one folder in it a test, named in the
// report. A test finds its own in the environment, QM_REPORT_FILES.
#pragma once

#include <string>

namespace qm::bundle {

// "C:\out\report.txt" -> "C:\out\report-files": the report's name without its extension.
std::string ReportFilesFolder(const std::string& reportPath);

// A test's folder in it: its name, with what a file name cannot hold made "_".
std::string TestFilesName(const std::string& testName);

}  // namespace qm::bundle
