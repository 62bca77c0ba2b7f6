#include "overlays/FlxVideo.h"

namespace brisko {

// No video player yet: nothing plays, so there is nothing to pause or resume.
void FlxVideo::onFocus() {}
void FlxVideo::onFocusLost() {}

}  // namespace brisko
