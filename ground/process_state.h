// Process-wide values the error handler sets and the program reads at exit.
#pragma once

namespace qm {

// The process's exit code; 1 once an error has been reported (LOGERROR, before its
// window shows), whether or not Error.log could be written.
int ERRORLEVEL();
void ERRORLEVEL(int code);

// Set when a file could not be had because another process holds it.
bool NETERR();
void NETERR(bool flag);

}  // namespace qm
