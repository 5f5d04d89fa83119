// The create error's retry loop: the same record on every launch, Tries
// counting the retries, names and codes following the attempts.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/error_script.h"
#include "tests/support/hex_fixture.h"
#include "tests/support/record_check.h"
#include "tests/table/table_fixture.h"

namespace qm::test {
namespace {

TEST_F(TableTest, RetryCountsOnTheSameRecordUntilTheFileIsFree) {
  FileHandle holder = kNoFile;
  std::uint32_t os = 0;
  ASSERT_TRUE(memory.CreateExclusive("benefis.dbf", holder, os));

  ErrorScript errors({Answer::Retry, Answer::Retry, Answer::Retry});
  errors.During([&](std::size_t call, const ErrorPtr&) {
    if (call == 2) memory.Close(holder, os);  // the other user lets go
  });
  const Value result = DBCREATE("benefis.dbf", Benefis());
  EXPECT_EQ(result.Logical(), true);
  ASSERT_EQ(errors.seen().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const Seen& e = errors.seen()[i];
    EXPECT_EQ(e.record, errors.seen()[0].record) << i;
    SCOPED_TRACE(i);
    ExpectRecord(e, {.genCode = 20,
                     .subCode = 1004,
                     .fileName = "benefis.dbf",
                     .osCode = 32,
                     .flags = unsigned(kCanRetry | kCanDefault),
                     .tries = static_cast<int>(i)});
  }
  EXPECT_EQ(Hex(File("benefis.dbf")), Hex(HexFixture("benefis.hex")));
}

// From the second attempt the record carries the full name tried and the
// attempt's own error, and GenCode 20 again whatever the handler did to it.
TEST_F(TableTest, RetriedRecordFollowsTheAttempt) {
  Settings().Default = "data/";
  ErrorScript errors({Answer::Retry, Answer::Retry});
  errors.During([&](std::size_t call, const ErrorPtr& e) {
    e->GenCode(Value(0));
    if (call == 0) memory.dirs.insert({"data", "data/t.dbf"});  // a folder now in the way
    if (call == 1) memory.dirs.erase("data/t.dbf");
  });
  EXPECT_TRUE(DBCREATE("t", Benefis()).Logical());
  ASSERT_EQ(errors.seen().size(), 2u);
  EXPECT_EQ(errors.seen()[0].fileName, "t.dbf");  // as prepared: extension added
  EXPECT_EQ(errors.seen()[0].osCode, 3);
  EXPECT_EQ(errors.seen()[1].fileName, "data/t.dbf");
  EXPECT_EQ(errors.seen()[1].osCode, 5);
  EXPECT_EQ(errors.seen()[1].genCode, 20);
  EXPECT_EQ(errors.seen()[1].description, "Create error");
  EXPECT_EQ(errors.seen()[1].tries, 1);
  EXPECT_EQ(Hex(File("data/t.dbf")), Hex(HexFixture("benefis.hex")));
}

TEST_F(TableTest, AlreadyExistsIsReportedAsAccessDenied) {
  memory.createFailure = 183;
  ErrorScript errors;
  EXPECT_FALSE(DBCREATE("t.dbf", Benefis()).Logical());
  ASSERT_EQ(errors.seen().size(), 1u);
  EXPECT_EQ(errors.seen()[0].osCode, 5);
}

// A descriptor block cut short (a full disk, say) is offered like a file that
// cannot be created: Retry writes the block again on the same record, Default
// gives the table up without a break, its half-written file removed.
TEST_F(TableTest, AShortDescriptorWriteAcceptsRetryAndDefault) {
  const std::string descriptors = "write 32 67";
  for (const Answer last : {Answer::Retry, Answer::Default}) {
    SCOPED_TRACE(last == Answer::Retry ? "retried until written" : "given up");
    MemoryFiles disk;
    FaultFiles faulty(disk);
    SetFiles(&faulty);
    faulty.FailAt(5, 112);
    ErrorScript errors({Answer::Retry, last});
    errors.During([&](std::size_t call, const ErrorPtr&) {
      if (call == 0) faulty.FailAt(static_cast<int>(faulty.log.size()) + 1, 39);  // full again
    });
    const Value result = DBCREATE("benefis.dbf", Benefis());
    ASSERT_TRUE(result.IsLogical());
    EXPECT_EQ(result.Logical(), last == Answer::Retry);
    EXPECT_FALSE(Interrupted());
    ASSERT_EQ(errors.seen().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(errors.seen()[i].record, errors.seen()[0].record);
      ExpectRecord(errors.seen()[i], {.subSystem = "DBFNTX",
                                      .genCode = 24,
                                      .subCode = 1011,
                                      .description = "Write error",
                                      .fileName = "benefis.dbf",
                                      .osCode = i == 0 ? 112 : 39,
                                      .flags = unsigned(kCanRetry | kCanDefault),
                                      .tries = static_cast<int>(i)});
    }
    EXPECT_EQ(std::count(faulty.log.begin(), faulty.log.end(), descriptors),
              last == Answer::Retry ? 3 : 2);
    if (last == Answer::Retry) {
      EXPECT_EQ(Hex(disk.files["benefis.dbf"]), Hex(HexFixture("benefis.hex")));
    } else {
      EXPECT_TRUE(disk.files.empty());
      EXPECT_EQ(faulty.log.back(), "remove benefis.dbf");
    }
    EXPECT_EQ(disk.OpenCount(), 0u);
    SetFiles(&files);
  }
}

// A break pending before the failure: the handler is not called, the create
// gives up.
TEST_F(TableTest, PendingBreakGivesUpWithoutCallingTheHandler) {
  ErrorScript errors;
  RequestBreak(Value());
  EXPECT_FALSE(DBCREATE("nodir/t.dbf", Benefis()).Logical());
  EXPECT_TRUE(errors.seen().empty());
  EXPECT_TRUE(memory.files.empty());
}

}  // namespace
}  // namespace qm::test
