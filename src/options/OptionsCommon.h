#pragma once
// What the options hub and its pages share: the menu sounds and the two backdrop layers.
#include <memory>

#include "kit/Group.h"
#include "kit/Sprite.h"
#include "core/CoolUtil.h"

namespace brisko::options {

// A menu sound by name ("scrollMenu", "cancelMenu"); nothing when the content lacks it.
using brisko::playSound;

// The backdrop and its line overlay, each centred on the screen, drawn 1.25 times as large and
// smoothed as the setting says, added to `to` in that order.
void addBackdrop(kit::Group& to);

}  // namespace brisko::options
