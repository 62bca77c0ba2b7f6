#pragma once
// A menu character: the animated figure the week-list story menu shows for each slot of a week's
// `weekCharacters`, and the week and menu-character editors show as a preview. Its look is a small
// file, images/menucharacters/<name>.json, naming a Sparrow sheet under images/menucharacters/, the
// idle and confirm prefixes, a scale (1 keeps the menu's 0.7) and a drawing offset.
#include <optional>
#include <string>

#include "kit/Sprite.h"
#include "kit/Value.h"

namespace brisko {

class MenuCharacter : public kit::Sprite {
 public:
  static std::string DEFAULT_CHARACTER;

  explicit MenuCharacter(double x, const std::string& character = "bf");

  // The name shown; none before the first load.
  std::optional<std::string> character;

  // Shows the named character; the same name again changes nothing, "" hides the sprite. A name
  // without a file shows the default's file; a file that cannot be used is named in one log line
  // and the default's file serves instead (the sprite hides when that fails too).
  void changeCharacter(const std::string& name = "bf");

  // Files loaded so far (each change of name loads once).
  int loadCount() const { return loads_; }

  // Shows a menu character file's record as read (the menu-character editor's preview): the sheet,
  // the two animations, the scale (1 or none keeps the menu's 0.7) and the offset, then "idle".
  // False with the reason when it cannot be used (a text key missing, the sheet absent or its name
  // no plain file name); the sprite is then left as it was.
  bool useRecord(const kit::Value& file, std::string& error);

 private:
  bool apply(const std::string& path, std::string& error);
  int loads_ = 0;
};

}  // namespace brisko
