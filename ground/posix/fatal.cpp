#include "ground/fatal.h"

namespace qm {

// No desktop to show a box on: the error output already carries the message.
void ShowFatalMessage(const char*, const char*) {}

}  // namespace qm
