#pragma once
// The reflection registry: classes reachable by their dotted names ("flixel.FlxSprite", "ClientPrefs",
// "PlayState"), with their fields, properties, methods, statics and constructors, so that scripts,
// option rows and data readers can reach members by name.
//
// A class registers itself next to its definition, in its own .cpp:
//
//   KIT_REFLECT_CLASS(kit::Sprite, "flixel.FlxSprite") {
//     cls.base<kit::Object>();
//     cls.field("x", &kit::Sprite::x);                   // read and write, converted by kind
//     cls.field("scale", &kit::Sprite::scale);           // a registered struct: "scale.x" writes through
//     cls.field("texture", &Note::texture).setter(...);  // a property write runs the setter, a bare one stores
//     cls.property("alpha", [](kit::Sprite& s) { return s.alpha(); },
//                  [](kit::Sprite& s, double v) { s.setAlpha(v); });
//     cls.readonly("numFrames", [](kit::Sprite& s) { return s.numFrames(); });
//     cls.method("play", [](kit::Sprite& s, std::vector<kit::Value>& args) { ...; return kit::Value(); });
//     cls.method("screenCenter", [](kit::Sprite& s, int axes) { ... });      // typed arguments
//     cls.staticVar("defaultZoom", &kit::Camera::defaultZoom);
//     cls.staticMethod("name", [](std::vector<kit::Value>& args) { ... });
//     cls.constructor([](double x, double y) { return std::make_shared<kit::Sprite>(x, y); });
//     cls.dynamic([](MyRecord& r) -> kit::Value& { return r.extra; });    // accepts undeclared fields
//   }
//
// Conversions on write: an int member takes an Int, or a Float truncated toward zero (integers wrap to
// the member's width, so 0xFFFF0000 and -65536 are the same colour); a float member takes Int or Float;
// a bool only a Bool; a string only a String; an object member only an object of a compatible class (or
// null where the member was declared nullable). A value of the wrong kind leaves the member unchanged
// and reports why. Typed arguments of methods convert the same way; a missing or null argument gives
// the parameter type's default.
//
// Only what is registered is reachable: register nothing that runs commands, opens arbitrary files or
// reflects on the program itself.
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/Value.h"

namespace kit {

// An error of a call made through a function value (a bound method, a static method): the value's
// signature has no error channel, so these throw; Reflect's own operations catch them.
class ReflectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One object as seen by a member: the address of the C++ object (already adjusted to the class that
// declared the member) and the reference that keeps it alive.
struct ObjectRef {
  void* ptr = nullptr;
  const std::shared_ptr<void>* owner = nullptr;
  // A reference to a sub-object of this object, kept alive by the same owner.
  Value alias(void* sub, const ClassInfo* cls) const {
    return Value::objectAlias(owner ? *owner : std::shared_ptr<void>(), sub, cls);
  }
};

// A write by name either goes through the member's property setter (a property write), or stores the
// bare value where the member has a storage of its own.
enum class WriteMode { Property, Bare };

struct Member {
  enum class Kind { Field, Method };
  using Getter = std::function<Value(const ObjectRef&)>;
  using Setter = std::function<bool(const ObjectRef&, const Value&, std::string* error)>;
  using Caller = std::function<bool(const ObjectRef&, std::vector<Value>& args, Value& result, std::string* error)>;

  std::string name;
  Kind kind = Kind::Field;
  Getter get;
  Setter set;      // property write; empty = read-only
  Setter setBare;  // bare write; empty = same as set
  Caller call;
  bool nullable = false;  // object members: may a write store null?
  bool snapshot = false;  // reads give a copy (a list built from a C++ container): index writes write back
};

struct StaticMember {
  using Getter = std::function<Value()>;
  using Setter = std::function<bool(const Value&, std::string* error)>;
  using Caller = std::function<bool(std::vector<Value>& args, Value& result, std::string* error)>;

  std::string name;
  bool isMethod = false;
  Getter get;
  Setter set;  // empty = read-only
  Caller call;
  bool nullable = false;
};

template <class C>
class ClassBuilder;
struct Registry;
namespace detail {
ClassInfo& registerClassInfo(std::type_index type, void (*thrower)(void*), const char* name);
void linkBase(ClassInfo& info, const ClassInfo* base, void* (*up)(void*), void* (*down)(void*));
void setCompleteObject(ClassInfo& info, std::pair<void*, std::type_index> (*fn)(void*));
}  // namespace detail

// What the registry knows of one C++ class. Classes that were never registered by name still get an
// (anonymous) entry when an object of them is wrapped; such entries expose nothing.
class ClassInfo {
 public:
  ClassInfo(const ClassInfo&) = delete;
  ClassInfo& operator=(const ClassInfo&) = delete;

  const std::string& name() const { return name_; }  // dotted name; empty when not registered
  std::type_index type() const { return type_; }
  bool isRegistered() const { return !name_.empty(); }
  const ClassInfo* base() const { return base_; }
  bool isA(const ClassInfo* other) const;  // this class or one of its bases
  bool isDynamic() const;                  // instances accept undeclared fields (own or inherited)
  bool canConstruct() const { return static_cast<bool>(constructor_); }

  // An instance member by name, own first, then the bases'; `declaredIn` gets the class that declares it.
  const Member* findMember(std::string_view name, const ClassInfo** declaredIn = nullptr) const;
  const StaticMember* findStatic(std::string_view name) const;  // own statics only
  // Instance members (fields and methods) in declaration order, the bases' first.
  std::vector<std::string> fieldNames() const;
  std::vector<std::string> staticNames() const;

  // Adjusts a pointer to an object of this class to its base class (the same object).
  void* toBase(void* p) const { return upcast_ ? upcast_(p) : p; }

  explicit ClassInfo(std::type_index type, void (*thrower)(void*)) : type_(type), thrower_(thrower) {}
  // The complete object and its exact type (polymorphic classes; set when the class is registered).
  using Complete = std::pair<void*, std::type_index> (*)(void*);

 private:
  template <class C>
  friend class ClassBuilder;
  friend class Reflect;
  friend struct Registry;
  friend void* detail::castToType(const ClassInfo*, void*, std::type_index);
  friend void detail::throwObjectPointer(const ClassInfo*, void*);
  friend void* detail::exactObject(const ClassInfo*, void*, std::type_index);
  friend void detail::setCompleteObject(ClassInfo&, Complete);
  friend ClassInfo& detail::registerClassInfo(std::type_index, void (*)(void*), const char*);
  friend void detail::linkBase(ClassInfo&, const ClassInfo*, void* (*)(void*), void* (*)(void*));
  friend const ClassInfo* detail::mostDerivedClass(const ClassInfo*, void*, std::type_index, void*, void**);

  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Index = std::unordered_map<std::string, size_t, NameHash, std::equal_to<>>;

  Member& addMember(const std::string& name, Member::Kind kind);
  StaticMember& addStatic(const std::string& name, bool isMethod);

  std::string name_;
  std::type_index type_;
  void (*thrower_)(void*) = nullptr;
  Complete complete_ = nullptr;
  const ClassInfo* base_ = nullptr;
  void* (*upcast_)(void*) = nullptr;    // this → base
  void* (*downcast_)(void*) = nullptr;  // base → this, null when the object is no instance of this class
  std::vector<const ClassInfo*> children_;
  std::vector<std::unique_ptr<Member>> members_;
  Index memberIndex_;
  std::vector<std::unique_ptr<StaticMember>> statics_;
  Index staticIndex_;
  std::function<Value(std::vector<Value>& args, std::string* error)> constructor_;
  std::function<Value*(void* self)> dynamicStore_;
  std::function<Value(const ObjectRef&, std::int64_t)> indexGet_;
  std::function<bool(const ObjectRef&, std::int64_t, const Value&, std::string*)> indexSet_;
  std::function<std::string(void* self)> display_;
};

// The operations on values and classes by name. None of them throws for a data mistake: reads give
// null, writes and calls return false / null and put the reason in `error` when given.
class Reflect {
 public:
  // Why the last write or call made on this thread failed (None after a success), for callers that
  // treat a write through null differently from a write of an undeclared member.
  enum class Failure { None, NullOwner, InvalidField, WrongValue, ReadOnly, NotCallable, UnknownClass, Threw, BadPath };
  static Failure lastFailure();

  static const ClassInfo* findClass(std::string_view dottedName);  // registered classes only
  template <class T>
  static const ClassInfo* classFor() {
    return detail::classOfType<std::remove_cv_t<T>>();
  }
  static const ClassInfo* classOf(const Value& v) { return v.objectClass(); }
  // The class as a value (its members are its statics); null for an unknown name.
  static Value classValue(std::string_view dottedName);
  static std::vector<std::string> classNames();  // every registered name, sorted

  // A member of an object (through its getter; a method reads as a bound function), a key of a map,
  // "length" of an array, a static of a class value. Missing → null.
  static Value getField(const Value& obj, std::string_view name);
  // Writes a member: a property write runs the setter; an undeclared member of a fixed class fails
  // with "Invalid field: <name>"; maps and dynamic classes accept new keys.
  static bool setField(const Value& obj, std::string_view name, const Value& v, std::string* error = nullptr,
                       WriteMode mode = WriteMode::Property);
  static bool hasField(const Value& obj, std::string_view name);
  static std::vector<std::string> fieldNames(const Value& obj);

  // Dotted paths with index steps: "boyfriend.animation.curAnim.name", "members[2].x".
  // A step that meets null or a missing member makes the read null.
  static Value getPath(const Value& root, std::string_view path, std::string* error = nullptr);
  static bool setPath(const Value& root, std::string_view path, const Value& v, std::string* error = nullptr,
                      WriteMode mode = WriteMode::Property);

  static Value callMethod(const Value& obj, std::string_view name, std::vector<Value> args,
                          std::string* error = nullptr);
  // Calls a function value; a failure (not a function, or the call threw) gives null and an error.
  static Value callFunction(const Value& fn, std::vector<Value> args, std::string* error = nullptr);

  // Statics by class name; an unknown class gives null (and false for writes).
  static Value getStatic(std::string_view className, std::string_view name, std::string* error = nullptr);
  static bool setStatic(std::string_view className, std::string_view name, const Value& v,
                        std::string* error = nullptr);
  static Value callStatic(std::string_view className, std::string_view name, std::vector<Value> args,
                          std::string* error = nullptr);
  // A path whose first step is a static of the class: ("flixel.FlxG", "camera.zoom").
  static Value getStaticPath(std::string_view className, std::string_view path, std::string* error = nullptr);
  static bool setStaticPath(std::string_view className, std::string_view path, const Value& v,
                            std::string* error = nullptr, WriteMode mode = WriteMode::Property);

  // Creates an instance by class name; null for an unknown class or one without a constructor.
  static Value create(std::string_view className, std::vector<Value> args, std::string* error = nullptr);
  static Value create(const ClassInfo* cls, std::vector<Value> args, std::string* error = nullptr);

  // Display form of an object or class reference (used by Value::toString).
  static std::string displayObject(const Value& v);

 private:
  struct Found {
    const Member* member = nullptr;
    void* ptr = nullptr;  // the object adjusted to the class that declares the member
  };
  static Found findMember(const Value& obj, std::string_view name);
  static Value* dynamicStore(const Value& obj, bool create);
  static Value index(const Value& container, std::int64_t i);
  static bool setIndex(const Value& container, std::int64_t i, const Value& v, std::string* error);
  static Value boundMethod(const Value& obj, const Found& f);
  static bool failWith(Failure kind, std::string* error, std::string message);
  static Value callOn(const ClassInfo* cls, std::string_view name, std::vector<Value>& args, std::string* error);
};

namespace detail {

inline void fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}
std::string kindError(std::string_view what, std::string_view expected, const Value& got);

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
  using Element = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class Cmp, class A>
struct IsStringMap<std::map<std::string, T, Cmp, A>> : std::true_type {
  using Element = T;
};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
  using Element = T;
};

// A struct held by value inside its owner ("scale" of a sprite): reached as an aliased object.
template <class T>
constexpr bool isNestedStruct = std::is_class_v<T> && !std::is_same_v<T, std::string> && !std::is_same_v<T, Value> &&
                                !IsSharedPtr<T>::value && !IsVector<T>::value && !IsStringMap<T>::value &&
                                !IsOptional<T>::value;

template <class T>
std::string classNameOf() {
  const ClassInfo* c = classOfType<std::remove_cv_t<T>>();
  return c && c->isRegistered() ? c->name() : std::string("object");
}

template <class T>
Value toValue(const T& v) {
  if constexpr (std::is_same_v<T, Value>) {
    return v;
  } else if constexpr (std::is_same_v<T, bool>) {
    return Value(v);
  } else if constexpr (std::is_enum_v<T>) {
    return Value(static_cast<std::int64_t>(v));
  } else if constexpr (std::is_integral_v<T>) {
    if constexpr (std::is_signed_v<T>)
      return Value(static_cast<long long>(v));
    else
      return Value(static_cast<unsigned long long>(v));
  } else if constexpr (std::is_floating_point_v<T>) {
    return Value(static_cast<double>(v));
  } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> ||
                       std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
    return Value(v);
  } else if constexpr (IsSharedPtr<T>::value) {
    return Value::object(v);
  } else if constexpr (IsOptional<T>::value) {
    return v ? toValue(*v) : Value();
  } else if constexpr (IsVector<T>::value) {
    using E = typename IsVector<T>::Element;
    std::vector<Value> items;
    items.reserve(v.size());
    for (const E& e : v) items.push_back(toValue(e));
    return Value::array(std::move(items));
  } else if constexpr (IsStringMap<T>::value) {
    Value m = Value::map();
    for (const auto& [k, e] : v) m.set(k, toValue(e));
    return m;
  } else if constexpr (std::is_class_v<T> && std::is_copy_constructible_v<T>) {
    // A struct returned by value: a fresh copy that scripts may keep.
    return Value::object(std::make_shared<T>(v));
  } else {
    static_assert(sizeof(T) == 0, "this type has no kit::Value form");
  }
}

template <class T>
bool fromValue(const Value& v, T& out, std::string* error, std::string_view what, bool allowNull) {
  if constexpr (std::is_same_v<T, Value>) {
    out = v;
    return true;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!v.isBool()) return fail(error, kindError(what, "a bool", v)), false;
    out = v.asBool();
    return true;
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    if (!v.isInt() && !(v.isFloat() && std::isfinite(v.asNumber())))
      return fail(error, kindError(what, "a number", v)), false;
    std::int64_t i = v.asInt();
    if constexpr (std::is_enum_v<T>)
      out = static_cast<T>(static_cast<std::underlying_type_t<T>>(i));
    else
      out = static_cast<T>(i);  // wraps to the member's width
    return true;
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!v.isNumber()) return fail(error, kindError(what, "a number", v)), false;
    out = static_cast<T>(v.asNumber());
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!v.isString()) return fail(error, kindError(what, "a string", v)), false;
    out = std::string(v.stringView());
    return true;
  } else if constexpr (IsSharedPtr<T>::value) {
    using E = typename IsSharedPtr<T>::Element;
    if (v.isNull()) {
      if (!allowNull) return fail(error, kindError(what, classNameOf<E>(), v)), false;
      out = nullptr;
      return true;
    }
    auto p = v.as<std::remove_cv_t<E>>();
    if (!p) return fail(error, kindError(what, classNameOf<E>(), v)), false;
    out = std::move(p);
    return true;
  } else if constexpr (IsOptional<T>::value) {
    using E = typename IsOptional<T>::Element;
    if (v.isNull()) {
      out.reset();
      return true;
    }
    E e{};
    if (!fromValue(v, e, error, what, allowNull)) return false;
    out = std::move(e);
    return true;
  } else if constexpr (IsVector<T>::value) {
    using E = typename IsVector<T>::Element;
    const auto* items = v.arrayItems();
    if (!items) return fail(error, kindError(what, "an array", v)), false;
    T result;
    result.reserve(items->size());
    for (size_t i = 0; i < items->size(); ++i) {
      E e{};
      if (!fromValue((*items)[i], e, nullptr, what, allowNull)) {
        if (error) fromValue((*items)[i], e, error, std::string(what) + "[" + std::to_string(i) + "]", allowNull);
        return false;
      }
      result.push_back(std::move(e));
    }
    out = std::move(result);
    return true;
  } else if constexpr (IsStringMap<T>::value) {
    using E = typename IsStringMap<T>::Element;
    if (!v.isMap()) return fail(error, kindError(what, "a map", v)), false;
    T result;
    for (const auto& [k, item] : v.entries()) {
      E e{};
      if (!fromValue(item, e, nullptr, what, allowNull)) {
        if (error) fromValue(item, e, error, std::string(what) + "." + k, allowNull);
        return false;
      }
      result.emplace(k, std::move(e));
    }
    out = std::move(result);
    return true;
  } else if constexpr (std::is_class_v<T> && std::is_copy_assignable_v<T>) {
    auto p = v.as<T>();
    if (!p) return fail(error, kindError(what, classNameOf<T>(), v)), false;
    if (p.get() != &out) out = *p;
    return true;
  } else {
    static_assert(sizeof(T) == 0, "this type cannot be written from a kit::Value");
  }
}

// Parameter lists of callables (lambdas without templates, function pointers, member functions).
template <class F>
struct FnTraits : FnTraits<decltype(&std::decay_t<F>::operator())> {};
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
  using Ret = R;
  using Args = std::tuple<A...>;
  static constexpr size_t arity = sizeof...(A);
};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {};
template <class R, class... A>
struct FnTraits<R(A...)> : FnTraits<R (*)(A...)> {};
template <class R, class K, class... A>
struct FnTraits<R (K::*)(A...)> : FnTraits<R (*)(A...)> {};
template <class R, class K, class... A>
struct FnTraits<R (K::*)(A...) const> : FnTraits<R (*)(A...)> {};
template <class R, class K, class... A>
struct FnTraits<R (K::*)(A...) noexcept> : FnTraits<R (*)(A...)> {};
template <class R, class K, class... A>
struct FnTraits<R (K::*)(A...) const noexcept> : FnTraits<R (*)(A...)> {};

template <class Tuple, size_t Skip, size_t... I>
auto tailOf(std::index_sequence<I...>) -> std::tuple<std::decay_t<std::tuple_element_t<I + Skip, Tuple>>...>;
// The argument values of a typed callable after its first `Skip` parameters, as a tuple of plain types.
template <class F, size_t Skip>
using ArgStore = decltype(tailOf<typename FnTraits<F>::Args, Skip>(
    std::make_index_sequence<FnTraits<F>::arity - Skip>()));

template <class Store, size_t... I>
bool convertArgs(std::vector<Value>& args, Store& store, std::string* error, std::string_view fn,
                 std::index_sequence<I...>) {
  auto one = [&](auto& slot, size_t i) {
    if (i >= args.size() || args[i].isNull()) return true;  // missing or null: the type's default
    if (fromValue(args[i], slot, nullptr, fn, true)) return true;
    if (error) fromValue(args[i], slot, error, "argument " + std::to_string(i + 1) + " of " + std::string(fn), true);
    return false;
  };
  (void)one;
  return (one(std::get<I>(store), I) && ...);
}

template <class R>
Value resultToValue(R&& r) {
  return toValue(static_cast<const std::remove_cvref_t<R>&>(r));
}

// Runs `f(self..., converted args...)`; returns false with an error when an argument has the wrong kind.
template <size_t Skip, class F, class... Self>
bool invokeTyped(F& f, std::vector<Value>& args, Value& result, std::string* error, std::string_view name,
                 Self&... self) {
  using Store = ArgStore<F, Skip>;
  Store store{};
  if (!convertArgs(args, store, error, name, std::make_index_sequence<std::tuple_size_v<Store>>())) return false;
  using R = typename FnTraits<F>::Ret;
  std::apply(
      [&](auto&... xs) {
        if constexpr (std::is_void_v<R>) {
          std::invoke(f, self..., xs...);
          result = Value();
        } else {
          result = resultToValue(std::invoke(f, self..., xs...));
        }
      },
      store);
  return true;
}

// Getter result: a reference to a registered struct stays an alias of the owner's member. A getter
// `(C&, const ObjectRef&)` is given the reference too, to hand out parts of the object it keeps.
template <class G, class C>
Value invokeGetter(G& get, C& obj, const ObjectRef& ref) {
  if constexpr (std::is_invocable_v<G&, C&, const ObjectRef&>) {
    return resultToValue(std::invoke(get, obj, ref));
  } else {
    using R = std::invoke_result_t<G&, C&>;
    if constexpr (std::is_lvalue_reference_v<R> && isNestedStruct<std::remove_cvref_t<R>>) {
      auto& sub = std::invoke(get, obj);
      using M = std::remove_cvref_t<R>;
      return ref.alias(const_cast<M*>(&sub), classOfType<M>());
    } else {
      return resultToValue(std::invoke(get, obj));
    }
  }
}

template <class S, class C>
bool invokeSetter(S& set, C& obj, const Value& v, std::string* error, const Member* m) {
  if constexpr (std::is_invocable_v<S&, C&, const Value&>) {
    using R = std::invoke_result_t<S&, C&, const Value&>;
    if constexpr (std::is_same_v<R, bool>) {
      if (!std::invoke(set, obj, v)) return fail(error, "Invalid value for " + m->name + ": " + v.toString()), false;
    } else {
      std::invoke(set, obj, v);
    }
    return true;
  } else {
    static_assert(FnTraits<S>::arity == 2, "a setter takes (object, value)");
    using A = std::decay_t<std::tuple_element_t<1, typename FnTraits<S>::Args>>;
    A a{};
    if (!fromValue(v, a, error, m->name, m->nullable)) return false;
    std::invoke(set, obj, std::move(a));
    return true;
  }
}

template <class C>
bool registerClass(const char* name, void (*body)(ClassBuilder<C>&));

}  // namespace detail

// Options of one registered instance member.
template <class C>
class MemberBuilder {
 public:
  explicit MemberBuilder(Member& m) : m_(m) {}
  // A property setter: a property write runs it; a bare write still stores into the member.
  template <class S>
  MemberBuilder& setter(S set) {
    if (!m_.setBare) m_.setBare = m_.set;
    Member* m = &m_;
    m_.set = [set, m](const ObjectRef& r, const Value& v, std::string* err) mutable {
      return detail::invokeSetter(set, *static_cast<C*>(r.ptr), v, err, m);
    };
    return *this;
  }
  // Object members: a write may store null.
  MemberBuilder& nullable(bool allow = true) {
    m_.nullable = allow;
    return *this;
  }
  MemberBuilder& readonly() {
    m_.set = nullptr;
    m_.setBare = nullptr;
    return *this;
  }

 private:
  Member& m_;
};

class StaticBuilder {
 public:
  explicit StaticBuilder(StaticMember& m) : m_(m) {}
  StaticBuilder& nullable(bool allow = true) {
    m_.nullable = allow;
    return *this;
  }
  StaticBuilder& readonly() {
    m_.set = nullptr;
    return *this;
  }

 private:
  StaticMember& m_;
};

// Registration of one class (see the top of this file).
template <class C>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  // Declares the registered base class whose members instances also have.
  template <class B>
  ClassBuilder& base() {
    static_assert(std::is_base_of_v<B, C> && !std::is_same_v<B, C>, "base<B>() needs a base class of C");
    linkBase(detail::classOfType<B>(), [](void* p) -> void* { return static_cast<B*>(static_cast<C*>(p)); },
             downcastFrom<B>());
    return *this;
  }

  // A data member (of C or of a base of C).
  template <class M, class Owner>
  MemberBuilder<C> field(const std::string& name, M Owner::*mp) {
    static_assert(std::is_base_of_v<Owner, C>, "the member must belong to the class or a base");
    Member& m = info_.addMember(name, Member::Kind::Field);
    Member* mem = &m;
    using T = std::remove_cv_t<M>;
    if constexpr (detail::isNestedStruct<T>) {
      m.get = [mp](const ObjectRef& r) {
        C& o = *static_cast<C*>(r.ptr);
        return r.alias(const_cast<T*>(&(o.*mp)), detail::classOfType<T>());
      };
      if constexpr (!std::is_const_v<M> && std::is_copy_assignable_v<T>)
        m.set = [mp, mem](const ObjectRef& r, const Value& v, std::string* err) {
          return detail::fromValue(v, static_cast<C*>(r.ptr)->*mp, err, mem->name, false);
        };
    } else {
      m.get = [mp](const ObjectRef& r) { return detail::toValue<T>(static_cast<C*>(r.ptr)->*mp); };
      if constexpr (!std::is_const_v<M>)
        m.set = [mp, mem](const ObjectRef& r, const Value& v, std::string* err) {
          T tmp{};
          if (!detail::fromValue(v, tmp, err, mem->name, mem->nullable)) return false;
          static_cast<C*>(r.ptr)->*mp = std::move(tmp);
          return true;
        };
      m.snapshot = detail::IsVector<T>::value || detail::IsStringMap<T>::value;
    }
    return MemberBuilder<C>(m);
  }

  // A member read through a getter `(C&) -> R` and written through a setter `(C&, const Value&)`
  // (returning void, or bool: false = value refused) or `(C&, T)` (converted by kind).
  template <class G, class S>
  MemberBuilder<C> property(const std::string& name, G get, S set) {
    Member& m = info_.addMember(name, Member::Kind::Field);
    Member* mem = &m;
    m.get = [get](const ObjectRef& r) mutable { return detail::invokeGetter(get, *static_cast<C*>(r.ptr), r); };
    if constexpr (!std::is_null_pointer_v<S>)
      m.set = [set, mem](const ObjectRef& r, const Value& v, std::string* err) mutable {
        return detail::invokeSetter(set, *static_cast<C*>(r.ptr), v, err, mem);
      };
    return MemberBuilder<C>(m);
  }

  template <class G>
  MemberBuilder<C> readonly(const std::string& name, G get) {
    Member& m = info_.addMember(name, Member::Kind::Field);
    m.get = [get](const ObjectRef& r) mutable { return detail::invokeGetter(get, *static_cast<C*>(r.ptr), r); };
    return MemberBuilder<C>(m);
  }

  // A method: `(C&, std::vector<Value>& args) -> Value` (or void), or typed `(C&, A...) -> R`, or a
  // member function pointer.
  template <class F>
  ClassBuilder& method(const std::string& name, F fn) {
    Member& m = info_.addMember(name, Member::Kind::Method);
    Member* mem = &m;
    if constexpr (std::is_invocable_v<F&, C&, std::vector<Value>&>) {
      m.call = [fn](const ObjectRef& r, std::vector<Value>& args, Value& result, std::string*) mutable {
        using R = std::invoke_result_t<F&, C&, std::vector<Value>&>;
        if constexpr (std::is_void_v<R>) {
          std::invoke(fn, *static_cast<C*>(r.ptr), args);
          result = Value();
        } else {
          result = detail::resultToValue(std::invoke(fn, *static_cast<C*>(r.ptr), args));
        }
        return true;
      };
    } else if constexpr (std::is_member_function_pointer_v<F>) {
      m.call = [fn, mem](const ObjectRef& r, std::vector<Value>& args, Value& result, std::string* err) mutable {
        C& self = *static_cast<C*>(r.ptr);
        return detail::invokeTyped<0>(fn, args, result, err, mem->name, self);
      };
    } else {
      m.call = [fn, mem](const ObjectRef& r, std::vector<Value>& args, Value& result, std::string* err) mutable {
        return detail::invokeTyped<1>(fn, args, result, err, mem->name, *static_cast<C*>(r.ptr));
      };
    }
    return *this;
  }

  // A static read through `() -> R` and written through `(const Value&)` / `(T)`, or nullptr (read-only).
  template <class G, class S>
  StaticBuilder staticField(const std::string& name, G get, S set) {
    StaticMember& m = info_.addStatic(name, false);
    StaticMember* mem = &m;
    m.get = [get]() mutable { return detail::resultToValue(std::invoke(get)); };
    if constexpr (!std::is_null_pointer_v<S>) {
      m.set = [set, mem](const Value& v, std::string* err) mutable {
        (void)mem;  // not every form of setter names the field in its messages
        if constexpr (std::is_invocable_v<S&, const Value&>) {
          using R = std::invoke_result_t<S&, const Value&>;
          if constexpr (std::is_same_v<R, bool>) {
            if (!std::invoke(set, v)) return detail::fail(err, "Invalid value for " + mem->name), false;
          } else {
            std::invoke(set, v);
          }
          return true;
        } else {
          using A = std::decay_t<std::tuple_element_t<0, typename detail::FnTraits<S>::Args>>;
          A a{};
          if (!detail::fromValue(v, a, err, mem->name, mem->nullable)) return false;
          std::invoke(set, std::move(a));
          return true;
        }
      };
    }
    return StaticBuilder(m);
  }
  template <class G>
  StaticBuilder staticReadonly(const std::string& name, G get) {
    return staticField(name, std::move(get), nullptr);
  }

  // A static variable, read and written with the usual conversions (a struct is reached in place).
  template <class T>
  StaticBuilder staticVar(const std::string& name, T* var) {
    StaticMember& m = info_.addStatic(name, false);
    StaticMember* mem = &m;
    using U = std::remove_cv_t<T>;
    if constexpr (detail::isNestedStruct<U>) {
      m.get = [var]() {
        return Value::objectAlias(std::shared_ptr<void>(), const_cast<U*>(var), detail::classOfType<U>());
      };
    } else {
      m.get = [var]() { return detail::toValue<U>(*var); };
    }
    if constexpr (!std::is_const_v<T>) {
      m.set = [var, mem](const Value& v, std::string* err) {
        if constexpr (detail::isNestedStruct<U>) {
          return detail::fromValue(v, *var, err, mem->name, false);
        } else {
          U tmp{};
          if (!detail::fromValue(v, tmp, err, mem->name, mem->nullable)) return false;
          *var = std::move(tmp);
          return true;
        }
      };
    }
    return StaticBuilder(m);
  }

  // A static function: `(std::vector<Value>& args) -> Value` (or void), or typed `(A...) -> R`.
  template <class F>
  ClassBuilder& staticMethod(const std::string& name, F fn) {
    StaticMember& m = info_.addStatic(name, true);
    StaticMember* mem = &m;
    if constexpr (std::is_invocable_v<F&, std::vector<Value>&>) {
      m.call = [fn](std::vector<Value>& args, Value& result, std::string*) mutable {
        using R = std::invoke_result_t<F&, std::vector<Value>&>;
        if constexpr (std::is_void_v<R>) {
          std::invoke(fn, args);
          result = Value();
        } else {
          result = detail::resultToValue(std::invoke(fn, args));
        }
        return true;
      };
    } else {
      m.call = [fn, mem](std::vector<Value>& args, Value& result, std::string* err) mutable {
        return detail::invokeTyped<0>(fn, args, result, err, mem->name);
      };
    }
    return *this;
  }

  // How scripts create the class: `(std::vector<Value>& args) -> Value / shared_ptr`, or typed
  // `(A...) -> shared_ptr<...>`.
  template <class F>
  ClassBuilder& constructor(F fn) {
    const std::string* className = &info_.name_;
    if constexpr (std::is_invocable_v<F&, std::vector<Value>&>) {
      info_.constructor_ = [fn](std::vector<Value>& args, std::string*) mutable {
        return detail::resultToValue(std::invoke(fn, args));
      };
    } else {
      info_.constructor_ = [fn, className](std::vector<Value>& args, std::string* err) mutable {
        Value result;
        if (!detail::invokeTyped<0>(fn, args, result, err, "new " + *className)) return Value();
        return result;
      };
    }
    return *this;
  }
  // A constructor that makes std::make_shared<C>(A...) from typed arguments.
  template <class... A>
  ClassBuilder& constructorOf() {
    return constructor([](A... a) {
      // Aggregates are built with braces: not every compiler builds them from parentheses yet.
      if constexpr (std::is_constructible_v<C, A...>)
        return std::make_shared<C>(std::move(a)...);
      else
        return std::shared_ptr<C>(new C{std::move(a)...});
    });
  }

  // Instances accept undeclared fields, kept in the map the hook returns (a null Value becomes a map).
  template <class F>
  ClassBuilder& dynamic(F store) {
    info_.dynamicStore_ = [store](void* self) mutable -> Value* { return &std::invoke(store, *static_cast<C*>(self)); };
    return *this;
  }

  // Index steps ("obj[2]") on instances: get `(C&, int64_t) -> Value`, set `(C&, int64_t, const Value&)`
  // (void or bool), or nullptr for read-only.
  template <class G, class S>
  ClassBuilder& indexer(G get, S set) {
    info_.indexGet_ = [get](const ObjectRef& r, std::int64_t i) mutable {
      return detail::resultToValue(std::invoke(get, *static_cast<C*>(r.ptr), i));
    };
    if constexpr (!std::is_null_pointer_v<S>) {
      info_.indexSet_ = [set](const ObjectRef& r, std::int64_t i, const Value& v, std::string* err) mutable {
        using R = std::invoke_result_t<S&, C&, std::int64_t, const Value&>;
        if constexpr (std::is_same_v<R, bool>) {
          if (!std::invoke(set, *static_cast<C*>(r.ptr), i, v))
            return detail::fail(err, "Invalid index " + std::to_string(i)), false;
        } else {
          std::invoke(set, *static_cast<C*>(r.ptr), i, v);
        }
        return true;
      };
    }
    return *this;
  }

  // The display form of instances (Value::toString); the class name otherwise.
  template <class F>
  ClassBuilder& display(F fn) {
    info_.display_ = [fn](void* self) mutable { return std::string(std::invoke(fn, *static_cast<C*>(self))); };
    return *this;
  }

  const ClassInfo& info() const { return info_; }

 private:
  template <class B>
  static void* (*downcastFrom())(void*) {
    if constexpr (std::is_polymorphic_v<B> && std::is_polymorphic_v<C>)
      return [](void* p) -> void* { return dynamic_cast<C*>(static_cast<B*>(p)); };
    else
      return nullptr;
  }
  void linkBase(const ClassInfo* base, void* (*up)(void*), void* (*down)(void*));

  ClassInfo& info_;
};

namespace detail {
template <class C>
bool registerClass(const char* name, void (*body)(ClassBuilder<C>&)) {
  ClassInfo& info = registerClassInfo(std::type_index(typeid(C)), &throwAs<C>, name);
  if constexpr (std::is_polymorphic_v<C>)
    setCompleteObject(info, [](void* p) {
      C* c = static_cast<C*>(p);
      return std::pair<void*, std::type_index>(dynamic_cast<void*>(c), std::type_index(typeid(*c)));
    });
  ClassBuilder<C> builder(info);
  body(builder);
  return true;
}
}  // namespace detail

template <class C>
void ClassBuilder<C>::linkBase(const ClassInfo* base, void* (*up)(void*), void* (*down)(void*)) {
  detail::linkBase(info_, base, up, down);
}

}  // namespace kit

#define KIT_REFLECT_CONCAT_(a, b) a##b
#define KIT_REFLECT_CONCAT(a, b) KIT_REFLECT_CONCAT_(a, b)
#define KIT_REFLECT_CLASS_(Type, Name, N)                                                               \
  static void KIT_REFLECT_CONCAT(kitReflectBody_, N)(::kit::ClassBuilder<Type> & cls);                  \
  [[maybe_unused]] static const bool KIT_REFLECT_CONCAT(kitReflectRegistered_, N) =                     \
      ::kit::detail::registerClass<Type>(Name, &KIT_REFLECT_CONCAT(kitReflectBody_, N));                \
  static void KIT_REFLECT_CONCAT(kitReflectBody_, N)([[maybe_unused]] ::kit::ClassBuilder<Type> & cls)
// Registers a class under its dotted name; the braces that follow are the registration body, with
// `cls` the ClassBuilder. Use at namespace scope in the class's own .cpp.
#define KIT_REFLECT_CLASS(Type, Name) KIT_REFLECT_CLASS_(Type, Name, __COUNTER__)
