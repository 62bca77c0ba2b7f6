#pragma once
// The runner of a song's hscript program: one interpreter and its variable table, the program run
// once, then its functions called by name. A program that fails to parse or run is reported in the
// window alert; a failing function call is silent for the game (one log line per function name).
#include <memory>
#include <string>
#include <unordered_set>

#include "hscript/Interp.h"
#include "kit/Basic.h"
#include "kit/Value.h"

namespace brisko {

class HScript : public kit::Basic {
 public:
  static constexpr const char* kAlertTitle = "HSCRIPT ERROR!1111";

  HScript();

  // The interpreter; null after destroy.
  std::shared_ptr<hscript::Interp> hscript;

  // Parses and runs a program; an error is shown in the alert and what the program stored before it
  // stays. Does nothing after destroy.
  void runScript(const std::string& script);
  // Stores a value under a name of the variable table (replacing an earlier one).
  void setVariable(const std::string& name, const kit::Value& value);
  // Calls the function stored under `name` with the elements of `args` (null: no arguments); the
  // function's result, or null when there is no such entry, after destroy, or when the call fails.
  kit::Value executeFunc(const std::string& name, const kit::Value& args = kit::Value());

  void destroy() override;

 private:
  std::unordered_set<std::string> failedFunctions_;
};

}  // namespace brisko
