// The command in a folder of a file system that fails as a network share or
// a removable disk does (tests/fuse/faultfs.cpp, mounted for each case): a
// table the system refused is raised with its name and the system's code,
// and is not left behind; the others are written byte for byte. Mounting
// needs root and /dev/fuse. Without them the cases fail and say why where the
// run needs them (QM_FAULTY_DISK=required: make test), and are skipped saying
// why elsewhere (make check as a user, a test run by hand).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/command.h"
#include "ground/record.h"
#include "tests/app/command_fixture.h"
#include "tests/support/error_script.h"
#include "tests/support/folder_names.h"
#include "tests/support/hex_fixture.h"
#include "tests/support/record_check.h"
#include "tests/support/temp_dir.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// Why the faulty file system cannot be mounted here, or "".
std::string CannotMount() {
  if (geteuid() != 0)
    return "mounting the faulty file system needs root (make test as root runs these cases)";
  if (access("/dev/fuse", R_OK | W_OK) != 0) return "/dev/fuse is missing or not usable";
  return "";
}

// make test needs every case (scripts/test.sh sets QM_FAULTY_DISK=required).
bool Required() {
  const char* need = std::getenv("QM_FAULTY_DISK");
  return need && std::string(need) == "required";
}

// faultfs mounted over `disk` at `at` for the life of the object.
class FaultyMount {
 public:
  FaultyMount(const fs::path& disk, const fs::path& at, const std::vector<std::string>& faults)
      : at_(at) {
    fs::create_directories(disk);
    fs::create_directories(at);
    std::string command = QM_FAULTFS;
    for (const std::string& f : faults) command += " --fault '" + f + "'";
    command += " '" + disk.string() + "' '" + at.string() + "'";
    mounted_ = std::system(command.c_str()) == 0;
  }
  // Detached even while a failed test still stands in it.
  ~FaultyMount() {
    const std::string at = "'" + at_.string() + "'";
    if (mounted_) std::system(("umount " + at + " 2>/dev/null || umount -l " + at).c_str());
  }
  FaultyMount(const FaultyMount&) = delete;
  FaultyMount& operator=(const FaultyMount&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  fs::path at_;
  bool mounted_ = false;
};

struct DiskCase {
  const char* what;
  std::vector<std::string> faults;  // faultfs --fault arguments
  const char* refused;              // the table raised, "" for none
  int osCode;
};

const DiskCase kDiskCases[] = {
    {"passes through", {}, "", 0},
    {"flush to disk fails", {"fsync:EIO:chequera.dbf"}, "chequera.dbf", 29},
    {"flush to disk finds the disk full", {"fsync:ENOSPC:benefis.dbf"}, "benefis.dbf", 112},
    {"close fails", {"flush:EIO:cheques.dbf"}, "cheques.dbf", 29},
    {"disk full after 100 bytes", {"write:ENOSPC:cheques.dbf:100"}, "cheques.dbf", 112},
};

class FaultyDisk : public CommandFixture, public ::testing::WithParamInterface<DiskCase> {};

TEST_P(FaultyDisk, RefusedTablesAreRaisedAndNotLeftBehind) {
  if (const std::string why = CannotMount(); !why.empty()) {
    if (Required()) FAIL() << why;
    GTEST_SKIP() << "not run: " << why;
  }
  const DiskCase& c = GetParam();
  TempDir dir("faulty-disk");
  FaultyMount mount(dir.path() / "disk", dir.path() / "share", c.faults);
  ASSERT_TRUE(mount.Mounted()) << QM_FAULTFS << " could not mount";
  fs::current_path(dir.path() / "share");
  {
    ErrorScript errors;  // Ignore: the command goes on with the next table
    CreateChequeTables([](const std::string&) {}, [] {});
    const std::string refused = c.refused;
    if (refused.empty()) {
      EXPECT_TRUE(errors.seen().empty());
    } else {
      ASSERT_EQ(errors.seen().size(), 1u);
      ExpectRecord(errors.seen()[0], {.subSystem = "DBFNTX",
                                      .genCode = 24,
                                      .subCode = 1011,
                                      .description = "Write error",
                                      .fileName = refused,
                                      .osCode = c.osCode,
                                      .flags = unsigned(kCanRetry | kCanDefault)});
    }
    std::set<std::string> left;
    for (const char* table : {"chequera", "benefis", "cheques"}) {
      const std::string name = std::string(table) + ".dbf";
      if (name == refused) continue;
      left.insert(name);
      EXPECT_EQ(Hex(FileBytes((dir.path() / "disk" / name).string())),
                Hex(HexFixture(std::string(table) + ".hex")))
          << name;
    }
    EXPECT_EQ(FolderNames(dir.path() / "disk"), left);
  }
  fs::current_path(dir.path());
}

INSTANTIATE_TEST_SUITE_P(Cases, FaultyDisk, ::testing::ValuesIn(kDiskCases));

}  // namespace
}  // namespace qm::test
