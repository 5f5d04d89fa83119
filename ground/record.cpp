#include "ground/record.h"

#include <cmath>
#include <new>

#include "ground/callchain.h"
#include "ground/fatal.h"
#include "ground/launch.h"

namespace qm {

namespace {

// Whole part of a number, kept inside the 64-bit range so the narrowing below is defined.
long long Whole(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 9.2e18) return 9200000000000000000LL;
  if (d <= -9.2e18) return -9200000000000000000LL;
  return static_cast<long long>(d);
}

// 16-bit fields wrap as they would in the record's own width.
std::uint16_t U16(double d) { return static_cast<std::uint16_t>(Whole(d)); }
long AsLong(double d) { return static_cast<long>(Whole(d)); }

void SetText(std::string& field, const Value& v) {
  if (v.IsText()) field = v.Text();
}

void SetList(List& field, const Value& v) {
  if (v.IsList()) field = v.Items();
}

}  // namespace

bool ErrorRecord::NumberFor(const char* field, const Value& v, double& out) {
  if (v.IsNumber()) {
    out = v.Number();
    return true;
  }
  ErrorPtr e =
      NewRuntimeError(kSeverityError, "BASE", kArgumentError, 0, "", field, 0, kCanSubstitute);
  e->Args(Value(List{v}));
  Value substitute = LaunchErrorForValue(e);
  if (!substitute.IsNumber()) return false;  // after a break there is nothing to store
  out = substitute.Number();
  return true;
}

void ErrorRecord::SetFlag(unsigned bit, const Value& v) {
  if (!v.IsLogical()) return;
  flags_ = v.Logical() ? (flags_ | bit) : (flags_ & ~bit);
}

void ErrorRecord::Args(const Value& v) { SetList(args_, v); }
void ErrorRecord::Flags(unsigned word) {
  flags_ = word & (kCanRetry | kCanSubstitute | kCanDefault);
}
void ErrorRecord::Description(const Value& v) { SetText(description_, v); }
void ErrorRecord::FileName(const Value& v) { SetText(fileName_, v); }
void ErrorRecord::Operation(const Value& v) { SetText(operation_, v); }
void ErrorRecord::SubSystem(const Value& v) { SetText(subSystem_, v); }
void ErrorRecord::ProcName(const Value& v) { SetText(procName_, v); }
void ErrorRecord::ModuleName(const Value& v) { SetText(moduleName_, v); }
void ErrorRecord::AaStack(const Value& v) { SetList(aaStack_, v); }
void ErrorRecord::CanDefault(const Value& v) { SetFlag(kCanDefault, v); }
void ErrorRecord::CanRetry(const Value& v) { SetFlag(kCanRetry, v); }
void ErrorRecord::CanSubstitute(const Value& v) { SetFlag(kCanSubstitute, v); }

void ErrorRecord::GenCode(const Value& v) {
  double n;
  if (!NumberFor("GENCODE", v, n)) return;
  genCode_ = U16(n);
  description_ = GenericText(genCode_);
}

void ErrorRecord::OsCode(const Value& v) {
  double n;
  if (NumberFor("OSCODE", v, n)) osCode_ = U16(n);
}

void ErrorRecord::Severity(const Value& v) {
  double n;
  if (NumberFor("SEVERITY", v, n)) severity_ = U16(n);
}

void ErrorRecord::SubCode(const Value& v) {
  double n;
  if (NumberFor("SUBCODE", v, n)) subCode_ = U16(n);
}

void ErrorRecord::Tries(const Value& v) {
  double n;
  if (NumberFor("TRIES", v, n)) tries_ = U16(n);
}

void ErrorRecord::ProcLine(const Value& v) {
  double n;
  if (NumberFor("PROCLINE", v, n)) procLine_ = AsLong(n);
}

void ErrorRecord::RunningThreads(const Value& v) {
  double n;
  if (NumberFor("RUNNINGTHREADS", v, n)) runningThreads_ = AsLong(n);
}

void ErrorRecord::ThreadNumber(const Value& v) {
  double n;
  if (NumberFor("THREADNUMBER", v, n)) threadNumber_ = AsLong(n);
}

ErrorPtr ErrorNew(const Value& subSystem, const Value& genCode, const Value& subCode,
                  const Value& operation, const Value& description, const Value& args,
                  const Value& moduleName, const Value& procName, const Value& procLine) {
  ErrorPtr e;
  try {
    e = std::make_shared<ErrorRecord>();
    List stack;
    for (int level = 0;; ++level) {
      CallLevel at = ProcLevel(level);
      if (at.name.empty()) break;
      if (level == 0) {
        e->ModuleName(Value(at.module));
        e->ProcName(Value(at.name));
        e->ProcLine(Value(at.line));
      }
      stack.push_back(Value(List{Value(at.module), Value(at.name), Value(at.line)}));
    }
    e->AaStack(Value(std::move(stack)));
  } catch (const std::bad_alloc&) {
    FatalError(kFatalNoMemory);
  }
  // Arguments of the wrong kind are ignored here rather than raised.
  e->SubSystem(subSystem);
  if (genCode.IsNumber()) e->GenCode(genCode);
  if (subCode.IsNumber()) e->SubCode(subCode);
  e->Operation(operation);
  e->Description(description);
  e->Args(args);
  e->ModuleName(moduleName);
  e->ProcName(procName);
  if (procLine.IsNumber()) e->ProcLine(procLine);
  return e;
}

ErrorPtr NewRuntimeError(std::uint16_t severity, const std::string& subSystem,
                         std::uint16_t genCode, std::uint16_t subCode,
                         const std::string& description, const std::string& operation,
                         std::uint16_t osCode, unsigned flags) {
  ErrorPtr e = ErrorNew();
  e->Severity(Value(severity));
  e->SubSystem(Value(subSystem.empty() ? std::string("BASE") : subSystem));
  e->GenCode(Value(genCode));  // also gives Description the generic text
  e->SubCode(Value(subCode));
  if (!description.empty()) e->Description(Value(description));
  e->Operation(Value(operation));
  e->OsCode(Value(osCode));
  e->Flags(flags);
  return e;
}

}  // namespace qm
