#include "error/value.h"

namespace qm {

namespace {
const std::string kNoText;
const List kNoItems;
const std::vector<std::pair<Value, Value>> kNoPairs;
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

const std::vector<std::pair<Value, Value>>& Value::Pairs() const {
  return kind_ == Kind::Hash ? *hash_ : kNoPairs;
}

Value Value::Call(const List& args) const {
  if (kind_ != Kind::Block || !*block_) return Value();
  return (*block_)(args);
}

bool Value::IsEmpty() const {
  switch (kind_) {
    case Kind::Nil:
      return true;
    case Kind::Text:
      return text_.find_first_not_of(" \t\r\n") == std::string::npos;
    case Kind::Number:
      return number_ == 0.0;
    case Kind::Logical:
      return !logical_;
    case Kind::Date:
      return date_.year == 0;
    case Kind::List:
      return list_->empty();
    case Kind::Hash:
      return hash_->empty();
    case Kind::Pointer:
      return pointer_ == nullptr;
    case Kind::Block:
    case Kind::Object:
      return false;
  }
  return false;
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

}  // namespace qm
