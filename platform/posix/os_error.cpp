#include "platform/posix/os_error.h"

#include <cerrno>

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

}  // namespace qm
