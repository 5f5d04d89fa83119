#include "table/create_file.h"

#include <utility>

#include "table/driver.h"
#include "table/file_name.h"
#include "table/table_errors.h"

namespace qm {

bool RefuseFileName(OpenTable& table, const std::string& name) {
  RaiseTableError(&table, NewDriverError(kCreateError, kSubCannotCreate, name, kInvalidNameCode,
                                         kCanDefault));
  return false;
}

bool CreateFileRetrying(OpenTable& table, const std::string& prepared, FileHandle& file,
                        std::string& used) {
  ErrorPtr record;
  for (;;) {
    std::string tried = FullFileName(prepared, Settings(), Files());
    // The system would read the name only up to a NUL byte and open another
    // file; no retry can mend the name.
    if (HasNul(tried)) {
      file = kNoFile;
      return RefuseFileName(table, prepared);
    }
    std::uint32_t osCode = 0;
    if (Files().CreateExclusive(tried, file, osCode)) {
      used = std::move(tried);  // nothing to allocate once the file is open
      return true;
    }
    file = kNoFile;
    if (!record) {
      record = NewDriverError(kCreateError, kSubCannotCreate, prepared, osCode,
                              kCanRetry | kCanDefault);
    } else {
      record->FileName(Value(tried));
      record->OsCode(Value(ReportedOsCode(osCode)));
      record->GenCode(Value(std::uint16_t{kCreateError}));
    }
    // A handler that closed the table has ended its creation.
    if (RaiseTableError(&table, record) != ErrorAnswer::Retry || table.discarded) return false;
  }
}

}  // namespace qm
