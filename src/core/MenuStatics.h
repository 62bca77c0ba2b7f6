#pragma once
// The menu screens' statics that the layers below the screens read. They live here, under the
// screens, so that the settings and the presence client need nothing of src/menus/:
//   TitleStatics     the volume keys (`TitleState::muteKeys`, `volumeDownKeys`, `volumeUpKeys`),
//                    which the settings set from the key binds; `TitleState`
//                    (src/menus/TitleState.h) derives from it
//   MainMenuStatics  the game's version (`MainMenuState::ovrelVersion`), which the presence text
//                    shows; `MainMenuState` (src/menus/MainMenuState.h) derives from it
// so each is still reached by its screen's name, for the game and for scripts alike.
#include <string>
#include <vector>

namespace brisko {

struct TitleStatics {
  // Key codes: mute, quieter, louder (the settings rewrite them from the bindings).
  static inline std::vector<int> muteKeys{48};
  static inline std::vector<int> volumeDownKeys{109, 189};
  static inline std::vector<int> volumeUpKeys{107, 187};
};

struct MainMenuStatics {
  // The game's version as shown to players (the menu's corner, the presence text).
  static inline std::string ovrelVersion = "0.5";
};

}  // namespace brisko
