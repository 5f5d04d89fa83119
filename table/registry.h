// The process-wide registry of table drivers.
#pragma once

#include <memory>
#include <string>

#include "table/driver.h"

namespace qm {

enum class Registration { Added, AlreadyRegistered, Refused };

// A name already registered changes nothing; a driver without a valid name
// (1 to 32 characters), with a parent that is not registered, or whose
// OnRegister fails is refused.
Registration RegisterDriver(std::unique_ptr<TableDriver> driver);
// As RegisterDriver, taking the fatal path (9004) when refused.
void RegisterDriverOrDie(std::unique_ptr<TableDriver> driver);

// The driver registered under exactly `name`, or nullptr.
TableDriver* FindDriver(const std::string& name);

// Registers "DBF", "DBFFPT", "DBFBLOB" and "DBFNTX"; run once at start-up.
void RegisterTableDrivers();
std::string DefaultDriverName();

}  // namespace qm
