#include "table/process_settings.h"

namespace qm {

ProcessSettings& Settings() {
  static ProcessSettings settings;
  return settings;
}

}  // namespace qm
