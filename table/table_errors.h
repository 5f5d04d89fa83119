// The records raised on the table road.
#pragma once

#include <cstdint>
#include <string>

#include "error/record.h"

namespace qm {

// The table command's argument error ("DBCMD", GenCode 1) for DBCREATE; the
// answer is not used.
void RaiseArgumentError(std::uint16_t subCode);

// A record as a table driver fills it before RaiseError stamps it.
ErrorPtr NewDriverError(std::uint16_t genCode, std::uint16_t subCode, const std::string& fileName,
                        std::uint32_t osCode, unsigned flags);

// Operating-system codes as error records carry them.
std::uint16_t ReportedOsCode(std::uint32_t osCode);

}  // namespace qm
