// DBCREATE against shapelib's DBFCreate/DBFAddField/DBFClose for the same
// structure, each replacing its own file in a scratch directory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <shapefil.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/structures.h"
#include "table/dbcreate.h"
#include "table/process_settings.h"

namespace qm::bench {

const std::string& ScratchDir() {
  static const std::string dir = [] {
    const char* base = std::getenv("QM_BENCH_DIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/qm-bench-XXXXXX";
    if (!mkdtemp(tmpl.data())) std::abort();
    return tmpl;
  }();
  return dir;
}

namespace {

Value OurStructure(const std::vector<Column>& columns) {
  List entries;
  for (const Column& c : columns)
    entries.push_back(List{c.name, std::string(1, c.type), c.length, c.decimals});
  return entries;
}

void Ours(benchmark::State& state, const std::vector<Column>& columns, bool hardCommit) {
  const Value structure = OurStructure(columns);
  const Value name = ScratchDir() + "/ours" + std::to_string(columns.size()) + ".dbf";
  Settings().HardCommit = hardCommit;
  if (!DBCREATE(name, structure).Logical()) {
    state.SkipWithError("DBCREATE failed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(DBCREATE(name, structure));
  Settings().HardCommit = true;
}

bool Peer(const std::string& name, const std::vector<Column>& columns, bool sync) {
  DBFHandle dbf = DBFCreate(name.c_str());
  if (!dbf) return false;
  bool ok = true;
  for (const Column& c : columns) {
    const DBFFieldType type = c.type == 'N' ? FTDouble : FTString;
    ok = DBFAddField(dbf, c.name.c_str(), type, c.length, c.decimals) >= 0 && ok;
  }
  DBFClose(dbf);
  if (sync) {  // the same durability as a hard commit
    const int fd = open(name.c_str(), O_RDWR | O_CLOEXEC);
    ok = fd >= 0 && fsync(fd) == 0 && ok;
    if (fd >= 0) close(fd);
  }
  return ok;
}

void Shapelib(benchmark::State& state, const std::vector<Column>& columns, bool sync) {
  const std::string name = ScratchDir() + "/peer" + std::to_string(columns.size()) + ".dbf";
  if (!Peer(name, columns, sync)) {
    state.SkipWithError("shapelib failed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(Peer(name, columns, sync));
}

const std::vector<Column> kCheques = ChequeColumns();
const std::vector<Column> kWide = WideColumns();

// Pairs stay next to each other: <ours>/<peer> under the same label.
#define QM_PAIR(label, columns, durable)                                                  \
  BENCHMARK_CAPTURE(Ours, label, columns, durable)->UseRealTime()->Unit(benchmark::kMicrosecond); \
  BENCHMARK_CAPTURE(Shapelib, label, columns, durable)->UseRealTime()->Unit(benchmark::kMicrosecond)

QM_PAIR(cheques_14, kCheques, false);
QM_PAIR(cheques_14_hardcommit, kCheques, true);
QM_PAIR(wide_2046, kWide, false);
QM_PAIR(wide_2046_hardcommit, kWide, true);

}  // namespace
}  // namespace qm::bench
