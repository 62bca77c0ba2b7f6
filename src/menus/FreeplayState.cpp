#include "menus/FreeplayState.h"

#include "kit/G.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"

namespace brisko {

std::shared_ptr<kit::Sound> FreeplayState::vocals;

void FreeplayState::destroyFreeplayVocals() {
  if (auto v = vocals) {
    vocals = nullptr;
    v->stop();
    v->destroy();
    kit::G::sound().list.remove(v, true);
  }
  vocals = nullptr;
}

KIT_REFLECT_CLASS(FreeplayState, "FreeplayState") {
  cls.staticField("vocals", [] { return FreeplayState::vocals; }, nullptr);
  cls.staticMethod("destroyFreeplayVocals", [](std::vector<kit::Value>&) {
    FreeplayState::destroyFreeplayVocals();
    return kit::Value();
  });
}

}  // namespace brisko
