#pragma once
// What the flashing-lights warning and the new-version notice share: a black screen with one text
// of several lines centred on it, a menu sound (the title plays its sounds this way too), and the
// text fading out before the screen is left.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {
class Sprite;
class Text;
}  // namespace kit

namespace brisko::textScreen {

// The lines joined by LF CR LF and three tabs, the break both screens put between their lines.
std::string joinLines(const std::vector<std::string>& lines);
// An opaque black rectangle of the game's size at (0, 0).
std::shared_ptr<kit::Sprite> blackBackdrop();
// A white, centre-aligned text of size 32 across the game's width, centred vertically.
std::shared_ptr<kit::Text> centredNotice(const std::string& text, const std::string& font);
// A menu sound at full volume (nothing when the sound is missing).
void playSound(const std::string& key, const std::string& library = "");
// Fades the text out linearly over `seconds`, then calls `done`.
void fadeOut(const std::shared_ptr<kit::Text>& text, double seconds, std::function<void()> done);

}  // namespace brisko::textScreen
