/*
 * Keeps one picture per difficulty name in a shared sprite group and shows one of them at a time.
 * show() first clears the group through hide(), then looks the name up in upper case, so letter
 * case does not matter. Pictures for added names are made at their first request and join the same
 * group, which lets a later hide() reach them too.
 */
#include "menus/DifficultyPictures.h"

#include <cctype>

#include "core/Paths.h"
#include "kit/Ease.h"
#include "kit/Group.h"
#include "kit/Sprite.h"
#include "kit/Tween.h"
#include "startup/ClientPrefs.h"

namespace brisko {

namespace {
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

DifficultyPictures::DifficultyPictures(std::string folder, std::vector<std::string> builtIn,
                                       std::shared_ptr<kit::TypedGroup<kit::Sprite>> group, Place place)
    : folder_(std::move(folder)), group_(std::move(group)), place_(std::move(place)) {
  for (auto& name : builtIn) builtIn_.push_back(upper(name));
}

std::shared_ptr<kit::Sprite> DifficultyPictures::pictureOf(const std::string& name) {
  if (!group_) return nullptr;
  // The second bound covers a group with fewer members than there are names; such a name goes on
  // to the added ones.
  for (size_t j = 0; j < builtIn_.size() && j < group_->members.size(); ++j)
    if (builtIn_[j] == name) return group_->members[j];
  auto it = extra_.find(name);
  if (it == extra_.end()) {
    std::shared_ptr<kit::Sprite> made;
    // A name that is not a plain file name never reaches a path.
    if (Paths::isPlainSegment(name))
      if (auto g = Paths::returnGraphic(folder_ + name)) {
        made = std::make_shared<kit::Sprite>(0, 0);
        made->loadGraphic(g);
        made->scrollFactor.set(0, 0);
        made->antialiasing = ClientPrefs::globalAntialiasing;
        if (place_) place_(*made);
        // Made transparent, because show() alone reveals a picture.
        made->setAlpha(0);
        group_->add(made);
      }
    // A null is stored too, so a name without a picture is looked for only once.
    it = extra_.emplace(name, made).first;
  }
  return it->second;
}

DifficultyPictures::Place DifficultyPictures::centredOnFirst(const std::shared_ptr<kit::TypedGroup<kit::Sprite>>& group,
                                                            double x, double y) {
  // Held weakly, so the placing function does not keep the sprite alive. Its position is read at
  // each call: a first picture at x 100, 80 wide, has its centre at 140, and a 60 wide word lands
  // at 110.
  std::weak_ptr<kit::Sprite> first = group && !group->members.empty() ? group->members.front() : nullptr;
  return [first, x, y](kit::Sprite& s) {
    auto f = first.lock();
    const double cx = f ? f->x + f->width / 2 : x;
    const double cy = f ? f->y + f->height / 2 : y;
    s.setPosition(cx - s.width / 2, cy - s.height / 2);
  };
}

void DifficultyPictures::follow(const std::vector<std::string>& builtIn,
                                std::shared_ptr<kit::TypedGroup<kit::Sprite>> group) {
  group_ = std::move(group);
  builtIn_.clear();
  for (auto& name : builtIn) builtIn_.push_back(upper(name));
}

void DifficultyPictures::hide() {
  if (!group_) return;
  for (auto& d : group_->members) {
    if (!d) continue;
    // Cancelled before the reset; a drop still running would write its own alpha and offset over
    // these values.
    kit::Tween::cancelTweensOf(d);
    d->setAlpha(0);
    d->offset.y = 0;
  }
}

std::shared_ptr<kit::Sprite> DifficultyPictures::show(const std::string& name, bool drop) {
  if (!group_) return nullptr;
  hide();
  auto image = pictureOf(upper(name));
  if (!image) return nullptr;
  if (!drop) {
    image->setAlpha(1);
    return image;
  }
  image->offset.y = kDrop;
  kit::TweenOptions o;
  o.ease = kit::ease::quartOut;
  kit::Tween::tween(image, {{"offset.y", 0}, {"alpha", 1}}, kDropSeconds, o);
  return image;
}

}  // namespace brisko
