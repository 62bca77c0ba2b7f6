#pragma once
// The notice line: one line drawn over every screen and overlay telling the player why something
// was refused (a chart that cannot be loaded, settings that cannot be saved). It stays for
// kShowSeconds, then fades out over kFadeSeconds; a newer notice replaces the shown one at once.
// Every notice is also logged. Call `kit::notice(text)` from anywhere in the game.
#include <memory>
#include <string>

#include "kit/Text.h"

namespace kit {

class Game;

void notice(const std::string& text);

class Notice : public Text {
 public:
  static constexpr double kShowSeconds = 3.0;
  static constexpr double kFadeSeconds = 0.5;

  // Shows the line (replacing any other) and logs it. Without a running game it is only logged
  // and remembered.
  static void show(const std::string& text);
  // The line as shown now on the game clock: "" when none was shown or it has faded out.
  static std::string current();
  // Its opacity now: 1 while shown, falling to 0 over the fade.
  static double currentAlpha();
  // Takes the line away at once.
  static void clear();

  Notice();
  void draw() override;

 private:
  void place();
  static std::string line_;
  static double shownAtMs_;
  static std::weak_ptr<Notice> installed_;
};

}  // namespace kit
