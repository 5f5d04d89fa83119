// The cheque module's command: its three tables on disk, its status texts and
// pumping, its answers to failures and breaks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command.h"
#include "ground/callchain.h"
#include "ground/launch.h"
#include "tests/app/command_fixture.h"
#include "tests/support/error_script.h"
#include "tests/support/hex_fixture.h"
#include "tests/support/record_check.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

const char* const kTables[] = {"chequera", "benefis", "cheques"};

class CommandTest : public CommandFixture {
 protected:
  // Runs the command, noting status texts and pumping steps (with the
  // tables present at each step) in `events`.
  void Run(const std::function<void()>& onPump = {}) {
    CreateChequeTables([this](const std::string& text) { events.push_back("status " + text); },
                       [this, &onPump] {
                         std::string present;
                         for (const char* t : kTables) {
                           if (fs::is_regular_file(std::string(t) + ".dbf"))
                             present += std::string(" ") + t;
                         }
                         events.push_back("pump" + present);
                         if (onPump) onPump();
                       });
  }

  void ExpectTable(const char* name) {
    EXPECT_EQ(Hex(FileBytes(std::string(name) + ".dbf")),
              Hex(HexFixture(std::string(name) + ".hex")))
        << name;
  }

  std::vector<std::string> events;
};

const std::vector<std::string> kNormalRun = {
    "status Generando archivo de chequeras...",
    "pump",
    "status Generando archivo de beneficiarios...",
    "pump chequera",
    "status Generando archivo de cheques...",
    "pump chequera benefis",
    "status Proceso terminado...",
};

TEST_F(CommandTest, WritesTheThreeTables) {
  ErrorScript errors;
  Run();
  EXPECT_EQ(events, kNormalRun);
  for (const char* t : kTables) ExpectTable(t);
  EXPECT_EQ(fs::file_size("chequera.dbf"), 195u);
  EXPECT_EQ(fs::file_size("benefis.dbf"), 99u);
  EXPECT_EQ(fs::file_size("cheques.dbf"), 483u);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3);
  EXPECT_TRUE(errors.seen().empty());
}

TEST_F(CommandTest, SecondRunGivesTheSameFilesAndReplacesOthers) {
  ErrorScript errors;
  Run();
  {
    std::ofstream other("cheques.dbf", std::ios::binary | std::ios::trunc);
    other << std::string(4000, 'z');
  }
  {
    std::ofstream other("benefis.dbf", std::ios::binary | std::ios::trunc);
    other << "short";
  }
  events.clear();
  Run();
  const std::vector<std::string> expected = {"status Generando archivo de chequeras...",
                                             "pump chequera benefis cheques",
                                             "status Generando archivo de beneficiarios...",
                                             "pump chequera benefis cheques",
                                             "status Generando archivo de cheques...",
                                             "pump chequera benefis cheques",
                                             "status Proceso terminado..."};
  EXPECT_EQ(events, expected);
  for (const char* t : kTables) ExpectTable(t);
}

// A click handled in the first pumping step runs the whole command again
// inside it; both runs build their own structures.
TEST_F(CommandTest, ReentryInAPumpingStep) {
  ErrorScript errors;
  bool clicked = false;
  Run([&] {
    if (!clicked) {
      clicked = true;
      Run();
    }
  });
  ASSERT_EQ(events.size(), 14u);
  EXPECT_EQ(events[8], "status Proceso terminado...");  // the inner run, complete
  EXPECT_EQ(events.back(), "status Proceso terminado...");
  for (const char* t : kTables) ExpectTable(t);
}

// The table that cannot be created is skipped after the default answer; the
// record names DBCREATE at line 0, then the command.
TEST_F(CommandTest, IgnoredFailureGoesOnWithTheNextTables) {
  fs::create_directory("chequera.dbf");
  ErrorScript errors;
  Run();
  EXPECT_EQ(events.back(), "status Proceso terminado...");
  ASSERT_EQ(errors.seen().size(), 1u);
  const Seen& e = errors.seen()[0];
  ExpectRecord(e, {.subSystem = "DBFNTX",
                   .subCode = 1004,
                   .fileName = "chequera.dbf",
                   .osCode = 5,
                   .procName = "DBCREATE",
                   .procLine = 0});
  ASSERT_GE(e.stack.size(), 2u);
  EXPECT_EQ(e.stack[1].Items()[1].Text(), "TFORM1:BUTTON1CLICK");
  EXPECT_GT(e.stack[1].Items()[2].Number(), 0);
  ExpectTable("benefis");
  ExpectTable("cheques");
  EXPECT_TRUE(fs::is_directory("chequera.dbf"));
}

// Quit while the payee table fails: nothing after it runs.
TEST_F(CommandTest, BreakStopsTheCommand) {
  fs::create_directory("benefis.dbf");
  ErrorScript errors({Answer::Break});
  Run();
  EXPECT_EQ(events, std::vector<std::string>(kNormalRun.begin(), kNormalRun.begin() + 4));
  ExpectTable("chequera");
  EXPECT_FALSE(fs::exists("cheques.dbf"));
}

// A break requested while messages are pumped: the command returns at once.
TEST_F(CommandTest, BreakDuringPumpingStopsBeforeTheTable) {
  ErrorScript errors;
  Run([] { RequestBreak(Value()); });
  EXPECT_EQ(events, std::vector<std::string>(kNormalRun.begin(), kNormalRun.begin() + 2));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 0);
}

TEST_F(CommandTest, RunsWithoutCallbacks) {
  ErrorScript errors;
  CreateChequeTables({}, {});
  for (const char* t : kTables) ExpectTable(t);
  EXPECT_EQ(ProcDepth(), 0);
}

}  // namespace
}  // namespace qm::test
