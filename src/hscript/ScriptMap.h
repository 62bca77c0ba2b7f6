#pragma once
// The script language's own maps (`[k => v]`, keyed by Int, String or object) and the iterators its
// `for` loops and `iterator()` / `keys()` calls hand out. Both reach scripts as objects of their
// registered classes, so `m.get(k)` is always the method, never a key named "get".
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/Value.h"

namespace hscript {

struct KeyHash {
  size_t operator()(const kit::Value& v) const;
};
struct KeyEq {
  bool operator()(const kit::Value& a, const kit::Value& b) const { return a == b; }
};

class ScriptMap {
 public:
  enum class KeyKind { Int, String, Object };
  explicit ScriptMap(KeyKind kind = KeyKind::String) : kind_(kind) {}

  KeyKind keyKind() const { return kind_; }
  size_t size() const { return entries_.size(); }
  kit::Value get(const kit::Value& key) const;
  void set(const kit::Value& key, kit::Value value);
  bool exists(const kit::Value& key) const { return index_.count(key) != 0; }
  bool remove(const kit::Value& key);
  void clear();
  std::vector<kit::Value> keys() const;
  std::vector<kit::Value> values() const;
  const std::vector<std::pair<kit::Value, kit::Value>>& entries() const { return entries_; }

  static KeyKind kindOf(const kit::Value& key);

 private:
  KeyKind kind_;
  std::vector<std::pair<kit::Value, kit::Value>> entries_;  // insertion order
  std::unordered_map<kit::Value, size_t, KeyHash, KeyEq> index_;
};

// hasNext() / next() over an array (live: elements appended during the loop are reached), a list of
// values taken at creation, or an integer range.
class Iterator {
 public:
  static kit::Value overArray(kit::Value array);
  static kit::Value overList(std::vector<kit::Value> items);
  static kit::Value range(std::int64_t from, std::int64_t to);

  bool hasNext() const;
  kit::Value next();

 private:
  enum class Mode { Array, List, Range };
  Mode mode_ = Mode::List;
  kit::Value array_;
  std::vector<kit::Value> list_;
  std::int64_t pos_ = 0;
  std::int64_t end_ = 0;
};

}  // namespace hscript
