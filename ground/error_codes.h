// Error codes by name. The generic codes and their standard texts are one
// table: each line gives the name, the number and the text GenericText answers.
#pragma once

#include <cstdint>

namespace qm {

enum ErrorSeverity : std::uint16_t { kSeverityWarning = 1, kSeverityError = 2 };

// X(name, code, standard text); codes left out have no text ("").
#define QM_GENERIC_CODES(X)                           \
  X(kUnknownError, 0, "Unknown error")                \
  X(kArgumentError, 1, "Argument error")              \
  X(kBoundError, 2, "Bound error")                    \
  X(kStringOverflow, 3, "String overflow")            \
  X(kNumericOverflow, 4, "Numeric overflow")          \
  X(kZeroDivisor, 5, "Zero divisor")                  \
  X(kNumericError, 6, "Numeric error")                \
  X(kSyntaxError, 7, "Syntax error")                  \
  X(kOperationTooComplex, 8, "Operation too complex") \
  X(kMemoryLow, 11, "Memory low")                     \
  X(kUndefinedFunction, 12, "Undefined function")     \
  X(kNoExportedMethod, 13, "No exported method")      \
  X(kNoVariable, 14, "Variable does not exist")       \
  X(kNoAlias, 15, "Alias does not exist")             \
  X(kNoExportedVariable, 16, "No exported variable")  \
  X(kIllegalAlias, 17, "Illegal characters in alias") \
  X(kAliasInUse, 18, "Alias already in use")          \
  X(kCreateError, 20, "Create error")                 \
  X(kOpenError, 21, "Open error")                     \
  X(kCloseError, 22, "Close error")                   \
  X(kReadError, 23, "Read error")                     \
  X(kWriteError, 24, "Write error")                   \
  X(kPrintError, 25, "Print error")                   \
  X(kUnsupported, 30, "Operation not supported")      \
  X(kLimitExceeded, 31, "Limit exceeded")             \
  X(kCorruption, 32, "Corruption detected")           \
  X(kDataTypeError, 33, "Data type error")            \
  X(kDataWidthError, 34, "Data width error")          \
  X(kWorkareaNotInUse, 35, "Workarea not in use")     \
  X(kWorkareaNotIndexed, 36, "Workarea not indexed")  \
  X(kExclusiveRequired, 37, "Exclusive required")     \
  X(kLockRequired, 38, "Lock required")               \
  X(kReadOnly, 39, "Write not allowed")               \
  X(kAppendLockFailed, 40, "Append lock failed")      \
  X(kLockFailure, 41, "Lock Failure")                 \
  X(kArrayAccess, 46, "array access")                 \
  X(kArrayAssign, 47, "array assign")                 \
  X(kArrayDimension, 48, "array dimension")           \
  X(kNotAnArray, 49, "not an array")                  \
  X(kConditional, 50, "conditional")                  \
  X(kInvalidSelf, 51, "Invalid self")

enum GenericCode : std::uint16_t {
#define QM_GENERIC_CODE_NAME(name, code, text) name = code,
  QM_GENERIC_CODES(QM_GENERIC_CODE_NAME)
#undef QM_GENERIC_CODE_NAME
};

// The standard text of a generic code ("" for codes without one).
const char* GenericText(unsigned genCode);

}  // namespace qm
