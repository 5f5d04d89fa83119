#include <cstdio>
#include <string>

#include "handler/errorsys.h"
#include "handler/errorsys_parts.h"
#include "ground/launch.h"
#include "ground/log_names.h"
#include "ground/lt.h"
#include "ground/text_ids.h"
#include "ground/process_state.h"

namespace qm {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr std::size_t kBannerWidth = 79;
constexpr std::uint16_t kLastLoggedSlot = 600;

std::string TimeText(int hour, int minute, int second) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hour % 100, minute % 100, second % 100);
  return buffer;
}

LogInputs GatherInputs(const ErrorPtr& e) {
  LogInputs in;
  in.host = CurrentHostFacts();
  in.currentSlot = CurrentSlot();
  in.trace = TraceLevels(e);
  for (std::uint16_t slot = 1; slot <= kLastLoggedSlot; ++slot) {
    SlotReport report;
    if (DescribeSlot(slot, report) && !report.alias.empty())
      in.openTables.emplace_back(slot, report);
  }
  // Describing the slots must not leave another one selected.
  if (CurrentSlot() != in.currentSlot) SelectSlot(in.currentSlot);
  return in;
}

}  // namespace

std::vector<CallLevel> TraceLevels(const ErrorPtr& e) {
  // Stops at the first level that matches by name or by line.
  int n = 0;
  for (CallLevel level = ProcLevel(n);
       !level.name.empty() && level.name != e->ProcName() && level.line != e->ProcLine();
       level = ProcLevel(n)) {
    ++n;
  }
  if (ProcLevel(n).name.empty()) n = 1;
  while (!ProcLevel(n).name.empty() && HasSkipMarker(ProcLevel(n).name)) ++n;
  std::vector<CallLevel> levels;
  for (CallLevel level = ProcLevel(n); !level.name.empty(); level = ProcLevel(++n)) {
    levels.push_back(level);
  }
  return levels;
}

std::string Banner(const std::string& text, char fill) {
  const std::string shown = text.substr(0, kBannerWidth);
  const std::size_t left = (kBannerWidth - shown.size()) / 2;
  const std::size_t right = kBannerWidth - shown.size() - left;
  return std::string(left, fill) + shown + std::string(right, fill);
}

std::string ErrorLogText(const ErrorPtr& e, const LogInputs& in) {
  const HostFacts& h = in.host;
  std::string log;
  auto line = [&log](const std::string& text) { log += text + kCrLf; };

  line(Banner(LT(kTextLogBanner), '*'));
  line("");
  line("             Exe: " + h.exePath);
  line("         Version: " + h.fileVersion);
  line("       User name: " + h.userName);
  line("   Computer name: " + h.computerName);
  log += LT(kTextLogMachine, LogDate(h.year, h.month, h.day), TimeText(h.hour, h.minute, h.second),
            std::to_string(h.freeMemoryKiB), std::to_string(in.currentSlot));
  line("");
  line(Banner(LT(kTextCompilerBanner), '-'));
  line("");
  log += LT(kTextCompiler, h.kitVersion, h.baseVersion + " " + h.routineFormat, h.compiler,
            h.osVersion);
  line("");
  line(Banner(LT(kTextErrorBanner), '-'));
  line("");
  log += LT(kTextErrorFields, e->SubSystem(), std::to_string(e->SubCode()),
            e->CanDefault() ? ".T." : ".F.", e->Description(), e->Operation(), ARGUMENTS(e),
            e->FileName(), std::to_string(e->OsCode()));
  for (const CallLevel& level : in.trace) {
    line("  " + level.name + " (" + std::to_string(level.line) + ")");
  }
  line("");
  if (!in.openTables.empty()) line(Banner(LT(kTextTablesBanner), '-'));
  for (const auto& [slot, t] : in.openTables) {
    line("");
    log += LT(kTextTable, std::to_string(slot), t.alias, std::to_string(t.recNo), t.filter,
              t.relation, std::to_string(t.indexOrder), t.indexKey);
  }
  return log;
}

bool LOGERROR(const ErrorPtr& e) {
  QM_PROC("LOGERROR");
  if (e) {
    // The whole text first, then one write.
    const std::string text = ErrorLogText(e, GatherInputs(e));
    // An error raised meanwhile went to the guard, which ends the program: stop here.
    if (Interrupted()) return false;
    QM_LINE();
    WriteErrorLog(text);
  }
  ERRORLEVEL(1);
  return false;
}

}  // namespace qm
