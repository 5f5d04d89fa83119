#include "table/table_errors.h"

#include "ground/file_layer.h"

namespace qm {

ErrorAnswer RaiseTableCommandError(std::uint16_t genCode, std::uint16_t subCode,
                                   const std::string& description, const std::string& operation) {
  const unsigned flags = genCode == kWorkareaNotInUse ? unsigned(kCanDefault) : 0u;
  return LaunchError(
      NewRuntimeError(kSeverityError, "DBCMD", genCode, subCode, description, operation, 0, flags));
}

void RaiseArgumentError(std::uint16_t subCode) {
  RaiseTableCommandError(kArgumentError, subCode, "", "DBCREATE");
}

ErrorPtr NewDriverError(std::uint16_t genCode, std::uint16_t subCode, const std::string& fileName,
                        std::uint32_t osCode, unsigned flags) {
  ErrorPtr e = ErrorNew();
  e->GenCode(Value(genCode));
  e->SubCode(Value(subCode));
  e->Description(Value(GenericText(genCode)));
  e->FileName(Value(fileName));
  e->OsCode(Value(ReportedOsCode(osCode)));
  e->Flags(flags);
  return e;
}

std::uint16_t ReportedOsCode(std::uint32_t osCode) {
  return static_cast<std::uint16_t>(ReportedCode(osCode));
}

}  // namespace qm
