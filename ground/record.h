// The run-time error record and the calls that make one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ground/error_codes.h"
#include "ground/value.h"

namespace qm {

// Bits of the flag word.
enum ErrorFlag : unsigned { kCanRetry = 1, kCanSubstitute = 2, kCanDefault = 4 };

// Every field is read and written by an accessor of its own name. Writers take
// a Value and keep the kind rules: numeric fields raise a "BASE" argument
// error (with CanSubstitute) for a non-number, text and list fields ignore
// another kind, GenCode also replaces Description with the generic text.
class ErrorRecord : public Object {
 public:
  std::string ClassName() const override { return "ERROR"; }

  const Value& Cargo() const { return cargo_; }
  void Cargo(const Value& v) { cargo_ = v; }
  const List& Args() const { return args_; }
  void Args(const Value& v);
  unsigned Flags() const { return flags_; }  // the flag word
  void Flags(unsigned word);
  const std::string& Description() const { return description_; }
  void Description(const Value& v);
  const std::string& FileName() const { return fileName_; }
  void FileName(const Value& v);
  std::uint16_t GenCode() const { return genCode_; }
  void GenCode(const Value& v);
  const std::string& Operation() const { return operation_; }
  void Operation(const Value& v);
  std::uint16_t OsCode() const { return osCode_; }
  void OsCode(const Value& v);
  std::uint16_t Severity() const { return severity_; }
  void Severity(const Value& v);
  std::uint16_t SubCode() const { return subCode_; }
  void SubCode(const Value& v);
  const std::string& SubSystem() const { return subSystem_; }
  void SubSystem(const Value& v);
  std::uint16_t Tries() const { return tries_; }
  void Tries(const Value& v);
  const std::string& ProcName() const { return procName_; }
  void ProcName(const Value& v);
  long ProcLine() const { return procLine_; }
  void ProcLine(const Value& v);
  long RunningThreads() const { return runningThreads_; }
  void RunningThreads(const Value& v);
  std::uint32_t OsThreadId() const { return osThreadId_; }
  long ThreadNumber() const { return threadNumber_; }
  void ThreadNumber(const Value& v);
  const std::string& ModuleName() const { return moduleName_; }
  void ModuleName(const Value& v);
  const List& AaStack() const { return aaStack_; }  // entries {module, name, line}
  void AaStack(const Value& v);
  bool CanDefault() const { return (flags_ & kCanDefault) != 0; }
  void CanDefault(const Value& v);
  bool CanRetry() const { return (flags_ & kCanRetry) != 0; }
  void CanRetry(const Value& v);
  bool CanSubstitute() const { return (flags_ & kCanSubstitute) != 0; }
  void CanSubstitute(const Value& v);

 private:
  // Stores a number given for a numeric field, or the one a handler supplies.
  bool NumberFor(const char* field, const Value& v, double& out);
  void SetFlag(unsigned bit, const Value& v);

  Value cargo_;
  List args_;
  unsigned flags_ = 0;
  std::string description_;
  std::string fileName_;
  std::uint16_t genCode_ = 0;
  std::string operation_;
  std::uint16_t osCode_ = 0;
  std::uint16_t severity_ = 0;
  std::uint16_t subCode_ = 0;
  std::string subSystem_;
  std::uint16_t tries_ = 0;
  std::string procName_;
  long procLine_ = 0;
  long runningThreads_ = 0;
  std::uint32_t osThreadId_ = 0;
  long threadNumber_ = 0;
  std::string moduleName_;
  List aaStack_;
};

using ErrorPtr = std::shared_ptr<ErrorRecord>;

// A new record with the call chain captured; a given argument of the right kind
// is stored, the last three replacing the captured module, name and line.
ErrorPtr ErrorNew(const Value& subSystem = {}, const Value& genCode = {}, const Value& subCode = {},
                  const Value& operation = {}, const Value& description = {},
                  const Value& args = {}, const Value& moduleName = {}, const Value& procName = {},
                  const Value& procLine = {});

ErrorPtr NewRuntimeError(std::uint16_t severity, const std::string& subSystem,
                         std::uint16_t genCode, std::uint16_t subCode,
                         const std::string& description = "", const std::string& operation = "",
                         std::uint16_t osCode = 0, unsigned flags = 0);

}  // namespace qm
