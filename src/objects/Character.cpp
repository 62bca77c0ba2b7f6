/*
 * Reads character files into plain records and turns them into a sprite that dances, sings and
 * returns to dancing by itself. Loading runs from finding a file, through parsing and checking
 * with a fallback to the default character, to registering frames, animations and offsets. After
 * that, update() drives the timers and calls dance(), which picks a name and hands it to
 * playAnim(). The specialAnim flag links them: while it is set dance() does nothing, and
 * playAnim() clears it.
 */
#include "objects/Character.h"

#include <cmath>

#include "core/Conductor.h"
#include "core/CoolUtil.h"
#include "core/NameCaps.h"
#include "core/Paths.h"
#include "kit/Assets.h"
#include "kit/Json.h"
#include "kit/Log.h"
#include "kit/Math.h"
#include "kit/Reflect.h"
#include "objects/animateatlas/AtlasFrameMaker.h"
#include "startup/ClientPrefs.h"

namespace brisko {

using kit::Value;

const std::string Character::DEFAULT_CHARACTER = "bf";

// ---------------------------------------------------------------------------------------------------
// Files

namespace {

// A string shorter than the prefix compares as unequal, so no length check is needed.
bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// [x, y] when the value is a list of at least two numbers.
bool readPair(const Value& v, std::vector<double>& out) {
  // On failure the output is untouched, so callers keep their defaults. Extra items are ignored:
  // [1, 2, 3] gives {1, 2}.
  if (!v.isArray() || v.size() < 2 || !v.at(0).isNumber() || !v.at(1).isNumber()) return false;
  out = {v.at(0).asNumber(), v.at(1).asNumber()};
  return true;
}

// Non-numbers are skipped rather than replaced, so later items move up: [1, "x", 3] gives {1, 3}.
std::vector<double> numbers(const Value& v) {
  std::vector<double> out;
  if (!v.isArray()) return out;
  for (size_t i = 0; i < v.size(); ++i)
    if (v.at(i).isNumber()) out.push_back(v.at(i).asNumber());
  return out;
}

std::vector<int> integers(const Value& v) {
  std::vector<int> out;
  for (double d : numbers(v)) out.push_back(kit::math::toIntChecked(d));
  return out;
}

// A whole number as an integer ("1", as the files are written by hand), any other as a float.
Value number(double d) {
  // The bound lies just below 2^53, up to which a double holds each whole number exactly, and
  // keeps the cast within range. The finite test keeps NaN and infinity away from it. So 1.0
  // becomes 1, while 0.7 stays a float.
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) return Value(static_cast<std::int64_t>(d));
  return Value(d);
}

Value numberList(const std::vector<double>& list) {
  Value out = Value::array();
  for (double d : list) out.push(number(d));
  return out;
}

Value intList(const std::vector<int>& list) {
  Value out = Value::array();
  for (int i : list) out.push(Value(i));
  return out;
}

}  // namespace

CharacterAnimation CharacterAnimation::fromValue(const Value& entry) {
  CharacterAnimation a;
  a.anim = entry.get("anim").asString();
  a.name = entry.get("name").asString();
  // A missing or non-numeric fps leaves the member's default in place.
  if (entry.get("fps").isNumber()) a.fps = kit::math::toIntChecked(entry.get("fps").asNumber());
  a.loop = entry.get("loop").asBool(false);
  a.indices = integers(entry.get("indices"));
  a.offsets = numbers(entry.get("offsets"));
  return a;
}

// Gives one member by its file key, or an empty Value for an unknown key. toValue() is built on
// it, so a single lookup and a whole record agree.
Value CharacterAnimation::field(std::string_view key) const {
  if (key == "anim") return Value(anim);
  if (key == "name") return Value(name);
  if (key == "fps") return Value(fps);
  if (key == "loop") return Value(loop);
  if (key == "indices") return intList(indices);
  if (key == "offsets") return numberList(offsets);
  return Value();
}

Value CharacterAnimation::toValue() const {
  Value v = Value::map();
  for (const char* key : {"anim", "name", "fps", "loop", "indices", "offsets"}) v.set(key, field(key));
  return v;
}

// The image is the only hard requirement: a missing animation list still succeeds with an empty
// one, and entries that are not maps are skipped. On failure neither output has been changed. The
// error pointer may be null.
bool readImageAndAnimations(const Value& record, std::string& image, std::vector<CharacterAnimation>& animations,
                            std::string* error) {
  if (!record.isMap()) {
    if (error) *error = "is not a JSON object";
    return false;
  }
  const Value& name = record.get("image");
  if (!name.isString() || name.stringView().empty()) {
    if (error) *error = "names no image";
    return false;
  }
  image = name.asString();
  animations.clear();
  const Value& anims = record.get("animations");
  if (anims.isArray())
    for (size_t i = 0; i < anims.size(); ++i)
      if (anims.at(i).isMap()) animations.push_back(CharacterAnimation::fromValue(anims.at(i)));
  return true;
}

bool CharacterFile::fromValue(const Value& record, CharacterFile& out, std::string* error) {
  // Filled as a local and moved out only at the end, so a rejected record leaves the caller's
  // object as it was.
  CharacterFile f;
  if (!readImageAndAnimations(record, f.image, f.animations, error)) return false;
  if (record.get("scale").isNumber()) f.scale = record.get("scale").asNumber();
  f.sing_duration = record.get("sing_duration").asNumber(0);
  f.healthicon = record.get("healthicon").asString();
  readPair(record.get("position"), f.position);
  readPair(record.get("camera_position"), f.camera_position);
  f.flip_x = record.get("flip_x").asBool(false);
  f.no_antialiasing = record.get("no_antialiasing").asBool(false);
  f.healthbar_colors = integers(record.get("healthbar_colors"));
  const Value& split = record.get("charSplitFrames");
  // The optional is set only for a list, because loadFrames() decides by whether it is set, not by
  // what it holds.
  if (split.isArray()) {
    std::vector<std::string> keys;
    for (size_t i = 0; i < split.size(); ++i)
      if (split.at(i).isString()) keys.push_back(split.at(i).asString());
    f.charSplitFrames = std::move(keys);
  }
  f.daIconOffset = record.get("daIconOffset").asNumber(0);
  out = std::move(f);
  return true;
}

Value CharacterFile::field(std::string_view key) const {
  if (key == "animations") {
    Value list = Value::array();
    for (const auto& a : animations) list.push(a.toValue());
    return list;
  }
  if (key == "image") return Value(image);
  // An unset scale is written as 1.
  if (key == "scale") return number(scale.value_or(1));
  if (key == "sing_duration") return number(sing_duration);
  if (key == "healthicon") return Value(healthicon);
  if (key == "position") return numberList(position);
  if (key == "camera_position") return numberList(camera_position);
  if (key == "flip_x") return Value(flip_x);
  if (key == "no_antialiasing") return Value(no_antialiasing);
  if (key == "healthbar_colors") return intList(healthbar_colors);
  return Value();
}

Value CharacterFile::toValue() const {
  Value v = Value::map();
  for (const char* key : {"animations", "image", "scale", "sing_duration", "healthicon", "position", "camera_position",
                          "flip_x", "no_antialiasing", "healthbar_colors"})
    v.set(key, field(key));
  return v;
}

bool Character::contentFileExists(const std::string& path) {
  // Looks in the mod folders first, then at the resolved path on disk, and last among the assets,
  // so a file counts as present if any of the three has it.
  std::string mod = Paths::modFolders(path);
  if (!mod.empty() && Paths::fileOnDisk(mod)) return true;
  std::string id = Paths::getPath(path, kit::AssetType::Text);
  if (id.empty()) return false;
  if (Paths::fileOnDisk(id)) return true;
  return kit::Assets::exists(id, kit::AssetType::Text);
}

std::string Character::atlasKind(const std::string& image) {
  // The second test overrides the first: an image with both a .txt and an Animation.json is
  // "texture". With neither, it is "sparrow".
  std::string kind = contentFileExists("images/" + image + ".txt") ? "packer" : "sparrow";
  if (contentFileExists("images/" + image + "/Animation.json")) kind = "texture";
  return kind;
}

kit::FramesPtr Character::loadFrames(const std::string& image,
                                     const std::optional<std::vector<std::string>>& splitSheets) {
  // The split sheets matter only for the "sparrow" kind, where they replace the image itself. The
  // other two kinds return before they are looked at.
  const std::string kind = atlasKind(image);
  if (kind == "packer") return Paths::packerFrames(image);
  if (kind == "texture") return animateatlas::AtlasFrameMaker::construct(image, std::nullopt, false);
  if (splitSheets) return CoolUtil::joinFrames(*splitSheets);
  return Paths::sparrowFrames(image);
}

std::string Character::characterFilePath(const std::string& name) {
  const std::string p = "characters/" + name + ".json";
  // Order is priority: a mod's file hides the one of the same name in the assets. An empty result
  // means neither exists, and readDataFile() skips it.
  for (const std::string& c : {Paths::modFolders(p), Paths::assetsPath(p)})
    if (!c.empty() && Paths::fileOnDisk(c)) return c;
  return "";
}

std::optional<Value> Character::readRecord(const std::string& path,
                                           const std::function<bool(const Value&, std::string*)>& accept,
                                           std::string& reason) {
  // Three stages can fail: reading, parsing and acceptance. The first two write the reason here,
  // the last leaves it to accept.
  auto text = Paths::readDiskText(path);
  if (!text) {
    reason = "cannot be read";
    return std::nullopt;
  }
  kit::JsonError err;
  Value doc;
  if (!kit::parseJson(*text, doc, err)) {
    reason = "is not valid JSON (" + err.message + ")";
    return std::nullopt;
  }
  {
    // Done before accept runs, so the document that is checked is the one that is returned. The
    // braces also end the life of caps before that check.
    NameCaps caps(path);
    for (const char* key : {"image", "healthicon"}) caps.capKey(doc, key);
    for (const char* key : {"anim", "name"}) caps.capKeyInList(doc, "animations", key);
  }
  if (!accept(doc, &reason)) return std::nullopt;
  return doc;
}

std::optional<Value> Character::readDataFile(const std::vector<std::string>& candidates, const std::string& fallback,
                                             const std::string& what,
                                             const std::function<bool(const Value&, std::string*)>& accept) {
  std::string path;
  // The first existing candidate wins. If it later proves unreadable or invalid, the remaining
  // candidates are not tried and the fallback is next.
  for (const auto& c : candidates) {
    if (!c.empty() && Paths::fileOnDisk(c)) {
      path = c;
      break;
    }
  }
  // With no candidate on disk the fallback is read directly, and nothing is logged unless that
  // fails too.
  if (path.empty()) path = fallback;

  auto attempt = [&](const std::string& file, std::string& reason) { return readRecord(file, accept, reason); };

  std::string reason;
  if (auto doc = attempt(path, reason)) return doc;
  // Keeps a failing fallback from being read twice. The second attempt reuses reason, so the final
  // message tells why the fallback failed.
  if (path != fallback) {
    kit::logMessage(what + " file \"" + path + "\" " + reason + "; the default \"" + fallback + "\" is used instead");
    if (auto doc = attempt(fallback, reason)) return doc;
  }
  kit::logMessage("The default " + what + " file \"" + fallback + "\" " + reason);
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------------
// Character

Character::Character(double x_, double y_, const std::string& character, bool player) : kit::Sprite(x_, y_) {
  // loadCharacter() reads curCharacter and isPlayer, so both must be set before it is called.
  curCharacter = character.empty() ? DEFAULT_CHARACTER : character;
  isPlayer = player;
  antialiasing = ClientPrefs::globalAntialiasing;
  loadCharacter();
}

// The steps depend on each other: frames before size and animations, animations before the dance
// mode, the dance mode before the first dance, and the player's mirroring last.
void Character::loadCharacter() {
  CharacterFile file;
  bool loaded = false;
  auto doc = readDataFile({characterFilePath(curCharacter)},
                          Paths::assetsPath("characters/" + DEFAULT_CHARACTER + ".json"), "Character",
                          [](const Value& v, std::string* why) {
                            // The probe is thrown away. Parsing inside the check lets
                            // readDataFile() fall back when a file is valid JSON but not a usable
                            // character. The accepted document is then parsed again into file.
                            CharacterFile probe;
                            return CharacterFile::fromValue(v, probe, why);
                          });
  if (doc) loaded = CharacterFile::fromValue(*doc, file);

  if (loaded) {
    if (auto frames = loadFrames(file.image, file.charSplitFrames)) setFrames(frames);
    imageFile = file.image;

    // A scale of exactly 1 needs no resize. Otherwise the target width comes from the current one,
    // such as 400 * 1.5 = 600, and the hitbox is updated to match the new size.
    if (!(file.scale && *file.scale == 1)) {
      jsonScale = file.scale.value_or(0);
      setGraphicSize(kit::math::toIntChecked(width * jsonScale));
      updateHitbox();
    }

    positionArray = file.position;
    cameraPosition = file.camera_position;
    healthIcon = file.healthicon;
    singDuration = file.sing_duration;
    daIconOffsets = file.daIconOffset;
    flipX = file.flip_x;

    if (file.no_antialiasing) {
      antialiasing = false;
      noAntialiasing = true;
    }
    // A shorter list is ignored, which keeps the existing colour.
    if (file.healthbar_colors.size() >= 3) healthColorArray = file.healthbar_colors;
    // The file's wish to be unsmoothed wins over the preference; without it the preference
    // decides.
    antialiasing = !noAntialiasing && ClientPrefs::globalAntialiasing;

    animationsArray = file.animations;
    for (const auto& a : animationsArray) {
      // Explicit indices pick single frames of the prefix; an empty list takes all frames that
      // match it.
      if (!a.indices.empty())
        animation.addByIndices(a.anim, a.name, a.indices, "", a.fps, a.loop);
      else
        animation.addByPrefix(a.anim, a.name, a.fps, a.loop);
      // An animation without a full pair gets no entry, and playAnim() then uses an offset of 0,
      // 0.
      if (a.offsets.size() >= 2) addOffset(a.anim, a.offsets[0], a.offsets[1]);
    }
  }
  // Covers both a failed load and a file that lists no animations, so that dance() has an "idle"
  // to ask for.
  if (animationsArray.empty()) quickAnimAdd("idle", "BF idle dance");

  // Taken before the player's mirroring below, so it holds the file's own direction.
  originalFlipX = flipX;
  // Judged by registered offsets, not by the animations: one miss animation with an offset pair is
  // enough, while one without a pair does not count.
  hasMissAnimations = animOffsets.count("singLEFTmiss") || animOffsets.count("singDOWNmiss") ||
                      animOffsets.count("singUPmiss") || animOffsets.count("singRIGHTmiss");

  recalculateDanceIdle();
  dance();

  // Toggled rather than set, so a file with flip_x true ends up unflipped for the player.
  if (isPlayer) flipX = !flipX;
}

void Character::update(double elapsed) {
  if (!debugMode && animation.curAnim()) {
    // While this timer runs, the finished check in the other branch is skipped, so a pose can be
    // held beyond its last frame.
    if (heyTimer > 0) {
      heyTimer -= elapsed;
      if (heyTimer <= 0) {
        const std::string& name = animation.curAnim()->name;
        // If another animation has taken over in the meantime, it is left alone and only the timer
        // is reset. "hey" also needs specialAnim to be set, "cheer" does not.
        if ((specialAnim && name == "hey") || name == "cheer") {
          // Must be cleared before dance(), which returns at once while it is set.
          specialAnim = false;
          dance();
        }
        heyTimer = 0;
      }
    } else if (specialAnim && animation.curAnim()->finished) {
      specialAnim = false;
      dance();
    }

    if (!isPlayer && animation.curAnim()) {
      if (startsWith(animation.curAnim()->name, "sing")) holdTimer += elapsed;
      // stepCrochet is in milliseconds and singDuration counts steps: 150 ms and 4 steps give a
      // hold of 0.6 s. The player is excluded, so its return to dancing must come from elsewhere.
      if (holdTimer >= Conductor::stepCrochet * 0.001 * singDuration) {
        dance();
        holdTimer = 0;
      }
    }

    // Asks for the current animation again because the dances above may have changed it. A
    // finished "singLEFT" goes on as "singLEFT-loop" if that exists, and otherwise stays on its
    // last frame.
    if (animation.curAnim() && animation.curAnim()->finished) {
      // Built in a kept buffer: a finished pose is checked every frame.
      loopName_.assign(animation.curAnim()->name);
      loopName_ += "-loop";
      if (animation.exists(loopName_)) playAnim(loopName_);
    }
  }
  kit::Sprite::update(elapsed);
}

void Character::dance() {
  if (debugMode || specialAnim) return;
  // Characters with both sides alternate: danced goes from false to true and plays "danceRight",
  // the next call plays "danceLeft". An idleSuffix of "-alt" would make that "danceRight-alt".
  if (danceIdle) {
    danced = !danced;
    playAnim((danced ? "danceRight" : "danceLeft") + idleSuffix);
  } else if (animation.exists("idle" + idleSuffix)) {
    playAnim("idle" + idleSuffix);
  }
}

void Character::playAnim(const std::string& name, bool force, bool reversed, int frame) {
  // Clears the flag on each call, so code that wants a special animation must set specialAnim
  // after calling this.
  specialAnim = false;
  animation.play(name, force, reversed, frame);
  auto it = animOffsets.find(name);
  // The offset is replaced on each play, so one animation's shift never carries over to the next.
  if (it != animOffsets.end() && it->second.size() >= 2)
    offset.set(it->second[0], it->second[1]);
  else
    offset.set(0, 0);

  // Singing steers the side of the next dance for names that begin with "gf". After "singLEFT"
  // danced is true, so dance() flips it and plays "danceLeft". Up and down invert the flag, so the
  // next dance repeats the side of the last one.
  if (startsWith(curCharacter, "gf")) {
    if (name == "singLEFT")
      danced = true;
    else if (name == "singRIGHT")
      danced = false;
    if (name == "singUP" || name == "singDOWN") danced = !danced;
  }
}

// A second call for the same name replaces the earlier pair.
void Character::addOffset(const std::string& name, double x_, double y_) { animOffsets[name] = {x_, y_}; }

void Character::quickAnimAdd(const std::string& name, const std::string& prefix) {
  animation.addByPrefix(name, prefix, 24, false);
}

void Character::recalculateDanceIdle() {
  // The old value is needed below to tell whether the dance mode has really changed.
  const bool lastDanceIdle = danceIdle;
  danceIdle = animation.exists("danceLeft" + idleSuffix) && animation.exists("danceRight" + idleSuffix);
  // The first call sets a fixed pace: each beat for alternating dancers, every second beat for a
  // plain idle.
  if (settingCharacterUp) {
    danceEveryNumBeats = danceIdle ? 1 : 2;
  } else if (lastDanceIdle != danceIdle) {
    // Later calls scale the current pace, so a customised value is kept in proportion. Leaving the
    // alternating mode turns 1 into 2. Entering it turns 3 into 1.5, which rounds up to 2, and 1
    // into 0.5, which is raised to 1.
    double n = danceEveryNumBeats * (danceIdle ? 0.5 : 2.0);
    if (n < 1) n = 1;
    danceEveryNumBeats = static_cast<int>(std::floor(n + 0.5));
  }
  settingCharacterUp = false;
}

// ---------------------------------------------------------------------------------------------------
// Script names

KIT_REFLECT_CLASS(CharacterAnimation, "CharacterAnimation") {
  cls.field("anim", &CharacterAnimation::anim);
  cls.field("name", &CharacterAnimation::name);
  cls.field("fps", &CharacterAnimation::fps);
  cls.field("loop", &CharacterAnimation::loop);
  cls.field("indices", &CharacterAnimation::indices);
  cls.field("offsets", &CharacterAnimation::offsets);
  cls.constructor([]() { return std::make_shared<CharacterAnimation>(); });
}

KIT_REFLECT_CLASS(CharacterFile, "CharacterFile") {
  cls.field("animations", &CharacterFile::animations);
  cls.field("image", &CharacterFile::image);
  cls.field("scale", &CharacterFile::scale);
  cls.field("sing_duration", &CharacterFile::sing_duration);
  cls.field("healthicon", &CharacterFile::healthicon);
  cls.field("position", &CharacterFile::position);
  cls.field("camera_position", &CharacterFile::camera_position);
  cls.field("flip_x", &CharacterFile::flip_x);
  cls.field("no_antialiasing", &CharacterFile::no_antialiasing);
  cls.field("healthbar_colors", &CharacterFile::healthbar_colors);
  cls.field("charSplitFrames", &CharacterFile::charSplitFrames);
  cls.field("daIconOffset", &CharacterFile::daIconOffset);
  cls.constructor([]() { return std::make_shared<CharacterFile>(); });
}

KIT_REFLECT_CLASS(Character, "Character") {
  cls.base<kit::Sprite>();
  cls.staticReadonly("DEFAULT_CHARACTER", [] { return Character::DEFAULT_CHARACTER; });
  cls.field("animOffsets", &Character::animOffsets);
  cls.field("debugMode", &Character::debugMode);
  cls.field("isPlayer", &Character::isPlayer);
  // Writing this loads no other character, but playAnim() checks it for the "gf" prefix at each
  // call.
  cls.field("curCharacter", &Character::curCharacter);
  cls.field("colorTween", &Character::colorTween).nullable();
  cls.field("holdTimer", &Character::holdTimer);
  cls.field("heyTimer", &Character::heyTimer);
  cls.field("specialAnim", &Character::specialAnim);
  cls.field("stunned", &Character::stunned);
  cls.field("singDuration", &Character::singDuration);
  // Changing the suffix does not refresh danceIdle; recalculateDanceIdle() has to be called
  // afterwards.
  cls.field("idleSuffix", &Character::idleSuffix);
  cls.field("danceIdle", &Character::danceIdle);
  cls.field("daIconOffsets", &Character::daIconOffsets);
  cls.field("healthIcon", &Character::healthIcon);
  cls.field("animationsArray", &Character::animationsArray);
  cls.field("positionArray", &Character::positionArray);
  cls.field("cameraPosition", &Character::cameraPosition);
  // Worked out during loading; addOffset() does not refresh it.
  cls.field("hasMissAnimations", &Character::hasMissAnimations);
  cls.field("imageFile", &Character::imageFile);
  cls.field("jsonScale", &Character::jsonScale);
  cls.field("noAntialiasing", &Character::noAntialiasing);
  cls.field("originalFlipX", &Character::originalFlipX);
  cls.field("healthColorArray", &Character::healthColorArray);
  cls.field("danced", &Character::danced);
  cls.field("danceEveryNumBeats", &Character::danceEveryNumBeats);
  // Setting this to true makes the next recalculateDanceIdle() assign the fixed pace of 1 or 2
  // instead of scaling the current one.
  cls.field("settingCharacterUp", &Character::settingCharacterUp);
  cls.method("dance", [](Character& c) { c.dance(); });
  cls.method("playAnim", [](Character& c, const std::string& name, bool force, bool reversed, int frame) {
    c.playAnim(name, force, reversed, frame);
  });
  cls.method("addOffset", [](Character& c, const std::string& name, double x, double y) { c.addOffset(name, x, y); });
  cls.method("quickAnimAdd",
             [](Character& c, const std::string& name, const std::string& prefix) { c.quickAnimAdd(name, prefix); });
  cls.method("recalculateDanceIdle", [](Character& c) { c.recalculateDanceIdle(); });
  cls.constructor([](double x, double y, const std::string& name, bool isPlayer) {
    return std::make_shared<Character>(x, y, name, isPlayer);
  });
}

}  // namespace brisko
