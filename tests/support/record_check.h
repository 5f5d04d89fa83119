// One check of a raised error record: the fields a test names are compared,
// the others are left alone.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ground/record.h"
#include "tests/support/seen_record.h"

namespace qm::test {

// What a test expects; written with designated initializers, e.g.
// ExpectRecord(e, {.subSystem = "DBCMD", .genCode = 1, .subCode = 1014}).
struct Expected {
  std::optional<int> severity = std::nullopt;
  std::optional<std::string> subSystem = std::nullopt;
  std::optional<int> genCode = std::nullopt;
  std::optional<int> subCode = std::nullopt;
  std::optional<std::string> description = std::nullopt;
  std::optional<std::string> operation = std::nullopt;
  std::optional<std::string> fileName = std::nullopt;
  std::optional<int> osCode = std::nullopt;
  std::optional<unsigned> flags = std::nullopt;
  std::optional<int> tries = std::nullopt;
  std::optional<std::string> procName = std::nullopt;
  std::optional<long> procLine = std::nullopt;
  // The arguments' texts; none at all is std::vector<std::string>{} ({} means unchecked).
  std::optional<std::vector<std::string>> args = std::nullopt;
};

template <class Actual, class Wanted>
void ExpectField(const char* field, const Actual& actual, const std::optional<Wanted>& wanted) {
  if (wanted) {
    EXPECT_EQ(actual, *wanted) << field;
  }
}

inline void ExpectRecord(const Seen& e, const Expected& x) {
  ExpectField("Severity", e.severity, x.severity);
  ExpectField("SubSystem", e.subSystem, x.subSystem);
  ExpectField("GenCode", e.genCode, x.genCode);
  ExpectField("SubCode", e.subCode, x.subCode);
  ExpectField("Description", e.description, x.description);
  ExpectField("Operation", e.operation, x.operation);
  ExpectField("FileName", e.fileName, x.fileName);
  ExpectField("OsCode", e.osCode, x.osCode);
  ExpectField("Flags", e.flags, x.flags);
  ExpectField("Tries", e.tries, x.tries);
  ExpectField("ProcName", e.procName, x.procName);
  ExpectField("ProcLine", e.procLine, x.procLine);
  if (x.args) {
    std::vector<std::string> texts;
    for (const Value& v : e.args) texts.push_back(v.Text());
    EXPECT_EQ(texts, *x.args) << "Args";
  }
}

inline void ExpectRecord(const ErrorPtr& e, const Expected& x) {
  ASSERT_TRUE(e) << "no record was raised";
  ExpectRecord(SeenNow(e), x);
}

}  // namespace qm::test
