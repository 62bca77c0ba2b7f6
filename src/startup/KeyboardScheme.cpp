/*
 * Gives keyboard schemes their texts and exposes them to scripts as objects. The script entries go
 * through the same factories as C++ code, and each result is copied into a shared object of its
 * own.
 */
#include "startup/KeyboardScheme.h"

#include <memory>

#include "kit/Reflect.h"

namespace brisko {

const char* KeyboardScheme::name() const {
  switch (kind) {
    case Kind::Solo:
      return "Solo";
    case Kind::Duo:
      return "Duo";
    case Kind::None:
      return "None";
    case Kind::Custom:
      return "Custom";
  }
  // Reached only when `kind` holds an integer outside the four enumerators, which a cast can
  // produce; the switch has no default, so compilers can warn about a newly added kind.
  return "None";
}

std::string KeyboardScheme::toString() const {
  // Only Duo carries a meaningful `first`, so Duo(false) prints "Duo(false)" while Solo prints
  // just its name.
  if (kind == Kind::Duo) return std::string("Duo(") + (first ? "true" : "false") + ")";
  return name();
}

namespace {
// Every call allocates a new object, so two script reads of KeyboardScheme.Solo are separate
// objects with equal contents.
kit::Value schemeValue(KeyboardScheme s) { return kit::Value::object(std::make_shared<KeyboardScheme>(s)); }
}  // namespace

// Scripts reach the members by name: KeyboardScheme.Solo, KeyboardScheme.Duo(true), ...
KIT_REFLECT_CLASS(KeyboardScheme, "KeyboardScheme") {
  cls.readonly("index", [](KeyboardScheme& s) { return s.index(); });
  cls.readonly("name", [](KeyboardScheme& s) { return std::string(s.name()); });
  cls.readonly("first", [](KeyboardScheme& s) { return s.first; });
  cls.staticReadonly("Solo", [] { return schemeValue(KeyboardScheme::Solo()); });
  // A method rather than a property like its three neighbours, because Duo needs the hand chosen
  // by the caller.
  cls.staticMethod("Duo", [](bool first) { return schemeValue(KeyboardScheme::Duo(first)); });
  cls.staticReadonly("None", [] { return schemeValue(KeyboardScheme::None()); });
  cls.staticReadonly("Custom", [] { return schemeValue(KeyboardScheme::Custom()); });
  cls.display([](KeyboardScheme& s) { return s.toString(); });
}

}  // namespace brisko
