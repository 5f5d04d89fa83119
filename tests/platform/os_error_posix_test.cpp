// errno to the Windows codes the error records carry.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/posix/os_error.h"

namespace qm {
namespace {

TEST(WindowsCodeFromErrno, MapsEachErrnoToTheCodeWindowsWouldGive) {
  const struct {
    int err;
    bool writing;
    std::uint32_t code;
  } cases[] = {
      {ENOENT, false, 3},       {ENOTDIR, false, 3}, {EACCES, false, 5},
      {EPERM, false, 5},        {EISDIR, false, 5},  {EEXIST, false, 5},
      {EROFS, false, 19},       {ENOSPC, true, 112}, {EDQUOT, true, 112},
      {EMFILE, false, 4},       {ENFILE, false, 4},  {ENAMETOOLONG, false, 206},
      {EWOULDBLOCK, false, 32}, {EBUSY, false, 32},  {ETXTBSY, false, 32},
      {EIO, true, 29},          {EIO, false, 31},    {EINVAL, true, 87},
      {EFBIG, true, 223},       {ENOMEM, false, 8},  {EBADF, true, 6},
      {ELOOP, false, 31},       {ENOLCK, false, 31}, {0, false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowsCodeFromErrno(c.err, c.writing), c.code)
        << "errno " << c.err << (c.writing ? " writing" : "");
  }
}

}  // namespace
}  // namespace qm
