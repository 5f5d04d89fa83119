// The texts of the error window and "Error.log": placeholder substitution, LT,
// ERRORMESSAGE, ARGUMENTS and the whole log text, from decoded records.
// Checked against a plain reading of the rules after every call.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "handler/errorsys.h"
#include "handler/errorsys_parts.h"
#include "ground/lt.h"
#include "ground/record.h"
#include "fuzz/fuzz_input.h"

namespace qm::fuzz {
namespace {

// The rule as written: "%d" with d from 1 to the number of texts is replaced.
std::string Reference(const std::string& text, const std::vector<std::string>& texts) {
  if (texts.empty()) return text;
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char d = i + 1 < text.size() ? text[i + 1] : '\0';
    if (text[i] == '%' && d >= '1' && d <= '9' && static_cast<std::size_t>(d - '0') <= texts.size()) {
      out += texts[d - '1'];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

void One(Input& in) {
  std::vector<std::string> texts(in.Int(0, 9));
  for (std::string& t : texts) t = in.Text();
  const std::string pattern = in.Text();
  if (SubstitutePlaceholders(pattern, texts) != Reference(pattern, texts)) Fail("substitution");

  const unsigned id = in.Bool() ? in.Int(32797u, 32814u) : in.Int(0u, 70000u);
  const std::string stored = LT(id);
  if (LocalizedText(id, texts) != Reference(stored, texts)) Fail("LT " + std::to_string(id));

  const ErrorPtr e = std::make_shared<ErrorRecord>();
  e->Severity(Value(in.Int(0, 4)));
  e->SubSystem(Value(in.Text()));
  e->GenCode(Value(in.Int(0, 60)));
  e->SubCode(Value(in.Number()));
  if (in.Bool()) e->Description(Value(in.Text()));
  e->FileName(Value(in.Text()));
  e->Operation(Value(in.Text()));
  e->OsCode(Value(in.Number()));
  e->Flags(in.Int(0u, 7u));
  List args;
  for (int i = in.Int(0, 12); i > 0; --i) args.push_back(in.AnyValue(1));
  e->Args(Value(args));

  const std::string message = ERRORMESSAGE(e);
  const std::string head = (e->Severity() > 1 ? LT(32804) : LT(32805)) + " " + e->SubSystem() + "/" +
                           std::to_string(e->SubCode()) + "  " + e->Description();
  if (message.rfind(head, 0) != 0) Fail("message heading");

  const std::string arguments = ARGUMENTS(e);
  std::size_t bound = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string value = ArgumentValueText(args[i]);
    if (args[i].IsNumber() && value.size() > 399) Fail("number text longer than 399");
    bound += value.size() + 32;
    const std::string index = (i < 9 ? " " : "") + std::to_string(i + 1);
    if (!Contains(arguments, "[" + index + "] = Type: " + std::string(1, KindLetter(args[i])) + " Val: " + value)) {
      Fail("argument " + std::to_string(i + 1));
    }
  }
  if (arguments.size() > bound) Fail("arguments text too long");

  LogInputs inputs;
  inputs.host.exePath = in.Text();
  inputs.host.userName = in.Text();
  inputs.host.year = in.Int(-1, 3000);
  inputs.host.month = in.Int(-1, 13);
  inputs.host.day = in.Int(-1, 32);
  inputs.host.hour = in.Int(-1, 100);
  inputs.currentSlot = in.Int<std::uint16_t>(0, 65535);
  for (int i = in.Int(0, 3); i > 0; --i) inputs.trace.push_back({in.Text(), in.Int(-5, 100000), ""});
  for (int i = in.Int(0, 2); i > 0; --i) {
    SlotReport r;
    r.alias = in.Text();
    r.filter = in.Text();
    inputs.openTables.push_back({in.Int<std::uint16_t>(1, 600), r});
  }
  const std::string log = ErrorLogText(e, inputs);
  for (const std::string& part : {e->SubSystem(), e->FileName(), e->Description(), arguments,
                                  inputs.host.exePath}) {
    if (!Contains(log, part)) Fail("log text misses a field");
  }
  for (const CallLevel& level : inputs.trace) {
    if (!Contains(log, "  " + level.name + " (" + std::to_string(level.line) + ")\r\n")) Fail("trace line");
  }
}

}  // namespace
}  // namespace qm::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qm::fuzz::Input in(data, size);
  qm::fuzz::One(in);
  return 0;
}
