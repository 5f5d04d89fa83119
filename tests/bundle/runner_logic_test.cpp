// run-tests.exe's judging and reports, apart from Windows: the list of tests it reads,
// a GoogleTest report, the verdict on each kind of end, the text and JUnit reports
// (compared with fixtures), and the quoting of command lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/bundle/command_line.h"
#include "tests/bundle/gtest_cases.h"
#include "tests/bundle/junit_report.h"
#include "tests/bundle/outcome.h"
#include "tests/bundle/report_files.h"
#include "tests/bundle/test_list.h"
#include "tests/bundle/text_report.h"
#include "tests/bundle/xml_text.h"
#include "tests/support/test_paths.h"
#include "tests/support/whole_file.h"

namespace qm::bundle {
namespace {

std::string Fixture(const std::string& name) {
  const auto text = test::WholeFile(test::TestPath("QM_BUNDLE_FIXTURES") + "/" + name);
  EXPECT_TRUE(text) << "no fixture " << name;
  return text.value_or("");
}

TEST(TestList, ReadsEveryKeyAndPutsTheFolderInPlace) {
  const std::string text =
      "quilmoro-tests 1 quilmoro-1.0.0-tests-win64\r\n"
      "# a comment\n"
      "test gui_main_window\n"
      "program @BUNDLE@\\\\tests\\\\gui\\\\gui_main_window.exe\n"
      "arg --gtest_brief=1\n"
      "arg two words\n"
      "env QM_QUILMORO_EXE=@BUNDLE@\\\\quilmoro.exe\n"
      "env LC_ALL=en_US.UTF-8\n"
      "timeout 300\n"
      "pass first\\nsecond\n"
      "fail Segmentation\n"
      "skip cannot run\n"
      "skip-code 77\n"
      "will-fail\n"
      "requires @BUNDLE@\\\\data\\\\fixture.txt\n"
      "label run32\n"
      "\n"
      "test second\n"
      "program p.exe\n";
  std::string error;
  const auto list = ParseTestList(text, "C:\\Users\\ana\\bundle", &error);
  ASSERT_TRUE(list) << error;
  EXPECT_EQ(list->title, "quilmoro-1.0.0-tests-win64");
  ASSERT_EQ(list->tests.size(), 2u);
  const TestSpec& t = list->tests[0];
  EXPECT_EQ(t.name, "gui_main_window");
  EXPECT_EQ(t.program, "C:\\Users\\ana\\bundle\\tests\\gui\\gui_main_window.exe");
  EXPECT_EQ(t.arguments, (std::vector<std::string>{"--gtest_brief=1", "two words"}));
  EXPECT_EQ(t.environment,
            (std::vector<std::string>{"QM_QUILMORO_EXE=C:\\Users\\ana\\bundle\\quilmoro.exe",
                                      "LC_ALL=en_US.UTF-8"}));
  EXPECT_EQ(t.timeoutSeconds, 300);
  EXPECT_EQ(t.passPatterns, std::vector<std::string>{"first\nsecond"});
  EXPECT_EQ(t.failPatterns, std::vector<std::string>{"Segmentation"});
  EXPECT_EQ(t.skipPatterns, std::vector<std::string>{"cannot run"});
  EXPECT_EQ(t.skipCode, 77);
  EXPECT_TRUE(t.willFail);
  EXPECT_EQ(t.requiredFiles, std::vector<std::string>{"C:\\Users\\ana\\bundle\\data\\fixture.txt"});
  EXPECT_EQ(t.labels, std::vector<std::string>{"run32"});
  EXPECT_EQ(list->tests[1].timeoutSeconds, 1500);
  EXPECT_FALSE(list->tests[1].skipCode);
}

TEST(TestList, SaysWhichLineItCannotRead) {
  const struct {
    std::string text, error;
  } cases[] = {
      {"", "the list is empty"},
      {"quilmoro-tests 2\n",
       "line 1: not a list of tests of this runner (it starts \"quilmoro-tests 1\")"},
      {"quilmoro-tests 1\nprogram a.exe\n", "line 2: \"program\" before the first test"},
      {"quilmoro-tests 1\ntest a\nprogram a.exe\ncolour blue\n", "line 4: unknown key \"colour\""},
      {"quilmoro-tests 1\ntest a\nprogram a\\x.exe\n",
       "line 3: a backslash that starts no \\\\ or \\n"},
      {"quilmoro-tests 1\ntest a\nprogram a.exe\nenv NOEQUALS\n", "line 4: env without NAME="},
      {"quilmoro-tests 1\ntest a\nprogram a.exe\ntimeout soon\n",
       "line 4: timeout is not a number of seconds: soon"},
      {"quilmoro-tests 1\ntest a\nprogram a.exe\nskip-code 7.5\n",
       "line 4: skip-code is not a whole number: 7.5"},
      {"quilmoro-tests 1\ntest a\narg x\n", "test a has no program"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseTestList(c.text, "C:\\b", &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(TestList, EscapingRoundTrips) {
  const std::string value = "C:\\a\\b\nline two\\n";
  std::string error;
  const auto list =
      ParseTestList("quilmoro-tests 1\ntest t\nprogram " + EscapeValue(value) + "\n", "", &error);
  ASSERT_TRUE(list) << error;
  EXPECT_EQ(list->tests[0].program, value);
}

TEST(GtestCases, ReadsPassedFailedAndSkippedCasesWithTheirReasons) {
  const auto cases = ParseGtestXml(Fixture("cases.xml"));
  ASSERT_TRUE(cases);
  ASSERT_EQ(cases->size(), 5u);
  const struct {
    std::string name;
    CaseResult::Status status;
    std::string message;
  } expected[] = {
      {"Table.Passes", CaseResult::kPassed, ""},
      {"Table.FailsTwice", CaseResult::kFailed,
       "Expected equality of these values:\n  1\n  2\nfirst <one> & \"quoted\"\nFailed\nsecond"},
      {"Table.Skips", CaseResult::kSkipped, "needs a second monitor; this machine has 1"},
      {"Languages/Lang.Runs/0", CaseResult::kPassed, ""},
      {"Languages/Lang.Runs/1", CaseResult::kSkipped, "the user's language is English"},
  };
  for (std::size_t i = 0; i < cases->size(); ++i) {
    EXPECT_EQ((*cases)[i].name, expected[i].name);
    EXPECT_EQ((*cases)[i].status, expected[i].status) << expected[i].name;
    EXPECT_EQ((*cases)[i].message, expected[i].message) << expected[i].name;
  }
  EXPECT_FALSE(ParseGtestXml("not a report"));
  EXPECT_EQ(ParseGtestXml("<testsuites tests=\"0\"></testsuites>")->size(), 0u);
}

CaseResult Case(const std::string& name, CaseResult::Status status,
                const std::string& message = "") {
  return CaseResult{name, status, message, 0.5};
}

TEST(Judge, AsCtestAndThenByTheCases) {
  TestSpec plain;
  plain.name = "t";
  plain.timeoutSeconds = 300;
  TestSpec skipCode = plain;
  skipCode.skipCode = 77;
  TestSpec patterns = plain;
  patterns.passPatterns = {"the probe fails"};
  TestSpec failPattern = plain;
  failPattern.failPatterns = {"LEAK"};
  TestSpec skipPattern = plain;
  skipPattern.skipPatterns = {"no display"};
  TestSpec willFail = plain;
  willFail.willFail = true;
  TestSpec badPattern = plain;
  badPattern.passPatterns = {"(unclosed"};
  using C = CaseResult;
  const std::vector<C> mixed = {Case("A.Passes", C::kPassed),
                                Case("A.Skips", C::kSkipped, "one monitor")};
  const std::vector<C> skipped = {Case("A.One", C::kSkipped, "one monitor"),
                                  Case("A.Two", C::kSkipped, "one monitor"),
                                  Case("A.Three", C::kSkipped, "")};
  const std::vector<C> failed = {Case("A.Passes", C::kPassed), Case("A.Fails", C::kFailed, "x")};
  auto ran = [](std::uint32_t code, std::string output = "",
                std::optional<std::vector<C>> cases = std::nullopt) {
    RunResult run;
    run.exitCode = code;
    run.output = std::move(output);
    run.cases = std::move(cases);
    return run;
  };
  RunResult timedOut = ran(1);
  timedOut.timedOut = true;
  RunResult notStarted;
  notStarted.startError = "error 5 (Access is denied.)";
  RunResult missing;
  missing.missingFiles = {"C:\\b\\f.txt", "C:\\b\\g.txt"};
  const struct {
    const char* what;
    TestSpec test;
    RunResult run;
    Outcome::Kind kind;
    std::string reason;
  } cases[] = {
      {"exit 0", plain, ran(0), Outcome::kPassed, ""},
      {"exit 3", plain, ran(3), Outcome::kFailed, "returned 3"},
      {"crash", plain, ran(0xC0000005u), Outcome::kFailed,
       "ended with 0xC0000005 (access violation)"},
      {"time-out", plain, timedOut, Outcome::kFailed,
       "timed out after 300 s (it and what it started were ended)"},
      {"not started", plain, notStarted, Outcome::kFailed,
       "could not be started: error 5 (Access is denied.)"},
      {"missing file", plain, missing, Outcome::kFailed,
       "not started: a file it requires is missing: C:\\b\\f.txt, C:\\b\\g.txt"},
      {"skip code, no cases", skipCode, ran(77), Outcome::kSkipped, "returned 77, its skip code"},
      {"skip code, cases", skipCode, ran(77, "", skipped), Outcome::kSkipped,
       "one monitor; no reason given"},
      {"77 without a skip code", plain, ran(77), Outcome::kFailed, "returned 77"},
      {"skip pattern", skipPattern, ran(1, "Error: no display here"), Outcome::kSkipped,
       "its output matches \"no display\""},
      {"pass pattern over the exit code", patterns, ran(3, "the probe fails\n", failed),
       Outcome::kPassed, ""},
      {"pass pattern not met", patterns, ran(0, "the probe passes\n"), Outcome::kFailed,
       "its output matches none of its pass patterns"},
      {"fail pattern", failPattern, ran(0, "LEAK of 3 handles"), Outcome::kFailed,
       "its output matches the failure pattern \"LEAK\""},
      {"will fail, failed", willFail, ran(1), Outcome::kPassed, ""},
      {"will fail, passed", willFail, ran(0), Outcome::kFailed,
       "it was to fail (will-fail) and returned 0"},
      {"unreadable pattern", badPattern, ran(0), Outcome::kFailed, ""},
      {"cases, some skipped", plain, ran(0, "", mixed), Outcome::kPassed, ""},
      {"cases, all skipped, exit 0", plain, ran(0, "", skipped), Outcome::kSkipped,
       "one monitor; no reason given"},
      {"no case ran", plain, ran(0, "", std::vector<C>{}), Outcome::kFailed, "it ran no test case"},
      {"a case failed, exit 1", plain, ran(1, "", failed), Outcome::kFailed,
       "returned 1; failed: A.Fails"},
      {"a case failed, exit 0", plain, ran(0, "", failed), Outcome::kFailed,
       "returned 0, but its cases failed: A.Fails"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Judge(c.test, c.run);
    EXPECT_EQ(outcome.kind, c.kind) << c.what << ": " << outcome.reason;
    if (std::string(c.what) == "unreadable pattern") {
      EXPECT_EQ(outcome.reason.rfind("its pass pattern \"(unclosed\" cannot be read: ", 0), 0u)
          << outcome.reason;
    } else {
      EXPECT_EQ(outcome.reason, c.reason) << c.what;
    }
  }
}

TEST(Judge, NamesWindowsStatusesAndPlainCodes) {
  EXPECT_EQ(DescribeExitCode(1), "returned 1");
  EXPECT_EQ(DescribeExitCode(0xC0000409u),
            "ended with 0xC0000409 (stack buffer overrun, or a fail-fast exit)");
  EXPECT_EQ(DescribeExitCode(0xC0000135u), "ended with 0xC0000135 (a DLL was not found)");
  EXPECT_EQ(DescribeExitCode(0xE06D7363u), "ended with 0xE06D7363");
}

// One run of each kind, as both reports show it.
std::vector<TestRecord> SampleRun() {
  auto named = [](const std::string& name) {
    TestSpec t;
    t.name = name;
    return t;
  };
  using C = CaseResult;
  std::vector<TestRecord> records(4);
  records[0].test = named("table_tests");
  records[0].run.cases = std::vector<C>{Case("Layout.Chequera", C::kPassed),
                                        Case("Layout.Payees", C::kSkipped, "needs <two> & more")};
  records[0].seconds = 1.25;
  records[1].test = named("gui_handler");
  records[1].run.exitCode = 1;
  records[1].run.output = "[ RUN ] Create.Fails\r\nfile.cpp:12: Failure\r\nExpected \"a\"\r\n";
  records[1].run.cases =
      std::vector<C>{Case("Create.Fails", C::kFailed, "Expected \"a\"\nbut \"b\"")};
  records[1].outcome = {Outcome::kFailed, "returned 1; failed: Create.Fails"};
  records[1].seconds = 3;
  records[1].note = "it left 1 process(es) running when it ended; the runner ended them";
  records[2].test = named("texts_locale_de_DE");
  records[2].run.cases =
      std::vector<C>{Case("Locale.Texts", C::kSkipped, "the user's language is English")};
  records[2].outcome = {Outcome::kSkipped, "the user's language is English"};
  records[3].test = named("gui_soak");
  records[3].run.timedOut = true;
  records[3].run.output = "seed 1007\n";
  records[3].outcome = {Outcome::kFailed,
                        "timed out after 300 s (it and what it started were ended)"};
  records[3].seconds = 300;
  // Two that keep their output: what they found is the answer.
  records.resize(6);
  records[4].test = named("gui_imports");
  records[4].test.labels = {"report", "run32"};
  records[4].run.output =
      "quilmoro.exe: 3 imported functions\r\n"
      "  forwarder: advapi32.dll!SystemFunction036 -> cryptbase.dll!SystemFunction036\r\n";
  records[4].run.cases = std::vector<C>{Case("ImportsLive.Forwarders", C::kPassed),
                                        Case("ImportsLive.Beside", C::kSkipped, "no probe")};
  records[4].seconds = 2;
  records[5].test = named("gui_realised_font_de");
  records[5].test.labels = {"report"};
  records[5].run.output = "picture: C:\\b\\r-files\\gui_realised_font_de\\error-window-de-96.bmp\n";
  records[5].files = "r-files\\gui_realised_font_de";
  records[5].seconds = 1;
  return records;
}

const MachineFacts kMachine = {
    {"Windows", "10.0 build 20348.2849, server"},
    {"Monitors", "\\\\.\\DISPLAY1: 1024 x 768\n\\\\.\\DISPLAY2: 1920 x 1080"},
    {"Wine", "no"}};

TEST(Reports, TextReportAsTheFixture) {
  EXPECT_EQ(TextReport("quilmoro-1.0.0-tests-win64", "2026-12-19 10:11:12", kMachine, SampleRun()),
            Fixture("report.txt"));
}

TEST(Reports, JUnitReportAsTheFixture) {
  EXPECT_EQ(JUnitReport("quilmoro-1.0.0-tests-win64", "2026-12-19T10:11:12", kMachine, SampleRun()),
            Fixture("report.xml"));
}

TEST(Reports, ClosingLineCountsTests) {
  EXPECT_EQ(ClosingLine(Count(SampleRun())), "3 passed, 2 failed, 1 skipped");
}

// A test labelled "report" keeps its output, and more of it, whatever its outcome; the
// others only a failure's last lines.
TEST(Reports, ATestLabelledReportKeepsItsOutputWhateverItsOutcome) {
  std::string output;
  for (int i = 1; i <= 2500; ++i) output += "line " + std::to_string(i) + "\n";
  const struct {
    const char* what;
    std::vector<std::string> labels;
    Outcome::Kind kind;
    std::string textHas, junitHas;  // empty: none of its output
  } cases[] = {
      {"failed",
       {},
       Outcome::kFailed,
       "    output:\n    | (its last 200 lines)\n    | line 2301\n",
       "\">(its last 200 lines)&#10;line 2301&#10;"},
      {"passed", {}, Outcome::kPassed, "", ""},
      {"skipped", {"run32"}, Outcome::kSkipped, "", ""},
      {"failed, labelled",
       {"run32", "report"},
       Outcome::kFailed,
       "    output:\n    | (its last 2000 lines)\n    | line 501\n",
       "\">(its last 2000 lines)&#10;line 501&#10;"},
      {"passed, labelled",
       {"report"},
       Outcome::kPassed,
       "\nKept output\n  t (passed):\n    | (its last 2000 lines)\n    | line 501\n",
       "<system-out>(its last 2000 lines)&#10;line 501&#10;"},
      {"skipped, labelled",
       {"report"},
       Outcome::kSkipped,
       "\nKept output\n  t (skipped):\n    | (its last 2000 lines)\n    | line 501\n",
       "<system-out>(its last 2000 lines)&#10;line 501&#10;"},
  };
  for (const auto& c : cases) {
    std::vector<TestRecord> records(1);
    records[0].test.name = "t";
    records[0].test.labels = c.labels;
    records[0].run.output = output;
    records[0].outcome = {c.kind, c.kind == Outcome::kPassed ? "" : "why"};
    const std::string text = TextReport("r", "now", {}, records);
    const std::string junit = JUnitReport("r", "now", {}, records);
    EXPECT_EQ(text.find("Kept output") == std::string::npos,
              c.textHas.find("Kept output") == std::string::npos)
        << c.what << "\n"
        << text;
    if (c.textHas.empty()) {
      EXPECT_EQ(text.find("| line"), std::string::npos) << c.what << "\n" << text;
      EXPECT_EQ(junit.find("line 2500"), std::string::npos) << c.what << "\n" << junit;
    } else {
      EXPECT_NE(text.find(c.textHas), std::string::npos) << c.what << "\n" << text;
      EXPECT_NE(text.find("    | line 2500\n\n"), std::string::npos) << c.what;
      EXPECT_EQ(text.find("| line 500\n"), std::string::npos) << c.what;
      EXPECT_NE(junit.find(c.junitHas), std::string::npos) << c.what << "\n" << junit;
    }
  }
}

TEST(ReportFiles, BesideTheReportNamedAfterIt) {
  const struct {
    std::string report, folder;
  } cases[] = {
      {"C:\\out\\report.txt", "C:\\out\\report-files"},
      {"C:\\out\\bundle-win64.txt", "C:\\out\\bundle-win64-files"},
      {"C:\\a.b\\report", "C:\\a.b\\report-files"},
      {"C:\\out\\my.report.txt", "C:\\out\\my.report-files"},
      {"Z:/work/build/logs/r.txt", "Z:/work/build/logs/r-files"},
      {"C:\\out\\.txt", "C:\\out\\.txt-files"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReportFilesFolder(c.report), c.folder) << c.report;
  EXPECT_EQ(TestFilesName("gui_realised_font_de"), "gui_realised_font_de");
  EXPECT_EQ(TestFilesName("a/b\\c:d*e?f\"g<h>i|j\x01k"), "a_b_c_d_e_f_g_h_i_j_k");
}

TEST(Reports, OutputTailKeepsTheLastLines) {
  EXPECT_EQ(OutputTail("", 3, "| "), "| (no output)\n");
  EXPECT_EQ(OutputTail("a\r\nb\n\n", 3, "| "), "| a\n| b\n");
  EXPECT_EQ(OutputTail("1\n2\n3\n4\n5", 2, "| "), "| (its last 2 lines)\n| 4\n| 5\n");
}

TEST(Xml, EscapesWhatXmlNeedsAndReadsItBack) {
  const std::string text =
      "a<b> & \"c\"\nd\x01"
      "e'";
  EXPECT_EQ(EscapeXmlText(text), "a&lt;b&gt; &amp; &quot;c&quot;&#10;de'");
  EXPECT_EQ(DecodeXmlText(EscapeXmlText(text)), "a<b> & \"c\"\nde'");
  EXPECT_EQ(DecodeXmlText("&#x0A;&#233;&apos;&bogus;&"), "\n\xC3\xA9'&bogus;&");
}

TEST(CommandLine, QuotesAsTheRuntimeReadsIt) {
  const struct {
    std::string argument, quoted;
  } cases[] = {
      {"plain", "plain"},
      {"", "\"\""},
      {"two words", "\"two words\""},
      {"C:\\Program Files\\x\\", "\"C:\\Program Files\\x\\\\\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},
      {"--gtest_filter=A.*:B.*", "--gtest_filter=A.*:B.*"},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteArgument(c.argument), c.quoted) << c.argument;
  EXPECT_EQ(CommandLine("C:\\b\\t.exe", {"--x", "a b"}), "C:\\b\\t.exe --x \"a b\"");
}

}  // namespace
}  // namespace qm::bundle
