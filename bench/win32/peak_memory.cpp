// Start-up memory of Windows programs that show a main window, side by side:
//   qm_peak_memory <runs> <settle ms> <program.exe> [<program.exe> ...]
// Each run starts every program in turn (the order turning by one each run), waits
// until its window captioned "Modulo de cheques " is visible, lets it settle, reads
// its peak working set and working set (GetProcessMemoryInfo), then
// closes the window and waits for the program to end. Prints each reading and, per
// program, the medians and the ratio of its median peak to the last program's.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr char kCaption[] = "Modulo de cheques ";

struct Reading {
  double peakMiB = 0, workingMiB = 0;
};

struct Search {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindWindowOf(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  char caption[64] = {};
  GetWindowTextA(window, caption, sizeof caption);
  if (owner == search->process && IsWindowVisible(window) && std::string(caption) == kCaption) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

double MiB(SIZE_T bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

bool Measure(const std::string& program, DWORD settleMs, Reading& out) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::string command = "\"" + program + "\"";
  if (!CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &si, &pi)) {
    std::fprintf(stderr, "cannot start %s (%lu)\n", program.c_str(), GetLastError());
    return false;
  }
  Search search{pi.dwProcessId, nullptr};
  for (int waited = 0; waited < 30000 && !search.found; waited += 50) {
    Sleep(50);
    EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&search));
  }
  bool ok = search.found != nullptr;
  if (ok) {
    Sleep(settleMs);
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    ok = GetProcessMemoryInfo(pi.hProcess, &counters, sizeof counters) != 0;
    out = {MiB(counters.PeakWorkingSetSize), MiB(counters.WorkingSetSize)};
    PostMessageA(search.found, WM_CLOSE, 0, 0);
  } else {
    std::fprintf(stderr, "%s showed no window\n", program.c_str());
    TerminateProcess(pi.hProcess, 1);
  }
  WaitForSingleObject(pi.hProcess, 30000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return ok;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Leaf(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <runs> <settle ms> <program.exe> [<program.exe> ...]\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const DWORD settle = static_cast<DWORD>(std::atoi(argv[2]));
  const std::vector<std::string> programs(argv + 3, argv + argc);
  std::vector<std::vector<Reading>> readings(programs.size());
  for (int run = 0; run < runs; ++run) {
    for (std::size_t k = 0; k < programs.size(); ++k) {
      const std::size_t i = (k + static_cast<std::size_t>(run)) % programs.size();
      Reading r;
      if (!Measure(programs[i], settle, r)) return 1;
      readings[i].push_back(r);
      std::printf("run %d  %-28s peak %7.2f MiB  working set %7.2f MiB\n", run + 1,
                  Leaf(programs[i]).c_str(), r.peakMiB, r.workingMiB);
      std::fflush(stdout);
    }
  }
  std::vector<double> peaks;
  for (const auto& rs : readings) {
    std::vector<double> p;
    for (const Reading& r : rs) p.push_back(r.peakMiB);
    peaks.push_back(Median(p));
  }
  std::printf("\nmedians of %d runs (MiB)\n", runs);
  for (std::size_t i = 0; i < programs.size(); ++i) {
    std::vector<double> w;
    for (const Reading& r : readings[i]) w.push_back(r.workingMiB);
    std::printf("%-28s peak %7.2f  working set %7.2f  peak ratio %.3f\n",
                Leaf(programs[i]).c_str(), peaks[i], Median(w), peaks[i] / peaks.back());
  }
  return 0;
}
