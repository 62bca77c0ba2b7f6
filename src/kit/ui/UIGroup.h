#pragma once
// A named page of widgets (the UI kit's FlxUI group): a sprite group whose members are placed
// relative to it when added and move with it. Tab menus show the pages whose `name` is the chosen
// tab's; screens tell pages apart by `name` too.
#include <string>

#include "kit/Group.h"
#include "kit/ui/UIEvents.h"

namespace kit {

class UIGroup : public TypedSpriteGroup<Sprite>, public UIWidget {
 public:
  explicit UIGroup(double x = 0, double y = 0) : TypedSpriteGroup<Sprite>(x, y) {}

  std::string name;
};

using UIGroupPtr = std::shared_ptr<UIGroup>;

}  // namespace kit
