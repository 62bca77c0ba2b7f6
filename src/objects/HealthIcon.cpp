/*
 * Loads a small icon sprite from its JSON file and keeps it beside another sprite if one is set.
 * changeIcon does the main work: it has Character::readDataFile choose a record, turns that into
 * an IconFile, and sets frames, animations and offsets from it before starting "idle". playAnim
 * and updateHitbox both write the drawing `offset`, so the order in which they are called decides
 * where the icon is drawn.
 */
#include "objects/HealthIcon.h"

#include "core/Paths.h"
#include "kit/Reflect.h"
#include "startup/ClientPrefs.h"

namespace brisko {

using kit::Value;

const std::string HealthIcon::DEFAULT_CHARACTER = "zzplaceholder";

// Fills a local record and moves it to `out` at the end, so a refused file leaves `out` as it was.
// changeIcon uses it twice, once to test a candidate and once to keep the result.
bool IconFile::fromValue(const Value& record, IconFile& out, std::string* error) {
  IconFile f;
  if (!readImageAndAnimations(record, f.image, f.animations, error)) return false;
  for (auto& a : f.animations) a.loop = true;  // icon animations always loop
  const Value& pos = record.get("position");
  // [10, 20, 30] gives {10, 20}, while [10, "x"] keeps {0, 0}.
  if (pos.isArray() && pos.size() >= 2 && pos.at(0).isNumber() && pos.at(1).isNumber())
    f.position = {pos.at(0).asNumber(), pos.at(1).asNumber()};
  f.flip_x = record.get("flip_x").asBool(false);
  f.no_antialiasing = record.get("no_antialiasing").asBool(false);
  out = std::move(f);
  return true;
}

HealthIcon::HealthIcon(const std::string& name, bool player) : kit::Sprite(0, 0) {
  isOldIcon = name == "bf-old";
  isPlayer = player;
  antialiasing = ClientPrefs::globalAntialiasing;
  changeIcon(name);
  scrollFactor.set(0, 0);
  // Comes after changeIcon, which sets flipX from the file; for a new icon the player's side
  // decides.
  flipX = isPlayer;
}

void HealthIcon::changeIcon(const std::string& name) {
  // char_ starts as the placeholder's name, so without loaded_ a first request for that icon would
  // return with nothing loaded.
  if (loaded_ && name == char_) return;

  const std::string p = "icons/" + name + ".json";
  IconFile file;
  bool ok = false;
  auto doc = Character::readDataFile({Paths::modFolders(p), Paths::assetsPath(p)},
                                     Paths::assetsPath("icons/" + DEFAULT_CHARACTER + ".json"), "Icon",
                                     [](const Value& v, std::string* why) {
                                       IconFile probe;
                                       return IconFile::fromValue(v, probe, why);
                                     });
  if (doc) ok = IconFile::fromValue(*doc, file);

  // Offsets of the former icon would otherwise apply to new animations of the same name.
  animOffsets.clear();
  if (ok) {
    setFrames(Character::loadFrames(file.image));
    imageFile = file.image;
    positionArray = file.position;
    flipX = file.flip_x;
    if (file.no_antialiasing) noAntialiasing = true;
    animationsArray = file.animations;
  } else {
    setFrames(nullptr);
    animationsArray.clear();
  }
  antialiasing = !noAntialiasing && ClientPrefs::globalAntialiasing;

  if (!animationsArray.empty()) {
    for (const auto& a : animationsArray) {
      if (!a.indices.empty())
        animation.addByIndices(a.anim, a.name, a.indices, "", a.fps, true);
      else
        animation.addByPrefix(a.anim, a.name, a.fps, true);
      if (a.offsets.size() >= 2) addOffset(a.anim, a.offsets[0], a.offsets[1]);
    }
  } else {
    quickAnimAdd("idle", name + " neutral instancia ");
  }

  // A width of 200 gives 25 on both axes, 150 gives 0. This has to be set before updateHitbox,
  // which adds it to `offset`.
  const double extra = (width - 150) / 2;
  iconOffsets = {extra, extra};
  updateHitbox();
  playAnim("idle");
  // Stored even when the placeholder was loaded instead, so asking again for a missing name does
  // not read the files again.
  char_ = name;
  loaded_ = true;
}

// Replaces the whole `offset`, including what updateHitbox added; an animation without a stored
// pair goes to (0, 0).
void HealthIcon::playAnim(const std::string& name, bool force, bool reversed, int frame) {
  animation.play(name, force, reversed, frame);
  auto it = animOffsets.find(name);
  if (it != animOffsets.end() && it->second.size() >= 2)
    offset.set(it->second[0], it->second[1]);
  else
    offset.set(0, 0);
}

void HealthIcon::addOffset(const std::string& name, double x_, double y_) { animOffsets[name] = {x_, y_}; }

void HealthIcon::quickAnimAdd(const std::string& name, const std::string& prefix) {
  animation.addByPrefix(name, prefix, 24, false);
}

// A tracked sprite at x 100 with width 200 puts the icon at x 310, and 30 above the sprite's y.
void HealthIcon::update(double elapsed) {
  kit::Sprite::update(elapsed);
  if (sprTracker) setPosition(sprTracker->x + sprTracker->width + 10, sprTracker->y - 30);
}

// Scripts can assign a list of another length, so missing entries count as 0.
void HealthIcon::updateHitbox() {
  kit::Sprite::updateHitbox();
  offset.x += iconOffsets.size() > 0 ? iconOffsets[0] : 0;
  offset.y += iconOffsets.size() > 1 ? iconOffsets[1] : 0;
}

KIT_REFLECT_CLASS(IconFile, "IconFile") {
  cls.field("image", &IconFile::image);
  cls.field("position", &IconFile::position);
  cls.field("flip_x", &IconFile::flip_x);
  cls.field("no_antialiasing", &IconFile::no_antialiasing);
  cls.field("animations", &IconFile::animations);
  cls.constructor([]() { return std::make_shared<IconFile>(); });
}

KIT_REFLECT_CLASS(HealthIcon, "HealthIcon") {
  cls.base<kit::Sprite>();
  cls.staticReadonly("DEFAULT_CHARACTER", [] { return HealthIcon::DEFAULT_CHARACTER; });
  cls.field("sprTracker", &HealthIcon::sprTracker).nullable();
  cls.field("isOldIcon", &HealthIcon::isOldIcon);
  cls.field("isPlayer", &HealthIcon::isPlayer);
  cls.field("animationsArray", &HealthIcon::animationsArray);
  cls.field("positionArray", &HealthIcon::positionArray);
  cls.field("animOffsets", &HealthIcon::animOffsets);
  cls.field("char", &HealthIcon::char_);
  cls.field("imageFile", &HealthIcon::imageFile);
  cls.field("noAntialiasing", &HealthIcon::noAntialiasing);
  cls.field("iconOffsets", &HealthIcon::iconOffsets);
  cls.method("changeIcon", [](HealthIcon& h, const std::string& name) { h.changeIcon(name); });
  cls.method("getCharacter", [](HealthIcon& h) { return h.getCharacter(); });
  cls.method("playAnim", [](HealthIcon& h, const std::string& name, bool force, bool reversed, int frame) {
    h.playAnim(name, force, reversed, frame);
  });
  cls.method("addOffset", [](HealthIcon& h, const std::string& name, double x, double y) { h.addOffset(name, x, y); });
  cls.method("quickAnimAdd",
             [](HealthIcon& h, const std::string& name, const std::string& prefix) { h.quickAnimAdd(name, prefix); });
  cls.method("updateHitbox", [](HealthIcon& h) { h.updateHitbox(); });
  // A name that is not a string, null included, gives "bf".
  cls.constructor([](kit::Value name, bool isPlayer) {
    return std::make_shared<HealthIcon>(name.isString() ? name.asString() : std::string("bf"), isPlayer);
  });
}

}  // namespace brisko
