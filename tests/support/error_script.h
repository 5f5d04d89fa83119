// Installs an error handler for one test: it notes every record it receives
// and answers from a script; the previous handler comes back afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ground/launch.h"
#include "ground/record.h"
#include "tests/support/seen_record.h"

namespace qm::test {

// RetryWhereAllowed: Retry for a record that accepts it, otherwise what an
// exhausted script answers.
enum class Answer { Retry, Default, Break, RetryWhereAllowed };

class ErrorScript {
 public:
  // Once the script is used up, the answer is Default where the record allows
  // it and Break otherwise.
  explicit ErrorScript(std::vector<Answer> answers = {});
  ~ErrorScript();
  ErrorScript(const ErrorScript&) = delete;
  ErrorScript& operator=(const ErrorScript&) = delete;

  struct State {
    std::vector<Seen> seen;
    // Runs inside the handler before it answers (index of the call from 0).
    std::function<void(std::size_t call, const ErrorPtr&)> during;
    std::vector<Answer> answers;
  };

  const std::vector<Seen>& seen() const { return state_->seen; }
  void During(std::function<void(std::size_t call, const ErrorPtr&)> fn) {
    state_->during = std::move(fn);
  }

 private:
  // Shared with the installed closure: the handler cannot be uninstalled when
  // none was installed before, so it must not outlive its state.
  std::shared_ptr<State> state_;
  Value previous_;
};

}  // namespace qm::test
