#include "handler/errorsys.h"

#include <utility>

#include "ground/callchain.h"
#include "ground/file_layer.h"
#include "handler/errorsys_parts.h"
#include "ground/launch.h"
#include "ground/lt.h"
#include "ground/text_ids.h"
#include "ground/process_state.h"

namespace qm {

namespace {

HandlerUi ui;

// An error raised while the handler works: one message box, then the program ends.
Value GuardHandler(const List& args) {
  QM_PROC("(b)XSERROR");
  const ErrorPtr e2 = args.empty() ? nullptr : args.front().As<ErrorRecord>();
  const std::string line = std::to_string(ProcLevel(1).line);  // where e2 was raised
  if (ui.infoBox) ui.infoBox(LT(kTextHandlerFailed, e2 ? ERRORMESSAGE(e2) : std::string(), line));
  RequestQuit();
  return Value(false);  // not used: the launch answers Break
}

// Puts the kept handler back however XSERROR leaves.
class GuardInPlace {
 public:
  GuardInPlace() : kept_(ErrorBlock(Value(BlockFn(GuardHandler)))) {}
  ~GuardInPlace() { ErrorBlock(kept_); }
  GuardInPlace(const GuardInPlace&) = delete;
  GuardInPlace& operator=(const GuardInPlace&) = delete;

 private:
  Value kept_;
};

std::vector<std::string> Options(const ErrorPtr& e) {
  std::vector<std::string> options{LT(kTextQuit)};
  if (e->CanRetry()) options.push_back(LT(kTextRetry));
  if (e->CanDefault()) options.push_back(LT(kTextIgnore));
  return options;
}

}  // namespace

void SetHandlerUi(HandlerUi newUi) { ui = std::move(newUi); }

void ERRORSYS() {
  QM_PROC("ERRORSYS");
  ErrorBlock(Value(BlockFn([](const List& args) -> Value {
    QM_PROC("(b)ERRORSYS");
    const ErrorPtr e = args.empty() ? nullptr : args.front().As<ErrorRecord>();
    return XSERROR(e);
  })));
}

Value XSERROR(const ErrorPtr& e) {
  QM_PROC("XSERROR");
  if (!e) return Value(false);

  if (e->GenCode() == kZeroDivisor) return Value(0);
  if (e->GenCode() == kOpenError && e->OsCode() == kSharingViolationCode && e->CanDefault()) {
    NETERR(true);
    return Value(false);
  }
  if (e->GenCode() == kAppendLockFailed && e->CanDefault()) {
    NETERR(true);
    return Value(false);
  }

  QM_LINE();
  std::vector<std::string> options;
  int k = 0;
  {
    const GuardInPlace guard;
    std::string message =
        HeadingLine(e) + ERRORMESSAGE(e) + "\r\n" + LT(kTextArguments, ARGUMENTS(e));
    if (e->OsCode() != 0) message += "\r\n" + LT(kTextDosError, std::to_string(e->OsCode()));
    options = Options(e);

    QM_LINE();
    LOGERROR(e);
    if (Interrupted()) return Value(false);  // the guard has ended the run

    QM_LINE();
    k = ui.showError ? ui.showError(message, options) : 0;
    if (Interrupted()) return Value(false);
  }

  const bool chosen = k >= 1 && static_cast<std::size_t>(k) <= options.size();
  if (chosen && options[k - 1] == LT(kTextRetry)) return Value(true);
  if (chosen && options[k - 1] == LT(kTextIgnore)) return Value(false);

  QM_LINE();
  if (ui.closeDataSources) ui.closeDataSources();
  RequestBreak(Value(e));
  return Value(false);  // not seen: with the break pending the launch answers Break
}

}  // namespace qm
