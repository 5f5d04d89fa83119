// The platform file layer: what a caller sees on disk and in the error codes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "table/file_layer.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace qm {
namespace {

namespace fs = std::filesystem;

// Runs the platform's file layer on real files in a temporary folder and checks both its answers
// and what is then on disk. Bytes and Put go around the layer with plain streams, so its work is
// seen as another program would see it. The error codes are Windows numbers on each platform: 2 no
// file, 3 no folder, 5 access denied, 32 held by someone else. The POSIX part adds child
// processes, links and mode bits to tell a file emptied in place from one replaced by a new file.
std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

class FileLayerTest : public ::testing::Test {
 protected:
  // The folder is named after the test and cleared first, so files left by an aborted run cannot
  // change the outcome.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("qm-files-" + std::string(info->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Name(const char* leaf) const { return (dir_ / leaf).string(); }

  // Bound to the platform layer itself, not to Files(), so a swap through SetFiles has no effect
  // on these tests.
  FileLayer& files_ = PlatformFiles();
  fs::path dir_;
};

TEST_F(FileLayerTest, CreateEmptiesAnExistingFileAndWritesAtOffsets) {
  const std::string name = Name("t.dbf");
  Put(name, "old content that is longer");
  FileHandle file = kNoFile;
  // Starts at 99 so that the check below proves that success sets it to 0.
  std::uint32_t os = 99;
  ASSERT_TRUE(files_.CreateExclusive(name, file, os));
  EXPECT_NE(file, kNoFile);
  EXPECT_EQ(os, 0u);
  EXPECT_EQ(fs::file_size(name), 0u);

  // Past the end: the gap reads as zeros.
  EXPECT_EQ(files_.WriteAt(file, 6, "\x1A", 1, os), 1u);
  EXPECT_TRUE(files_.Truncate(file, 7, os));
  EXPECT_EQ(files_.WriteAt(file, 0, "ab", 2, os), 2u);
  // Overwrites the 1A at 6 and grows the file to 9 bytes; the Truncate to 8 below drops the z
  // again.
  EXPECT_EQ(files_.WriteAt(file, 6, "xyz", 3, os), 3u);
  EXPECT_TRUE(files_.Flush(file, os));
  EXPECT_TRUE(files_.Truncate(file, 8, os));
  EXPECT_EQ(os, 0u);
  EXPECT_TRUE(files_.Close(file, os));
  // The length is given because the text holds zeros: 2 written bytes, 4 of the gap and 2 left of
  // xyz make 8.
  EXPECT_EQ(Bytes(name), std::string("ab\0\0\0\0xy", 8));
}

TEST_F(FileLayerTest, CreateFailuresAnswerTheWindowsCodeAndLeaveNoFile) {
  fs::create_directory(dir_ / "folder.dbf");
  const struct {
    std::string name;
    std::uint32_t os;
  } cases[] = {
      {Name("missing") + "/t.dbf", 3},
      {Name("folder.dbf"), 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Preset to 7 so that the check below shows a failed create resetting the handle.
    FileHandle file = 7;
    std::uint32_t os = 0;
    EXPECT_FALSE(files_.CreateExclusive(c.name, file, os));
    EXPECT_EQ(file, kNoFile);
    EXPECT_EQ(os, c.os);
  }
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.dbf"));
}

TEST_F(FileLayerTest, AHeldFileIsNeitherReplacedNorEmptied) {
  const std::string name = Name("held.dbf");
  FileHandle holder = kNoFile;
  std::uint32_t os = 0;
  ASSERT_TRUE(files_.CreateExclusive(name, holder, os));
  ASSERT_EQ(files_.WriteAt(holder, 0, "kept", 4, os), 4u);

  FileHandle second = kNoFile;
  // The hold counts within one process too, and it has to be checked before the file is emptied;
  // otherwise the bytes would be gone below.
  EXPECT_FALSE(files_.CreateExclusive(name, second, os));
  EXPECT_EQ(os, 32u);
  EXPECT_EQ(second, kNoFile);
  ASSERT_TRUE(files_.Close(holder, os));
  EXPECT_EQ(Bytes(name), "kept");

  // Closing releases it.
  ASSERT_TRUE(files_.CreateExclusive(name, second, os));
  EXPECT_TRUE(files_.Close(second, os));
  EXPECT_EQ(fs::file_size(name), 0u);
}

TEST_F(FileLayerTest, RemoveAndExists) {
  const std::string name = Name("gone.dbf");
  Put(name, "x");
  std::uint32_t os = 0;
  EXPECT_TRUE(files_.Exists(name));
  EXPECT_TRUE(files_.Remove(name, os));
  EXPECT_FALSE(fs::exists(name));
  EXPECT_FALSE(files_.Exists(name));
  EXPECT_FALSE(files_.Remove(name, os));
  EXPECT_EQ(os, 2u);
  EXPECT_FALSE(files_.Remove(Name("missing") + "/x.dbf", os));
  EXPECT_EQ(os, 3u);
}

class NullFiles final : public FileLayer {
  bool CreateExclusive(const std::string&, FileHandle&, std::uint32_t&) override { return false; }
  std::size_t WriteAt(FileHandle, std::uint64_t, const void*, std::size_t, std::uint32_t&) override {
    return 0;
  }
  bool Truncate(FileHandle, std::uint64_t, std::uint32_t&) override { return false; }
  bool Flush(FileHandle, std::uint32_t&) override { return false; }
  bool Close(FileHandle, std::uint32_t&) override { return false; }
  bool Remove(const std::string&, std::uint32_t&) override { return false; }
  bool Exists(const std::string&) override { return false; }
};

TEST(FileLayerSwap, SetFilesAnswersThePreviousAndNullRestoresThePlatform) {
  NullFiles fake;
  EXPECT_EQ(&Files(), &PlatformFiles());
  EXPECT_EQ(SetFiles(&fake), &PlatformFiles());
  EXPECT_EQ(&Files(), &fake);
  // fake lives on the stack, so the platform layer has to be back before the test returns.
  EXPECT_EQ(SetFiles(nullptr), &fake);
  EXPECT_EQ(&Files(), &PlatformFiles());
}

#ifndef _WIN32
// Another process holding the file through this layer keeps it whole.
TEST_F(FileLayerTest, AFileHeldByAnotherProcessIsNeitherReplacedNorEmptied) {
  const std::string name = Name("other.dbf");
  // ready carries the child's report to the parent, done the parent's leave to finish to the
  // child.
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit in each branch, so it skips the exit handlers and stream
  // buffers copied from the test program.
  if (child == 0) {
    FileHandle file = kNoFile;
    std::uint32_t os = 0;
    char c = PlatformFiles().CreateExclusive(name, file, os) &&
                     PlatformFiles().WriteAt(file, 0, "theirs", 6, os) == 6
                 ? 'y'
                 : 'n';
    if (write(ready[1], &c, 1) != 1) _exit(2);
    // Blocks with the file still held until the parent has made its attempt.
    if (read(done[0], &c, 1) != 1) _exit(3);
    _exit(PlatformFiles().Close(file, os) ? 0 : 4);
  }
  char c = 0;
  // Waits for the child to hold and fill the file; without it the create below could come first
  // and succeed.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  FileHandle file = kNoFile;
  std::uint32_t os = 0;
  EXPECT_FALSE(files_.CreateExclusive(name, file, os));
  EXPECT_EQ(os, 32u);
  EXPECT_EQ(Bytes(name), "theirs");

  ASSERT_EQ(write(done[1], "q", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
  EXPECT_EQ(Bytes(name), "theirs");
}
// Replacing an existing table: what the caller and other users of the file see.
struct stat Stat(const std::string& name) {
  struct stat st {};
  // lstat looks at a symbolic link itself and not at its target. EXPECT is used because ASSERT
  // cannot stand in a function that returns a value.
  EXPECT_EQ(::lstat(name.c_str(), &st), 0) << name;
  return st;
}

// Creates `name` through the layer and writes `bytes` into it.
bool CreateWith(const std::string& name, const std::string& bytes, bool flush = false) {
  FileHandle file = kNoFile;
  std::uint32_t os = 0;
  if (!PlatformFiles().CreateExclusive(name, file, os)) return false;
  const bool written =
      PlatformFiles().WriteAt(file, 0, bytes.data(), bytes.size(), os) == bytes.size() &&
      (!flush || PlatformFiles().Flush(file, os));
  // Close comes first so that the handle is released even when the write failed.
  return PlatformFiles().Close(file, os) && written;
}

// A table this process closed without flushing is replaced by a new file (its
// data may still be on its way to the disk); any other is emptied in place.
// Either way mode and owner stay; readers of a replaced file keep its bytes.
TEST_F(FileLayerTest, OnlyATableClosedUnflushedIsReplacedAndModeAndOwnerStay) {
  enum Origin { kUnflushed, kFlushed, kOtherWriter };
  const struct {
    const char* leaf;
    Origin origin;
    bool replaced;
  } cases[] = {
      {"unflushed.dbf", kUnflushed, true},
      {"flushed.dbf", kFlushed, false},
      {"other.dbf", kOtherWriter, false},
  };
  // With 022 a fresh file does not get the group write bit, so mode 0660 after the second create
  // must have been carried over.
  const mode_t mask = ::umask(022);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.leaf);
    const std::string name = Name(c.leaf);
    if (c.origin == kOtherWriter) {
      Put(name, "old bytes");
    } else {
      ASSERT_TRUE(CreateWith(name, "old bytes", c.origin == kFlushed));
    }
    ASSERT_EQ(::chmod(name.c_str(), 0660), 0);  // a bit the umask takes from new files
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(name.c_str(), 65534, 65534), 0);
    }
    const struct stat before = Stat(name);
    // Opened before the second create, this descriptor stays with the old file: it still reads the
    // old bytes if a new file took the name, and the new ones if the same file was emptied.
    const int reader = ::open(name.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);

    ASSERT_TRUE(CreateWith(name, "new"));
    EXPECT_EQ(Bytes(name), "new");
    const struct stat after = Stat(name);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    char seen[16] = {};
    EXPECT_GE(::pread(reader, seen, sizeof seen - 1, 0), 0);
    EXPECT_STREQ(seen, c.replaced ? "old bytes" : "new");
    ::close(reader);
  }
  ::umask(mask);
}

TEST_F(FileLayerTest, LinkedFilesAreEmptiedInPlace) {
  const std::string table = Name("t.dbf"), other = Name("other.dbf");
  const std::string target = Name("target.dbf"), link = Name("link.dbf");
  // Each closed unflushed first, so it would be replaced were it not linked.
  ASSERT_TRUE(CreateWith(table, "old bytes"));
  fs::create_hard_link(table, other);
  Put(target, "old bytes");
  fs::create_symlink(target, link);
  ASSERT_TRUE(CreateWith(link, "old bytes"));

  // A new file under this name would leave the other hard link with the old bytes; likewise a new
  // file in place of the symbolic link would cut it off from its target.
  ASSERT_TRUE(CreateWith(table, "new"));
  ASSERT_TRUE(CreateWith(link, "new"));
  EXPECT_EQ(Bytes(other), "new");
  EXPECT_EQ(Stat(table).st_ino, Stat(other).st_ino);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Bytes(target), "new");
}

// A writable table in a folder where it cannot be unlinked is emptied in place;
// a file held through the layer there still answers 32. Root may unlink
// anything, so an unprivileged child does it.
TEST_F(FileLayerTest, AWritableFileInAReadOnlyFolderIsEmptiedInPlace) {
  const fs::path folder = dir_ / "ro";
  fs::create_directory(folder);
  const std::string name = (folder / "t.dbf").string();
  const std::string held = (folder / "held.dbf").string();
  Put(name, "old bytes");
  Put(held, "old bytes");
  const bool root = ::geteuid() == 0;
  if (root) {
    // The child needs to own these to write them and to change the folder's mode.
    for (const std::string& path : {folder.string(), name, held})
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  }
  const ino_t inode = Stat(name).st_ino;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first, since after setuid the process may no longer change it.
    if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(10);
    // Closed unflushed, so replaced were the folder writable.
    if (!CreateWith(name, "old bytes") || ::chmod(folder.c_str(), 0555) != 0) _exit(11);
    FileHandle holder = kNoFile, file = kNoFile;
    std::uint32_t os = 0;
    if (!PlatformFiles().CreateExclusive(held, holder, os) ||
        PlatformFiles().WriteAt(holder, 0, "kept", 4, os) != 4)
      _exit(12);
    // A second open of the held file, which its lock refuses.
    const bool refused = !PlatformFiles().CreateExclusive(held, file, os) && os == 32;
    const bool created = CreateWith(name, "new");
    PlatformFiles().Close(holder, os);
    // Write access comes back so that TearDown can delete what is in the folder; the parent
    // repeats it in case the child left early.
    const bool restored = ::chmod(folder.c_str(), 0755) == 0;
    // Each failing step has its own exit code, from 10 to 15, which the parent's check prints.
    _exit(!refused ? 13 : !created ? 14 : !restored ? 15 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ::chmod(folder.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Bytes(name), "new");
  // The same inode shows that the file was emptied, not replaced.
  EXPECT_EQ(Stat(name).st_ino, inode);
  EXPECT_EQ(Bytes(held), "kept");
}
#endif

}  // namespace
}  // namespace qm
