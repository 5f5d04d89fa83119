#include "error/record.h"

namespace qm {

namespace {

// Index = generic code; codes without a text of their own have "".
constexpr const char* kGenericTexts[] = {
    "Unknown error",                // 0
    "Argument error",               // 1
    "Bound error",                  // 2
    "String overflow",              // 3
    "Numeric overflow",             // 4
    "Zero divisor",                 // 5
    "Numeric error",                // 6
    "Syntax error",                 // 7
    "Operation too complex",        // 8
    "",                             // 9
    "",                             // 10
    "Memory low",                   // 11
    "Undefined function",           // 12
    "No exported method",           // 13
    "Variable does not exist",      // 14
    "Alias does not exist",         // 15
    "No exported variable",         // 16
    "Illegal characters in alias",  // 17
    "Alias already in use",         // 18
    "",                             // 19
    "Create error",                 // 20
    "Open error",                   // 21
    "Close error",                  // 22
    "Read error",                   // 23
    "Write error",                  // 24
    "Print error",                  // 25
    "",                             // 26
    "",                             // 27
    "",                             // 28
    "",                             // 29
    "Operation not supported",      // 30
    "Limit exceeded",               // 31
    "Corruption detected",          // 32
    "Data type error",              // 33
    "Data width error",             // 34
    "Workarea not in use",          // 35
    "Workarea not indexed",         // 36
    "Exclusive required",           // 37
    "Lock required",                // 38
    "Write not allowed",            // 39
    "Append lock failed",           // 40
    "Lock Failure",                 // 41
    "",                             // 42
    "",                             // 43
    "",                             // 44
    "",                             // 45
    "array access",                 // 46
    "array assign",                 // 47
    "array dimension",              // 48
    "not an array",                 // 49
    "conditional",                  // 50
    "Invalid self",                 // 51
};

constexpr unsigned kGenericCount = sizeof(kGenericTexts) / sizeof(kGenericTexts[0]);
static_assert(kGenericCount == 52, "generic codes run from 0 to 51");

}  // namespace

const char* GenericText(unsigned genCode) {
  return genCode < kGenericCount ? kGenericTexts[genCode] : "";
}

}  // namespace qm
