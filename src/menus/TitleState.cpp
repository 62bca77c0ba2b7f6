#include "menus/TitleState.h"

#include "kit/Reflect.h"

namespace brisko {

std::vector<int> TitleState::muteKeys{48};
std::vector<int> TitleState::volumeDownKeys{109, 189};
std::vector<int> TitleState::volumeUpKeys{107, 187};

void TitleState::create() { PlaceholderState::create(); }

KIT_REFLECT_CLASS(TitleState, "TitleState") {
  cls.staticVar("muteKeys", &TitleState::muteKeys);
  cls.staticVar("volumeDownKeys", &TitleState::volumeDownKeys);
  cls.staticVar("volumeUpKeys", &TitleState::volumeUpKeys);
}

}  // namespace brisko
