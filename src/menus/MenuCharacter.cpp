/*
 * Gives a sprite the look described by a small JSON file and falls back to the default name's file
 * when the wanted one is missing or unusable. The constructor and scripts go through
 * changeCharacter, which finds a file on disk and hands it to apply; apply parses it, and
 * useRecord checks it and shows it. A step that fails returns false with its reason in error,
 * which changeCharacter logs, hiding the sprite when the fallback fails as well. useRecord can
 * also take a ready record directly, and then neither character nor the load count changes.
 */
#include "menus/MenuCharacter.h"

#include "core/NameCaps.h"
#include "core/Paths.h"
#include "kit/Json.h"
#include "kit/Log.h"
#include "kit/Reflect.h"
#include "startup/ClientPrefs.h"

namespace brisko {

std::string MenuCharacter::DEFAULT_CHARACTER = "bf";

namespace {

constexpr double kMenuScale = 0.7;
const std::string kFolder = "images/menucharacters/";

// The file of a name: the mods first (current mod, global mods, the mods root), then the assets;
// none when neither holds it or the name is no plain file name.
std::string fileOf(const std::string& name) {
  // The name is checked before it is joined into a path, because it can come straight from a
  // script; an empty result means there is nothing to load.
  if (!Paths::isPlainSegment(name)) return "";
  const std::string key = kFolder + name + ".json";
  const std::string mod = Paths::modFolders(key);
  if (!mod.empty() && Paths::fileOnDisk(mod)) return mod;
  const std::string asset = Paths::assetsPath(key);
  if (Paths::fileOnDisk(asset)) return asset;
  return "";
}

}  // namespace

MenuCharacter::MenuCharacter(double x_, const std::string& name) : kit::Sprite(x_, 0) { changeCharacter(name); }

void MenuCharacter::changeCharacter(const std::string& name) {
  // character holds nothing until the first call, so the constructor's call gets past this test
  // even with an empty name.
  if (character && *character == name) return;
  character = name;
  antialiasing = ClientPrefs::globalAntialiasing;
  // An earlier empty name or failed load may have hidden the sprite, so it is shown again before
  // anything is loaded.
  visible = true;
  scale.set(kMenuScale, kMenuScale);
  updateHitbox();
  if (name.empty()) {
    visible = false;
    return;
  }
  ++loads_;
  std::string path = fileOf(name);
  if (path.empty()) path = fileOf(DEFAULT_CHARACTER);
  std::string error;
  if (!path.empty() && apply(path, error)) return;
  if (!path.empty()) kit::logMessage("Menu character file \"" + path + "\" cannot be used: " + error);
  const std::string fallback = fileOf(DEFAULT_CHARACTER);
  // When path already is the default's file, a second try would fail the same way, so the sprite
  // goes straight to hidden.
  if (!fallback.empty() && fallback != path && apply(fallback, error)) return;
  if (!fallback.empty() && fallback != path)
    kit::logMessage("Menu character file \"" + fallback + "\" cannot be used: " + error);
  visible = false;
}

bool MenuCharacter::apply(const std::string& path, std::string& error) {
  auto text = Paths::readDiskText(path);
  if (!text) {
    error = "it cannot be read";
    return false;
  }
  kit::JsonError jsonError;
  kit::Value record = kit::parseJson(*text, &jsonError);
  {
    NameCaps caps(path);
    for (const char* key : {"image", "idle_anim", "confirm_anim"}) caps.capKey(record, key);
  }
  return useRecord(record, error);
}

bool MenuCharacter::useRecord(const kit::Value& file, std::string& error) {
  if (!file.isMap()) {
    error = "it is no JSON object";
    return false;
  }
  // These checks and the sheet's come before setFrames, so a refused record has not yet touched
  // the picture, the scale or the animations.
  for (const char* key : {"image", "idle_anim", "confirm_anim"}) {
    if (!file.get(key).isString()) {
      error = std::string("it has no text \"") + key + "\"";
      return false;
    }
  }
  const std::string image = file.get("image").asString();
  // Both halves of the sheet must be there: the picture, then its description.
  const std::string key = "menucharacters/" + image;
  kit::FramesPtr frames =
      Paths::isPlainSegment(image) && Paths::returnGraphic(key) ? Paths::sparrowFrames(key) : nullptr;
  if (!frames) {
    error = "its sheet \"menucharacters/" + image + "\" does not exist";
    return false;
  }
  setFrames(frames);
  scale.set(kMenuScale, kMenuScale);
  updateHitbox();
  animation.addByPrefix("idle", file.get("idle_anim").asString(), 24, true);
  animation.addByPrefix("confirm", file.get("confirm_anim").asString(), 24, false);
  // A scale that is missing or no number counts as 1, which keeps the menu's scale.
  const kit::Value& s = file.get("scale");
  const double fileScale = s.isNumber() ? s.asNumber() : 1;
  // The file's scale replaces 0.7, it does not multiply it: 0.9 draws at 0.9, not 0.63. The hitbox
  // is then computed again, since the call above measured it at 0.7.
  if (fileScale != 1) {
    scale.set(fileScale, fileScale);
    updateHitbox();
  }
  const kit::Value& pos = file.get("position");
  // A missing or non-numeric part counts as 0, so a position of [10] gives the offset (10, 0).
  auto part = [&pos](size_t i) { return i < pos.size() && pos.at(i).isNumber() ? pos.at(i).asNumber() : 0.0; };
  offset.set(pos.isArray() ? part(0) : 0, pos.isArray() ? part(1) : 0);
  animation.play("idle");
  return true;
}

KIT_REFLECT_CLASS(MenuCharacter, "MenuCharacter") {
  cls.base<kit::Sprite>();
  cls.staticVar("DEFAULT_CHARACTER", &MenuCharacter::DEFAULT_CHARACTER);
  cls.field("character", &MenuCharacter::character);
  // A script that passes no text gets the default character; the constructor below does the same
  // and puts x at 0 when it is given no number.
  cls.method("changeCharacter", [](MenuCharacter& m, std::vector<kit::Value>& a) {
    m.changeCharacter(!a.empty() && a[0].isString() ? a[0].asString() : MenuCharacter::DEFAULT_CHARACTER);
  });
  cls.constructor([](std::vector<kit::Value>& a) {
    const double x = !a.empty() && a[0].isNumber() ? a[0].asNumber() : 0;
    const std::string name = a.size() > 1 && a[1].isString() ? a[1].asString() : MenuCharacter::DEFAULT_CHARACTER;
    return kit::Value::object(std::make_shared<MenuCharacter>(x, name));
  });
}

}  // namespace brisko
