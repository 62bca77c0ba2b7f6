#pragma once
// A dynamically typed value: what data files, saves, script arguments and reflection pass around.
//
// Scalars (null, bool, int, float, string) are held by value. Arrays, maps, objects and functions are
// shared references, as in a dynamic language: copying a Value is cheap and both copies see the same
// array; clone() makes a deep copy of arrays and maps. Maps are string-keyed and keep insertion order;
// a missing key is told apart from a key that holds null. Numbers keep int versus float.
//
// Reference cycles (an array that contains itself) are not collected; printing and writing guard
// against them. Freeing, copying and comparing never recurse on the depth of nested values: a chain
// of a million maps one inside the next is freed and cloned without growing the native stack.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace kit {

class ClassInfo;
class Value;
class ValueMap;
using Array = std::vector<Value>;
using MapEntry = std::pair<std::string, Value>;

// The kit's one number-to-text rule (used by toString, string joins, trace): integral floats print
// without a decimal point ("2"), others in the shortest form that reads back the same ("0.1");
// NaN prints "NaN", infinities "Infinity" and "-Infinity".
std::string numberToString(double v);

namespace detail {
// Implemented by the reflection registry (Reflect.cpp).
const ClassInfo* classForType(std::type_index type, void (*thrower)(void*));
const ClassInfo* mostDerivedClass(const ClassInfo* staticClass, void* staticPtr, std::type_index dynamicType,
                                  void* mostDerivedPtr, void** outPtr);
void* castToType(const ClassInfo* cls, void* ptr, std::type_index target);
void throwObjectPointer(const ClassInfo* cls, void* ptr);
// For polymorphic classes: the address of the complete object, when its exact type is `type`.
void* exactObject(const ClassInfo* cls, void* ptr, std::type_index type);
template <class T>
[[noreturn]] void throwAs(void* p) {
  throw static_cast<T*>(p);
}
template <class T>
const ClassInfo* classOfType() {
  static const ClassInfo* const cls = classForType(std::type_index(typeid(T)), &throwAs<T>);
  return cls;
}
}  // namespace detail

class Value {
 public:
  enum class Type : std::uint8_t { Null, Bool, Int, Float, String, Array, Map, Object, Function };
  using Fn = std::function<Value(std::vector<Value>& args)>;

  Value() noexcept : i_(0) {}
  Value(std::nullptr_t) noexcept : i_(0) {}
  Value(bool b) noexcept : type_(Type::Bool), i_(0) { b_ = b; }
  Value(int v) noexcept : type_(Type::Int), i_(v) {}
  Value(unsigned v) noexcept : type_(Type::Int), i_(v) {}
  Value(long v) noexcept : type_(Type::Int), i_(static_cast<std::int64_t>(v)) {}
  Value(long long v) noexcept : type_(Type::Int), i_(static_cast<std::int64_t>(v)) {}
  // Unsigned values past the signed 64-bit range become floats.
  Value(unsigned long v) noexcept { setUnsigned(v); }
  Value(unsigned long long v) noexcept { setUnsigned(v); }
  Value(double v) noexcept : type_(Type::Float), f_(v) {}
  Value(float v) noexcept : type_(Type::Float), f_(v) {}
  Value(const char* s);  // a null pointer gives null
  Value(std::string s);
  Value(std::string_view s);
  Value(const Value&) = default;
  Value(Value&&) noexcept = default;
  Value& operator=(const Value&) = default;
  Value& operator=(Value&&) noexcept = default;
  ~Value() {
    if (type_ >= Type::Array && ref_) releaseShared();
  }
  // Pointers are no values (they would silently become bools): wrap objects with Value::object.
  template <class T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char>)
  Value(T*) = delete;

  static Value array(std::vector<Value> items = {});
  static Value map();  // empty ordered map
  // A reference to a shared object; its class is the most-derived registered class (see Reflect.h).
  template <class T>
  static Value object(std::shared_ptr<T> p);
  // A reference to `ptr` (an object of class `cls`) that keeps `owner` alive: members that are
  // structs of their owner ("scale" of a sprite) are reached this way, so writes go through.
  static Value objectAlias(std::shared_ptr<void> owner, void* ptr, const ClassInfo* cls);
  // The class itself as a value: reads and writes of its members reach its statics.
  static Value classRef(const ClassInfo* cls);
  static Value function(Fn f);

  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }
  bool isBool() const { return type_ == Type::Bool; }
  bool isInt() const { return type_ == Type::Int; }
  bool isFloat() const { return type_ == Type::Float; }
  bool isNumber() const { return type_ == Type::Int || type_ == Type::Float; }
  bool isString() const { return type_ == Type::String; }
  bool isArray() const { return type_ == Type::Array; }
  bool isMap() const { return type_ == Type::Map; }
  bool isObject() const { return type_ == Type::Object; }  // an object reference or a class reference
  bool isClass() const { return type_ == Type::Object && !ref_; }
  bool isFunction() const { return type_ == Type::Function; }
  // "null", "bool", "int", "float", "string", "array", "map", "object", "function".
  const char* typeName() const;
  static const char* typeName(Type t);

  // Conversions never throw: a value of another kind gives the default.
  bool asBool(bool def = false) const { return type_ == Type::Bool ? b_ : def; }
  // Int, or Float truncated toward zero (clamped to the 64-bit range; NaN and infinities give def).
  std::int64_t asInt(std::int64_t def = 0) const;
  double asNumber(double def = 0) const {
    return type_ == Type::Int ? static_cast<double>(i_) : type_ == Type::Float ? f_ : def;
  }
  std::string asString(const std::string& def = "") const;
  // The text of a String without a copy (empty for other kinds).
  std::string_view stringView() const;
  // Display form of any value, as the scripting languages print it: 1, 1.5, true, null, [1,2], {a: 1}.
  std::string toString() const;

  // Arrays
  size_t size() const;  // array length or map size, 0 otherwise
  const Value& at(size_t i) const;  // a shared null Value when out of range or not an array
  Value& operator[](size_t i);      // array element; out of range or not an array → std::out_of_range
  void push(Value v);               // appends (a null Value becomes an array; other kinds are left alone)
  std::vector<Value>* arrayItems();
  const std::vector<Value>* arrayItems() const;

  // Maps (insertion order kept; a missing key is told apart from a key holding null)
  bool has(std::string_view key) const;
  const Value* find(std::string_view key) const;  // nullptr when missing
  Value* find(std::string_view key);
  const Value& get(std::string_view key) const;  // shared null Value when missing
  // Inserts null when missing; a null Value becomes a map first. Other kinds → std::logic_error.
  Value& operator[](const std::string& key);
  // Sets a key (a new key goes last, an existing one keeps its place); a null Value becomes a map.
  void set(std::string key, Value v);
  bool erase(std::string_view key);
  std::vector<std::string> keys() const;
  // The entries in insertion order (empty for other kinds): for (auto& [key, value] : v.entries()).
  const std::vector<MapEntry>& entries() const;
  ValueMap* mapData();
  const ValueMap* mapData() const;

  // Objects
  const ClassInfo* objectClass() const { return type_ == Type::Object ? cls_ : nullptr; }
  void* objectPtr() const { return type_ == Type::Object ? ref_.get() : nullptr; }
  std::shared_ptr<void> objectOwner() const { return type_ == Type::Object ? ref_ : nullptr; }
  // The same reference without a copy (an empty one for other kinds).
  const std::shared_ptr<void>& objectHandle() const;
  // The object as a T, when it is one (its class or one of its bases is T); null otherwise.
  template <class T>
  std::shared_ptr<T> as() const;

  // Functions: calls it; null for other kinds.
  Value call(std::vector<Value> args) const;
  const Fn* functionPtr() const;

  // A deep copy of arrays and maps (shared sub-structures stay shared in the copy); objects and
  // functions are the same references.
  Value clone() const;

  // Numbers by value across int and float (1 == 1.0), strings by content, bools by value; arrays,
  // maps, objects and functions by identity; values of different kinds are unequal.
  bool operator==(const Value& o) const;
  bool operator!=(const Value& o) const { return !(*this == o); }

  // A shared null Value (what lookups that miss return).
  static const Value& nullValue();

 private:
  void setUnsigned(unsigned long long v) noexcept {
    if (v <= static_cast<unsigned long long>(INT64_MAX)) {
      type_ = Type::Int;
      i_ = static_cast<std::int64_t>(v);
    } else {
      type_ = Type::Float;
      f_ = static_cast<double>(v);
    }
  }
  // Lets go of an array, map, object or function; the last holder frees it without recursion.
  void releaseShared() noexcept;
  const std::string* stringPtr() const {
    return type_ == Type::String ? static_cast<const std::string*>(ref_.get()) : nullptr;
  }

  Type type_ = Type::Null;
  union {
    bool b_;
    std::int64_t i_;
    double f_;
    const ClassInfo* cls_;
  };
  // String, array, map and function storage; for objects the (possibly aliasing) object pointer.
  std::shared_ptr<void> ref_;
};

// The storage of a map: entries in insertion order, with a hash index once it grows.
class ValueMap {
 public:
  const std::vector<MapEntry>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  const Value* find(std::string_view key) const;
  Value* find(std::string_view key) {
    return const_cast<Value*>(static_cast<const ValueMap*>(this)->find(key));
  }
  // Inserts or replaces; returns the stored value.
  Value& set(std::string key, Value v);
  // Returns the value of key, inserting null first when missing.
  Value& getOrInsert(std::string_view key);
  bool erase(std::string_view key);
  void clear();
  void reserve(size_t n) { entries_.reserve(n); }

 private:
  long indexOf(std::string_view key) const;
  void rebuildIndex();
  void indexInsert(size_t entry);

  std::vector<MapEntry> entries_;
  std::vector<std::uint32_t> slots_;  // open addressing: entry index + 1, 0 = empty
};

template <class T>
Value Value::object(std::shared_ptr<T> p) {
  if (!p) return Value();
  using U = std::remove_cv_t<T>;
  U* raw = const_cast<U*>(p.get());
  std::shared_ptr<void> owner = std::const_pointer_cast<U>(p);
  const ClassInfo* cls = detail::classOfType<U>();
  if constexpr (std::is_polymorphic_v<U>) {
    std::type_index dyn(typeid(*p));
    if (dyn != std::type_index(typeid(U))) {
      void* out = raw;
      cls = detail::mostDerivedClass(cls, raw, dyn, const_cast<void*>(dynamic_cast<const void*>(p.get())), &out);
      return objectAlias(std::move(owner), out, cls);
    }
  }
  return objectAlias(std::move(owner), raw, cls);
}

template <class T>
std::shared_ptr<T> Value::as() const {
  if (type_ != Type::Object || !ref_) return nullptr;
  using U = std::remove_cv_t<T>;
  void* p = detail::castToType(cls_, ref_.get(), std::type_index(typeid(U)));
  if (!p && cls_) {
    // Not found along the registered bases: ask the C++ type system (T may be an unregistered base).
    try {
      detail::throwObjectPointer(cls_, ref_.get());
    } catch (U* u) {
      p = u;
    } catch (...) {
    }
    if (!p && std::is_polymorphic_v<U>) p = detail::exactObject(cls_, ref_.get(), std::type_index(typeid(U)));
  }
  if (!p) return nullptr;
  return std::shared_ptr<T>(ref_, static_cast<U*>(p));
}

}  // namespace kit
