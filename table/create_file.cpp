#include "table/create_file.h"

#include "table/driver.h"
#include "table/file_name.h"
#include "table/table_errors.h"

namespace qm {

namespace {
constexpr std::uint16_t kCreateError = 20;
constexpr std::uint16_t kCannotCreate = 1004;
}  // namespace

bool CreateFileRetrying(OpenTable& table, const std::string& prepared, FileHandle& file,
                        std::string& used) {
  ErrorPtr record;
  for (;;) {
    const std::string tried = FullFileName(prepared, Settings(), Files());
    std::uint32_t osCode = 0;
    if (Files().CreateExclusive(tried, file, osCode)) {
      used = tried;
      return true;
    }
    file = kNoFile;
    if (!record) {
      record = NewDriverError(kCreateError, kCannotCreate, prepared, osCode, kCanRetry | kCanDefault);
    } else {
      record->FileName(Value(tried));
      record->OsCode(Value(ReportedOsCode(osCode)));
      record->GenCode(Value(kCreateError));
    }
    if (RaiseTableError(&table, record) != ErrorAnswer::Retry) return false;
  }
}

}  // namespace qm
