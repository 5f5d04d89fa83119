// The records the table road raises, as a handler receives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ground/callchain.h"
#include "ground/launch.h"
#include "table/table_errors.h"
#include "tests/support/error_script.h"
#include "tests/support/record_check.h"

namespace qm::test {
namespace {

TEST(TableErrors, ACommandErrorIsTheDbcmdRecordThatOnlyABreakLeaves) {
  ErrorScript errors({Answer::Break});
  ErrorAnswer answer;
  {
    ProcScope create("DBCREATE", 0, "dbcreate.cpp");
    answer = RaiseTableCommandError(1, 1014, "", "DBCREATE");
  }
  EXPECT_EQ(answer, ErrorAnswer::Break);
  ASSERT_EQ(errors.seen().size(), 1u);
  EXPECT_EQ(BreakValue().As<ErrorRecord>(), errors.seen()[0].record);
  ExpectRecord(errors.seen()[0], {.severity = 2,
                                  .subSystem = "DBCMD",
                                  .genCode = 1,
                                  .subCode = 1014,
                                  .description = "Argument error",
                                  .operation = "DBCREATE",
                                  .osCode = 0,
                                  .flags = 0u,
                                  .tries = 0,
                                  .procName = "DBCREATE",
                                  .procLine = 0,
                                  .args = std::vector<std::string>{}});
}

TEST(TableErrors, ACommandErrorAcceptsTheDefaultOnlyForWorkareaNotInUse) {
  ErrorScript errors({Answer::Default});
  EXPECT_EQ(RaiseTableCommandError(35, 1001, "", "DBCREATE"), ErrorAnswer::TakeDefault);
  ASSERT_EQ(errors.seen().size(), 1u);
  EXPECT_EQ(errors.seen()[0].flags, unsigned(kCanDefault));
}

}  // namespace
}  // namespace qm::test
