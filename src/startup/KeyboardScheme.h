#pragma once
// The keyboard layouts an action set can take: the user's bindings (Solo), a fixed left- or
// right-hand layout (Duo), no keys at all (None), or bindings made by hand (Custom).
#include <string>

namespace brisko {

struct KeyboardScheme {
  enum class Kind : int { Solo = 0, Duo = 1, None = 2, Custom = 3 };

  Kind kind = Kind::None;
  bool first = false;  // Duo only: the left-hand layout when true

  static KeyboardScheme Solo() { return {Kind::Solo, false}; }
  static KeyboardScheme Duo(bool first) { return {Kind::Duo, first}; }
  static KeyboardScheme None() { return {Kind::None, false}; }
  static KeyboardScheme Custom() { return {Kind::Custom, false}; }

  int index() const { return static_cast<int>(kind); }
  // "Solo", "Duo", "None", "Custom".
  const char* name() const;
  // The display form: "Solo", "Duo(true)", ...
  std::string toString() const;

  bool operator==(const KeyboardScheme& o) const { return kind == o.kind && (kind != Kind::Duo || first == o.first); }
};

}  // namespace brisko
