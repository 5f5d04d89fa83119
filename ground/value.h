// The general value type: what table structures, error arguments, handler
// answers and break requests are made of.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qm {

class Value;
using List = std::vector<Value>;

// A closure: called with its arguments, answers a value.
using BlockFn = std::function<Value(const List&)>;

struct Date {
  int year = 0;  // 0: the empty date
  int month = 0;
  int day = 0;
};

// Root of the objects a value can carry (error records among them).
class Object {
 public:
  virtual ~Object() = default;
  virtual std::string ClassName() const = 0;
};

class Value {
 public:
  enum class Kind { Nil, Text, Number, Logical, Date, List, Block, Object, Hash, Pointer };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(const char* text) : kind_(Kind::Text), text_(text ? text : "") {}
  Value(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
  Value(bool logical) : kind_(Kind::Logical), logical_(logical) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
  Value(T number) : kind_(Kind::Number), number_(static_cast<double>(number)) {}
  Value(double number, int decimals = -1)
      : kind_(Kind::Number), number_(number), decimals_(decimals) {}
  Value(qm::Date date) : kind_(Kind::Date), date_(date) {}
  Value(List items) : kind_(Kind::List), list_(std::make_shared<List>(std::move(items))) {}
  Value(BlockFn fn) : kind_(Kind::Block), block_(std::make_shared<BlockFn>(std::move(fn))) {}
  template <class T, std::enable_if_t<std::is_base_of_v<Object, T>, int> = 0>
  Value(std::shared_ptr<T> object)
      : kind_(object ? Kind::Object : Kind::Nil), object_(std::move(object)) {}

  static Value Hash(std::vector<std::pair<Value, Value>> pairs);
  static Value Pointer(const void* address);

  Kind kind() const { return kind_; }
  bool IsNil() const { return kind_ == Kind::Nil; }
  bool IsText() const { return kind_ == Kind::Text; }
  bool IsNumber() const { return kind_ == Kind::Number; }
  bool IsLogical() const { return kind_ == Kind::Logical; }
  bool IsList() const { return kind_ == Kind::List; }
  bool IsBlock() const { return kind_ == Kind::Block; }

  // Readers answer a neutral value ("", 0, false, empty list) for another kind.
  const std::string& Text() const;
  double Number() const { return kind_ == Kind::Number ? number_ : 0.0; }
  int Decimals() const { return decimals_; }  // -1: a whole number as written
  bool Logical() const { return kind_ == Kind::Logical && logical_; }
  qm::Date DateValue() const { return kind_ == Kind::Date ? date_ : qm::Date{}; }
  const List& Items() const;  // the members of a list
  List& Items();              // lists are shared: a change is seen by every copy
  const void* PointerValue() const { return kind_ == Kind::Pointer ? pointer_ : nullptr; }
  template <class T>
  std::shared_ptr<T> As() const {
    return std::dynamic_pointer_cast<T>(object_);
  }

  // Calls a closure; any other value answers nil.
  Value Call(const List& args = {}) const;

 private:
  Kind kind_ = Kind::Nil;
  std::string text_;
  double number_ = 0.0;
  int decimals_ = -1;
  bool logical_ = false;
  qm::Date date_{};
  const void* pointer_ = nullptr;
  std::shared_ptr<List> list_;
  std::shared_ptr<BlockFn> block_;
  std::shared_ptr<Object> object_;
  std::shared_ptr<std::vector<std::pair<Value, Value>>> hash_;
};

// One letter for the kind: C N L D A B O U H P.
char KindLetter(const Value& v);

// The whole part (toward zero) of a number that fits an int; false for any
// other value, NaN and infinities included, so no conversion is undefined.
bool WholeInt(const Value& v, int& out);

}  // namespace qm
