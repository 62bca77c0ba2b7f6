/*
 * Runs hscript programs for the game and lets the game call the functions they define. One shared
 * interpreter links the methods: runScript fills its variable table, setVariable adds to it, and
 * executeFunc looks functions up there by name. The methods do nothing once destroy has dropped
 * the interpreter. The block at the end exposes the same operations by name, with argument checks
 * in front of those that take a list.
 */
#include "scripting/HScript.h"

#include "hscript/Parser.h"
#include "kit/Log.h"
#include "kit/Reflect.h"
#include "kit/System.h"

namespace brisko {

HScript::HScript() : hscript(std::make_shared<hscript::Interp>()) {}

void HScript::runScript(const std::string& script) {
  std::shared_ptr<hscript::Interp> interp = hscript;  // alive until the program returns
  if (!interp) return;
  try {
    interp->execute(hscript::parse(script));
  } catch (const hscript::Error& e) {
    kit::windowAlert(kAlertTitle, hscript::renderError(e));
  } catch (const std::exception& e) {
    kit::windowAlert(kAlertTitle, e.what());
  }
}

void HScript::setVariable(const std::string& name, const kit::Value& value) {
  if (hscript) hscript->variables.set(name, value);
}

kit::Value HScript::executeFunc(const std::string& name, const kit::Value& args) {
  // The local reference keeps the interpreter alive through the call, even if the called function
  // leads to destroy, which clears the member.
  std::shared_ptr<hscript::Interp> interp = hscript;
  if (!interp) return kit::Value();
  const kit::Value* fn = interp->variables.find(name);
  if (!fn) return kit::Value();
  // Copied because `fn` points into the variable table, and the running function may replace its
  // own entry there.
  kit::Value f = *fn;
  std::vector<kit::Value> list;
  std::string failure;
  if (const auto* items = args.arrayItems()) {
    list = *items;
  } else if (!args.isNull()) {
    // Only an array or null can be passed on: a bare 5 ends here, and the function is not called.
    failure = "the arguments are no list";
  }
  if (failure.empty()) {
    try {
      return interp->call(f, std::move(list));
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  // The game goes on either way; the modder learns of it once per function.
  if (failedFunctions_.insert(name).second) kit::logMessage("hscript function " + name + " failed: " + failure);
  return kit::Value();
}

void HScript::destroy() {
  // A second destroy finds the interpreter null and skips the dispose.
  kit::Basic::destroy();
  if (hscript) hscript->dispose();
  hscript = nullptr;
}

}  // namespace brisko

using brisko::HScript;
using kit::Value;

KIT_REFLECT_CLASS(HScript, "HScript") {
  cls.base<kit::Basic>();
  cls.field("hscript", &HScript::hscript).nullable();
  cls.method("runScript", [](HScript& h, const std::string& text) { h.runScript(text); });
  // A name that is no text is ignored; a missing second argument stores null under the name.
  cls.method("setVariable", [](HScript& h, std::vector<Value>& args) {
    if (!args.empty() && args[0].isString())
      h.setVariable(std::string(args[0].stringView()), args.size() > 1 ? args[1] : Value());
    return Value();
  });
  cls.method("executeFunc", [](HScript& h, std::vector<Value>& args) {
    if (args.empty() || !args[0].isString()) return Value();
    return h.executeFunc(std::string(args[0].stringView()), args.size() > 1 ? args[1] : Value());
  });
  cls.method("destroy", [](HScript& h) { h.destroy(); });
}
