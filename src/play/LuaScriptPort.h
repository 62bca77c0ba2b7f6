#pragma once
// What the play screen needs of its Lua scripts, and no more: make one from a file, call a hook,
// set a global, stop it, and read its name and close mark. The script host (src/scripting/) fills
// this in at start-up; until it does, no script is made and every hook goes on.
#include <memory>
#include <string>
#include <vector>

#include "kit/Value.h"

namespace brisko {

class BriskoLua;

struct LuaScriptPort {
  // A new script for the file (it has run its top level and "onCreate"); never null once the host
  // is installed, also when the file failed to load (that script is inert).
  std::shared_ptr<BriskoLua> (*create)(const std::string& path) = nullptr;
  kit::Value (*call)(BriskoLua& script, const std::string& event, const std::vector<kit::Value>& args) = nullptr;
  void (*set)(BriskoLua& script, const std::string& variable, const kit::Value& value) = nullptr;
  void (*stop)(BriskoLua& script) = nullptr;
  const std::string& (*scriptName)(const BriskoLua& script) = nullptr;
  bool (*gonnaClose)(const BriskoLua& script) = nullptr;

  bool installed() const { return create != nullptr; }
};

// The one port, filled by the script host.
LuaScriptPort& luaScriptPort();

}  // namespace brisko
