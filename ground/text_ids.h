// The ids of the localized texts, by name; texts.rc keeps every language's
// table under these numbers (English shown).
#pragma once

namespace qm {

enum TextId : unsigned {
  kTextErrorCaption = 32796,    // "Error": the error window's caption
  kTextHandlerFailed = 32797,   // "%1 inside ERRORSYS, line: %2"
  kTextArguments = 32798,       // "Arguments: (%1)"
  kTextDosError = 32799,        // "(DOS Error %1)"
  kTextQuit = 32800,            // "&Quit"
  kTextRetry = 32801,           // "&Retry"
  kTextIgnore = 32802,          // "&Ignore"
  kTextDetails = 32803,         // "&Details"
  kTextError = 32804,           // "Error": a record of severity error
  kTextWarning = 32805,         // "Warning"
  kTextArgument = 32806,        // "[%1] = Type: %2 Val: %3"
  kTextLogBanner = 32807,       // " Error log file "
  kTextLogMachine = 32808,      // date, time, memory and current area
  kTextCompilerBanner = 32809,  // " Compiler Information "
  kTextCompiler = 32810,        // window layer, compiler, platform
  kTextErrorBanner = 32811,     // " Internal Error Handling Information "
  kTextErrorFields = 32812,     // the record's fields, then "Trace Through:"
  kTextTablesBanner = 32813,    // " Detailed Work Area Items "
  kTextTable = 32814,           // one open table
};

}  // namespace qm
