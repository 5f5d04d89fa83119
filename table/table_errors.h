// The records raised on the table road.
#pragma once

#include <cstdint>
#include <string>

#include "ground/launch.h"
#include "ground/record.h"

namespace qm {

// Sub-codes of the records raised on the table road.
enum TableSubCode : std::uint16_t {
  kSubCannotCreate = 1004,  // the file cannot be created
  kSubWriteFailed = 1011,   // writing the table or memo file failed
  kSubAliasInUse = 1011,    // the alias is carried by another open table
  kSubAliasNotName = 1012,  // the alias is not a name
  kSubBadArgument = 1014,   // file name, structure or an entry of it
  kSubNoDriver = 1015,      // no such driver, or no free slot for it
  kSubUnknownKind = 1020,   // a field kind the writer does not know
  kSubTooLong = 1021,       // header or record longer than 65535 bytes
  kSubNoFields = 1022,      // a table without a single field
  kSubReadOnly = 1025,      // the table is open read-only
};

// A "DBCMD" record as the table commands raise it: only "Workarea not in use"
// (GenCode 35) accepts the default answer, no other answer is offered.
ErrorAnswer RaiseTableCommandError(std::uint16_t genCode, std::uint16_t subCode,
                                   const std::string& description, const std::string& operation);

// The table command's argument error ("DBCMD", GenCode 1) for DBCREATE; the
// answer is not used.
void RaiseArgumentError(std::uint16_t subCode);

// A record as a table driver fills it before RaiseError stamps it.
ErrorPtr NewDriverError(std::uint16_t genCode, std::uint16_t subCode, const std::string& fileName,
                        std::uint32_t osCode, unsigned flags);

// Operating-system codes as error records carry them.
std::uint16_t ReportedOsCode(std::uint32_t osCode);

}  // namespace qm
