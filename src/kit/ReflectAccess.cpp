/*
 * Turns names, indices and dotted paths into reads, writes and calls on maps, arrays and objects
 * of registered classes. Member lookups walk from an object's own class towards its bases and move
 * the object pointer along, because a member expects a pointer to the class that declared it. Path
 * operations parse the text into steps, follow them with getField and index, and finish a write
 * with setField or setIndex. Writes and calls that fail record a kind in a thread-local code
 * besides the message. Reads answer null instead and do not set that code.
 */
#include <exception>
#include <string>
#include <vector>

#include "kit/Log.h"
#include "kit/Reflect.h"

// Reflect's reading, writing and calling through the registry (Reflect.cpp): fields, indices,
// dotted paths, methods, statics and constructors, and the failure each one leaves.

namespace kit {

namespace {

// Runs a member's code; an exception thrown by it becomes an error instead of leaving the caller.
template <class F>
auto guarded(std::string* error, F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const std::exception& e) {
    detail::fail(error, e.what());
  } catch (...) {
    detail::fail(error, "unknown error");
  }
  // Reached only after a catch. The empty result is false for a bool and null for a Value, which
  // the member could also have returned itself, so callers that must tell the two apart keep their
  // own `threw` flag.
  return {};
}

struct PathStep {
  bool isIndex = false;
  std::string_view name;
  std::int64_t index = 0;
};

// Splits "a.b[2]" into name a, name b and index 2. The names are views into `path`, so its text
// must outlive the steps. Success yields at least one step, since an empty path gives a single
// empty name; setPath relies on this when it takes the last step.
bool parsePath(std::string_view path, std::vector<PathStep>& steps, std::string* error) {
  size_t i = 0;
  auto bad = [&](const char* why) {
    detail::fail(error, std::string("Invalid path \"") + std::string(path) + "\": " + why);
    return false;
  };
  for (;;) {
    size_t start = i;
    while (i < path.size() && path[i] != '.' && path[i] != '[' && path[i] != ']') ++i;
    if (i < path.size() && path[i] == ']') return bad("unexpected ']'");
    // A leading index step ("[2].x") has no name before it.
    if (!(i == start && i < path.size() && path[i] == '[' && start == 0))
      steps.push_back({false, path.substr(start, i - start), 0});
    while (i < path.size() && path[i] == '[') {
      size_t close = path.find(']', i);
      if (close == std::string_view::npos) return bad("missing ']'");
      std::string_view digits = path.substr(i + 1, close - i - 1);
      // At most 18 digits keeps the value below 10^18, so the multiplication below cannot overflow
      // 64 bits. A minus sign fails the digit test, so parsed indices are not negative.
      if (digits.empty() || digits.size() > 18) return bad("an index must be a whole number");
      std::int64_t n = 0;
      for (char ch : digits) {
        if (ch < '0' || ch > '9') return bad("an index must be a whole number");
        n = n * 10 + (ch - '0');
      }
      steps.push_back({true, {}, n});
      i = close + 1;
    }
    if (i == path.size()) return true;
    // Only text straight after a ']' can fail here, as in "a[1]b", because a name runs on until
    // '.', '[' or ']'.
    if (path[i] != '.') return bad("expected '.' or '[' after ']'");
    ++i;
  }
}

}  // namespace

// ---- Reflect

namespace {
// Separate for each thread. It is meaningful after a write or call has reported failure; setIndex
// records a failure but does not clear an earlier one on entry, unlike setField and setPath.
thread_local Reflect::Failure tlFailure = Reflect::Failure::None;

// Hands the success flag out through `ok` so that the result can be the return value, which fits
// the lambdas given to guarded. When `ok` ends up false the result must not be used.
Value callStaticMember(const StaticMember* s, std::vector<Value>& args, std::string* error, bool* ok) {
  Value result;
  *ok = s->call(args, result, error);
  return result;
}
}  // namespace

Reflect::Failure Reflect::lastFailure() { return tlFailure; }

// The constant false lets bool functions fail in one return statement; functions that return a
// Value call this first and then return null.
bool Reflect::failWith(Failure kind, std::string* error, std::string message) {
  tlFailure = kind;
  detail::fail(error, std::move(message));
  return false;
}

// The derived class is searched first, so its member hides one of the same name in a base. The
// returned pointer is already converted to the declaring class and must be used with this member
// instead of the object's own pointer. A null class or pointer finds nothing.
Reflect::Found Reflect::findMember(const Value& obj, std::string_view name) {
  const ClassInfo* c = obj.objectClass();
  void* p = obj.objectPtr();
  for (; c && p; c = c->base_) {
    auto it = c->memberIndex_.find(name);
    if (it != c->memberIndex_.end()) return {c->members_[it->second].get(), p};
    p = c->toBase(p);
  }
  return {};
}

// Finds the map that holds fields added at run time. The nearest class that offers a store
// decides: if it yields no store, or one that is not a map, the bases are not asked.
Value* Reflect::dynamicStore(const Value& obj, bool create) {
  const ClassInfo* c = obj.objectClass();
  void* p = obj.objectPtr();
  for (; c && p; c = c->base_) {
    if (c->dynamicStore_) {
      Value* store = c->dynamicStore_(p);
      if (!store) return nullptr;
      // Only a write turns an empty store into a map; reading or listing fields leaves the object
      // as it was.
      if (store->isNull() && create) *store = Value::map();
      return store->isMap() ? store : nullptr;
    }
    p = c->toBase(p);
  }
  return nullptr;
}

// Makes a function value that can outlive `obj`: the captured owner handle goes with it, while the
// object and member are held as plain pointers. A function value has no error parameter, so a
// failed call is thrown as ReflectError, which callFunction turns back into an error.
Value Reflect::boundMethod(const Value& obj, const Found& f) {
  std::shared_ptr<void> keep = obj.objectOwner();
  void* p = f.ptr;
  const Member* m = f.member;
  return Value::function([keep, p, m](std::vector<Value>& args) {
    Value result;
    std::string err;
    ObjectRef ref{p, &keep};
    if (!m->call(ref, args, result, &err)) throw ReflectError(err);
    return result;
  });
}

// Null stands for a missing field, a field without a getter, a getter that threw and a field that
// really holds null. Use hasField to learn whether the name exists.
Value Reflect::getField(const Value& obj, std::string_view name) {
  switch (obj.type()) {
    case Value::Type::Map: return obj.get(name);
    case Value::Type::Array: return name == "length" ? Value(static_cast<long long>(obj.size())) : Value();
    case Value::Type::Object: break;
    default: return Value();
  }
  if (obj.isClass()) {
    const StaticMember* s = obj.objectClass()->findStatic(name);
    if (!s) return Value();
    if (s->isMethod) {
      return Value::function([s](std::vector<Value>& args) {
        std::string err;
        bool ok = false;
        Value r = callStaticMember(s, args, &err, &ok);
        if (!ok) throw ReflectError(err);
        return r;
      });
    }
    return s->get ? guarded(nullptr, [&] { return s->get(); }) : Value();
  }
  Found f = findMember(obj, name);
  if (f.member) {
    if (f.member->kind == Member::Kind::Method) return boundMethod(obj, f);
    if (!f.member->get) return Value();
    ObjectRef ref{f.ptr, &obj.objectHandle()};
    return guarded(nullptr, [&] { return f.member->get(ref); });
  }
  // The store comes last, so a declared member hides a stored entry of the same name.
  if (Value* store = dynamicStore(obj, false)) return store->get(name);
  return Value();
}

// Clears the failure code first, then picks the write by the kind of owner. Arrays and plain
// values have no writable named fields, and even an array's "length" is refused here.
bool Reflect::setField(const Value& obj, std::string_view name, const Value& v, std::string* error, WriteMode mode) {
  tlFailure = Failure::None;
  switch (obj.type()) {
    case Value::Type::Null:
      return failWith(Failure::NullOwner, error, "Invalid access to field " + std::string(name));
    case Value::Type::Map:
      const_cast<ValueMap*>(obj.mapData())->set(std::string(name), v);
      return true;
    case Value::Type::Object: break;
    default: return failWith(Failure::InvalidField, error, "Invalid field: " + std::string(name));
  }
  if (obj.isClass()) {
    const StaticMember* s = obj.objectClass()->findStatic(name);
    if (!s) return failWith(Failure::InvalidField, error, "Invalid field: " + std::string(name));
    if (s->isMethod) return failWith(Failure::ReadOnly, error, "Cannot assign to method " + std::string(name));
    if (!s->set) return failWith(Failure::ReadOnly, error, "Cannot write read-only field " + std::string(name));
    std::string err;
    // Starts true and is cleared only once the setter has returned. A setter that returns false
    // therefore gives WrongValue, while one that throws skips the reset and gives Threw.
    bool threw = true;
    bool ok = guarded(&err, [&] {
      bool r = s->set(v, &err);
      threw = false;
      return r;
    });
    if (!ok) return failWith(threw ? Failure::Threw : Failure::WrongValue, error, err);
    return true;
  }
  Found f = findMember(obj, name);
  if (f.member) {
    if (f.member->kind == Member::Kind::Method)
      return failWith(Failure::ReadOnly, error, "Cannot assign to method " + std::string(name));
    // A bare write uses the bare setter where the member has one and otherwise falls back to the
    // normal setter. A member with neither counts as read-only.
    const Member::Setter& set = mode == WriteMode::Bare && f.member->setBare ? f.member->setBare : f.member->set;
    if (!set) return failWith(Failure::ReadOnly, error, "Cannot write read-only field " + std::string(name));
    ObjectRef ref{f.ptr, &obj.objectHandle()};
    std::string err;
    bool threw = true;
    bool ok = guarded(&err, [&] {
      bool r = set(ref, v, &err);
      threw = false;
      return r;
    });
    if (!ok) return failWith(threw ? Failure::Threw : Failure::WrongValue, error, err);
    return true;
  }
  // A name no class declares is added to the object's store, which is created if needed. It is an
  // invalid field only when the object has no usable store.
  if (Value* store = dynamicStore(obj, true)) {
    store->set(std::string(name), v);
    return true;
  }
  return failWith(Failure::InvalidField, error, "Invalid field: " + std::string(name));
}

bool Reflect::hasField(const Value& obj, std::string_view name) {
  switch (obj.type()) {
    case Value::Type::Map: return obj.has(name);
    case Value::Type::Array: return name == "length";
    case Value::Type::Object: break;
    default: return false;
  }
  if (obj.isClass()) return obj.objectClass()->findStatic(name) != nullptr;
  // Existence is tested without running a getter, so a field that holds null, or whose getter
  // would throw, still counts as present.
  if (findMember(obj, name).member) return true;
  Value* store = dynamicStore(obj, false);
  return store && store->has(name);
}

std::vector<std::string> Reflect::fieldNames(const Value& obj) {
  if (obj.isMap()) return obj.keys();
  if (!obj.isObject() || !obj.objectClass()) return {};
  if (obj.isClass()) return obj.objectClass()->staticNames();
  std::vector<std::string> out = obj.objectClass()->fieldNames();
  // Stored names follow the declared ones, and a name already listed is not repeated.
  if (Value* store = dynamicStore(obj, false))
    for (const auto& [k, v] : store->entries())
      if (std::find(out.begin(), out.end(), k) == out.end()) out.push_back(k);
  return out;
}

// Gives null for a negative index or a container that cannot be indexed. Maps are read by the
// decimal text of the index, so 3 looks up the key "3", matching what setIndex writes.
Value Reflect::index(const Value& container, std::int64_t i) {
  if (i < 0) return Value();
  if (container.isArray()) return container.at(static_cast<size_t>(i));
  if (container.isMap()) return container.get(std::to_string(i));
  const ClassInfo* c = container.objectClass();
  void* p = container.objectPtr();
  for (; c && p; c = c->base_) {
    if (c->indexGet_) {
      ObjectRef ref{p, &container.objectHandle()};
      return guarded(nullptr, [&] { return c->indexGet_(ref, i); });
    }
    p = c->toBase(p);
  }
  return Value();
}

bool Reflect::setIndex(const Value& container, std::int64_t i, const Value& v, std::string* error) {
  if (i < 0) return failWith(Failure::BadPath, error, "Invalid index " + std::to_string(i));
  if (auto* items = const_cast<std::vector<Value>*>(container.arrayItems())) {
    // Writing past the end grows the array with nulls, within reason.
    constexpr std::int64_t kMaxGrowth = 1 << 16;
    auto n = static_cast<std::int64_t>(items->size());
    // With 3 items the limit is 3 + 65536 = 65539: index 65538 is accepted and grows the array to
    // 65539 items, while 65539 is refused. This keeps one mistaken index from allocating a huge
    // array.
    if (i >= n + kMaxGrowth) return failWith(Failure::BadPath, error, "Index out of range: " + std::to_string(i));
    if (i >= n) items->resize(static_cast<size_t>(i) + 1);
    (*items)[static_cast<size_t>(i)] = v;
    return true;
  }
  if (container.isMap()) {
    const_cast<ValueMap*>(container.mapData())->set(std::to_string(i), v);
    return true;
  }
  if (container.isNull()) return failWith(Failure::NullOwner, error, "Cannot index null");
  // A class value is given no class to search, so it drops through to the "Cannot index" failure
  // below.
  const ClassInfo* c = container.isClass() ? nullptr : container.objectClass();
  void* p = container.objectPtr();
  for (; c && p; c = c->base_) {
    // The first class with either accessor settles the matter: one that can only read makes the
    // object read-only by index, even if a base has a writer.
    if (c->indexGet_ || c->indexSet_) {
      if (!c->indexSet_) return failWith(Failure::ReadOnly, error, "Cannot write by index into " + c->name());
      ObjectRef ref{p, &container.objectHandle()};
      std::string err;
      bool threw = true;
      bool ok = guarded(&err, [&] {
        bool r = c->indexSet_(ref, i, v, &err);
        threw = false;
        return r;
      });
      if (!ok) return failWith(threw ? Failure::Threw : Failure::WrongValue, error, err);
      return true;
    }
    p = c->toBase(p);
  }
  return failWith(Failure::InvalidField, error, std::string("Cannot index a value of kind ") + container.typeName());
}

// A null met before the last step has been taken ends the walk with a null result. The error is
// set only after the first step, so a null root gives null without a message. A null found by the
// last step is an ordinary result.
Value Reflect::getPath(const Value& root, std::string_view path, std::string* error) {
  std::vector<PathStep> steps;
  if (!parsePath(path, steps, error)) return Value();
  Value cur = root;
  for (size_t i = 0; i < steps.size(); ++i) {
    if (cur.isNull()) {
      if (error && i > 0) *error = "Null value on the way to \"" + std::string(path) + "\"";
      return Value();
    }
    cur = steps[i].isIndex ? index(cur, steps[i].index) : getField(cur, steps[i].name);
  }
  return cur;
}

// Walks all steps but the last, then writes the last into the value reached. For "pos.items[2]"
// the loop ends with `owner` as the items, `parent` as pos and `parentName` as "items", and
// setIndex then writes element 2.
bool Reflect::setPath(const Value& root, std::string_view path, const Value& v, std::string* error, WriteMode mode) {
  tlFailure = Failure::None;
  std::vector<PathStep> steps;
  std::string perr;
  if (!parsePath(path, steps, &perr)) return failWith(Failure::BadPath, error, perr);
  Value owner = root;
  Value parent;  // the object whose member gave `owner` (for writing back copies)
  std::string_view parentName;
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    // A null owner is not reported here: setField, or the check before setIndex, turns it into
    // NullOwner.
    if (owner.isNull()) break;
    if (steps[i].isIndex) {
      // An element reached by index did not come from a named member, so there is nothing to write
      // back to, and an older parent must not be kept.
      parent = Value();
      owner = index(owner, steps[i].index);
    } else {
      parent = owner;
      parentName = steps[i].name;
      owner = getField(owner, steps[i].name);
    }
  }
  const PathStep& last = steps.back();
  if (!last.isIndex) return setField(owner, last.name, v, error, mode);
  if (owner.isNull()) return failWith(Failure::NullOwner, error, "Cannot index null in \"" + std::string(path) + "\"");
  if (!setIndex(owner, last.index, v, error)) return false;
  // A member read as a copy (a list made from a C++ container) is written back whole.
  if (parent.isObject() && !parent.isClass()) {
    Found f = findMember(parent, parentName);
    // Without this second write the change would stay in the copy and the object would keep its
    // old list. The member's setter can still refuse, and that becomes the result of the whole
    // write.
    if (f.member && f.member->snapshot) return setField(parent, parentName, owner, error, mode);
  }
  return true;
}

// A function made by boundMethod reports refused arguments by throwing, so they show up here as
// Threw; callMethod runs the member directly and reports the same refusal as WrongValue.
Value Reflect::callFunction(const Value& fn, std::vector<Value> args, std::string* error) {
  tlFailure = Failure::None;
  const Value::Fn* f = fn.functionPtr();
  if (!f) {
    failWith(Failure::NotCallable, error, std::string("Cannot call a value of kind ") + fn.typeName());
    return Value();
  }
  bool threw = true;
  std::string err;
  Value r = guarded(&err, [&] {
    Value out = (*f)(args);
    threw = false;
    return out;
  });
  if (threw) failWith(Failure::Threw, error, err);
  return r;
}

// Expects a non-null class and a failure code already cleared by the caller. The arguments may be
// moved from, so they should not be reused afterwards.
Value Reflect::callOn(const ClassInfo* cls, std::string_view name, std::vector<Value>& args, std::string* error) {
  const StaticMember* s = cls->findStatic(name);
  if (!s) {
    failWith(Failure::InvalidField, error, "Unknown function: " + cls->name() + "." + std::string(name));
    return Value();
  }
  if (!s->isMethod) {
    // A static field can be called if it holds a function. A getter that is absent or throws gives
    // null here, which ends as "Not a function".
    Value fv = s->get ? guarded(nullptr, [&] { return s->get(); }) : Value();
    if (fv.isFunction()) return callFunction(fv, std::move(args), error);
    failWith(Failure::NotCallable, error, "Not a function: " + std::string(name));
    return Value();
  }
  std::string err;
  bool ok = false, threw = true;
  Value r = guarded(&err, [&] {
    Value out = callStaticMember(s, args, &err, &ok);
    threw = false;
    return out;
  });
  if (!ok) failWith(threw ? Failure::Threw : Failure::WrongValue, error, err);
  // Whatever the member put in its result before failing is dropped, so a failed call gives null.
  return ok ? r : Value();
}

// Tries a declared method first, then a field or map entry that holds a function. Class values go
// to their static members instead, and arrays and plain values end at "Unknown method".
Value Reflect::callMethod(const Value& obj, std::string_view name, std::vector<Value> args, std::string* error) {
  tlFailure = Failure::None;
  if (obj.isNull()) {
    failWith(Failure::NullOwner, error, "Invalid access to field " + std::string(name));
    return Value();
  }
  if (obj.isClass()) return callOn(obj.objectClass(), name, args, error);
  if (obj.isObject()) {
    Found f = findMember(obj, name);
    if (f.member && f.member->kind == Member::Kind::Method) {
      ObjectRef ref{f.ptr, &obj.objectHandle()};
      std::string err;
      bool ok = false, threw = true;
      Value r = guarded(&err, [&] {
        Value out;
        ok = f.member->call(ref, args, out, &err);
        threw = false;
        return out;
      });
      if (!ok) failWith(threw ? Failure::Threw : Failure::WrongValue, error, err);
      return ok ? r : Value();
    }
  }
  if (obj.isObject() || obj.isMap()) {
    Value fv = getField(obj, name);
    if (fv.isFunction()) return callFunction(fv, std::move(args), error);
    // The hasField test separates a name that exists but holds null, which is NotCallable, from an
    // unknown name, which is InvalidField.
    if (!fv.isNull() || hasField(obj, name)) {
      failWith(Failure::NotCallable, error, "Not a function: " + std::string(name));
      return Value();
    }
  }
  failWith(Failure::InvalidField, error, "Unknown method: " + std::string(name));
  return Value();
}

// An unknown class sets only the message, not the failure code. A known class without such a
// static gives null and no message.
Value Reflect::getStatic(std::string_view className, std::string_view name, std::string* error) {
  Value cls = classValue(className);
  if (cls.isNull()) {
    detail::fail(error, "Unknown class: " + std::string(className));
    return Value();
  }
  return getField(cls, name);
}

bool Reflect::setStatic(std::string_view className, std::string_view name, const Value& v, std::string* error) {
  tlFailure = Failure::None;
  Value cls = classValue(className);
  if (cls.isNull()) return failWith(Failure::UnknownClass, error, "Unknown class: " + std::string(className));
  return setField(cls, name, v, error);
}

Value Reflect::callStatic(std::string_view className, std::string_view name, std::vector<Value> args,
                          std::string* error) {
  tlFailure = Failure::None;
  const ClassInfo* cls = findClass(className);
  if (!cls) {
    failWith(Failure::UnknownClass, error, "Unknown class: " + std::string(className));
    return Value();
  }
  return callOn(cls, name, args, error);
}

// The first step of the path names a static member of the class, and the rest is followed from its
// value as in getPath.
Value Reflect::getStaticPath(std::string_view className, std::string_view path, std::string* error) {
  Value cls = classValue(className);
  if (cls.isNull()) {
    detail::fail(error, "Unknown class: " + std::string(className));
    return Value();
  }
  return getPath(cls, path, error);
}

bool Reflect::setStaticPath(std::string_view className, std::string_view path, const Value& v, std::string* error,
                            WriteMode mode) {
  tlFailure = Failure::None;
  Value cls = classValue(className);
  if (cls.isNull()) return failWith(Failure::UnknownClass, error, "Unknown class: " + std::string(className));
  return setPath(cls, path, v, error, mode);
}

Value Reflect::create(std::string_view className, std::vector<Value> args, std::string* error) {
  tlFailure = Failure::None;
  const ClassInfo* cls = findClass(className);
  if (!cls) {
    failWith(Failure::UnknownClass, error, "Unknown class: " + std::string(className));
    return Value();
  }
  return create(cls, std::move(args), error);
}

Value Reflect::create(const ClassInfo* cls, std::vector<Value> args, std::string* error) {
  tlFailure = Failure::None;
  // Accepts a null class, so a lookup result can be passed on unchecked. The message shows "?"
  // when there is no registered name to give.
  if (!cls || !cls->constructor_) {
    failWith(Failure::NotCallable, error,
             "Class cannot be created: " + (cls && cls->isRegistered() ? cls->name() : std::string("?")));
    return Value();
  }
  std::string err;
  bool threw = true;
  Value r = guarded(&err, [&] {
    Value out = cls->constructor_(args, &err);
    threw = false;
    return out;
  });
  // Null is the only sign of failure: a constructor that returns null without throwing counts as
  // WrongValue, even if it left no message.
  if (r.isNull()) failWith(threw ? Failure::Threw : Failure::WrongValue, error, err);
  return r;
}

std::string Reflect::displayObject(const Value& v) {
  const ClassInfo* c = v.objectClass();
  if (!c) return "null";
  if (v.isClass()) return c->isRegistered() ? c->name() : "<class>";
  void* p = v.objectPtr();
  for (const ClassInfo* k = c; k && p; k = k->base_) {
    // The nearest class with a display function supplies the text, and it gets the pointer
    // converted to that class. If it throws, the text is empty and the class name is not used
    // instead.
    if (k->display_) return guarded(nullptr, [&] { return k->display_(p); });
    p = k->toBase(p);
  }
  return c->isRegistered() ? c->name() : "<object>";
}

}  // namespace kit
