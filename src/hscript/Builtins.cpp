/*
 * Implements what scripts find built into the language: members of strings and arrays, an
 * insertion-ordered map, iterators, and classes for maths, number conversion and random numbers.
 * stringMember and arrayMember choose a member by comparing its name and report through `found`
 * whether one matched; callbacks for sort, map and filter leave through the CallFn they are given.
 * ScriptMap keeps its entries in a vector with a hash index of positions beside it, and the two
 * must change together. The KIT_REFLECT_CLASS blocks at the end publish these types to scripts and
 * fill in missing arguments.
 */
#include "hscript/Builtins.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <stdexcept>

#include "hscript/ScriptMap.h"
#include "kit/Reflect.h"

namespace hscript {

using kit::Value;

namespace {

// A missing or non-numeric argument gives `def` instead of an error, so charAt("x") looks at index
// -1 and returns an empty text.
long long intArg(const std::vector<Value>& args, size_t i, long long def) {
  if (i >= args.size() || !args[i].isNumber()) return def;
  return args[i].asInt();
}

// A missing argument becomes the text "null", so split() without a delimiter splits at the word
// "null".
std::string textArg(const std::vector<Value>& args, size_t i) {
  if (i >= args.size()) return "null";
  return args[i].toString();
}

// Callers run this before they grow or copy anything, so a refused push leaves the array as it
// was.
void checkLength(size_t n) {
  if (n > kMaxArrayLength) throw std::runtime_error("Array too long");
}

}  // namespace

// The list must match the branches of stringMember. Interp::getField uses it to decide whether a
// member read without a call gives a function; a name missing here would still work in a direct
// call but would read as null. "length" is absent because getField answers it itself.
bool isStringMember(const std::string& n) {
  static const char* const names[] = {"charAt", "charCodeAt", "indexOf",     "lastIndexOf", "split",
                                      "substr", "substring",  "toLowerCase", "toUpperCase", "toString"};
  for (const char* m : names)
    if (n == m) return true;
  return false;
}

// Must match the branches of arrayMember, for the same reason as the string list above.
bool isArrayMember(const std::string& n) {
  static const char* const names[] = {"push",   "pop",   "shift", "unshift", "insert",  "remove", "indexOf",
                                      "contains", "join", "concat", "slice", "splice", "reverse", "sort",
                                      "copy",   "map",   "filter", "iterator", "lastIndexOf", "toString"};
  for (const char* m : names)
    if (n == m) return true;
  return false;
}

// Positions and lengths count bytes, so a character encoded in several bytes takes several
// positions. `found` starts as true and is cleared only at the end, so a matching branch has to
// return.
Value stringMember(const std::string& s, const std::string& name, std::vector<Value>& args, bool& found) {
  found = true;
  const long long len = static_cast<long long>(s.size());
  if (name == "charAt") {
    long long i = intArg(args, 0, -1);
    return i >= 0 && i < len ? Value(s.substr(static_cast<size_t>(i), 1)) : Value("");
  }
  if (name == "charCodeAt") {
    long long i = intArg(args, 0, -1);
    // The cast to unsigned char keeps high bytes positive: byte 0xE9 gives 233, not -23. An index
    // outside the text gives null.
    return i >= 0 && i < len ? Value(static_cast<int>(static_cast<unsigned char>(s[static_cast<size_t>(i)]))) : Value();
  }
  if (name == "indexOf" || name == "lastIndexOf") {
    std::string sub = textArg(args, 0);
    if (name == "indexOf") {
      // Clamped to 0..len: a negative start searches from the beginning, and a start at or past
      // the end can match only an empty text.
      long long from = std::clamp(intArg(args, 1, 0), 0LL, len);
      size_t p = s.find(sub, static_cast<size_t>(from));
      return Value(p == std::string::npos ? -1LL : static_cast<long long>(p));
    }
    // rfind takes the last position where a match may begin, so "abab".lastIndexOf("ab", 1) gives
    // 0. The default of len admits the whole text.
    long long from = std::clamp(intArg(args, 1, len), 0LL, len);
    size_t p = s.rfind(sub, static_cast<size_t>(from));
    return Value(p == std::string::npos ? -1LL : static_cast<long long>(p));
  }
  if (name == "split") {
    std::string delim = textArg(args, 0);
    std::vector<Value> parts;
    // An empty delimiter needs its own branch: find would match at `start` each time and the loop
    // below would never advance.
    if (delim.empty()) {
      for (char c : s) parts.emplace_back(std::string(1, c));
    } else {
      size_t start = 0;
      for (;;) {
        size_t p = s.find(delim, start);
        // The rest after the last delimiter is a part even when it is empty: "a,b," gives "a", "b"
        // and "", and an empty text gives one empty part.
        if (p == std::string::npos) {
          parts.emplace_back(s.substr(start));
          break;
        }
        parts.emplace_back(s.substr(start, p - start));
        start = p + delim.size();
      }
    }
    return Value::array(std::move(parts));
  }
  if (name == "substr") {
    long long pos = intArg(args, 0, 0);
    // An explicit null length means the same as an omitted one: up to the end.
    long long n = args.size() > 1 && !args[1].isNull() ? intArg(args, 1, len) : len;
    if (n == 0) return Value("");
    if (pos < 0) {
      pos += len;
      if (pos < 0) pos = 0;
    } else if (pos > len) {
      pos = len;
    }
    if (n < 0) {
      // A negative length leaves that many characters off the end: "abcdef".substr(1, -2) has n =
      // 6 - 2 - 1 = 3 and gives "bcd".
      n = len + n - pos;
      if (n < 0) return Value("");
    }
    if (pos + n > len) n = len - pos;
    if (n <= 0) return Value("");
    return Value(s.substr(static_cast<size_t>(pos), static_cast<size_t>(n)));
  }
  if (name == "substring") {
    long long a = std::max(intArg(args, 0, 0), 0LL);
    long long b = args.size() > 1 && !args[1].isNull() ? std::max(intArg(args, 1, len), 0LL) : len;
    a = std::min(a, len);
    b = std::min(b, len);
    // Bounds in the wrong order are swapped after clamping, so "abcdef".substring(4, 1) gives
    // "bcd".
    if (a > b) std::swap(a, b);
    return Value(s.substr(static_cast<size_t>(a), static_cast<size_t>(b - a)));
  }
  if (name == "toLowerCase" || name == "toUpperCase") {
    std::string out = s;
    // Converted byte by byte. The cast is required because tolower and toupper are undefined for
    // negative char values.
    for (char& c : out)
      c = static_cast<char>(name == "toLowerCase" ? std::tolower(static_cast<unsigned char>(c))
                                                  : std::toupper(static_cast<unsigned char>(c)));
    return Value(std::move(out));
  }
  if (name == "toString") return Value(s);
  found = false;
  return Value();
}

// Works on the array's own storage, so every Value sharing the array sees the change. Members that
// call back into the script (sort, map, filter) work on copies instead, because the callback may
// resize the array and invalidate iterators.
Value arrayMember(const Value& array, const std::string& name, std::vector<Value>& args, const CallFn& call,
                  bool& found) {
  found = true;
  // The pointer is dereferenced unchecked: `array` must hold an Array.
  auto& items = *const_cast<std::vector<Value>*>(array.arrayItems());
  const long long len = static_cast<long long>(items.size());
  auto arg = [&](size_t i) { return i < args.size() ? args[i] : Value(); };
  if (name == "push") {
    checkLength(items.size() + 1);
    items.push_back(arg(0));
    return Value(static_cast<long long>(items.size()));
  }
  if (name == "pop") {
    if (items.empty()) return Value();
    Value v = std::move(items.back());
    items.pop_back();
    return v;
  }
  if (name == "shift") {
    if (items.empty()) return Value();
    Value v = std::move(items.front());
    items.erase(items.begin());
    return v;
  }
  if (name == "unshift") {
    checkLength(items.size() + 1);
    items.insert(items.begin(), arg(0));
    return Value();
  }
  if (name == "insert") {
    long long pos = intArg(args, 0, 0);
    // A negative position counts from the end: in an array of 4, insert(-1, x) puts x at index 3,
    // before the last item. Positions beyond either end are pulled to that end.
    if (pos < 0) pos = std::max(len + pos, 0LL);
    pos = std::min(pos, len);
    checkLength(items.size() + 1);
    items.insert(items.begin() + pos, arg(1));
    return Value();
  }
  // Only the first equal item goes; the result tells whether there was one.
  if (name == "remove") {
    Value x = arg(0);
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == x) {
        items.erase(items.begin() + static_cast<long>(i));
        return Value(true);
      }
    return Value(false);
  }
  if (name == "indexOf" || name == "contains") {
    Value x = arg(0);
    long long from = intArg(args, 1, 0);
    // With 3 items a start of -5 becomes 0. A start past the end skips the loop and reports "not
    // found".
    if (from < 0) from = std::max(len + from, 0LL);
    for (long long i = from; i < len; ++i)
      if (items[static_cast<size_t>(i)] == x) return name == "contains" ? Value(true) : Value(i);
    return name == "contains" ? Value(false) : Value(-1LL);
  }
  if (name == "lastIndexOf") {
    Value x = arg(0);
    // The start is capped at the last index and a negative one counts from the end: with 3 items,
    // -1 starts at 2. If it is still negative, as in an empty array, the loop does not run.
    long long from = std::min(intArg(args, 1, len - 1), len - 1);
    if (from < 0) from = len + from;
    for (long long i = from; i >= 0; --i)
      if (items[static_cast<size_t>(i)] == x) return Value(i);
    return Value(-1LL);
  }
  if (name == "join") {
    std::string sep = textArg(args, 0), out;
    for (size_t i = 0; i < items.size(); ++i) {
      if (i) out += sep;
      out += items[i].toString();
      // Checked after each item, so an oversized join stops early instead of building the whole
      // text first.
      if (out.size() > kMaxStringLength) throw std::runtime_error("String too long");
    }
    return Value(std::move(out));
  }
  if (name == "toString") return Value(array.toString());
  if (name == "concat") {
    // The pointer stays valid after the temporary is gone because args[0] still holds the same
    // array.
    const auto* other = arg(0).arrayItems();
    if (!other) throw std::runtime_error("concat needs an array");
    checkLength(items.size() + other->size());
    std::vector<Value> out = items;
    out.insert(out.end(), other->begin(), other->end());
    return Value::array(std::move(out));
  }
  if (name == "slice") {
    long long a = intArg(args, 0, 0);
    long long b = args.size() > 1 && !args[1].isNull() ? intArg(args, 1, len) : len;
    if (a < 0) a = std::max(len + a, 0LL);
    // Negative bounds count from the end: with 5 items, slice(1, -1) copies indexes 1 to 3. Bounds
    // that meet or cross give an empty array.
    if (b < 0) b = std::max(len + b, 0LL);
    a = std::min(a, len);
    b = std::min(b, len);
    if (a >= b) return Value::array();
    return Value::array(std::vector<Value>(items.begin() + a, items.begin() + b));
  }
  if (name == "splice") {
    long long pos = intArg(args, 0, 0);
    long long n = intArg(args, 1, 0);
    if (n < 0 || pos > len) return Value::array();
    if (pos < 0) pos = std::max(len + pos, 0LL);
    // Trims the count to what is left: with 5 items, splice(-2, 9) has pos = 3 and n = 2. The
    // removed items are returned as a new array.
    n = std::min(n, len - pos);
    std::vector<Value> out(items.begin() + pos, items.begin() + pos + n);
    items.erase(items.begin() + pos, items.begin() + pos + n);
    return Value::array(std::move(out));
  }
  if (name == "reverse") {
    std::reverse(items.begin(), items.end());
    return Value();
  }
  if (name == "copy") return Value::array(items);
  if (name == "iterator") return Iterator::overArray(array);
  if (name == "sort") {
    Value fn = arg(0);
    // Sorted on a copy with a stable merge: a comparator that lies or edits the array cannot break it.
    std::vector<Value> sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Value& a, const Value& b) {
      std::vector<Value> pair{a, b};
      // A negative result places `a` before `b`; zero or a positive one does not, and ties keep
      // their order.
      Value r = call(fn, pair);
      return r.asNumber(0) < 0;
    });
    // Overwrites whatever the comparator did to the array meanwhile. If the comparator throws,
    // this line is not reached and the sorted copy is dropped.
    items = std::move(sorted);
    return Value();
  }
  if (name == "map" || name == "filter") {
    Value fn = arg(0);
    // Iterating over a copy lets the callback push to or clear the array without disturbing the
    // loop.
    std::vector<Value> source = items, out;
    for (const Value& v : source) {
      std::vector<Value> one{v};
      // For filter, only a Bool true keeps the item; a number, text or null drops it.
      Value r = call(fn, one);
      if (name == "map")
        out.push_back(std::move(r));
      else if (r.isBool() && r.asBool())
        out.push_back(v);
    }
    return Value::array(std::move(out));
  }
  found = false;
  return Value();
}

// ---- maps and iterators

size_t KeyHash::operator()(const Value& v) const {
  // Values that compare equal must hash equal, or index_.find would miss keys that are present.
  switch (v.type()) {
    case Value::Type::Null: return 0;
    case Value::Type::Bool: return v.asBool() ? 1 : 2;
    case Value::Type::Int: return std::hash<long long>{}(v.asInt());
    case Value::Type::Float: {
      double d = v.asNumber();
      // A whole Float hashes like the Int of the same value, so 2.0 and 2 meet in one bucket. The
      // 9e18 bound keeps the cast within long long; larger values and NaN use the double's hash.
      if (std::floor(d) == d && std::abs(d) < 9e18) return std::hash<long long>{}(static_cast<long long>(d));
      return std::hash<double>{}(d);
    }
    case Value::Type::String: return std::hash<std::string_view>{}(v.stringView());
    // Containers hash by address, so editing an array or map that serves as a key does not move it
    // in the index.
    case Value::Type::Array: return std::hash<const void*>{}(v.arrayItems());
    case Value::Type::Map: return std::hash<const void*>{}(v.mapData());
    // A class value is identified by its ClassInfo, an instance by its object pointer.
    case Value::Type::Object: return std::hash<const void*>{}(v.isClass() ? static_cast<const void*>(v.objectClass()) : v.objectPtr());
    case Value::Type::Function: return std::hash<const void*>{}(v.functionPtr());
  }
  return 0;
}

// Float, Bool and null share the Object kind with real objects, so a map literal mixing the keys 1
// and 1.5 is refused as inconsistent.
ScriptMap::KeyKind ScriptMap::kindOf(const Value& key) {
  if (key.isInt()) return KeyKind::Int;
  if (key.isString()) return KeyKind::String;
  return KeyKind::Object;
}

// An absent key and a key stored with null both give null here.
Value ScriptMap::get(const Value& key) const {
  auto it = index_.find(key);
  return it == index_.end() ? Value() : entries_[it->second].second;
}

// Setting an existing key keeps its place in the order; only a new key counts against the limit
// and goes to the end.
void ScriptMap::set(const Value& key, Value value) {
  auto it = index_.find(key);
  if (it != index_.end()) {
    entries_[it->second].second = std::move(value);
    return;
  }
  if (entries_.size() >= kMaxArrayLength) throw std::runtime_error("Map too large");
  // entries_.size() is the position the new entry is about to take, so the index has to be written
  // before the append.
  index_.emplace(key, entries_.size());
  entries_.emplace_back(key, std::move(value));
}

// Entries behind the removed one move down, and the index must follow: with a, b, c at 0, 1, 2,
// removing b makes c's position 1. The cost grows with the size of the map.
bool ScriptMap::remove(const Value& key) {
  auto it = index_.find(key);
  if (it == index_.end()) return false;
  size_t at = it->second;
  index_.erase(it);
  entries_.erase(entries_.begin() + static_cast<long>(at));
  for (auto& [k, i] : index_)
    if (i > at) --i;
  return true;
}

void ScriptMap::clear() {
  entries_.clear();
  index_.clear();
}

// Returned as a copy in insertion order, so the map may change while the caller walks the keys.
std::vector<Value> ScriptMap::keys() const {
  std::vector<Value> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.first);
  return out;
}

std::vector<Value> ScriptMap::values() const {
  std::vector<Value> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.second);
  return out;
}

// Holds the array itself, and hasNext reads its size each time, so items pushed during the walk
// are visited too.
Value Iterator::overArray(Value array) {
  auto it = std::make_shared<Iterator>();
  it->mode_ = Mode::Array;
  it->array_ = std::move(array);
  return Value::object(it);
}

// Owns its list, so later changes to the source do not show.
Value Iterator::overList(std::vector<Value> items) {
  auto it = std::make_shared<Iterator>();
  it->mode_ = Mode::List;
  it->list_ = std::move(items);
  return Value::object(it);
}

// `to` is excluded: 0...3 yields 0, 1 and 2, and a range with to <= from yields nothing.
Value Iterator::range(std::int64_t from, std::int64_t to) {
  auto it = std::make_shared<Iterator>();
  it->mode_ = Mode::Range;
  it->pos_ = from;
  it->end_ = to;
  return Value::object(it);
}

bool Iterator::hasNext() const {
  switch (mode_) {
    case Mode::Array: return pos_ < static_cast<std::int64_t>(array_.size());
    case Mode::List: return pos_ < static_cast<std::int64_t>(list_.size());
    case Mode::Range: return pos_ < end_;
  }
  return false;
}

// Advances by one per call. A list at its end gives null and stays there; for a range, only
// hasNext looks at end_.
Value Iterator::next() {
  switch (mode_) {
    case Mode::Array: return array_.at(static_cast<size_t>(pos_++));
    case Mode::List: return pos_ < static_cast<std::int64_t>(list_.size()) ? list_[static_cast<size_t>(pos_++)] : Value();
    case Mode::Range: return Value(wrapInt(pos_++));
  }
  return Value();
}

namespace {

// One generator per thread, seeded on first use, so no locking is needed.
std::mt19937_64& rng() {
  static thread_local std::mt19937_64 gen{std::random_device{}()};
  return gen;
}

// A missing or non-numeric argument becomes NaN: Math.sin("x") gives NaN, and Math.floor("x")
// gives 0 through toInt.
double num(const std::vector<Value>& a, size_t i) {
  return i < a.size() && a[i].isNumber() ? a[i].asNumber() : std::numeric_limits<double>::quiet_NaN();
}

// Float to the language's Int: truncated, wrapped to 32 bits (NaN and infinities give 0).
Value toInt(double d) {
  if (!std::isfinite(d)) return Value(0);
  // A double outside the range of long long must not reach the cast below, where it would be
  // undefined. Smaller values wrap: 4294967297.0 gives 1.
  if (std::abs(d) >= 9.2e18) return Value(0);
  return Value(wrapInt(static_cast<long long>(d)));
}

// Reads blanks, a sign and as many digits as follow, and ignores the rest: "12px" gives 12, "px"
// gives null.
Value parseIntText(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    i += 2;
    unsigned long long v = 0;
    size_t start = i;
    while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i]))) {
      v = v * 16 + static_cast<unsigned long long>(std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0' : (std::tolower(s[i]) - 'a' + 10));
      // Masking after each digit keeps v from overflowing on long texts without changing the low
      // 32 bits: "0x1FFFFFFFF" leaves 0xFFFFFFFF, which wraps to -1.
      v &= 0xFFFFFFFFull;
      ++i;
    }
    // "0x" without a digit after it is null, not 0.
    if (i == start) return Value();
    long long r = wrapInt(static_cast<long long>(v));
    // Negating the smallest Int leaves the 32-bit range, so the result is wrapped again.
    return Value(neg ? wrapInt(-r) : r);
  }
  size_t start = i;
  long long v = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    v = v * 10 + (s[i] - '0');
    // The same trimming for decimals: "4294967297" ends as 1.
    if (v > 0xFFFFFFFFLL) v &= 0xFFFFFFFFLL;
    ++i;
  }
  if (i == start) return Value();
  return Value(wrapInt(neg ? -v : v));
}

Value parseFloatText(const std::string& s) {
  const char* p = s.c_str();
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  // Decimal only: hexadecimal floats, "inf" and "nan" texts are not numbers here.
  const char* q = p;
  if (*q == '-' || *q == '+') ++q;
  // A digit must follow the sign, directly or after a point: "-.5" passes, "." and "-" give NaN.
  if (!std::isdigit(static_cast<unsigned char>(*q)) && !(*q == '.' && std::isdigit(static_cast<unsigned char>(q[1]))))
    return Value(std::numeric_limits<double>::quiet_NaN());
  std::string digits;
  // Copying stops at the first character no decimal number contains, so strtod sees just "0" of
  // "0x10". What it cannot use is left unread: "1.2.3" gives 1.2.
  for (const char* r = p; *r; ++r) {
    char c = *r;
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')
      digits += c;
    else
      break;
  }
  return Value(std::strtod(digits.c_str(), nullptr));
}

// Empty types that give the reflection blocks below something to attach static members to.
struct MathClass {};
struct StdClass {};

}  // namespace

}  // namespace hscript

using hscript::Iterator;
using hscript::ScriptMap;
using kit::Value;

// Missing arguments read as null, so get() looks up the null key. keys and iterator hand out
// iterators over copied lists, which lets a script change the map while it loops.
KIT_REFLECT_CLASS(hscript::ScriptMap, "haxe.ds.Map") {
  cls.method("get", [](ScriptMap& m, std::vector<Value>& a) { return m.get(a.empty() ? Value() : a[0]); });
  cls.method("set", [](ScriptMap& m, std::vector<Value>& a) {
    m.set(a.empty() ? Value() : a[0], a.size() > 1 ? a[1] : Value());
    return Value();
  });
  cls.method("exists", [](ScriptMap& m, std::vector<Value>& a) { return Value(m.exists(a.empty() ? Value() : a[0])); });
  cls.method("remove", [](ScriptMap& m, std::vector<Value>& a) { return Value(m.remove(a.empty() ? Value() : a[0])); });
  cls.method("keys", [](ScriptMap& m, std::vector<Value>&) { return Iterator::overList(m.keys()); });
  cls.method("iterator", [](ScriptMap& m, std::vector<Value>&) { return Iterator::overList(m.values()); });
  cls.method("copy", [](ScriptMap& m, std::vector<Value>&) { return Value::object(std::make_shared<ScriptMap>(m)); });
  cls.method("clear", [](ScriptMap& m, std::vector<Value>&) {
    m.clear();
    return Value();
  });
  cls.display([](ScriptMap& m) {
    std::string out = "[";
    bool first = true;
    for (const auto& [k, v] : m.entries()) {
      if (!first) out += ", ";
      first = false;
      out += k.toString() + " => " + v.toString();
      // An oversized text is cut after the entry that crosses the limit and closed with "]"; no
      // error is raised.
      if (out.size() > hscript::kMaxStringLength) break;
    }
    return out + "]";
  });
}

KIT_REFLECT_CLASS(hscript::Iterator, "Iterator") {
  cls.method("hasNext", [](Iterator& it, std::vector<Value>&) { return Value(it.hasNext()); });
  cls.method("next", [](Iterator& it, std::vector<Value>&) { return it.next(); });
}

KIT_REFLECT_CLASS(hscript::MathClass, "Math") {
  using hscript::num;
  cls.staticReadonly("PI", [] { return M_PI; });
  cls.staticReadonly("NaN", [] { return std::numeric_limits<double>::quiet_NaN(); });
  cls.staticReadonly("POSITIVE_INFINITY", [] { return std::numeric_limits<double>::infinity(); });
  cls.staticReadonly("NEGATIVE_INFINITY", [] { return -std::numeric_limits<double>::infinity(); });
  // Wraps a double-to-double function as a one-argument static method. The lambdas below capture
  // nothing and so convert to a plain function pointer.
  auto f1 = [&cls](const char* name, double (*fn)(double)) {
    cls.staticMethod(name, [fn](std::vector<Value>& a) { return Value(fn(num(a, 0))); });
  };
  f1("abs", [](double x) { return std::fabs(x); });
  f1("sin", [](double x) { return std::sin(x); });
  f1("cos", [](double x) { return std::cos(x); });
  f1("tan", [](double x) { return std::tan(x); });
  f1("asin", [](double x) { return std::asin(x); });
  f1("acos", [](double x) { return std::acos(x); });
  f1("atan", [](double x) { return std::atan(x); });
  f1("exp", [](double x) { return std::exp(x); });
  f1("log", [](double x) { return std::log(x); });
  f1("sqrt", [](double x) { return std::sqrt(x); });
  // Halves round up: 2.5 gives 3 and -2.5 gives -2. The versions with "f" stay Float; round, floor
  // and ceil below wrap to Int through toInt.
  f1("fround", [](double x) { return std::floor(x + 0.5); });
  f1("ffloor", [](double x) { return std::floor(x); });
  f1("fceil", [](double x) { return std::ceil(x); });
  cls.staticMethod("round", [](std::vector<Value>& a) { return hscript::toInt(std::floor(num(a, 0) + 0.5)); });
  cls.staticMethod("floor", [](std::vector<Value>& a) { return hscript::toInt(std::floor(num(a, 0))); });
  cls.staticMethod("ceil", [](std::vector<Value>& a) { return hscript::toInt(std::ceil(num(a, 0))); });
  cls.staticMethod("atan2", [](std::vector<Value>& a) { return Value(std::atan2(num(a, 0), num(a, 1))); });
  cls.staticMethod("pow", [](std::vector<Value>& a) { return Value(std::pow(num(a, 0), num(a, 1))); });
  // NaN is tested first because comparisons with it are false, and std::min would then return x or
  // y depending on the argument order.
  cls.staticMethod("min", [](std::vector<Value>& a) {
    double x = num(a, 0), y = num(a, 1);
    return Value(std::isnan(x) || std::isnan(y) ? std::numeric_limits<double>::quiet_NaN() : std::min(x, y));
  });
  cls.staticMethod("max", [](std::vector<Value>& a) {
    double x = num(a, 0), y = num(a, 1);
    return Value(std::isnan(x) || std::isnan(y) ? std::numeric_limits<double>::quiet_NaN() : std::max(x, y));
  });
  cls.staticMethod("random", [](std::vector<Value>&) {
    return Value(std::uniform_real_distribution<double>(0.0, 1.0)(hscript::rng()));
  });
  cls.staticMethod("isNaN", [](std::vector<Value>& a) { return Value(std::isnan(num(a, 0))); });
  cls.staticMethod("isFinite", [](std::vector<Value>& a) { return Value(std::isfinite(num(a, 0))); });
}

KIT_REFLECT_CLASS(hscript::StdClass, "Std") {
  // A Float is cut towards zero, so -1.7 gives -1; a non-number gives 0.
  cls.staticMethod("int", [](std::vector<Value>& a) {
    if (a.empty() || !a[0].isNumber()) return Value(0);
    return a[0].isInt() ? Value(hscript::wrapInt(a[0].asInt())) : hscript::toInt(a[0].asNumber());
  });
  cls.staticMethod("string", [](std::vector<Value>& a) { return Value(a.empty() ? std::string("null") : a[0].toString()); });
  cls.staticMethod("parseInt", [](std::vector<Value>& a) {
    return a.empty() || !a[0].isString() ? Value() : hscript::parseIntText(std::string(a[0].stringView()));
  });
  cls.staticMethod("parseFloat", [](std::vector<Value>& a) {
    return a.empty() || !a[0].isString() ? Value(std::numeric_limits<double>::quiet_NaN())
                                         : hscript::parseFloatText(std::string(a[0].stringView()));
  });
  cls.staticMethod("random", [](std::vector<Value>& a) {
    long long n = a.empty() ? 0 : a[0].asInt();
    // The result lies in 0..n-1. The early return also keeps the distribution's upper bound from
    // falling below its lower one.
    if (n <= 1) return Value(0);
    return Value(std::uniform_int_distribution<long long>(0, n - 1)(hscript::rng()));
  });
  cls.staticMethod("is", [](std::vector<Value>& a) {
    // Answers only for an instance tested against a class value; numbers, strings and classes
    // themselves give false.
    if (a.size() < 2 || !a[1].isClass() || !a[0].isObject() || a[0].isClass()) return Value(false);
    const kit::ClassInfo* c = a[0].objectClass();
    return Value(c && c->isA(a[1].objectClass()));
  });
}
