// The chain of active routines, innermost first, each with its name and
// current line. A routine puts a ProcScope on its stack for as long as it
// runs; the chain is what error records, the error window and the log trace.
#pragma once

#include <string>

namespace qm {

class ProcScope {
 public:
  // `name` must outlive the scope (a literal). A method is named "CLASS:METHOD".
  ProcScope(const char* name, int line, const char* module = "");
  ~ProcScope();
  ProcScope(const ProcScope&) = delete;
  ProcScope& operator=(const ProcScope&) = delete;

  void Line(int line) { line_ = line; }

 private:
  friend struct CallChainAccess;
  const char* name_;
  int line_;
  const char* module_;
  ProcScope* outer_;
};

struct CallLevel {
  std::string name;  // empty past the outermost level
  int line = 0;
  std::string module;  // source file of the routine
};

// Level 0 is the innermost active routine, level 1 its caller, and so on.
CallLevel ProcLevel(int level);
int ProcDepth();

}  // namespace qm

// Enters a routine for the rest of the enclosing block; QM_LINE marks the line reached.
#define QM_PROC(name) ::qm::ProcScope qm_proc_scope_((name), __LINE__, __FILE__)
#define QM_LINE() qm_proc_scope_.Line(__LINE__)
