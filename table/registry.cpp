#include "table/registry.h"

#include <optional>
#include <vector>

#include "ground/fatal.h"
#include "table/dbf_driver.h"

namespace qm {

namespace {

std::vector<std::unique_ptr<TableDriver>>& Drivers() {
  static std::vector<std::unique_ptr<TableDriver>> drivers;
  return drivers;
}

}  // namespace

TableDriver* FindDriver(const std::string& name) {
  for (const auto& d : Drivers()) {
    if (d->RegisteredName() == name) return d.get();
  }
  return nullptr;
}

Registration RegisterDriver(std::unique_ptr<TableDriver> driver) {
  if (!driver) return Registration::Refused;
  const std::string& name = driver->RegisteredName();
  if (name.empty() || name.size() > kMaxDriverName) return Registration::Refused;
  if (FindDriver(name)) return Registration::AlreadyRegistered;
  if (!driver->ParentName().empty() && !FindDriver(driver->ParentName())) {
    return Registration::Refused;
  }
  if (!driver->OnRegister()) return Registration::Refused;
  Drivers().push_back(std::move(driver));
  return Registration::Added;
}

void RegisterDriverOrDie(std::unique_ptr<TableDriver> driver) {
  if (RegisterDriver(std::move(driver)) == Registration::Refused) {
    FatalError(kFatalDriverRefused);
  }
}

void RegisterTableDrivers() {
  RegisterDriverOrDie(std::make_unique<DbfDriver>());
  RegisterDriverOrDie(std::make_unique<DbfFptDriver>());
  RegisterDriverOrDie(std::make_unique<DbfBlobDriver>());
  RegisterDriverOrDie(std::make_unique<DbfNtxDriver>(FindDriver("DBFFPT") ? "DBFFPT" : "DBFDBT"));
}

std::string DefaultDriverName() {
  static std::optional<std::string> fixed;
  if (!fixed) {
    fixed.emplace();
    for (const char* name : {"DBFNTX", "DBFCDX", "DBFFPT", "DBF"}) {
      if (FindDriver(name)) {
        *fixed = name;
        break;
      }
    }
  }
  return *fixed;
}

}  // namespace qm
