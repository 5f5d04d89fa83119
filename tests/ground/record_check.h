// One check of a raised error record: the fields a test names are compared,
// the others are left alone.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ground/record.h"

namespace qm::test {

// The record's fields as a handler saw them at that call.
struct Seen {
  // Points at the live record, so later changes show through it, while the number and text fields
  // below keep the values read at capture time.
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
  // Starts at -1 because 0 is a line that a real record can hold.
  long procLine = -1;
  List args;
  List stack;
};

// Call it inside the handler to keep the values of that moment, since a retry later raises the
// record's tries. The pointer is dereferenced at once and must not be null.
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

// What a test expects; written with designated initializers, e.g.
// ExpectRecord(e, {.subSystem = "DBCMD", .genCode = 1, .subCode = 1014}).
struct Expected {
  // Designated initializers must follow the order of declaration, so moving a member breaks the
  // tests that name it. An expected zero or empty text has to be written out, as in .tries = 0.
  std::optional<int> severity;
  std::optional<std::string> subSystem;
  std::optional<int> genCode;
  std::optional<int> subCode;
  std::optional<std::string> description;
  std::optional<std::string> operation;
  std::optional<std::string> fileName;
  std::optional<int> osCode;
  std::optional<unsigned> flags;
  std::optional<int> tries;
  std::optional<std::string> procName;
  std::optional<long> procLine;
  std::optional<std::vector<std::string>> args;  // the arguments' texts
};

// EXPECT instead of ASSERT lets one call report several differing fields, each by its name.
inline void ExpectRecord(const Seen& e, const Expected& x) {
  if (x.severity) EXPECT_EQ(e.severity, *x.severity) << "Severity";
  if (x.subSystem) EXPECT_EQ(e.subSystem, *x.subSystem) << "SubSystem";
  if (x.genCode) EXPECT_EQ(e.genCode, *x.genCode) << "GenCode";
  if (x.subCode) EXPECT_EQ(e.subCode, *x.subCode) << "SubCode";
  if (x.description) EXPECT_EQ(e.description, *x.description) << "Description";
  if (x.operation) EXPECT_EQ(e.operation, *x.operation) << "Operation";
  if (x.fileName) EXPECT_EQ(e.fileName, *x.fileName) << "FileName";
  if (x.osCode) EXPECT_EQ(e.osCode, *x.osCode) << "OsCode";
  if (x.flags) EXPECT_EQ(e.flags, *x.flags) << "Flags";
  if (x.tries) EXPECT_EQ(e.tries, *x.tries) << "Tries";
  if (x.procName) EXPECT_EQ(e.procName, *x.procName) << "ProcName";
  if (x.procLine) EXPECT_EQ(e.procLine, *x.procLine) << "ProcLine";
  // Compares the number, order and texts of the arguments; the kind of a value is not checked.
  if (x.args) {
    std::vector<std::string> texts;
    for (const Value& v : e.args) texts.push_back(v.Text());
    EXPECT_EQ(texts, *x.args) << "Args";
  }
}

inline void ExpectRecord(const ErrorPtr& e, const Expected& x) {
  // Returns before SeenNow would dereference null. ASSERT leaves only this function, so the
  // calling test goes on.
  ASSERT_TRUE(e) << "no record was raised";
  ExpectRecord(SeenNow(e), x);
}

}  // namespace qm::test
