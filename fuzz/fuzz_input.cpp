#include "fuzz/fuzz_input.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

#include "ground/record.h"

namespace qm::fuzz {

namespace {

const char* const kPieces[] = {
    "benefis", "chequera", ".dbf", ".dbt", ".fpt", ".", "..", "/", "\\", ":", "d/", "sub\\",
    " ", "\t", "nombre", "numero", "%1", "%9", "%%", "%10", "keep.txt", "ñ", "\xff", "",
};

const char kRunChars[] = {'a', 'Z', ' ', '.', '/', '\\', '9'};

}  // namespace

void Fail(const std::string& what) {
  std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
  std::abort();
}

std::string Input::Text() {
  std::string text;
  const int parts = Int(1, 3);
  for (int i = 0; i < parts && Remaining() > 0; ++i) {
    switch (Int(0, 3)) {
      case 0:
        text += p_.ConsumeRandomLengthString(24);
        break;
      case 1:
        text += std::string(1, '\0');
        break;
      case 2:
        text += std::string(Int<std::size_t>(1, 300), Pick(kRunChars));
        break;
      default:
        text += Pick(kPieces);
        break;
    }
  }
  return text;
}

double Input::Number() {
  static const double kSpecial[] = {std::numeric_limits<double>::quiet_NaN(),
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    1e300, -1e300, 65535, 65536, 2147483648.0, 4294967297.0,
                                    1e19, -0.0, 255, 256, 2046, 2047, 0.5, -1};
  switch (Int(0, 7)) {
    case 0:
    case 1:
    case 2:
    case 3: return Int(0, 300);
    case 4: return static_cast<double>(Int(-1000, 70000)) / Int(1, 8);
    case 5: return Pick(kSpecial);
    case 6: return p_.ConsumeFloatingPoint<double>();
    default: return Int(0, 12);
  }
}

Value Input::AnyValue(int depth) {
  switch (Int(0, 10)) {
    case 0: return Value();
    case 1: return Value(Text());
    case 2: return Value(Number());
    case 3: return Value(Number(), Int(-3, 2) == 2 ? Int(INT_MIN, INT_MAX) : Int(-2, 30));
    case 4: return Value(Bool());
    case 5: return Value(qm::Date{Int(-5, 3000), Int(-1, 13), Int(-1, 32)});
    case 6: {
      List items;
      const int n = depth > 0 ? Int(0, 4) : 0;
      for (int i = 0; i < n; ++i) items.push_back(AnyValue(depth - 1));
      return Value(std::move(items));
    }
    case 7: return Value(BlockFn([](const List&) { return Value(); }));
    case 8: return Value::Pointer(reinterpret_cast<const void*>(Int<std::uintptr_t>(0, ~std::uintptr_t{0})));
    case 9: return Value::Hash({{Value(Text()), Value(Number())}});
    default: return Value(std::make_shared<ErrorRecord>());
  }
}

}  // namespace qm::fuzz
