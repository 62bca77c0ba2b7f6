#include "core/Screens.h"

#include <string>

#include "kit/Log.h"
#include "kit/Reflect.h"

namespace brisko {

namespace {

const kit::ClassInfo* screenClass(std::string_view name) {
  const kit::ClassInfo* cls = kit::Reflect::findClass(name);
  if (!cls || !cls->canConstruct()) return nullptr;
  // Full screens only: an overlay is opened over a screen, never switched to.
  const kit::ClassInfo* state = kit::Reflect::classFor<kit::State>();
  const kit::ClassInfo* overlay = kit::Reflect::classFor<kit::SubState>();
  if (!state || !cls->isA(state) || (overlay && cls->isA(overlay))) return nullptr;
  return cls;
}

}  // namespace

bool Screens::has(std::string_view name) { return screenClass(name) != nullptr; }

std::shared_ptr<kit::State> Screens::tryMake(std::string_view name, std::vector<kit::Value> args) {
  const kit::ClassInfo* cls = screenClass(name);
  if (!cls) return nullptr;
  return kit::Reflect::create(cls, std::move(args)).as<kit::State>();
}

std::shared_ptr<kit::State> Screens::make(std::string_view name, std::vector<kit::Value> args) {
  if (auto screen = tryMake(name, std::move(args))) return screen;
  kit::logMessage("No screen \"" + std::string(name) + "\" yet: back to the main menu");
  // The main menu, like every screen, is made from the class it registered for scripts.
  return tryMake("MainMenuState");
}

}  // namespace brisko
