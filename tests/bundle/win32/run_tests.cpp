// run-tests.exe: runs the Windows test bundle it sits in, on whatever Windows (or Wine)
// it is started, and reports the machine and every result.
//   run-tests.exe [-o report.txt] [-J report.xml] [-t tests.txt] [filter]
// Each test of tests.txt (beside this program unless -t names another list) whose name
// the filter (an ECMAScript regular expression) finds runs in a fresh folder of its own
// under the temporary folder, which is also its TEMP. What a test leaves for the report
// in the folder QM_REPORT_FILES names stays beside the report (report_files.h). Exit
// code 0 only when a test ran and none failed.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/bundle/command_line.h"
#include "tests/bundle/junit_report.h"
#include "tests/bundle/record.h"
#include "tests/bundle/report_files.h"
#include "tests/bundle/test_list.h"
#include "tests/bundle/text_report.h"
#include "tests/bundle/win32/launch.h"
#include "tests/bundle/win32/machine.h"
#include "tests/bundle/win32/text.h"

namespace qm::bundle {
namespace {

constexpr const char* kUsage =
    "usage: run-tests.exe [-o report.txt] [-J report.xml] [-t tests.txt] [filter]\n"
    "Runs the tests of this bundle and writes a text report (-o, report.txt by default)\n"
    "and a JUnit XML file (-J, report.xml by default). The filter, a regular expression,\n"
    "picks tests by name. Exit code 0 only when no test failed.\n";

// The console when there is one (its own characters), else UTF-8 bytes (a pipe, a file).
void Print(const std::string& text) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0, written = 0;
  if (GetConsoleMode(out, &mode)) {
    const std::wstring wide = Wide(text);
    WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
}

std::wstring FolderOf(const std::wstring& path) {
  return path.substr(0, path.find_last_of(L"\\/"));
}

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return FolderOf(std::wstring(path, n));
}

std::wstring FullPath(const std::wstring& path) {
  wchar_t full[MAX_PATH] = {};
  const DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
  return n > 0 && n < MAX_PATH ? std::wstring(full, n) : path;
}

std::optional<std::string> ReadWholeFile(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  DWORD n = 0;
  while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0) bytes.append(buffer, n);
  CloseHandle(file);
  return bytes;
}

bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size();
  return CloseHandle(file) && ok;
}

// Removes a folder and everything in it; false when something stayed (a file still open).
bool RemoveFolder(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
        SetFileAttributesW(path.c_str(), found.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
      }
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
          !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        RemoveFolder(path);
      } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveDirectoryW(path.c_str());
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  return RemoveDirectoryW(folder.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

// This process's environment with the test's variables, its TEMP and TMP, where a
// GoogleTest program writes its XML report, and where it leaves files for the report (when
// that folder could be made); sorted by name, as Windows keeps it.
std::wstring EnvironmentFor(const TestSpec& test, const std::wstring& temp, const std::wstring& xml,
                            const std::wstring& files) {
  std::vector<std::wstring> vars;
  if (wchar_t* block = GetEnvironmentStringsW()) {
    for (const wchar_t* p = block; *p; p += wcslen(p) + 1) vars.emplace_back(p);
    FreeEnvironmentStringsW(block);
  }
  auto set = [&vars](const std::wstring& assignment) {
    const std::wstring name = assignment.substr(0, assignment.find(L'=', 1) + 1);
    vars.erase(std::remove_if(vars.begin(), vars.end(),
                              [&](const std::wstring& v) {
                                return _wcsnicmp(v.c_str(), name.c_str(), name.size()) == 0;
                              }),
               vars.end());
    vars.push_back(assignment);
  };
  for (const std::string& assignment : test.environment) set(Wide(assignment));
  set(L"TEMP=" + temp);
  set(L"TMP=" + temp);
  set(L"GTEST_OUTPUT=xml:" + xml);
  set(L"QM_BUNDLE_RUN=1");  // tests/run_language.h
  if (!files.empty()) set(L"QM_REPORT_FILES=" + files);
  std::stable_sort(vars.begin(), vars.end(), [](const std::wstring& a, const std::wstring& b) {
    return _wcsicmp(a.c_str(), b.c_str()) < 0;
  });
  std::wstring block;
  for (const std::wstring& v : vars) block += v + L'\0';
  return block + L'\0';
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%6.1f s", s);
  return text;
}

std::string Now(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_s(&local, &now);
  char text[64];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Adds to what a reader of the report should know of the test.
void AddNote(TestRecord& record, const std::string& text) {
  if (!record.note.empty()) record.note += "; ";
  record.note += text;
}

// Runs one test in `folder` (made here, removed after) and judges it. Its folder for the
// report in `reportFiles` is made afresh (an earlier run's goes) and kept only when the
// test left something in it.
TestRecord RunOne(const TestSpec& test, const std::wstring& folder,
                  const std::wstring& reportFiles) {
  TestRecord record;
  record.test = test;
  for (const std::string& file : test.requiredFiles) {
    if (GetFileAttributesW(Wide(file).c_str()) == INVALID_FILE_ATTRIBUTES) {
      record.run.missingFiles.push_back(file);
    }
  }
  const std::wstring work = folder + L"\\work";
  const std::wstring xml = folder + L"\\cases.xml";
  CreateDirectoryW(folder.c_str(), nullptr);
  CreateDirectoryW(work.c_str(), nullptr);
  const std::wstring filesName = Wide(TestFilesName(test.name));
  const std::wstring files = reportFiles + L"\\" + filesName;
  CreateDirectoryW(reportFiles.c_str(), nullptr);
  const bool filesReady = RemoveFolder(files) && CreateDirectoryW(files.c_str(), nullptr);
  if (!filesReady) {
    AddNote(record, "its folder for the report could not be made afresh: " + Utf8(files));
  }
  if (record.run.missingFiles.empty()) {
    Launch launch;
    launch.commandLine = Wide(CommandLine(test.program, test.arguments));
    launch.folder = work;
    launch.environment = EnvironmentFor(test, work, xml, filesReady ? files : L"");
    launch.timeoutSeconds = test.timeoutSeconds;
    const DWORD start = GetTickCount();
    Finished finished = RunProgram(launch);
    record.seconds = (GetTickCount() - start) / 1000.0;
    record.run.startError = finished.startError;
    record.run.timedOut = finished.timedOut;
    record.run.exitCode = finished.exitCode;
    // Line ends as ctest gives them to the patterns: "\n".
    record.run.output = ProgramTextToUtf8(finished.output);
    for (std::size_t at = 0; (at = record.run.output.find("\r\n", at)) != std::string::npos;) {
      record.run.output.erase(at, 1);
    }
    if (const auto report = ReadWholeFile(xml)) {
      record.run.cases = ParseGtestXml(ProgramTextToUtf8(*report));
    }
    if (finished.leftRunning > 0) {
      AddNote(record, "it left " + std::to_string(finished.leftRunning) +
                          " process(es) running when it ended; the runner ended them");
    }
  }
  record.outcome = Judge(test, record.run);
  // An empty folder goes; one that holds what the test left stays, named from the report's.
  if (filesReady && !RemoveDirectoryW(files.c_str())) {
    record.files =
        Utf8(reportFiles.substr(reportFiles.find_last_of(L"\\") + 1) + L"\\" + filesName);
  }
  if (!RemoveFolder(folder)) {
    AddNote(record, "its folder could not be removed whole: " + Utf8(folder));
  }
  return record;
}

// Started by a double click (the console is this program's alone): wait before it closes.
void PauseIfOwnConsole() {
  DWORD processes[2];
  DWORD mode = 0;
  if (GetConsoleProcessList(processes, 2) == 1 &&
      GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) {
    Print("Press Enter to close this window.\n");
    wchar_t buffer[16];
    DWORD n = 0;
    ReadConsoleW(GetStdHandle(STD_INPUT_HANDLE), buffer, 16, &n, nullptr);
  }
}

int Run(int argc, wchar_t** argv) {
  std::wstring reportPath = L"report.txt", junitPath = L"report.xml", listPath;
  std::string filter;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if ((arg == L"-o" || arg == L"-J" || arg == L"-t") && i + 1 < argc) {
      (arg == L"-o" ? reportPath : arg == L"-J" ? junitPath : listPath) = argv[++i];
    } else if (arg == L"-h" || arg == L"--help" || arg == L"/?" || !filter.empty() ||
               (arg.size() > 1 && arg[0] == L'-')) {
      Print(kUsage);
      return arg == L"-h" || arg == L"--help" || arg == L"/?" ? 0 : 2;
    } else {
      filter = Utf8(arg);
    }
  }
  if (listPath.empty()) listPath = ProgramFolder() + L"\\tests.txt";
  listPath = FullPath(listPath);
  reportPath = FullPath(reportPath);
  junitPath = FullPath(junitPath);
  // Said before the run, not after it.
  for (const std::wstring& path : {reportPath, junitPath}) {
    if (!IsFolder(FolderOf(path))) {
      Print("run-tests: there is no folder " + Utf8(FolderOf(path)) + " for " + Utf8(path) + "\n");
      return 2;
    }
  }
  const std::wstring reportFiles = Wide(ReportFilesFolder(Utf8(reportPath)));
  const std::wstring bundle = FolderOf(listPath);

  const auto text = ReadWholeFile(listPath);
  if (!text) {
    Print("run-tests: cannot read the list of tests " + Utf8(listPath) + "\n");
    return 2;
  }
  std::string error;
  const auto list = ParseTestList(*text, Utf8(bundle), &error);
  if (!list) {
    Print("run-tests: " + Utf8(listPath) + ": " + error + "\n");
    return 2;
  }
  std::optional<std::regex> pick;
  try {
    if (!filter.empty()) pick.emplace(filter, std::regex::ECMAScript);
  } catch (const std::regex_error& e) {
    Print("run-tests: the filter \"" + filter + "\" is no regular expression: " + e.what() + "\n");
    return 2;
  }
  std::vector<TestSpec> chosen;
  for (const TestSpec& t : list->tests) {
    if (!pick || std::regex_search(t.name, *pick)) chosen.push_back(t);
  }

  const std::string started = Now("%Y-%m-%d %H:%M:%S");
  const std::string timestamp = Now("%Y-%m-%dT%H:%M:%S");
  const std::string title = list->title.empty() ? "quilmoro tests" : list->title;
  const MachineFacts machine = DescribeMachine();
  std::string head = title + "\n";
  for (const auto& [name, value] : machine) {
    std::string shown = value;
    for (std::size_t at = 0; (at = shown.find('\n', at)) != std::string::npos; at += 2) {
      shown.replace(at, 1, "\n  ");
    }
    head += name + ": " + shown + "\n";
  }
  Print(head + "\n");

  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring root =
      FullPath(std::wstring(temp) + L"qm-run-tests-" + std::to_wstring(GetCurrentProcessId()));
  CreateDirectoryW(root.c_str(), nullptr);

  std::vector<TestRecord> records;
  const std::string total = std::to_string(chosen.size());
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const TestSpec& test = chosen[i];
    std::string counter = std::to_string(i + 1);
    counter = "[" + std::string(total.size() - counter.size(), ' ') + counter + "/" + total + "] ";
    std::string name = test.name + " ";
    if (name.size() < 44) name.append(44 - name.size(), '.');
    Print(counter + name + " ");
    records.push_back(RunOne(test, root + L"\\" + std::to_wstring(i + 1), reportFiles));
    const TestRecord& r = records.back();
    std::string line = std::string(KindName(r.outcome.kind)) + " " + Seconds(r.seconds) + "\n";
    const std::string indent(counter.size(), ' ');
    if (!r.outcome.reason.empty()) line += indent + r.outcome.reason + "\n";
    if (!r.note.empty()) line += indent + r.note + "\n";
    if (r.outcome.kind == Outcome::kFailed) line += OutputTail(r.run.output, 40, indent + "| ");
    Print(line);
  }
  RemoveFolder(root);
  RemoveDirectoryW(reportFiles.c_str());  // when no test left anything

  int status = 0;
  if (!WriteWholeFile(reportPath, TextReport(title, started, machine, records))) {
    Print("run-tests: cannot write " + Utf8(reportPath) + "\n");
    status = 2;
  }
  if (!WriteWholeFile(junitPath, JUnitReport(title, timestamp, machine, records))) {
    Print("run-tests: cannot write " + Utf8(junitPath) + "\n");
    status = 2;
  }
  const Tally tally = Count(records);
  if (records.empty()) Print("No test's name matches \"" + filter + "\".\n");
  Print("Reports: " + Utf8(reportPath) + ", " + Utf8(junitPath) + "\n");
  if (IsFolder(reportFiles)) Print("Files left for the report: " + Utf8(reportFiles) + "\n");
  Print(ClosingLine(tally) + "\n");
  if (tally.failed > 0 || records.empty()) status = 1;
  return status;
}

}  // namespace
}  // namespace qm::bundle

int wmain(int argc, wchar_t** argv) {
  // No dialog for a missing disk or a crash: inherited by every test program.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  qm::bundle::BecomeDpiAware();
  const int status = qm::bundle::Run(argc, argv);
  qm::bundle::PauseIfOwnConsole();
  return status;
}
