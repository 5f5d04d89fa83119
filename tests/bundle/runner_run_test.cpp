// run-tests.exe itself, on a list of probes that end each in their own way: what it
// prints, its exit code, both reports, the environment and folder it gives a test, and
// that it ends a test that hangs and what a test leaves running.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/bundle/test_list.h"
#include "tests/support/folder_names.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/whole_file.h"

namespace qm::bundle {
namespace {

namespace fs = std::filesystem;

// A Unix path of the build is on Wine's drive Z:.
std::string Windows(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path) c = c == '/' ? '\\' : c;
  return path;
}

std::string Escaped(const std::string& text) { return EscapeValue(text); }

// Regex for a literal text.
std::string Literal(const std::string& text) {
  return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct Ran {
  DWORD exitCode = 0;
  std::string output;
};

// Starts run-tests.exe with `arguments` in `folder`; its output goes to a file there.
std::optional<Ran> RunRunner(const fs::path& folder, const std::string& arguments) {
  const std::string out = (folder / "console.txt").string();
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE file = CreateFileA(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = file;
  si.hStdError = file;
  PROCESS_INFORMATION pi{};
  std::string command = "\"" + Windows(test::TestPath("QM_RUN_TESTS_EXE")) + "\" " + arguments;
  const bool started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      folder.string().c_str(), &si, &pi);
  CloseHandle(file);
  if (!started) return std::nullopt;
  CloseHandle(pi.hThread);
  const bool ended = WaitForSingleObject(pi.hProcess, 240000) == WAIT_OBJECT_0;
  Ran ran;
  GetExitCodeProcess(pi.hProcess, &ran.exitCode);
  if (!ended) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hProcess);
  ran.output = test::WholeFile(out).value_or("");
  return ended ? std::optional<Ran>(ran) : std::nullopt;
}

// Whether the process whose id a probe's child wrote into `file` still runs.
bool StillRuns(const fs::path& file) {
  const auto text = test::WholeFile(file);
  if (!text || text->empty()) return false;
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(*text)));
  if (!process) return false;
  const bool runs = WaitForSingleObject(process, 2000) == WAIT_TIMEOUT;
  CloseHandle(process);
  return runs;
}

// The lines of the report's "Results" part, times left out.
std::vector<std::string> Results(const std::string& report) {
  std::vector<std::string> lines;
  const std::size_t start = report.find("\nResults\n");
  if (start == std::string::npos) return lines;
  std::size_t at = start + 9;
  while (at < report.size() && report[at] != '\n') {
    const std::size_t end = report.find('\n', at);
    lines.push_back(
        std::regex_replace(report.substr(at, end - at), std::regex(R"( \([0-9.]+ s\))"), ""));
    at = end + 1;
  }
  return lines;
}

class RunTests : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string probe = Windows(test::TestPath("QM_RUNNER_PROBE"));
    const std::string gtestProbe = Windows(test::TestPath("QM_RUNNER_GTEST_PROBE"));
    auto test = [&](const std::string& name, const std::string& program,
                    const std::vector<std::string>& lines) {
      list_ += "test " + name + "\nprogram " + Escaped(program) + "\n";
      for (const std::string& line : lines) list_ += line + "\n";
    };
    list_ = "quilmoro-tests 1 the runner's probes\n";
    test("passes", probe, {"arg pass"});
    test("fails", probe, {"arg fail"});
    test("crashes", probe, {"arg crash"});
    test(
        "hangs", probe,
        {"arg hang", "arg " + Escaped(Windows((work_.path() / "hung.pid").string())), "timeout 3"});
    test("leaves-a-child", probe,
         {"arg leave", "arg " + Escaped(Windows((work_.path() / "left.pid").string()))});
    test("skips-by-code", probe, {"arg skip", "skip-code 77"});
    test("fails-on-purpose", probe, {"arg fail", "pass the probe fails"});
    const std::string quoted = "a\\\"quoted\\\"";  // a\"quoted\"
    test("environment", probe,
         {"arg env", "arg two words", "arg " + Escaped(quoted), "env QM_PROBE_VALUE=@BUNDLE@\\\\x",
          "pass " + Escaped("value=" + Literal(Windows(work_.path().string()) + "\\x") +
                            "\\r?\\ntemp is its folder\\r?\\narg=\\[two words\\]\\r?\\narg=\\[" +
                            Literal(quoted) + "\\]")});
    test("gtest-some-skipped", gtestProbe, {"arg --gtest_brief=1", "skip-code 77"});
    test("gtest-all-skipped", gtestProbe, {"arg --gtest_filter=Probe.Skips", "skip-code 77"});
    test("gtest-none", gtestProbe, {"arg --gtest_filter=Nothing.*", "skip-code 77"});
    test("requires", probe, {"arg pass", "requires @BUNDLE@\\\\missing.txt"});
    test("reports-output", probe, {"arg pass", "label run32", "label report"});
    test("leaves-files", probe, {"arg files"});
    std::ofstream(work_.path() / "tests.txt", std::ios::binary) << list_;
  }

  test::TempDir work_{"runner", test::TempDir::Stay};
  std::string list_;
};

TEST_F(RunTests, RunsEachProbeAndReportsWhatItCameTo) {
  const auto ran = RunRunner(work_.path(), "-t tests.txt -o r.txt -J r.xml");
  ASSERT_TRUE(ran) << "run-tests.exe did not start or did not end";
  EXPECT_EQ(ran->exitCode, 1u) << ran->output;
  // The closing line last, alone on its line.
  EXPECT_TRUE(EndsWith(ran->output, "\n7 passed, 5 failed, 2 skipped\n")) << ran->output;

  const auto report = test::WholeFile(work_.path() / "r.txt");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->rfind("the runner's probes\nStarted ", 0), 0u) << *report;
  for (const char* fact : {"\n  Windows:", "\n  Bitness:", "\n  Wine:", "\n  System scale:",
                           "\n  Monitors:", "\n  UI language:", "\n  User locale:",
                           "\n  ANSI code page:", "\n  Desktop:", "\n  Elevated:"}) {
    EXPECT_NE(report->find(fact), std::string::npos) << fact << " in\n" << *report;
  }
  const std::vector<std::string> expected = {
      "  passed  passes",
      "  failed  fails: returned 3",
      "  failed  crashes: ended with 0xC0000005 (access violation)",
      "  failed  hangs: timed out after 3 s (it and what it started were ended)",
      "  passed  leaves-a-child",
      "          it left 1 process(es) running when it ended; the runner ended them",
      "  skipped skips-by-code: returned 77, its skip code",
      "  passed  fails-on-purpose",
      "  passed  environment",
      "  passed  gtest-some-skipped",
      "  skipped gtest-all-skipped: the probe's reason to skip",
      "  failed  gtest-none: returned 1",
      "  failed  requires: not started: a file it requires is missing: " +
          Windows(work_.path().string()) + "\\missing.txt",
      "  passed  reports-output",
      "  passed  leaves-files",
      "          files: r-files\\leaves-files",
  };
  EXPECT_EQ(Results(*report), expected) << *report;
  EXPECT_NE(
      report->find("\nSkipped cases\n  gtest-some-skipped: Probe.Skips: the probe's reason to "
                   "skip\n  gtest-all-skipped: Probe.Skips: the probe's reason to skip\n"),
      std::string::npos)
      << *report;
  EXPECT_NE(report->find("    | the probe fails\n"), std::string::npos) << *report;
  EXPECT_NE(report->find("    | No test case ran: the filter selects none.\n"), std::string::npos);

  EXPECT_FALSE(StillRuns(work_.path() / "hung.pid")) << "the hung probe's child still runs";
  EXPECT_FALSE(StillRuns(work_.path() / "left.pid")) << "the child left running still runs";

  const auto junit = test::WholeFile(work_.path() / "r.xml");
  ASSERT_TRUE(junit);
  EXPECT_NE(junit->find("<testsuites name=\"the runner's probes\" tests=\"15\" failures=\"5\" "
                        "errors=\"0\" skipped=\"3\""),
            std::string::npos)
      << *junit;
  EXPECT_NE(junit->find("<testcase classname=\"gtest-all-skipped\" name=\"Probe.Skips\""),
            std::string::npos);
  EXPECT_NE(junit->find("<skipped message=\"the probe's reason to skip\"/>"), std::string::npos);
  EXPECT_NE(junit->find("<testcase classname=\"hangs\" name=\"hangs\""), std::string::npos);
  EXPECT_NE(junit->find("<property name=\"Wine\" value=\""), std::string::npos);
}

// A test labelled "report" has its output in both reports though it passed; the files a
// test leaves in QM_REPORT_FILES stay beside the report (given with its folder) in a
// folder of the test's name, named in the report, while the folder it ran in goes; a
// run replaces the folders of the tests it runs.
TEST_F(RunTests, KeptOutputAndLeftFilesReachTheReport) {
  const fs::path out = work_.path() / "out";
  fs::create_directories(out / "r-files" / "leaves-files");
  fs::create_directories(out / "r-files" / "passes");
  std::ofstream(out / "r-files" / "leaves-files" / "stale.txt") << "an earlier run's\n";
  std::ofstream(out / "r-files" / "passes" / "stale.txt") << "an earlier run's\n";
  const auto ran = RunRunner(work_.path(),
                             "-t tests.txt -o out\\r.txt -J out\\r.xml "
                             "\"^(passes|reports-output|leaves-files)$\"");
  ASSERT_TRUE(ran);
  EXPECT_EQ(ran->exitCode, 0u) << ran->output;

  const std::string report = test::WholeFile(out / "r.txt").value_or("");
  EXPECT_EQ(Results(report),
            (std::vector<std::string>{"  passed  passes", "  passed  reports-output",
                                      "  passed  leaves-files",
                                      "          files: r-files\\leaves-files"}))
      << report;
  EXPECT_TRUE(EndsWith(report,
                       "\nKept output\n  reports-output (passed):\n    | the probe passes\n"
                       "\n3 passed, 0 failed, 0 skipped\n"))
      << report;
  const std::string junit = test::WholeFile(out / "r.xml").value_or("");
  EXPECT_TRUE(std::regex_search(
      junit, std::regex("<testcase classname=\"reports-output\" name=\"reports-output\" "
                        "time=\"[0-9.]+\">\n      <system-out>the probe passes&#10;</system-out>\n"
                        "    </testcase>\n")))
      << junit;
  EXPECT_EQ(junit.find("<system-out>"), junit.rfind("<system-out>")) << junit;

  EXPECT_EQ(test::FolderNames(out / "r-files"), std::set<std::string>{"leaves-files"});
  const fs::path left = out / "r-files" / "leaves-files";
  EXPECT_EQ(test::FolderNames(left), (std::set<std::string>{"folder.txt", "kept.txt"}));
  EXPECT_EQ(test::WholeFile(left / "kept.txt"), "left for the report\n");
  const std::string ranIn = test::WholeFile(left / "folder.txt").value_or("");
  EXPECT_NE(ranIn.find("qm-run-tests-"), std::string::npos) << ranIn;
  EXPECT_FALSE(fs::exists(ranIn)) << "the folder it ran in is still there: " << ranIn;
}

TEST_F(RunTests, AFilterPicksTestsAndOneThatPicksNoneFails) {
  const auto picked =
      RunRunner(work_.path(), "-t tests.txt -o a.txt -J a.xml \"^(passes|skips-by-code)$\"");
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->exitCode, 0u) << picked->output;
  EXPECT_EQ(Results(test::WholeFile(work_.path() / "a.txt").value_or("")),
            (std::vector<std::string>{"  passed  passes",
                                      "  skipped skips-by-code: returned 77, its skip code"}));

  const auto none = RunRunner(work_.path(), "-t tests.txt -o b.txt -J b.xml nothing-is-called-so");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->exitCode, 1u) << none->output;
  EXPECT_NE(none->output.find("No test's name matches \"nothing-is-called-so\".\n"),
            std::string::npos);
  EXPECT_TRUE(EndsWith(none->output, "\n0 passed, 0 failed, 0 skipped\n")) << none->output;
}

// Said before a run of many minutes, not after it.
TEST_F(RunTests, AReportIntoAFolderThatIsNotThereIsRefusedBeforeTheRun) {
  const auto ran = RunRunner(work_.path(), "-t tests.txt -o nowhere\\r.txt -J r.xml passes");
  ASSERT_TRUE(ran);
  EXPECT_EQ(ran->exitCode, 2u);
  const std::string folder = Windows(work_.path().string()) + "\\nowhere";
  EXPECT_EQ(ran->output,
            "run-tests: there is no folder " + folder + " for " + folder + "\\r.txt\n");
  EXPECT_FALSE(fs::exists(work_.path() / "r.xml"));
}

TEST_F(RunTests, AListItCannotReadIsNamed) {
  std::ofstream(work_.path() / "bad.txt", std::ios::binary)
      << "quilmoro-tests 1\ntest a\ncolour blue\n";
  const auto ran = RunRunner(work_.path(), "-t bad.txt");
  ASSERT_TRUE(ran);
  EXPECT_EQ(ran->exitCode, 2u);
  EXPECT_NE(ran->output.find("bad.txt: line 3: unknown key \"colour\"\n"), std::string::npos)
      << ran->output;
}

}  // namespace
}  // namespace qm::bundle
