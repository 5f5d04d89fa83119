#include "ground/value.h"

#include <climits>
#include <cmath>

namespace qm {

namespace {
const std::string kNoText;
const List kNoItems;
}  // namespace

Value Value::Hash(std::vector<std::pair<Value, Value>> pairs) {
  Value v;
  v.kind_ = Kind::Hash;
  v.hash_ = std::make_shared<std::vector<std::pair<Value, Value>>>(std::move(pairs));
  return v;
}

Value Value::Pointer(const void* address) {
  Value v;
  v.kind_ = Kind::Pointer;
  v.pointer_ = address;
  return v;
}

const std::string& Value::Text() const { return kind_ == Kind::Text ? text_ : kNoText; }

const List& Value::Items() const { return kind_ == Kind::List ? *list_ : kNoItems; }

List& Value::Items() {
  if (kind_ != Kind::List) {
    *this = Value(List{});
  }
  return *list_;
}

Value Value::Call(const List& args) const {
  if (kind_ != Kind::Block || !*block_) return Value();
  return (*block_)(args);
}

char KindLetter(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Text: return 'C';
    case Value::Kind::Number: return 'N';
    case Value::Kind::Logical: return 'L';
    case Value::Kind::Date: return 'D';
    case Value::Kind::List: return 'A';
    case Value::Kind::Block: return 'B';
    case Value::Kind::Object: return 'O';
    case Value::Kind::Hash: return 'H';
    case Value::Kind::Pointer: return 'P';
    case Value::Kind::Nil: break;
  }
  return 'U';
}

bool WholeInt(const Value& v, int& out) {
  if (!v.IsNumber()) return false;
  const double whole = std::trunc(v.Number());
  if (!(whole >= INT_MIN && whole <= INT_MAX)) return false;
  out = static_cast<int>(whole);
  return true;
}

}  // namespace qm
