// A program that behaves as the case given as its argument asks, for the test of
// run-tests.exe (runner_run_test.cpp): passes, fails, crashes, hangs, skips, starts a
// process it leaves running, shows its environment, leaves files for the report.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Starts this program again with `mode`; the child writes its process id to `pidFile`.
void StartChild(const char* mode, const char* pidFile) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string command = std::string("\"") + self + "\" " + mode + " \"" + pidFile + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    std::printf("could not start the child: %lu\n", GetLastError());
    std::exit(4);
  }
  CloseHandle(pi.hThread);
  // Its id is known once the file is there: wait for it.
  for (int i = 0; i < 500 && GetFileAttributesA(pidFile) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(20);
  CloseHandle(pi.hProcess);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "pass") {
    std::printf("the probe passes\n");
    return 0;
  }
  if (mode == "fail") {
    std::printf("the probe fails\n");
    return 3;
  }
  if (mode == "skip") {
    std::printf("the probe cannot run here\n");
    return 77;
  }
  if (mode == "crash") {
    std::printf("the probe crashes\n");
    std::fflush(stdout);
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    return 0;
  }
  if (mode == "sleep" && argc > 2) {  // a child: notes its id, then waits for ever
    if (FILE* f = std::fopen(argv[2], "w")) {
      std::fprintf(f, "%lu", GetCurrentProcessId());
      std::fclose(f);
    }
    Sleep(INFINITE);
  }
  if ((mode == "hang" || mode == "leave") && argc > 2) {
    StartChild("sleep", argv[2]);
    std::printf("the probe started a child\n");
    std::fflush(stdout);
    if (mode == "hang") Sleep(INFINITE);
    return 0;
  }
  if (mode == "env") {
    const char* value = std::getenv("QM_PROBE_VALUE");
    char folder[MAX_PATH] = {}, temp[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, folder);
    GetTempPathA(MAX_PATH, temp);
    std::printf("value=%s\n", value ? value : "(none)");
    // Its TEMP is the folder it was started in: what it leaves there goes with it.
    std::string t = temp;
    if (!t.empty() && t.back() == '\\') t.pop_back();
    std::printf("temp is %s\n", _stricmp(t.c_str(), folder) == 0 ? "its folder" : temp);
    for (int i = 2; i < argc; ++i) std::printf("arg=[%s]\n", argv[i]);
    return 0;
  }
  if (mode == "files") {  // one file for the report, one naming the folder it ran in
    const char* files = std::getenv("QM_REPORT_FILES");
    if (!files) {
      std::printf("no QM_REPORT_FILES\n");
      return 1;
    }
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, folder);
    FILE* kept = std::fopen((std::string(files) + "\\kept.txt").c_str(), "wb");
    FILE* named = std::fopen((std::string(files) + "\\folder.txt").c_str(), "wb");
    if (kept) std::fputs("left for the report\n", kept);
    if (named) std::fputs(folder, named);
    const bool written = kept && named && std::fclose(kept) == 0 && std::fclose(named) == 0;
    std::printf("the probe left its files: %s\n", written ? "yes" : "no");
    return written ? 0 : 1;
  }
  std::printf("runner_probe: unknown case \"%s\"\n", mode.c_str());
  return 2;
}
