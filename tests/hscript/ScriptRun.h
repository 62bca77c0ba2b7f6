#pragma once
// Runs a script text and describes its outcome: "int:2", "float:3.5", "string:n12", "array:[1,2]"
// for a value, or the rendered error ("hscript:1: Unknown variable: y").
#include <memory>
#include <string>

#include "hscript/Interp.h"
#include "hscript/Parser.h"
#include "kit/Reflect.h"

namespace hscript::test {

inline std::string describe(const kit::Value& v) {
  if (v.isNull()) return "null";
  return std::string(v.typeName()) + ":" + v.toString();
}

// The runtime classes scripts usually get from the game.
inline void giveRuntimeClasses(Interp& in) {
  in.variables.set("Math", kit::Reflect::classValue("Math"));
  in.variables.set("Std", kit::Reflect::classValue("Std"));
}

inline std::string run(Interp& in, const std::string& text) {
  try {
    return describe(in.execute(parse(text)));
  } catch (const Error& e) {
    return renderError(e);
  }
}

inline std::string run(const std::string& text) {
  auto in = std::make_shared<Interp>();
  giveRuntimeClasses(*in);
  return run(*in, text);
}

}  // namespace hscript::test
