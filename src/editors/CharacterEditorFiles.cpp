// The character editor's loading, reloading and saving: the character and its ghost from a file, the
// lists of characters and animations, the sheet rebuilt after edits, the template, and the file text.
#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "core/Paths.h"
#include "editors/CharacterEditorState.h"
#include "editors/EditorFiles.h"
#include "kit/G.h"
#include "kit/Json.h"
#include "kit/Log.h"
#include "kit/Notice.h"
#include "startup/ClientPrefs.h"

namespace brisko {

namespace {

using kit::Value;

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Number lists from a file may be shorter than expected; a missing element counts as 0, so
// entry({5}, 1) gives 0.
double entry(const std::vector<double>& v, size_t i) { return i < v.size() ? v[i] : 0.0; }

// The ten keys of a character file, in the order the editor writes them.
constexpr const char* kFileKeys[] = {"animations",       "no_antialiasing", "image",           "position",
                                     "healthicon",       "flip_x",          "healthbar_colors", "camera_position",
                                     "sing_duration",    "scale"};
// The keys of an animation entry the editor makes, in the order it makes them.
constexpr const char* kNewEntryKeys[] = {"offsets", "indices", "fps", "anim", "loop", "name"};

bool isFileKey(const std::string& key) {
  return std::any_of(std::begin(kFileKeys), std::end(kFileKeys), [&](const char* k) { return key == k; });
}

// An entry with indices is registered with those frames of its prefix alone; an empty list means
// the whole prefix. Both the character and the ghost go through here, so their animations are
// built by the same rule.
void addAnimation(Character& c, const CharacterAnimation& a) {
  if (!a.indices.empty())
    c.animation.addByIndices(a.anim, a.name, a.indices, "", a.fps, a.loop);
  else
    c.animation.addByPrefix(a.anim, a.name, a.fps, a.loop);
}

// A reader's reason short enough for the notice line: of a JSON error only where it is.
std::string shortReason(const std::string& why) {
  const std::string json = "is not valid JSON";
  if (why.rfind(json, 0) != 0) return why;
  const size_t at = why.rfind(" at line ");
  return at == std::string::npos ? json : json + " (" + why.substr(at + 1);
}

// The parsed result is thrown away: checkFile passes this to readRecord just to learn whether the
// document is a character, and why not.
bool acceptCharacter(const Value& v, std::string* why) {
  CharacterFile probe;
  return CharacterFile::fromValue(v, probe, why);
}

}  // namespace

// Builds the text that loadTemplate parses later. The keys stand in the same order as kFileKeys,
// so the layout agrees with what characterFileText writes.
std::string CharacterEditorState::templateText() {
  std::string t = "{\r\n\t\"animations\": [\r\n";
  const char* anims[][2] = {{"idle", "Dad idle dance"},
                            {"singLEFT", "Dad Sing Note LEFT"},
                            {"singDOWN", "Dad Sing Note DOWN"},
                            {"singUP", "Dad Sing Note UP"},
                            {"singRIGHT", "Dad Sing Note RIGHT"}};
  // The count is tied to the table above, here and in the comma test below: the fifth entry, i =
  // 4, closes without a comma, which JSON requires.
  for (size_t i = 0; i < 5; ++i) {
    t += "\t\t{\r\n\t\t\t\"offsets\": [\r\n\t\t\t\t0,\r\n\t\t\t\t0\r\n\t\t\t],\r\n\t\t\t\"indices\": [],\r\n"
         "\t\t\t\"fps\": 24,\r\n\t\t\t\"anim\": \"";
    t += anims[i][0];
    t += "\",\r\n\t\t\t\"loop\": false,\r\n\t\t\t\"name\": \"";
    t += anims[i][1];
    t += i < 4 ? "\"\r\n\t\t},\r\n" : "\"\r\n\t\t}\r\n";
  }
  t += "\t],\r\n\t\"no_antialiasing\": false,\r\n\t\"image\": \"characters/DAD\",\r\n"
       "\t\"position\": [\r\n\t\t0,\r\n\t\t0\r\n\t],\r\n\t\"healthicon\": \"face\",\r\n\t\"flip_x\": false,\r\n"
       "\t\"healthbar_colors\": [\r\n\t\t161,\r\n\t\t161,\r\n\t\t161\r\n\t],\r\n"
       "\t\"camera_position\": [\r\n\t\t0,\r\n\t\t0\r\n\t],\r\n\t\"sing_duration\": 6.1,\r\n\t\"scale\": 1\r\n}";
  return t;
}

// An empty return means "no fault", which covers two cases: a readable file, with record filled,
// and no file at all, with missing set and record left alone. Callers must therefore look at
// missing before using record.
std::string CharacterEditorState::checkFile(const std::string& name, std::string& path, bool& missing,
                                            Value& record) {
  missing = false;
  path = Character::characterFilePath(name);
  if (path.empty()) {
    missing = true;
    return "";
  }
  std::string reason;
  auto doc = Character::readRecord(path, acceptCharacter, reason);
  if (!doc) return reason;
  record = std::move(*doc);
  return "";
}

// Checks the file and builds the new character before anything on screen is replaced, so a bad
// file can be refused with the current one intact. isDad is the opposite of the character's player
// flag. daAnim must already hold the wanted name.
void CharacterEditorState::loadChar(bool isDad, bool rebuildList) {
  std::string path;
  bool missing = false;
  Value record;
  std::string why = checkFile(daAnim, path, missing, record);
  std::shared_ptr<Character> made;
  if (why.empty()) {
    // A missing file reaches this point too, because it gives no reason; the character is then
    // built from the name alone and still has to show at least one frame.
    made = std::make_shared<Character>(0, 0, daAnim, !isDad);
    if (made->numFrames() < 1) why = "has an image that cannot be loaded (\"" + editorFiles::shortName(made->imageFile) + "\")";
  }
  if (!why.empty()) {
    // Two lines, the file and then what is wrong with it: one would run under the key help at the
    // bottom right.
    const std::string line = "Character file \"" + editorFiles::shortName(path) + "\"\n" + shortReason(why);
    if (char_) {
      // What is shown stays, under the name it came from.
      kit::notice(line + ": kept the one shown");
      // daAnim already carries the refused name; without this, saving and the presence text would
      // use it for a character that came from elsewhere.
      daAnim = shownName_;
      return;
    }
    kit::notice(line + ": showing \"" + Character::DEFAULT_CHARACTER + "\" instead");
    daAnim = Character::DEFAULT_CHARACTER;
    // The side passed in belonged to the refused name, so it is worked out again for the default
    // one.
    isDad = !startsWith(daAnim, "bf");
    record = Value();
    // Run again so that path, missing and record describe the default character; source_ is filled
    // from them below.
    checkFile(daAnim, path, missing, record);
    made = std::make_shared<Character>(0, 0, daAnim, !isDad);
  } else if (missing) {
    kit::notice("No character file for \"" + editorFiles::shortName(daAnim) + "\":\na new character from the default");
  }

  // 1-4. The ghost behind the character, both built from the same file.
  if (charLayer) emptyLayer(*charLayer);
  ghostChar = std::make_shared<Character>(0, 0, daAnim, !isDad);
  ghostChar->debugMode = true;
  ghostChar->setAlpha(0.6);
  char_ = made;
  if (!char_->animationsArray.empty()) char_->playAnim(char_->animationsArray.front().anim, true);
  char_->debugMode = true;
  if (charLayer) {
    charLayer->add(ghostChar);
    charLayer->add(char_);
  }
  // With position [0, 0] and OFFSET_X at 300 the character stands at x = 400, y = 0. loadTemplate
  // repeats this sum, so the two must change together.
  char_->setPosition(entry(char_->positionArray, 0) + OFFSET_X + 100, entry(char_->positionArray, 1));

  // source_ keeps the file's raw content for saving. It is cleared first, so a character without a
  // file carries over nothing from the one shown before.
  source_ = Source();
  if (!missing) {
    source_.record = record;
    const Value& list = record.get("animations");
    // animationValue later pairs these raw entries with animationsArray by index and then compares
    // names, so their order has to be kept.
    for (size_t i = 0; i < list.size(); ++i)
      if (list.at(i).isMap()) source_.animations.push_back(list.at(i));
    CharacterFile file;
    if (CharacterFile::fromValue(record, file)) source_.splitSheets = file.charSplitFrames;
  }
  // Set once the load has succeeded, since this is the name a later refused load goes back to.
  shownName_ = daAnim;

  // 5.
  if (rebuildList) genBoyOffsets();
  // During create this returns early, as the controls do not exist yet; create calls it again once
  // they do.
  reloadCharacterOptions();
  // The backdrop and the camera cross depend on the new character's side and position, so both are
  // redone after char_ is replaced.
  reloadBGs();
  updatePointerPos();
}

// Swaps the sheet under the existing character. The playing animation's name and the list are
// copied first, then everything is registered again on the new frames and the same animation is
// resumed.
void CharacterEditorState::reloadCharacterImage() {
  if (!char_) return;
  const std::string lastAnim = char_->animation.name();
  const std::vector<CharacterAnimation> anims = char_->animationsArray;

  // The sheet by the rule play uses; a sheet that cannot be loaded leaves the picture as it is.
  kit::FramesPtr frames = Character::loadFrames(char_->imageFile, source_.splitSheets);
  if (!frames || frames->numFrames() == 0) {
    kit::notice("The image \"" + editorFiles::shortName(char_->imageFile) + "\" cannot be loaded:\nkept the picture shown");
    return;
  }
  char_->setFrames(frames);
  for (const auto& a : anims) addAnimation(*char_, a);
  if (anims.empty()) char_->quickAnimAdd("idle", "BF idle dance");

  if (!lastAnim.empty())
    char_->playAnim(lastAnim, true);
  else
    char_->dance();
  // The ghost choice is cleared before reloadGhost, which decides from ghostLabel() whether the
  // ghost is shown.
  selectGhostEntry("");
  reloadGhost();
}

// Gives the ghost the character's own frames, animations and offsets, so that it can show a
// different animation of the same sheet for comparison.
void CharacterEditorState::reloadGhost() {
  if (!char_ || !ghostChar) return;
  if (char_->frames()) ghostChar->setFrames(char_->frames());
  for (const auto& a : char_->animationsArray) {
    addAnimation(*ghostChar, a);
    // Entries with fewer than two offset numbers are passed over, because both are indexed here.
    if (a.offsets.size() >= 2) ghostChar->addOffset(a.anim, a.offsets[0], a.offsets[1]);
  }
  // Sets up the visible case first and undoes it when no ghost is chosen: the character is
  // slightly see-through beside a ghost and fully opaque alone.
  char_->setAlpha(0.85);
  ghostChar->visible = true;
  if (ghostLabel().empty()) {
    ghostChar->visible = false;
    char_->setAlpha(1);
  }
  ghostChar->setColor(0xFF666688);
  ghostChar->antialiasing = char_->antialiasing;
}

// Gathers the character names from the folders in turn. A name found twice is listed once, at its
// first place: "bf.json" in both mods and assets gives a single "bf".
void CharacterEditorState::reloadCharacterDropDown() {
  characterList.clear();
  std::unordered_set<std::string> seen;
  std::vector<std::string> folders{"mods/characters/"};
  if (!Paths::currentModDirectory().empty())
    folders.push_back(Paths::checkedJoin("mods/" + Paths::currentModDirectory(), "characters/"));
  folders.push_back("assets/characters/");
  for (const std::string& mod : Paths::getGlobalMods())
    folders.push_back(Paths::checkedJoin("mods/" + mod, "characters/"));

  namespace fs = std::filesystem;
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    // With an error code the iterator does not throw: a folder that does not exist sets ec, the
    // loop is skipped and the next folder is tried.
    std::error_code ec;
    fs::directory_iterator it(Paths::diskPath(folder), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      if (it->is_directory(ec)) continue;
      const std::string file = it->path().filename().string();
      if (file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0) continue;
      std::string name = file.substr(0, file.size() - 5);
      if (seen.insert(name).second) characterList.push_back(std::move(name));
    }
  }
  fillCharacterList();
}

void CharacterEditorState::reloadAnimationDropDown() {
  std::vector<std::string> anims;
  if (char_)
    for (const auto& a : char_->animationsArray) anims.push_back(a.anim);
  // The leading empty entry stands for "no ghost". The placeholder for an empty list is added
  // after the copy, so it appears among the animations but not among the ghosts.
  std::vector<std::string> ghosts{""};
  ghosts.insert(ghosts.end(), anims.begin(), anims.end());
  if (anims.empty()) anims.push_back("NO ANIMATIONS");
  fillAnimationLists(anims, ghosts);
  // Refreshes the ghost as well, since its list of choices has just been replaced.
  reloadGhost();
}

// Puts the character's stored colour into the steppers and then onto the bar; a missing channel
// reads as 0.
void CharacterEditorState::resetHealthBarColor() {
  if (!char_) return;
  const auto channel = [this](size_t i) { return i < char_->healthColorArray.size() ? char_->healthColorArray[i] : 0; };
  setColorSteppers(channel(0), channel(1), channel(2));
  tintHealthBar();
}

void CharacterEditorState::tintHealthBar() {
  if (!healthBarBG || !char_) return;
  const auto channel = [this](size_t i) {
    const int v = i < char_->healthColorArray.size() ? char_->healthColorArray[i] : 0;
    // Without the clamp a value such as 300 would spill into the neighbouring channel when
    // shifted. The colour 161, 161, 161 packs to 0xFFA1A1A1.
    return static_cast<uint32_t>(std::clamp(v, 0, 255));
  };
  healthBarBG->setColor(0xFF000000u | (channel(0) << 16) | (channel(1) << 8) | channel(2));
}

void CharacterEditorState::reloadCharacterOptions() {
  // Nothing until the character tab is there.
  if (!imageInputText || !char_) return;
  setCharacterControls();
  resetHealthBarColor();
  if (leHealthIcon) leHealthIcon->changeIcon(char_->healthIcon);
  reloadAnimationDropDown();
  // Comes after changeIcon, because the presence sends the icon's current name.
  updatePresence();
}

// Overwrites the character and its ghost in place rather than building new ones, so the side they
// face and the name in daAnim stay. Nothing is touched if the template does not parse as a
// character.
void CharacterEditorState::loadTemplate() {
  if (!char_ || !ghostChar) return;
  const Value parsed = kit::parseJson(TemplateCharacter);
  CharacterFile file;
  if (!CharacterFile::fromValue(parsed, file)) return;
  for (Character* c : {char_.get(), ghostChar.get()}) {
    // The offsets table is separate from animationsArray; left uncleared, names from the former
    // character would stay in the list genBoyOffsets draws.
    c->animOffsets.clear();
    c->animationsArray = file.animations;
    for (const auto& a : c->animationsArray) c->addOffset(a.anim, entry(a.offsets, 0), entry(a.offsets, 1));
    if (!c->animationsArray.empty()) c->playAnim(c->animationsArray.front().anim, true);
    c->singDuration = file.sing_duration;
    c->positionArray = file.position;
    c->cameraPosition = file.camera_position;
    c->imageFile = file.image;
    c->jsonScale = file.scale.value_or(1);
    c->noAntialiasing = file.no_antialiasing;
    c->originalFlipX = file.flip_x;
    c->healthIcon = file.healthicon;
    c->healthColorArray = file.healthbar_colors;
    c->setPosition(entry(c->positionArray, 0) + OFFSET_X + 100, entry(c->positionArray, 1));
  }
  // A fresh character: nothing of the file it replaces is written back.
  source_ = Source();
  // Just the animation entries are kept as source; the record stays empty, so saving adds no
  // further keys.
  const Value& list = parsed.get("animations");
  for (size_t i = 0; i < list.size(); ++i)
    if (list.at(i).isMap()) source_.animations.push_back(list.at(i));

  // Has to follow the reset of source_, whose splitSheets decides how the sheet is loaded, and the
  // new imageFile set in the loop.
  reloadCharacterImage();
  reloadCharacterDropDown();
  reloadCharacterOptions();
  resetHealthBarColor();
  updatePointerPos();
  genBoyOffsets();
}

// Gives one animation as it will be saved. The index must be within animationsArray;
// characterFileText, which calls this, has checked char_ and loops within the size.
Value CharacterEditorState::animationValue(size_t index) const {
  const CharacterAnimation& a = char_->animationsArray[index];
  Value out = Value::map();
  const Value* held = index < source_.animations.size() ? &source_.animations[index] : nullptr;
  // Index and name must both match. An entry that was renamed or has moved is treated as new and
  // gets the six editor keys, without extras from the file.
  if (held && held->isMap() && held->get("anim").asString() == a.anim) {
    // An entry of the file: its keys in its order, the editor's values for the keys it knows.
    for (const std::string& key : held->keys()) {
      // A null field means the editor has no value for that key, so what the file held is kept.
      Value mine = a.field(key);
      out.set(key, mine.isNull() ? held->get(key) : std::move(mine));
    }
    // Keys the file's entry left out are appended after its own.
    for (const char* key : kNewEntryKeys)
      if (out.get(key).isNull()) out.set(key, a.field(key));
    return out;
  }
  for (const char* key : kNewEntryKeys) out.set(key, a.field(key));
  return out;
}

// Builds the saved text from the live character: known keys first, in the fixed order, then the
// file's other keys. Known keys are skipped in that second pass, or the old values would overwrite
// the edits.
std::string CharacterEditorState::characterFileText() const {
  if (!char_) return "";
  CharacterFile file;
  file.image = char_->imageFile;
  file.position = char_->positionArray;
  file.healthicon = char_->healthIcon;
  file.flip_x = char_->originalFlipX;
  file.healthbar_colors = char_->healthColorArray;
  file.camera_position = char_->cameraPosition;
  file.sing_duration = char_->singDuration;
  file.scale = char_->jsonScale;
  file.no_antialiasing = char_->noAntialiasing;

  Value record = Value::map();
  for (const char* key : kFileKeys) {
    if (std::string_view(key) == "animations") {
      Value list = Value::array();
      for (size_t i = 0; i < char_->animationsArray.size(); ++i) list.push(animationValue(i));
      record.set(key, list);
    } else {
      record.set(key, file.field(key));
    }
  }
  // What else the file held (joined sheets, the icon offset, keys of other tools) goes back after.
  if (source_.record.isMap())
    for (const std::string& key : source_.record.keys())
      if (!isFileKey(key)) record.set(key, source_.record.get(key));
  return editorFiles::jsonText(record);
}

// Offers the current name with .json as the file name. The callbacks below finish the operation
// that _file holds.
void CharacterEditorState::saveCharacter() {
  editorFiles::save(_file, characterFileText(), daAnim + ".json",
                    editorFiles::saveHandlersOf(this));
}

// Success, cancelling and failure end alike, by dropping _file; the edited character is not
// changed.
void CharacterEditorState::onSaveComplete(const kit::FileEvent&) { editorFiles::drop(_file); }
void CharacterEditorState::onSaveCancel(const kit::FileEvent&) { editorFiles::drop(_file); }
void CharacterEditorState::onSaveError(const kit::FileEvent&) { editorFiles::drop(_file); }

}  // namespace brisko
