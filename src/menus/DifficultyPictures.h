#pragma once
// The difficulty word of a menu. The built-in names have their pictures made with the screen (in
// the caller's group, in the order of the names); a name a week adds gets the picture folder +
// its upper-cased name when that image exists (made once, placed by `place`, added to the same
// group), else no picture at all. Showing one hides the others and stops their tweens.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kit {
class Sprite;
template <class T>
class TypedGroup;
}  // namespace kit

namespace brisko {

class DifficultyPictures {
 public:
  using Place = std::function<void(kit::Sprite&)>;
  // `builtIn[i]` names the picture `group->members[i]`.
  DifficultyPictures(std::string folder, std::vector<std::string> builtIn,
                     std::shared_ptr<kit::TypedGroup<kit::Sprite>> group, Place place);

  // Shows the picture of `name`: at once, or dropped in from 15 px above over 0.2 s (quart out).
  // Gives the picture shown, or null when the name has none.
  std::shared_ptr<kit::Sprite> show(const std::string& name, bool drop);
  // Hides every picture and stops their tweens.
  void hide();
  // Takes the names and group in force now, for a screen whose scripts may swap them; the pictures
  // already made for added names stay.
  void follow(const std::vector<std::string>& builtIn, std::shared_ptr<kit::TypedGroup<kit::Sprite>> group);

  // A place for added names: centred where the group's first built-in picture is centred (or on
  // (x, y) when the group has none).
  static Place centredOnFirst(const std::shared_ptr<kit::TypedGroup<kit::Sprite>>& group, double x, double y);

  static constexpr double kDrop = 15;
  static constexpr double kDropSeconds = 0.2;

 private:
  std::shared_ptr<kit::Sprite> pictureOf(const std::string& upperName);

  std::string folder_;
  std::vector<std::string> builtIn_;
  std::shared_ptr<kit::TypedGroup<kit::Sprite>> group_;
  Place place_;
  std::map<std::string, std::shared_ptr<kit::Sprite>> extra_;  // by upper-cased name; null: none
};

}  // namespace brisko
