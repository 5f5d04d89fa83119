// A raised error record's fields as a handler saw them, kept for checks made
// later (tests and fuzz targets alike, so no test framework here).
#pragma once

#include <cstdint>
#include <string>

#include "ground/record.h"

namespace qm::test {

// The record's fields as a handler saw them at that call.
struct Seen {
  ErrorPtr record;
  std::uint16_t severity = 0;
  std::string subSystem;
  std::uint16_t genCode = 0;
  std::uint16_t subCode = 0;
  std::string description;
  std::string operation;
  std::string fileName;
  std::uint16_t osCode = 0;
  unsigned flags = 0;
  std::uint16_t tries = 0;
  std::string procName;
  long procLine = -1;
  List args;
  List stack;
};

inline Seen SeenNow(const ErrorPtr& e) {
  Seen s;
  s.record = e;
  s.severity = e->Severity();
  s.subSystem = e->SubSystem();
  s.genCode = e->GenCode();
  s.subCode = e->SubCode();
  s.description = e->Description();
  s.operation = e->Operation();
  s.fileName = e->FileName();
  s.osCode = e->OsCode();
  s.flags = e->Flags();
  s.tries = e->Tries();
  s.procName = e->ProcName();
  s.procLine = e->ProcLine();
  s.args = e->Args();
  s.stack = e->AaStack();
  return s;
}

}  // namespace qm::test
