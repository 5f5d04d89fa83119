#include "platform/posix/os_error.h"

#include <cerrno>

#include "ground/file_layer.h"

namespace qm {

std::uint32_t WindowsCodeFromErrno(int err, bool writing) {
  switch (err) {
    case 0: return 0;
    case ENOENT:
    case ENOTDIR: return kPathNotFoundCode;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST: return ReportedCode(kAlreadyExistsCode);
    case EROFS: return 19;  // write protected
    case ENOSPC:
    case EDQUOT: return kDiskFullCode;
    case EMFILE:
    case ENFILE: return 4;  // too many open files
    case ENAMETOOLONG: return 206;
    case EWOULDBLOCK:
#if EAGAIN != EWOULDBLOCK
    case EAGAIN:
#endif
    case EBUSY:
    case ETXTBSY: return kSharingViolationCode;
    case EIO: return writing ? kWriteFaultCode : 31;  // 31: general failure
    case EINVAL: return kInvalidParameterCode;
    case EFBIG: return 223;  // file too large
    case ENOMEM: return 8;
    case EBADF: return 6;  // invalid handle
    default: return 31;
  }
}

}  // namespace qm
