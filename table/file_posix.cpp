// The file layer on POSIX systems, keeping the meaning of the Win32 calls: an
// exclusive create-or-replace open that nobody else can share.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "table/file_layer.h"
#include "table/os_error_posix.h"

namespace qm {

std::uint32_t WindowsCodeFromErrno(int err, bool writing) {
  switch (err) {
    case 0: return 0;
    case ENOENT:
    case ENOTDIR: return 3;  // path not found
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST: return 5;  // access denied (Windows' 183 is reported as 5 too)
    case EROFS: return 19;  // write protected
    case ENOSPC:
    case EDQUOT: return 112;  // disk full
    case EMFILE:
    case ENFILE: return 4;  // too many open files
    case ENAMETOOLONG: return 206;
    case EWOULDBLOCK:
#if EAGAIN != EWOULDBLOCK
    case EAGAIN:
#endif
    case EBUSY:
    case ETXTBSY: return 32;  // sharing violation
    case EIO: return writing ? 29 : 31;  // write fault / general failure
    case EINVAL: return 87;
    case EFBIG: return 223;  // file too large
    case ENOMEM: return 8;
    case EBADF: return 6;  // invalid handle
    default: return 31;
  }
}

namespace {

int Fd(FileHandle file) { return static_cast<int>(file); }

int OpenRetrying(const char* name, int flags, mode_t mode = 0666) {
  int fd;
  do {
    fd = ::open(name, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

template <class Call>
int Retrying(Call call) {
  int rc;
  do {
    rc = call();
  } while (rc != 0 && errno == EINTR);
  return rc;
}

// How many times a create gives way to another process replacing the same
// name at the same moment before it reports the file as in use.
constexpr int kAttempts = 8;

// Kept: the file could not be replaced and is still open, untouched.
enum class Outcome { Done, Again, Failed, Kept };

// What one attempt leaves: the open file, or the failure and whether it
// happened while writing (a truncation).
struct Attempt {
  int fd = -1;
  int err = EWOULDBLOCK;
  bool writing = false;
};

// Takes the lock and reads what the file is. Again when the name no longer
// leads to this file: someone replaced it between the open and the lock.
Outcome Lock(int fd, struct stat& st) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0) return Outcome::Failed;
  return st.st_nlink == 0 ? Outcome::Again : Outcome::Done;
}

// A file only its own name leads to, owned as a new one would be (or by
// anyone when the caller can give it back), can be replaced by a new file
// instead of being emptied. `giveBack`: the new file must then be given to
// the old one's owner.
bool Replaceable(const struct stat& st, bool& giveBack) {
  if (!S_ISREG(st.st_mode) || st.st_nlink != 1) return false;
  const uid_t user = ::geteuid();
  giveBack = st.st_uid != user || st.st_gid != ::getegid();
  return !giveBack || user == 0;
}

// Puts a new, locked file with the old one's mode and owner in place of the
// locked `old`, which is closed unless its name cannot be unlinked (Kept).
Outcome Replace(const char* name, int old, const struct stat& st, bool giveBack, Attempt& a) {
  if (::unlink(name) != 0) return Outcome::Kept;
  const int fd = OpenRetrying(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
  a.err = errno;
  ::close(old);
  // Created meanwhile by someone else: theirs to contend for from the start.
  if (fd < 0) return a.err == EEXIST ? Outcome::Again : Outcome::Failed;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {  // somebody else's since its creation
    a.err = errno;
    ::close(fd);
    return Outcome::Failed;
  }
  // The owner first: giving a file away clears its set-id bits. Should either
  // fail, the table is still right, with the caller's defaults.
  if (giveBack && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
  }
  if (::fchmod(fd, st.st_mode & 07777) != 0) {  // what the umask took away
  }
  a.fd = fd;
  return Outcome::Done;
}

// One attempt at an open, exclusive, empty file under `name`; `replace`: put
// a new file in place of an existing one where allowed, rather than empty it.
Outcome TryCreate(const char* name, bool replace, Attempt& a) {
  bool created = false;
  bool ownName = true;  // not reached through a symbolic link
  int fd = OpenRetrying(name, O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 && errno == ELOOP) {
    ownName = false;
    fd = OpenRetrying(name, O_RDWR | O_CLOEXEC);
  }
  if (fd < 0 && errno == ENOENT) {
    fd = OpenRetrying(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC);
    created = fd >= 0;
    // Made meanwhile by someone else, or a dangling link: open it as it is.
    // Never O_TRUNC: the content of a file someone else holds must survive.
    if (fd < 0 && errno == EEXIST) fd = OpenRetrying(name, O_RDWR | O_CREAT | O_CLOEXEC);
  }
  if (fd < 0) {
    a.err = errno;
    return Outcome::Failed;
  }
  struct stat st;
  const Outcome locked = Lock(fd, st);
  if (locked != Outcome::Done) {
    a.err = errno;
    ::close(fd);
    // A lock taken by somebody else means the file is theirs now, even if
    // this call made it; any other failure leaves nothing behind.
    if (locked == Outcome::Failed && created && a.err != EWOULDBLOCK) ::unlink(name);
    return locked;
  }
  // Nothing to empty in a file just made, or already empty.
  if (created || (S_ISREG(st.st_mode) && st.st_size == 0)) {
    a.fd = fd;
    return Outcome::Done;
  }
  bool giveBack = false;
  if (replace && ownName && Replaceable(st, giveBack)) {
    const Outcome replaced = Replace(name, fd, st, giveBack, a);
    if (replaced != Outcome::Kept) return replaced;  // else not ours to unlink: empty it
  }
  if (Retrying([&] { return ::ftruncate(fd, 0); }) != 0) {
    a.err = errno;
    a.writing = true;
    ::close(fd);
    return Outcome::Failed;
  }
  a.fd = fd;
  return Outcome::Done;
}

class PosixFiles final : public FileLayer {
 public:
  bool CreateExclusive(const std::string& name, FileHandle& file, std::uint32_t& osCode) override {
    file = kNoFile;
    const auto unflushed = std::find(unflushed_.begin(), unflushed_.end(), name);
    const bool replace = unflushed != unflushed_.end();
    if (replace) unflushed_.erase(unflushed);
    Attempt a;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      const Outcome outcome = TryCreate(name.c_str(), replace, a);
      if (outcome == Outcome::Failed) return Fail(a.err, a.writing, osCode);
      if (outcome == Outcome::Done) {
        // A descriptor closed behind the layer's back may come again.
        const auto stale = Find(a.fd);
        if (stale != open_.end()) open_.erase(stale);
        open_.push_back({a.fd, name, false});
        file = a.fd;
        osCode = 0;
        return true;
      }
    }
    return Fail(EWOULDBLOCK, false, osCode);  // changing hands all the time: in use
  }

  std::size_t WriteAt(FileHandle file, std::uint64_t offset, const void* data, std::size_t size,
                      std::uint32_t& osCode) override {
    const char* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    osCode = 0;
    while (done < size) {
      const std::uint64_t at = offset + done;
      if (at > static_cast<std::uint64_t>(LLONG_MAX)) {
        osCode = 87;
        break;
      }
      const ssize_t n = ::pwrite(Fd(file), bytes + done, size - done, static_cast<off_t>(at));
      if (n < 0) {
        if (errno == EINTR) continue;
        osCode = WindowsCodeFromErrno(errno, true);
        break;
      }
      if (n == 0) {  // no progress and no reason given
        osCode = 29;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    if (done > 0) MarkUnflushed(file, true);
    return done;
  }

  bool Truncate(FileHandle file, std::uint64_t size, std::uint32_t& osCode) override {
    if (size > static_cast<std::uint64_t>(LLONG_MAX)) {
      osCode = 87;
      return false;
    }
    if (Retrying([&] { return ::ftruncate(Fd(file), static_cast<off_t>(size)); }) != 0)
      return Fail(errno, true, osCode);
    MarkUnflushed(file, true);
    osCode = 0;
    return true;
  }

  bool Flush(FileHandle file, std::uint32_t& osCode) override {
    if (Retrying([&] { return ::fsync(Fd(file)); }) != 0) return Fail(errno, true, osCode);
    MarkUnflushed(file, false);
    osCode = 0;
    return true;
  }

  bool Close(FileHandle file, std::uint32_t& osCode) override {
    const auto entry = Find(file);
    if (entry != open_.end()) {
      if (entry->unflushed) {
        if (unflushed_.size() == kRemembered) unflushed_.erase(unflushed_.begin());
        unflushed_.push_back(std::move(entry->name));
      }
      open_.erase(entry);
    }
    // The descriptor is gone even when close reports an error: never retry.
    if (::close(Fd(file)) != 0 && errno != EINTR) return Fail(errno, true, osCode);
    osCode = 0;
    return true;
  }

  bool Remove(const std::string& name, std::uint32_t& osCode) override {
    if (::unlink(name.c_str()) == 0) {
      osCode = 0;
      return true;
    }
    const int err = errno;
    if (err == ENOENT && ParentExists(name)) {
      osCode = 2;  // file not found, as DeleteFileA says
      return false;
    }
    return Fail(err, false, osCode);
  }

  bool Exists(const std::string& name) override {
    struct stat st;
    return ::stat(name.c_str(), &st) == 0;
  }

 private:
  // Emptying a file whose data is still on its way to the disk makes some file
  // systems (those that allocate at write-back) write the new content out at
  // close, and the next truncation wait for that: a table created again and
  // again without a hard commit would cost milliseconds each time. The files
  // this process closed unflushed are therefore replaced rather than emptied;
  // the others keep their identity.
  struct OpenFile {
    FileHandle file;
    std::string name;
    bool unflushed;
  };
  static constexpr std::size_t kRemembered = 8;

  std::vector<OpenFile>::iterator Find(FileHandle file) {
    return std::find_if(open_.begin(), open_.end(),
                        [file](const OpenFile& f) { return f.file == file; });
  }

  void MarkUnflushed(FileHandle file, bool unflushed) {
    const auto entry = Find(file);
    if (entry != open_.end()) entry->unflushed = unflushed;
  }

  std::vector<OpenFile> open_;
  std::vector<std::string> unflushed_;  // names, the latest last

  static bool Fail(int err, bool writing, std::uint32_t& osCode) {
    osCode = WindowsCodeFromErrno(err, writing);
    return false;
  }

  static bool ParentExists(const std::string& name) {
    const auto slash = name.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : name.substr(0, slash + 1);
    struct stat st;
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
};

}  // namespace

FileLayer& PlatformFiles() {
  static PosixFiles layer;
  return layer;
}

}  // namespace qm
