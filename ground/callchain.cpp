#include "ground/callchain.h"

namespace qm {

// Reaches the private links of the scopes.
struct CallChainAccess {
  // Innermost active scope; the program runs its routines on one thread.
  static ProcScope* top;

  static const ProcScope* At(int level) {
    const ProcScope* scope = top;
    for (; scope != nullptr && level > 0; --level) scope = scope->outer_;
    return level < 0 ? nullptr : scope;
  }
  static CallLevel Describe(const ProcScope* scope) {
    if (scope == nullptr) return {};
    return {scope->name_ ? scope->name_ : "", scope->line_, scope->module_};
  }
  static int Depth() {
    int depth = 0;
    for (const ProcScope* scope = top; scope != nullptr; scope = scope->outer_) ++depth;
    return depth;
  }
};

ProcScope* CallChainAccess::top = nullptr;

namespace {

// The file's own name without its folders: __FILE__ may carry a build path.
const char* BaseName(const char* path) {
  if (path == nullptr) return "";
  const char* base = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  return base;
}

}  // namespace

ProcScope::ProcScope(const char* name, int line, const char* module)
    : name_(name), line_(line), module_(BaseName(module)), outer_(CallChainAccess::top) {
  CallChainAccess::top = this;
}

ProcScope::~ProcScope() { CallChainAccess::top = outer_; }

CallLevel ProcLevel(int level) { return CallChainAccess::Describe(CallChainAccess::At(level)); }

int ProcDepth() { return CallChainAccess::Depth(); }

}  // namespace qm
