// Runs the benchmarks, then prints each pair with its ratio (ours / peer).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ground/launch.h"
#include "ground/record.h"
#include "table/dbcreate.h"
#include "table/registry.h"
#include "platform/files.h"

namespace qm::bench {
const std::string& ScratchDir();
}

namespace {

// A run that failed or was skipped: Google Benchmark 1.8 replaced error_occurred by skipped.
template <typename Run>
bool Skipped(const Run& run) {
  if constexpr (requires { run.skipped; }) {
    return run.skipped != decltype(run.skipped){};
  } else {
    return run.error_occurred;
  }
}

// Keeps each benchmark's time per iteration (the median when repeated).
class PairReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (Skipped(run)) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration || median) {
        if (!times_.count(run.run_name.function_name)) order_.push_back(run.run_name.function_name);
        times_[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    // Real time decides; CPU time shows the share a loaded machine cannot blur.
    std::printf("\n%-22s %10s %10s %6s   %10s %10s %6s\n", "table", "ours", "shapelib", "ratio",
                "ours cpu", "peer cpu", "ratio");
    for (const std::string& name : order_) {
      if (name.rfind("Ours/", 0) != 0) continue;
      const std::string label = name.substr(5);
      const auto peer = times_.find("Shapelib/" + label);
      if (peer == times_.end()) continue;
      const Times& ours = times_.at(name);
      const Times& theirs = peer->second;
      std::printf("%-22s %8.1fus %8.1fus %6.2f   %8.1fus %8.1fus %6.2f\n", label.c_str(), ours.real,
                  theirs.real, ours.real / theirs.real, ours.cpu, theirs.cpu, ours.cpu / theirs.cpu);
    }
  }

 private:
  struct Times {
    double real, cpu;
  };
  std::map<std::string, Times> times_;
  std::vector<std::string> order_;
};

}  // namespace

int main(int argc, char** argv) {
  qm::InstallPlatformFiles();
  qm::RegisterTableDrivers();
  // Nothing is expected to fail; should something, say what before the answer
  // ends the run.
  qm::ErrorBlock(qm::Value(qm::BlockFn([](const qm::List& args) {
    if (const auto record = args.empty() ? nullptr : args[0].As<qm::ErrorRecord>())
      std::fprintf(stderr, "error %u/%u %s %s (os %u)\n", record->GenCode(), record->SubCode(),
                   record->Description().c_str(), record->FileName().c_str(), record->OsCode());
    return qm::Value(false);
  })));

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PairReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();

  std::error_code ignored;
  std::filesystem::remove_all(qm::bench::ScratchDir(), ignored);
  return 0;
}
