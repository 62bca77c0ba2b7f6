/*
 * Implements the dynamic value and its map storage. A type tag says what the shared pointer holds,
 * and the accessors check that tag before casting, so a kind mismatch ends in a default, a shared
 * null or an exception. Cloning and freeing walk nested containers with explicit work lists, while
 * printing recurses under a depth guard. A map keeps its entries in a vector and, once it grows, a
 * slot table of positions into that vector, which has to change together with it.
 */
#include "kit/Value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_map>

#include "kit/Reflect.h"

namespace kit {

namespace {

const std::vector<MapEntry>& emptyEntries() {
  static const std::vector<MapEntry> e;
  return e;
}

// Inserting and probing must hash alike; hashing a view lets a lookup run without building a
// std::string.
size_t hashKey(std::string_view key) { return std::hash<std::string_view>{}(key); }

// Containers currently being printed, so that a cycle prints as "..." instead of recursing forever.
struct PrintGuard {
  // The path from the root to the container being printed, not all containers seen: an array that
  // appears twice side by side prints in full both times.
  std::vector<const void*> open;
  bool enter(const void* p) {
    for (const void* q : open)
      if (q == p) return false;
    // Also bounds the recursion: a container below 512 open ones prints as "[...]" or "{...}" even
    // without a cycle.
    if (open.size() >= 512) return false;
    open.push_back(p);
    return true;
  }
  // Pops the newest entry, so call it only after an enter() that returned true, in reverse order
  // of entering.
  void leave() { open.pop_back(); }
};

void appendDisplay(const Value& v, std::string& out, PrintGuard& guard) {
  switch (v.type()) {
    case Value::Type::Null: out += "null"; break;
    case Value::Type::Bool: out += v.asBool() ? "true" : "false"; break;
    case Value::Type::Int: out += std::to_string(v.asInt()); break;
    case Value::Type::Float: out += numberToString(v.asNumber()); break;
    // Strings are neither quoted nor escaped, even inside containers: a map with a = [1,2] and b =
    // "x" prints {a: [1,2], b: x}.
    case Value::Type::String: out += v.stringView(); break;
    case Value::Type::Array: {
      const auto* items = v.arrayItems();
      if (!guard.enter(items)) {
        out += "[...]";
        break;
      }
      out += '[';
      for (size_t i = 0; i < items->size(); ++i) {
        if (i) out += ',';
        appendDisplay((*items)[i], out, guard);
      }
      out += ']';
      guard.leave();
      break;
    }
    case Value::Type::Map: {
      if (!guard.enter(v.mapData())) {
        out += "{...}";
        break;
      }
      out += '{';
      bool first = true;
      for (const auto& [key, value] : v.entries()) {
        if (!first) out += ", ";
        first = false;
        out += key;
        out += ": ";
        appendDisplay(value, out, guard);
      }
      out += '}';
      guard.leave();
      break;
    }
    case Value::Type::Object: out += Reflect::displayObject(v); break;
    case Value::Type::Function: out += "<function>"; break;
  }
}

// A deep copy made with a list of containers still to fill instead of recursion, so any depth is
// copied. `done` maps each source container to its copy (shared sub-structures and cycles).
Value cloneValue(const Value& root) {
  // The root must be an array or a map, as copyOf treats whatever is not an array as a map;
  // clone() checks this first.
  std::unordered_map<const void*, Value> done;
  std::vector<std::pair<Value, Value>> todo;  // (source container, its empty copy)
  auto copyOf = [&](const Value& v) -> Value {
    const void* key = v.isArray() ? static_cast<const void*>(v.arrayItems()) : static_cast<const void*>(v.mapData());
    if (auto it = done.find(key); it != done.end()) return it->second;
    Value copy = v.isArray() ? Value::array() : Value::map();
    done.emplace(key, copy);
    todo.emplace_back(v, copy);
    return copy;
  };
  auto item = [&](const Value& v) { return v.isArray() || v.isMap() ? copyOf(v) : v; };
  Value out = copyOf(root);
  while (!todo.empty()) {
    auto [src, dst] = std::move(todo.back());
    todo.pop_back();
    if (src.isArray()) {
      const auto* items = src.arrayItems();
      auto* to = dst.arrayItems();
      to->reserve(items->size());
      for (const Value& v : *items) to->push_back(item(v));
    } else {
      const ValueMap* m = src.mapData();
      ValueMap* to = dst.mapData();
      to->reserve(m->size());
      for (const auto& [key, value] : m->entries()) to->set(key, item(value));
    }
  }
  return out;
}

// Containers whose last holder let go while another one was being freed: the outermost release
// frees them one after another, first queued first, so nesting never deepens the native stack.
thread_local std::vector<std::shared_ptr<void>>* tlQueue = nullptr;

}  // namespace

std::string numberToString(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  // The bound keeps the integer cast in range and leaves larger values to the shortest form: 2.0
  // gives "2", 1e15 gives "1e+15".
  if (v == std::trunc(v) && std::fabs(v) < 1e15) {
    // The integer cast would lose the sign of negative zero.
    if (v == 0) return std::signbit(v) ? "-0" : "0";
    return std::to_string(static_cast<std::int64_t>(v));
  }
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminating zero, so the end comes from res.ptr.
  return std::string(buf, res.ptr);
}

// ---- construction

Value::Value(const char* s) : i_(0) {
  if (!s) return;
  type_ = Type::String;
  ref_ = std::make_shared<std::string>(s);
}

Value::Value(std::string s) : type_(Type::String), i_(0), ref_(std::make_shared<std::string>(std::move(s))) {}

Value::Value(std::string_view s) : type_(Type::String), i_(0), ref_(std::make_shared<std::string>(s)) {}

Value Value::array(std::vector<Value> items) {
  Value v;
  v.type_ = Type::Array;
  v.ref_ = std::make_shared<std::vector<Value>>(std::move(items));
  return v;
}

Value Value::map() {
  Value v;
  v.type_ = Type::Map;
  v.ref_ = std::make_shared<ValueMap>();
  return v;
}

Value Value::objectAlias(std::shared_ptr<void> owner, void* ptr, const ClassInfo* cls) {
  if (!ptr) return Value();
  Value v;
  v.type_ = Type::Object;
  v.cls_ = cls;
  // The aliasing constructor shares ownership with `owner` but points at `ptr`, so a member struct
  // keeps its whole owner alive.
  v.ref_ = std::shared_ptr<void>(std::move(owner), ptr);
  return v;
}

// An Object with an empty ref_ is what marks a class reference; isClass() and operator== rely on
// it.
Value Value::classRef(const ClassInfo* cls) {
  if (!cls) return Value();
  Value v;
  v.type_ = Type::Object;
  v.cls_ = cls;
  return v;
}

Value Value::function(Fn f) {
  // An empty std::function becomes null, so call() returns null for it instead of throwing
  // bad_function_call.
  if (!f) return Value();
  Value v;
  v.type_ = Type::Function;
  v.ref_ = std::make_shared<Fn>(std::move(f));
  return v;
}

const char* Value::typeName(Type t) {
  switch (t) {
    case Type::Null: return "null";
    case Type::Bool: return "bool";
    case Type::Int: return "int";
    case Type::Float: return "float";
    case Type::String: return "string";
    case Type::Array: return "array";
    case Type::Map: return "map";
    case Type::Object: return "object";
    case Type::Function: return "function";
  }
  return "null";
}

const char* Value::typeName() const { return typeName(type_); }

const Value& Value::nullValue() {
  static const Value n;
  return n;
}

// ---- conversions

std::int64_t Value::asInt(std::int64_t def) const {
  if (type_ == Type::Int) return i_;
  if (type_ != Type::Float || !std::isfinite(f_)) return def;
  double t = std::trunc(f_);
  // As a double this constant rounds up to 2^63, the first value that doesn't fit, hence >=.
  // Casting an out-of-range double would be undefined; 1e30 gives the maximum, and -2.9 gives -2.
  if (t >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (t <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(t);
}

std::string Value::asString(const std::string& def) const {
  const std::string* s = stringPtr();
  return s ? *s : def;
}

// The view points into the shared string and is valid only while some Value still holds that
// string.
std::string_view Value::stringView() const {
  const std::string* s = stringPtr();
  return s ? std::string_view(*s) : std::string_view();
}

std::string Value::toString() const {
  if (type_ == Type::String) return *stringPtr();
  std::string out;
  PrintGuard guard;
  appendDisplay(*this, out, guard);
  return out;
}

// ---- arrays

size_t Value::size() const {
  if (type_ == Type::Array) return static_cast<const std::vector<Value>*>(ref_.get())->size();
  if (type_ == Type::Map) return static_cast<const ValueMap*>(ref_.get())->size();
  return 0;
}

const Value& Value::at(size_t i) const {
  const auto* items = arrayItems();
  if (!items || i >= items->size()) return nullValue();
  return (*items)[i];
}

Value& Value::operator[](size_t i) {
  auto* items = arrayItems();
  if (!items) throw std::out_of_range("Value is not an array");
  if (i >= items->size()) throw std::out_of_range("array index " + std::to_string(i) + " out of range");
  return (*items)[i];
}

void Value::push(Value v) {
  // Only this Value turns into an array; copies taken while it was null stay null. Copies taken
  // afterwards share the storage and see later pushes.
  if (type_ == Type::Null) *this = array();
  if (auto* items = arrayItems()) items->push_back(std::move(v));
}

std::vector<Value>* Value::arrayItems() {
  return type_ == Type::Array ? static_cast<std::vector<Value>*>(ref_.get()) : nullptr;
}

const std::vector<Value>* Value::arrayItems() const {
  return type_ == Type::Array ? static_cast<const std::vector<Value>*>(ref_.get()) : nullptr;
}

// ---- maps

ValueMap* Value::mapData() { return type_ == Type::Map ? static_cast<ValueMap*>(ref_.get()) : nullptr; }

const ValueMap* Value::mapData() const {
  return type_ == Type::Map ? static_cast<const ValueMap*>(ref_.get()) : nullptr;
}

bool Value::has(std::string_view key) const { return find(key) != nullptr; }

const Value* Value::find(std::string_view key) const {
  const ValueMap* m = mapData();
  return m ? m->find(key) : nullptr;
}

Value* Value::find(std::string_view key) {
  ValueMap* m = mapData();
  return m ? m->find(key) : nullptr;
}

const Value& Value::get(std::string_view key) const {
  const Value* v = find(key);
  return v ? *v : nullValue();
}

// The reference points into the entry vector, so adding or erasing another key can invalidate it:
// don't hold v["a"] across v["b"] when "b" may be new.
Value& Value::operator[](const std::string& key) {
  if (type_ == Type::Null) *this = map();
  ValueMap* m = mapData();
  if (!m) throw std::logic_error(std::string("Value of kind ") + typeName() + " is not a map");
  return m->getOrInsert(key);
}

void Value::set(std::string key, Value v) {
  if (type_ == Type::Null) *this = map();
  if (ValueMap* m = mapData()) m->set(std::move(key), std::move(v));
}

bool Value::erase(std::string_view key) {
  ValueMap* m = mapData();
  return m && m->erase(key);
}

std::vector<std::string> Value::keys() const {
  std::vector<std::string> out;
  for (const auto& e : entries()) out.push_back(e.first);
  return out;
}

// Adding or erasing keys while looping over this reference invalidates the loop's iterators.
const std::vector<MapEntry>& Value::entries() const {
  const ValueMap* m = mapData();
  return m ? m->entries() : emptyEntries();
}

const std::shared_ptr<void>& Value::objectHandle() const {
  static const std::shared_ptr<void> none;
  return type_ == Type::Object ? ref_ : none;
}

// ---- functions, copies, equality

Value Value::call(std::vector<Value> args) const {
  // `args` belongs to this call, so a function that changes its arguments leaves the caller's
  // vector alone.
  const Fn* f = functionPtr();
  return f ? (*f)(args) : Value();
}

const Value::Fn* Value::functionPtr() const {
  return type_ == Type::Function ? static_cast<const Fn*>(ref_.get()) : nullptr;
}

Value Value::clone() const {
  if (type_ != Type::Array && type_ != Type::Map) return *this;
  return cloneValue(*this);
}

// Runs from the destructor for arrays, maps, objects and functions; strings skip it because they
// hold no nested values.
void Value::releaseShared() noexcept {
  if (ref_.use_count() != 1) return;  // others hold it: the member's own release only counts down
  // A release is already running on this thread: hand the container over and return, leaving ref_
  // empty so the member's destructor has nothing to free.
  if (tlQueue) {
    tlQueue->push_back(std::move(ref_));
    return;
  }
  std::vector<std::shared_ptr<void>> queue;  // allocates only when something nested is queued
  tlQueue = &queue;
  // For [[[]]], this frees the outer array and queues the middle one; freeing that in the loop
  // queues the innermost, all at the same stack depth.
  ref_.reset();  // the values inside queue their own containers here
  size_t head = 0;
  while (head < queue.size()) {
    // Moved out first, since freeing it can append to the queue and reallocate it.
    std::shared_ptr<void> next = std::move(queue[head++]);
    next.reset();
    // Drops the handled front once it is at least 1024 slots and half the queue, so a long chain
    // doesn't keep a slot for each container already freed, and the shifting stays cheap on
    // average.
    if (head >= 1024 && head * 2 >= queue.size()) {
      queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(head));
      head = 0;
    }
  }
  // Must be reset before returning, as it points at a local; the next outermost release starts its
  // own queue.
  tlQueue = nullptr;
}

bool Value::operator==(const Value& o) const {
  if (isNumber() && o.isNumber()) {
    // Two ints compare exactly; as doubles, 9007199254740993 and 9007199254740992 would be equal.
    if (type_ == Type::Int && o.type_ == Type::Int) return i_ == o.i_;
    return asNumber() == o.asNumber();
  }
  if (type_ != o.type_) return false;
  switch (type_) {
    case Type::Null: return true;
    case Type::Bool: return b_ == o.b_;
    case Type::String: return *stringPtr() == *o.stringPtr();
    // Objects match by address, whatever class each reference carries; class references have no
    // address and compare by class.
    case Type::Object: return ref_.get() == o.ref_.get() && (ref_ ? true : cls_ == o.cls_);
    default: return ref_.get() == o.ref_.get();
  }
}

// ---- ValueMap

long ValueMap::indexOf(std::string_view key) const {
  if (slots_.empty()) {
    for (size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].first == key) return static_cast<long>(i);
    return -1;
  }
  // The table size is a power of two, so the mask stands in for a modulo.
  size_t mask = slots_.size() - 1;
  for (size_t s = hashKey(key) & mask;; s = (s + 1) & mask) {
    std::uint32_t slot = slots_[s];
    // An empty slot proves the key absent, because slots are never emptied one by one; with the
    // table at most half full, the probe is sure to reach one.
    if (slot == 0) return -1;
    if (entries_[slot - 1].first == key) return static_cast<long>(slot - 1);
  }
}

const Value* ValueMap::find(std::string_view key) const {
  long i = indexOf(key);
  return i < 0 ? nullptr : &entries_[static_cast<size_t>(i)].second;
}

// Compares no keys: the entry must already be in entries_, its key not yet in the table, and a
// slot must be free.
void ValueMap::indexInsert(size_t entry) {
  size_t mask = slots_.size() - 1;
  size_t s = hashKey(entries_[entry].first) & mask;
  while (slots_[s] != 0) s = (s + 1) & mask;
  slots_[s] = static_cast<std::uint32_t>(entry + 1);
}

void ValueMap::rebuildIndex() {
  // Small maps are searched linearly; bigger ones get a table kept at most half full.
  constexpr size_t kLinear = 12;
  if (entries_.size() <= kLinear) {
    slots_.clear();
    return;
  }
  // 13 to 16 entries get 32 slots; 17 need 34, so the size doubles to 64.
  size_t n = 32;
  while (n < entries_.size() * 2) n *= 2;
  slots_.assign(n, 0);
  for (size_t i = 0; i < entries_.size(); ++i) indexInsert(i);
}

// The returned reference holds until the next insertion or erase, which may move the entries.
Value& ValueMap::set(std::string key, Value v) {
  long i = indexOf(key);
  if (i >= 0) {
    Value& slot = entries_[static_cast<size_t>(i)].second;
    slot = std::move(v);
    return slot;
  }
  entries_.emplace_back(std::move(key), std::move(v));
  // The new entry is already counted here. The 13th entry builds the table, the 14th to 16th are
  // added in place, and the 17th breaks the half-full limit and rebuilds.
  if (!slots_.empty() && entries_.size() * 2 <= slots_.size())
    indexInsert(entries_.size() - 1);
  else if (entries_.size() > 12)
    rebuildIndex();
  return entries_.back().second;
}

Value& ValueMap::getOrInsert(std::string_view key) {
  long i = indexOf(key);
  if (i >= 0) return entries_[static_cast<size_t>(i)].second;
  return set(std::string(key), Value());
}

bool ValueMap::erase(std::string_view key) {
  long i = indexOf(key);
  if (i < 0) return false;
  entries_.erase(entries_.begin() + i);
  // Erasing shifts the later entries down, so their stored positions go stale and the whole index
  // is rebuilt, at a cost linear in the map size. Dropping from 13 entries to 12 returns to linear
  // search.
  rebuildIndex();
  return true;
}

void ValueMap::clear() {
  entries_.clear();
  // Slots left behind would point at entries that are gone.
  slots_.clear();
}

}  // namespace kit
