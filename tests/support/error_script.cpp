#include "tests/support/error_script.h"

namespace qm::test {

ErrorScript::ErrorScript(std::vector<Answer> answers) : state_(std::make_shared<State>()) {
  state_->answers = std::move(answers);
  ClearRequest();
  previous_ = ErrorBlock(Value(BlockFn([state = state_](const List& args) -> Value {
    auto& seen = state->seen;
    const ErrorPtr e = args.empty() ? nullptr : args[0].As<ErrorRecord>();
    if (!e) return Value(false);
    Seen s = SeenNow(e);
    const std::size_t call = seen.size();
    seen.push_back(std::move(s));
    if (state->during) state->during(call, e);
    Answer answer = e->CanDefault() ? Answer::Default : Answer::Break;
    if (call < state->answers.size()) answer = state->answers[call];
    if (answer == Answer::RetryWhereAllowed && !e->CanRetry()) {
      answer = e->CanDefault() ? Answer::Default : Answer::Break;
    }
    switch (answer) {
      case Answer::Retry:
      case Answer::RetryWhereAllowed: return Value(true);
      case Answer::Default: return Value(false);
      case Answer::Break: RequestBreak(Value(e)); return Value();
    }
    return Value();
  })));
}

ErrorScript::~ErrorScript() {
  state_->during = nullptr;
  ErrorBlock(previous_);
  ClearRequest();
}

}  // namespace qm::test
