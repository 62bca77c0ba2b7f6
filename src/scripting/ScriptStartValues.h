#pragma once
// The values a song's scripts find set when they load. The Lua host and the song script copy one
// list; the few names only one of them has stand in it at their place, so each keeps the order its
// scripts have always seen.
#include <functional>
#include <string>

#include "kit/Value.h"

namespace brisko {

class PlayState;

enum class ScriptHost { Lua, Song };

// Hands every value of the list to `set`. `play` is the running game screen; without one its own
// numbers read as their defaults.
void copyScriptStartValues(ScriptHost host, const PlayState* play,
                           const std::function<void(const std::string&, const kit::Value&)>& set);

}  // namespace brisko
