// "Error.log" as the program leaves it after a table that cannot be created,
// line by line against the layout in each language. The fixture lines are
// exact bytes (CR LF, the 8-bit code page) except for these marks, which
// stand for the facts of the run:
//   {EXE} the program's full path   {USER} {COMPUTER} as this process sees them
//   {TODAY} today as mm/dd/yy       {TIME} hh:mm:ss    {NUMBER} decimal digits
//   {LINE} a source line above 0    {TEXT} any non-empty text
// The program inherits the language from the test process (LC_ALL), so each
// language runs in its own test process (see handler.cmake).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "tests/gui/driver.h"
#include "tests/gui/handler_support.h"

namespace qm::gui {
namespace {

// This tree's program, or the one QM_QUILMORO_EXE names (the i686 build).
const std::string kQuilmoro = ProgramPath("QM_QUILMORO_EXE", QM_QUILMORO_EXE);

std::string Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[16];
  std::snprintf(text, sizeof(text), "%02u/%02u/%02u", now.wMonth, now.wDay, now.wYear % 100);
  return text;
}

std::string UserName() {
  char name[256];
  DWORD size = sizeof(name);
  return GetUserNameA(name, &size) ? name : "?";
}

std::string ComputerName() {
  char name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = sizeof(name);
  return GetComputerNameA(name, &size) ? name : "?";
}

std::string Escaped(const std::string& text) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(text, special, R"(\$&)");
}

// A fixture line as a pattern: literal text, the marks replaced.
std::regex LinePattern(const std::string& line) {
  const std::vector<std::pair<std::string, std::string>> marks = {
      {"{EXE}", R"([A-Za-z]:\\.*\\quilmoro\.exe)"},
      {"{USER}", Escaped(UserName())},
      {"{COMPUTER}", Escaped(ComputerName())},
      {"{TODAY}", Escaped(Today())},
      {"{TIME}", R"(([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9])"},
      {"{NUMBER}", "[0-9]+"},
      {"{LINE}", "[1-9][0-9]*"},
      {"{TEXT}", ".+"},
  };
  std::string pattern;
  std::size_t at = 0;
  while (at < line.size()) {
    bool marked = false;
    for (const auto& [mark, regex] : marks) {
      if (line.compare(at, mark.size(), mark) == 0) {
        pattern += regex;
        at += mark.size();
        marked = true;
        break;
      }
    }
    if (!marked) pattern += Escaped(line.substr(at++, 1));
  }
  return std::regex(pattern);
}

void ExpectLogMatches(const std::string& log, const std::string& fixture) {
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.substr(0, 3), "\xEF\xBB\xBF") << "no byte-order mark";
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i] == '\n') {
      ASSERT_TRUE(i > 0 && log[i - 1] == '\r') << "bare LF at byte " << i;
    }
    if (log[i] == '\r') {
      ASSERT_TRUE(i + 1 < log.size() && log[i + 1] == '\n') << "bare CR at byte " << i;
    }
  }
  const auto got = CrLfLines(log);
  const auto want = CrLfLines(fixture);
  for (std::size_t i = 0; i < got.size() && i < want.size(); ++i) {
    if (want[i].find('{') == std::string::npos) {
      EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
    } else {
      EXPECT_TRUE(std::regex_match(got[i], LinePattern(want[i])))
          << "line " << i + 1 << ": \"" << got[i] << "\" against \"" << want[i] << "\"";
    }
  }
  EXPECT_EQ(got.size(), want.size()) << log;
}

// "(32-bit)" or "(64-bit)", the word the compiler line uses, from the program file's PE header.
std::string BuildOf(const std::string& exe) {
  const std::string bytes = ReadWholeFile(exe).value_or("");
  std::uint32_t header = 0;
  if (bytes.size() < 0x40) return "no program file";
  std::memcpy(&header, bytes.data() + 0x3C, sizeof(header));
  if (header > bytes.size() - 6 || bytes.compare(header, 4, std::string("PE\0\0", 4)) != 0) {
    return "no PE header";
  }
  std::uint16_t machine = 0;
  std::memcpy(&machine, bytes.data() + header + 4, sizeof(machine));
  if (machine == IMAGE_FILE_MACHINE_I386) return "(32-bit)";
  if (machine == IMAGE_FILE_MACHINE_AMD64) return "(64-bit)";
  return "machine " + std::to_string(machine);
}

struct LogCase {
  const char* fixture;
  const char* message;  // of the error window
  std::vector<std::string> options;
};

void PrintTo(const LogCase& c, std::ostream* os) { *os << c.fixture; }

class ErrorLogLayout : public ::testing::TestWithParam<LogCase> {};

TEST_P(ErrorLogLayout, MatchesTheFixtureLineByLine) {
  Program program(kQuilmoro);
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(program.MakeFolder("chequera.dbf"));
  const MainWindow main = WaitMainWindow(program);
  ASSERT_NE(main.form, nullptr);
  ASSERT_NE(WaitFocused(main.form), nullptr);
  Click(main.button1);
  const auto error = WaitErrorWindow(program);
  ASSERT_TRUE(error) << "no error window";
  EXPECT_EQ(Text(error->message), GetParam().message);
  EXPECT_EQ(Captions(error->options), GetParam().options);

  const auto fixture = ReadWholeFile(std::string(QM_HANDLER_FIXTURES) + "/" + GetParam().fixture);
  ASSERT_TRUE(fixture) << GetParam().fixture;
  const auto log = program.ReadFile("Error.log");
  ASSERT_TRUE(log) << "no Error.log while the error window is open";
  ExpectLogMatches(*log, *fixture);
  // Line 16 names the compiler of the build that ran, not just any build.
  const auto lines = CrLfLines(*log);
  ASSERT_GT(lines.size(), 15u);
  const std::string build = BuildOf(kQuilmoro);
  EXPECT_TRUE(lines[15].size() > build.size() &&
              lines[15].compare(lines[15].size() - build.size(), build.size(), build) == 0)
      << lines[15] << " does not end with " << build;

  Click(error->options.front());  // quit
  EXPECT_EQ(program.WaitExit(), std::optional<DWORD>(1));
  EXPECT_EQ(program.ReadFile("Error.log"), log) << "the log stays as it was";
}

INSTANTIATE_TEST_SUITE_P(Languages, ErrorLogLayout,
                         ::testing::Values(
                             LogCase{"Error.log.en",
                                     "DBCREATE(0) \r\nError DBFNTX/1004  Create error: chequera.dbf\r\n"
                                     "Arguments: ()\r\n(DOS Error 5)",
                                     {"&Quit", "&Retry", "&Ignore"}},
                             LogCase{"Error.log.es",
                                     "DBCREATE(0) \r\nError DBFNTX/1004  Create error: chequera.dbf\r\n"
                                     "Argumentos: ()\r\n(DOS Error 5)",
                                     {"&Salir", "&Reintentar", "&Ignorar"}}),
                         [](const auto& info) { return std::string(info.param.fixture).substr(10); });

}  // namespace
}  // namespace qm::gui
