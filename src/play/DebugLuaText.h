#pragma once
// One line of the on-screen script debug list: white 20-pixel text at (10, 10), fixed to the
// screen, that fades during its last second and takes itself out of its list after six seconds.
#include <memory>
#include <string>

#include "kit/Group.h"
#include "kit/Text.h"

namespace brisko {

class DebugLuaText : public kit::Text {
 public:
  using Group = kit::TypedGroup<DebugLuaText>;

  DebugLuaText(const std::string& text, const std::shared_ptr<Group>& parentGroup);

  // Seconds left on screen.
  double disableTime = 6;
  // The list the line leaves when its time is up (not owned).
  std::weak_ptr<Group> parentGroup;

  void update(double elapsed) override;
};

}  // namespace brisko
