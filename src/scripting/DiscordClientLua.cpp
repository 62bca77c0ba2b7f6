// The presence client's Lua callback. It lives with the Lua bridge it registers through, so the
// presence client itself (src/startup/DiscordClient.cpp) needs nothing of the scripts.
#include "scripting/LuaHelper.h"
#include "startup/DiscordClient.h"

namespace brisko {

void DiscordClient::addLuaCallbacks(lua_State* lua) {
  if (!lua) return;
  Lua_helper::add_callback(lua, "changePresence", 5, [](LuaArgs& a) {
    changePresence(a.string(0), a.text(1), a.text(2), a.flag(3), a.number(4));
    return kit::Value();
  });
}

}  // namespace brisko
