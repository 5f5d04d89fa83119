// The fatal path: for conditions nothing can recover from.
#pragma once

namespace qm {

// Codes of the fatal path, each with its own text in fatal.cpp.
enum FatalCode : unsigned long {
  kFatalRecoveryFailure = 9001,  // an answer the record does not accept
  kFatalNoHandler = 9002,
  kFatalTooDeep = 9003,  // more nested handler calls than allowed
  kFatalDriverRefused = 9004,
  kFatalNoMemory = 9006,
  kFatalUnexpected = 9007,  // an exception that nothing else stopped
};

// Appends `text` (its "%s" marks filled with arg1 and arg2) to "error.log" when
// one is given, writes caption, message and call chain to the error output,
// shows an error message box, and ends the process with exit code 1.
[[noreturn]] void FatalError(unsigned long code, const char* text = nullptr,
                             const char* arg1 = nullptr, const char* arg2 = nullptr) noexcept;

// The fatal path for the exception being handled (call it inside a catch
// block): 9006 when memory ran out, otherwise 9007 with a text that says what
// the exception says.
[[noreturn]] void FatalException() noexcept;

// The platform's part of the fatal path: an error message box on Windows,
// waited for; nothing elsewhere.
void ShowFatalMessage(const char* caption, const char* message);

}  // namespace qm
