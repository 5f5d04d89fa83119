/*
 * Checks which values the setters of an error record store, which they ignore and which make them
 * raise a second error. Text, list and logical fields drop a value of the wrong kind silently,
 * while a numeric field launches a "BASE" record and stores the number the handler returns, so
 * those tests install a handler before they call the setter. ErrorNew ignores wrong kinds without
 * launching. It also copies the chain of live ProcScope objects into the new record, so a scope
 * counts only if it is alive at that call.
 */
#include <string>
#include <vector>

#include "ground/callchain.h"
#include "launcher_fixture.h"
#include "tests/support/record_check.h"

namespace qm {
namespace {

using RecordTest = LauncherTest;

TEST_F(RecordTest, FlagWordKeepsThreeBitsAndDrivesTheLogicals) {
  struct Case {
    unsigned word, kept;  // any bits in, the three flags kept
    bool retry, substitute, byDefault;
  };
  // 12 is 8 + 4: the 8 is dropped and the 4 stays as kCanDefault. 0xFFFD has the low sixteen bits
  // set except 2, so retry and default remain and substitute is false.
  const Case cases[] = {
      {0, 0, false, false, false},
      {3, kCanRetry | kCanSubstitute, true, true, false},
      {12, kCanDefault, false, false, true},
      {7, kCanRetry | kCanSubstitute | kCanDefault, true, true, true},
      {8, 0, false, false, false},
      {0xFFFD, kCanRetry | kCanDefault, true, false, true},
  };
  for (const Case& c : cases) {
    // Names the flag word in a failure message, since the rows share the same assertions.
    SCOPED_TRACE(c.word);
    ErrorPtr e = ErrorNew();
    e->Flags(c.word);
    EXPECT_EQ(e->Flags(), c.kept);
    EXPECT_EQ(e->CanRetry(), c.retry);
    EXPECT_EQ(e->CanSubstitute(), c.substitute);
    EXPECT_EQ(e->CanDefault(), c.byDefault);
  }
}

TEST_F(RecordTest, WritingALogicalSetsOrClearsItsBitAndOtherKindsAreIgnored) {
  ErrorPtr e = ErrorNew();
  e->CanDefault(Value(true));
  EXPECT_EQ(e->Flags(), kCanDefault);
  e->CanRetry(Value(true));
  EXPECT_EQ(e->Flags(), kCanDefault | kCanRetry);
  e->CanSubstitute(Value(true));
  EXPECT_EQ(e->Flags(), kCanDefault | kCanRetry | kCanSubstitute);
  // Clears one bit and leaves the others: 7 without the 4 of kCanDefault is 3.
  e->CanDefault(Value(false));
  EXPECT_EQ(e->Flags(), kCanRetry | kCanSubstitute);
  // A number, a text and nil are not logicals, so 0 and "F" are not read as false and both bits
  // stay set.
  e->CanRetry(Value(0));
  e->CanSubstitute(Value("F"));
  e->CanSubstitute(Value());
  EXPECT_EQ(e->Flags(), kCanRetry | kCanSubstitute);
}

TEST_F(RecordTest, GenCodeReplacesDescriptionWithTheGenericText) {
  ErrorPtr e = ErrorNew();
  e->Description(Value("mine"));
  // Writing the code overwrites the description, so a text of one's own has to be written after
  // the code.
  e->GenCode(Value(20));
  EXPECT_EQ(e->GenCode(), 20);
  EXPECT_EQ(e->Description(), "Create error");
  e->GenCode(Value(42));  // a code without a text
  // The old "Create error" does not stay beside a code it does not belong to.
  EXPECT_EQ(e->Description(), "");
}

TEST_F(RecordTest, GenericTextsAreTheEnglishTable) {
  // The position in the list is the code: index 20 is "Create error". The empty entries hold the
  // places of codes without a text, so dropping one would shift the texts after it to wrong codes.
  const std::vector<std::string> expected = {"Unknown error",
                                             "Argument error",
                                             "Bound error",
                                             "String overflow",
                                             "Numeric overflow",
                                             "Zero divisor",
                                             "Numeric error",
                                             "Syntax error",
                                             "Operation too complex",
                                             "",
                                             "",
                                             "Memory low",
                                             "Undefined function",
                                             "No exported method",
                                             "Variable does not exist",
                                             "Alias does not exist",
                                             "No exported variable",
                                             "Illegal characters in alias",
                                             "Alias already in use",
                                             "",
                                             "Create error",
                                             "Open error",
                                             "Close error",
                                             "Read error",
                                             "Write error",
                                             "Print error",
                                             "",
                                             "",
                                             "",
                                             "",
                                             "Operation not supported",
                                             "Limit exceeded",
                                             "Corruption detected",
                                             "Data type error",
                                             "Data width error",
                                             "Workarea not in use",
                                             "Workarea not indexed",
                                             "Exclusive required",
                                             "Lock required",
                                             "Write not allowed",
                                             "Append lock failed",
                                             "Lock Failure",
                                             "",
                                             "",
                                             "",
                                             "",
                                             "array access",
                                             "array assign",
                                             "array dimension",
                                             "not an array",
                                             "conditional",
                                             "Invalid self",
                                             "",
                                             ""};
  for (unsigned code = 0; code < expected.size(); ++code) {
    EXPECT_EQ(GenericText(code), expected[code]) << "code " << code;
  }
  // A code far past the end of the table gives an empty text and not a null pointer, which
  // EXPECT_STREQ would tell apart.
  EXPECT_STREQ(GenericText(65535), "");
}

TEST_F(RecordTest, TextAndListFieldsIgnoreOtherKindsWithoutRaising) {
  int calls = 0;
  // Counts launches, so the final 0 shows that the wrong kinds below were dropped without asking
  // the handler.
  Install([&](const ErrorPtr&) {
    ++calls;
    return Value(0);
  });
  ErrorPtr e = ErrorNew();
  e->FileName(Value("a.dbf"));
  e->FileName(Value(5));
  e->Operation(Value(List{}));
  e->Args(Value(List{Value(1), Value("x")}));
  // A wrong kind neither clears nor replaces the field: the two arguments stored just before stay.
  e->Args(Value("not a list"));
  e->AaStack(Value(7));
  EXPECT_EQ(e->FileName(), "a.dbf");
  EXPECT_EQ(e->Operation(), "");
  ASSERT_EQ(e->Args().size(), 2u);
  EXPECT_EQ(e->Args()[1].Text(), "x");
  EXPECT_TRUE(e->AaStack().empty());
  EXPECT_EQ(calls, 0);
}

// A non-number for a numeric field raises its own "BASE" record; the number the
// handler supplies is what gets stored.
TEST_F(RecordTest, NumericFieldsRaiseABaseErrorAndStoreTheSubstitute) {
  struct Field {
    const char* operation;
    // Setter and getter share a name; the type of this member pointer selects the overload that
    // takes a Value.
    void (ErrorRecord::*set)(const Value&);
    // The getters return different integer types, so each result is widened to long for one common
    // comparison.
    std::function<long(const ErrorRecord&)> get;
  };
  const Field fields[] = {
      {"GENCODE", &ErrorRecord::GenCode, [](const ErrorRecord& r) { return long(r.GenCode()); }},
      {"OSCODE", &ErrorRecord::OsCode, [](const ErrorRecord& r) { return long(r.OsCode()); }},
      {"SUBCODE", &ErrorRecord::SubCode, [](const ErrorRecord& r) { return long(r.SubCode()); }},
      {"SEVERITY", &ErrorRecord::Severity, [](const ErrorRecord& r) { return long(r.Severity()); }},
      {"TRIES", &ErrorRecord::Tries, [](const ErrorRecord& r) { return long(r.Tries()); }},
      {"PROCLINE", &ErrorRecord::ProcLine, [](const ErrorRecord& r) { return r.ProcLine(); }},
      {"RUNNINGTHREADS", &ErrorRecord::RunningThreads,
       [](const ErrorRecord& r) { return r.RunningThreads(); }},
      {"THREADNUMBER", &ErrorRecord::ThreadNumber,
       [](const ErrorRecord& r) { return r.ThreadNumber(); }},
  };
  for (const Field& f : fields) {
    SCOPED_TRACE(f.operation);
    // Declared anew in each round, so a setter that raises nothing leaves it null and fails the
    // check instead of passing on the previous field's record.
    ErrorPtr raised;
    Install([&](const ErrorPtr& r) {
      raised = r;
      return Value(20);
    });
    ErrorPtr e = ErrorNew();
    ((*e).*f.set)(Value("x"));
    // The raised record describes the failed write and is separate from e: for SUBCODE its own
    // subcode stays 0 while e receives 20. The rejected value travels in its arguments.
    test::ExpectRecord(raised, {.severity = 2,
                                .subSystem = "BASE",
                                .genCode = 1,
                                .subCode = 0,
                                .description = "Argument error",
                                .operation = f.operation,
                                .flags = unsigned(kCanSubstitute),
                                .args = std::vector<std::string>{"x"}});
    EXPECT_EQ(f.get(*e), 20);
  }
}

TEST_F(RecordTest, SubstitutedGenCodeAlsoSetsDescription) {
  Install([](const ErrorPtr&) { return Value(20); });
  ErrorPtr e = ErrorNew();
  e->GenCode(Value(true));
  EXPECT_EQ(e->GenCode(), 20);
  // The description follows the stored 20. The raised record has generic code 1, whose text would
  // be "Argument error".
  EXPECT_EQ(e->Description(), "Create error");
}

TEST_F(RecordTest, NothingIsStoredAfterABreak) {
  Install([](const ErrorPtr& r) {
    // The handler requests a break and still returns a number. The request wins, so 99 is not
    // stored and the 32 written earlier survives.
    RequestBreak(Value(r));
    return Value(99);
  });
  ErrorPtr e = ErrorNew();
  e->OsCode(Value(32));
  e->OsCode(Value("x"));
  EXPECT_EQ(e->OsCode(), 32);
  EXPECT_EQ(PendingRequest(), Request::Break);
  // With the break still pending the handler is not asked again.
  e->SubCode(Value("y"));
  EXPECT_EQ(e->SubCode(), 0);
}

TEST_F(RecordTest, ErrorNewCapturesTheCallChainInnermostFirst) {
  // Declared outside the block so that the record outlives both scopes. The assertions after the
  // block then show that it holds its own copy of the chain, although ProcDepth is back to 0.
  ErrorPtr e;
  {
    ProcScope command("TFORM1:BUTTON1CLICK", 10, "/src/app/form1.cpp");
    command.Line(37);
    ProcScope create("DBCREATE", 0, "table\\dbcreate.cpp");
    e = ErrorNew();
    EXPECT_EQ(ProcDepth(), 2);
  }
  // Name, line and module of the record come from the innermost level, the scope opened last.
  EXPECT_EQ(e->ProcName(), "DBCREATE");
  EXPECT_EQ(e->ProcLine(), 0);
  EXPECT_EQ(e->ModuleName(), "dbcreate.cpp");
  ASSERT_EQ(e->AaStack().size(), 2u);
  // Each level of the chain is a list of module, procedure name and line, in that order.
  const List& inner = e->AaStack()[0].Items();
  const List& outer = e->AaStack()[1].Items();
  ASSERT_EQ(inner.size(), 3u);
  ASSERT_EQ(outer.size(), 3u);
  // The module keeps only what follows the last separator, be it a backslash as here or a slash as
  // in "/src/app/form1.cpp".
  EXPECT_EQ(inner[0].Text(), "dbcreate.cpp");
  EXPECT_EQ(inner[1].Text(), "DBCREATE");
  EXPECT_EQ(inner[2].Number(), 0);
  EXPECT_EQ(outer[0].Text(), "form1.cpp");
  EXPECT_EQ(outer[1].Text(), "TFORM1:BUTTON1CLICK");
  EXPECT_EQ(outer[2].Number(), 37);
  EXPECT_EQ(ProcDepth(), 0);
  // Asking for a level beyond the chain gives an empty one, so a caller can stop at the first
  // empty name.
  EXPECT_EQ(ProcLevel(0).name, "");
}

TEST_F(RecordTest, ProcMacroNamesTheSourceFileAndLine) {
  QM_PROC("XSERROR");
  // Names the line right below, where QM_LINE stands. A line inserted between the two would make
  // the comparison fail.
  const int line = __LINE__ + 1;
  QM_LINE();
  const CallLevel at = ProcLevel(0);
  EXPECT_EQ(at.name, "XSERROR");
  EXPECT_EQ(at.line, line);
  EXPECT_EQ(at.module, "record_test.cpp");
  EXPECT_EQ(ProcLevel(1).name, "");
}

TEST_F(RecordTest, ErrorNewStoresGivenArgumentsAndIgnoresWrongKinds) {
  ErrorPtr e;
  {
    ProcScope create("DBCREATE", 0, "dbcreate.cpp");
    // The description is kept although generic code 1 has a text of its own. The given procedure
    // name and line replace the "DBCREATE" and 0 captured from the scope.
    e = ErrorNew(Value("DBCMD"), Value(1), Value(1014), Value("DBCREATE"), Value("Bad"),
                 Value(List{Value("a")}), Value("m.prg"), Value("P"), Value(12));
  }
  EXPECT_EQ(e->SubSystem(), "DBCMD");
  EXPECT_EQ(e->GenCode(), 1);
  EXPECT_EQ(e->SubCode(), 1014);
  EXPECT_EQ(e->Operation(), "DBCREATE");
  EXPECT_EQ(e->Description(), "Bad");
  EXPECT_EQ(e->Args().size(), 1u);
  EXPECT_EQ(e->ModuleName(), "m.prg");
  EXPECT_EQ(e->ProcName(), "P");
  EXPECT_EQ(e->ProcLine(), 12);
  EXPECT_EQ(e->AaStack().size(), 1u);  // the captured chain stays

  // No handler is installed: a raise here would end the process.
  ErrorPtr wrong = ErrorNew(Value(5), Value("x"), Value(true), Value(3), Value(4), Value("l"),
                            Value(6), Value(7), Value("8"));
  EXPECT_EQ(wrong->SubSystem(), "");
  EXPECT_EQ(wrong->GenCode(), 0);
  EXPECT_EQ(wrong->SubCode(), 0);
  EXPECT_EQ(wrong->Operation(), "");
  EXPECT_EQ(wrong->Description(), "");
  EXPECT_TRUE(wrong->Args().empty());
  // No scope is alive when this record is made, so the captured chain cannot fill the name or the
  // line either.
  EXPECT_EQ(wrong->ProcName(), "");
  EXPECT_EQ(wrong->ProcLine(), 0);
}

TEST_F(RecordTest, NewRuntimeErrorFillsDefaults) {
  ErrorPtr e = NewRuntimeError(2, "", 20, 1004, "", "", 3, kCanRetry | kCanDefault);
  // The empty subsystem becomes "BASE", the empty description becomes the generic text of code 20,
  // and the empty operation stays empty. Flags 5 are retry, 1, plus default, 4.
  test::ExpectRecord(e, {.severity = 2,
                         .subSystem = "BASE",
                         .genCode = 20,
                         .subCode = 1004,
                         .description = "Create error",
                         .operation = "",
                         .osCode = 3,
                         .flags = 5u,
                         .tries = 0});

  // A given description is not replaced by "Write error", the generic text of 24.
  EXPECT_EQ(NewRuntimeError(2, "DBFNTX", 24, 1011, "Own text")->Description(), "Own text");
}

}  // namespace
}  // namespace qm
