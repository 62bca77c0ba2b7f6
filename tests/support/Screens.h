#pragma once
// Which screen the game shows, by the name its class registered: the screen itself when that name
// is in the game, else the main menu the screen lookup falls back to.
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "core/Screens.h"
#include "kit/Reflect.h"
#include "kit/State.h"
#include "menus/MainMenuState.h"

namespace testing_support {

inline bool showsScreen(kit::State* state, std::string_view name) {
  if (!state) return false;
  if (!brisko::Screens::has(name)) return dynamic_cast<brisko::MainMenuState*>(state) != nullptr;
  const kit::ClassInfo* want = kit::Reflect::findClass(name);
  return want && want->type() == std::type_index(typeid(*state));
}

}  // namespace testing_support
