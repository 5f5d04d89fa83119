#include "ground/process_state.h"

namespace qm {

namespace {
int errorLevel = 0;
bool netErr = false;
}  // namespace

int ERRORLEVEL() { return errorLevel; }
void ERRORLEVEL(int code) { errorLevel = code; }

bool NETERR() { return netErr; }
void NETERR(bool flag) { netErr = flag; }

}  // namespace qm
