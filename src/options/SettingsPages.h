#pragma once
// The four settings pages of the options hub: each names its title, its presence text and its
// rows; five rows apply their setting to the running game at once through a change function.
#include <string>
#include <vector>

#include "options/BaseOptionsMenu.h"

namespace brisko {

class VisualsUISubState : public BaseOptionsMenu {
 public:
  VisualsUISubState();
  void onChangeFPSCounter();
};

class GraphicsSettingsSubState : public BaseOptionsMenu {
 public:
  GraphicsSettingsSubState();
  // The page's own sprites (not its texts, nor what sits inside its plain groups) follow the setting.
  void onChangeAntiAliasing();
  void onChangeFramerate();
};

class GameplaySettingsSubState : public BaseOptionsMenu {
 public:
  GameplaySettingsSubState();
};

// The "Misc" page: the window's border, full screen and size.
class VsyncSubState : public BaseOptionsMenu {
 public:
  // The sizes "Change Resolution" offers, in order.
  static const std::vector<std::string> kResolutions;

  VsyncSubState();
  void borderlessWindow();
  void fullscreen();
  // Applies a resolution of the list; any other text does nothing.
  void changeResolution();
};

}  // namespace brisko
