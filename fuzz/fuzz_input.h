// Values decoded from a fuzzer's bytes, with the edge cases the table and
// error code must survive: NUL bytes, long runs, huge and special numbers.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "ground/value.h"

namespace qm::fuzz {

// Reports a broken invariant and aborts: libFuzzer keeps the input.
[[noreturn]] void Fail(const std::string& what);

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : p_(data, size) {}

  bool Bool() { return p_.ConsumeBool(); }
  template <class T>
  T Int(T lo, T hi) {
    return p_.ConsumeIntegralInRange<T>(lo, hi);
  }
  template <class T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[p_.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
  }
  // Raw bytes, a known piece, or a long run of one character; up to three joined.
  std::string Text();
  // Mostly small whole numbers; fractions, negatives, huge values, NaN and infinities too.
  double Number();
  // A value of any kind, lists nested up to `depth`.
  Value AnyValue(int depth = 2);
  std::size_t Remaining() { return p_.remaining_bytes(); }

 private:
  FuzzedDataProvider p_;
};

}  // namespace qm::fuzz
