#include "table/settings.h"

namespace qm {

ProcessSettings& Settings() {
  static ProcessSettings settings;
  return settings;
}

}  // namespace qm
