// The script functions that steer the game: more scripts, score and health, events, leaving the
// song, the characters, camera effects, keys and the mouse, random numbers, colour texts and a
// script's own save data. (Dialogue and videos are HostCallbacks.cpp's.)
//
// Paths from scripts go through the checked joins of Paths, so nothing outside mods/ and assets/ is
// found. Numbers that are not finite never reach the play screen. Script saves are single plain
// names; the game's own saves can be read but never changed or written by a script.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/CoolUtil.h"
#include "core/MusicBeatState.h"
#include "core/Paths.h"
#include "kit/Camera.h"
#include "kit/G.h"
#include "kit/Json.h"
#include "kit/Log.h"
#include "kit/Keyboard.h"
#include "kit/Math.h"
#include "kit/Mouse.h"
#include "kit/Random.h"
#include "kit/Save.h"
#include "objects/Character.h"
#include "play/PlayState.h"
#include "scripting/BriskoLua.h"
#include "scripting/LuaHelper.h"
#include "scripting/ScriptValues.h"
#include "startup/Controls.h"

namespace brisko {

namespace {

using kit::Value;

// A raw pointer to the play screen, null while there is none. Callbacks test it first, because
// `characterGroup` and `character` use it without a test of their own.
PlayState* play() { return PlayState::instance.get(); }

// The cast to unsigned char matters: `std::tolower` is undefined for negative values, which the
// bytes of non-ASCII text can be where char is signed.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// ---- scripts --------------------------------------------------------------------------------------

// The script file a script names: the mods' copy first, then the assets'; "" (and a debug line)
// when neither exists.
std::string scriptFile(BriskoLua& self, const std::string& luaFile) {
  // The extension is added whatever the script passed: "extra/hud" looks for "extra/hud.lua", and
  // "hud.lua" would look for "hud.lua.lua".
  const std::string relative = luaFile + ".lua";
  std::string file = Paths::modFolders(relative);
  // An empty path is passed over before the disk is asked, so a name without a usable mods path
  // still gets its chance under the assets.
  if (!file.empty() && Paths::fileOnDisk(file)) return file;
  file = Paths::assetsPath(relative);
  if (!file.empty() && Paths::fileOnDisk(file)) return file;
  self.luaTrace("Script doesn't exist!");
  return "";
}

// Callbacks receive only a reference to their script, while `closeLuas` needs an owner, so this
// finds the shared pointer in `luaArray`. The result is null for a script not in the list, such as
// one whose top level or "onCreate" is still running inside `addLuaScript`, which appends it only
// once it is built.
std::shared_ptr<BriskoLua> listed(const BriskoLua& self) {
  if (!play()) return nullptr;
  for (auto& s : play()->luaArray)
    if (s.get() == &self) return s;
  return nullptr;
}

// ---- characters -----------------------------------------------------------------------------------

// Positions: "dad" and "opponent" name the opponent's group.
kit::SpriteGroup* characterGroup(const std::string& name) {
  // Case does not matter, and a name that matches neither pair falls through to the boyfriend's
  // group, so a misspelt name reads or moves the player's side. The caller must have checked
  // `play()`.
  const std::string n = lower(name);
  if (n == "dad" || n == "opponent") return play()->dadGroup.get();
  if (n == "gf" || n == "girlfriend") return play()->gfGroup.get();
  return play()->boyfriendGroup.get();
}

// Builds both getters from one body; `vertical` picks y over x. Without a play screen or a group
// the script reads 0.
LuaCallback positionGetter(const char* name, bool vertical) {
  return {name, 1, [vertical](BriskoLua&, LuaArgs& a) {
            auto* g = play() ? characterGroup(a.string(0)) : nullptr;
            return Value(g ? (vertical ? g->y : g->x) : 0.0);
          }};
}

// Through the group's setter, so its members move with it.
LuaCallback positionSetter(const char* name, bool vertical) {
  // The lambda keeps `name` as a bare pointer, so it must outlive the registration; the string
  // literals passed in the table below do.
  return {name, 2, [name, vertical](BriskoLua& self, LuaArgs& a) {
            double v = rawNumber(a, 1, 0);
            auto* g = play() ? characterGroup(a.string(0)) : nullptr;
            // The group is tested first, so without one the value is not even checked. A NaN or an
            // infinity stops here, before it could reach the group and its members.
            if (!g || !allFinite(self, name, {v})) return Value();
            if (vertical)
              g->setY(v);
            else
              g->setX(v);
            return Value();
          }};
}

// Animations: only "dad" names the opponent.
Character* character(const std::string& name) {
  // Unlike `characterGroup`, "opponent" is not matched here and means the boyfriend:
  // `characterDance("opponent")` makes the player dance, while `setCharacterX("opponent", 100)`
  // moves the opponent.
  const std::string n = lower(name);
  if (n == "dad") return play()->dad.get();
  if (n == "gf" || n == "girlfriend") return play()->gf.get();
  return play()->boyfriend.get();
}

// The numeric kinds passed to `PlayState::addCharacterToList`: 1 for "dad", 2 for the girlfriend,
// 0 for everything else, "opponent" included. They must stay in step with what that method takes.
int characterType(const std::string& name) {
  const std::string n = lower(name);
  if (n == "dad") return 1;
  if (n == "gf" || n == "girlfriend") return 2;
  return 0;
}

// ---- keys -----------------------------------------------------------------------------------------

enum class KeyQuery { JustPressed, Pressed, Released };

// Answers the three key callbacks. Space is read straight from the keyboard; the other names go
// through the player's controls. Names are matched exactly, so "Left" is unknown and gives false.
bool keyQuery(const std::string& name, KeyQuery q) {
  constexpr int kSpace = 32;
  if (name == "space") {
    auto& keys = kit::G::keys();
    return q == KeyQuery::JustPressed ? keys.justPressed(kSpace)
           : q == KeyQuery::Pressed   ? keys.pressed(kSpace)
                                      : keys.justReleased(kSpace);
  }
  // Space was answered above and so works without controls; every other name gives false until
  // they exist.
  const auto& controls = MusicBeatState::playerControlsPtr();
  if (!controls) return false;
  Controls& c = *controls;
  using Read = bool (Controls::*)();
  // One row per name, with a reader for each kind of query. A null reader marks a query that the
  // action does not support.
  struct Row {
    const char* name;
    Read justPressed, pressed, released;
  };
  static const Row kRows[] = {
      {"left", &Controls::NOTE_LEFT_P, &Controls::NOTE_LEFT, &Controls::NOTE_LEFT_R},
      {"down", &Controls::NOTE_DOWN_P, &Controls::NOTE_DOWN, &Controls::NOTE_DOWN_R},
      {"up", &Controls::NOTE_UP_P, &Controls::NOTE_UP, &Controls::NOTE_UP_R},
      {"right", &Controls::NOTE_RIGHT_P, &Controls::NOTE_RIGHT, &Controls::NOTE_RIGHT_R},
      {"accept", &Controls::ACCEPT, nullptr, nullptr},
      {"back", &Controls::BACK, nullptr, nullptr},
      {"pause", &Controls::PAUSE, nullptr, nullptr},
      {"reset", &Controls::RESET, nullptr, nullptr},
  };
  for (const Row& r : kRows) {
    if (name != r.name) continue;
    // Picks the column for the query. `keyPressed("accept")` lands on a null reader and gives
    // false; the test before the call is needed because calling through a null member pointer is
    // undefined.
    Read read = q == KeyQuery::JustPressed ? r.justPressed : q == KeyQuery::Pressed ? r.pressed : r.released;
    return read && (c.*read)();
  }
  return false;
}

// A mouse button query: "middle", "right", anything else the left button.
using MouseRead = bool (kit::Mouse::*)() const;
// The three readers differ only in which moment of a click they report, so one body serves all the
// mouse callbacks. Button names are matched exactly: "Right" counts as the left button.
LuaCallback mouseQuery(const char* name, MouseRead left, MouseRead middle, MouseRead right) {
  return {name, 1, [left, middle, right](BriskoLua&, LuaArgs& a) {
            const std::string b = a.string(0);
            return Value((kit::G::mouse().*(b == "middle" ? middle : b == "right" ? right : left))());
          }};
}

// ---- random numbers -------------------------------------------------------------------------------

std::vector<std::string> pieces(const std::string& text) {
  // Splits at commas and trims blanks. Empty pieces are kept: " 3, ,5" gives "3", "" and "5", and
  // an empty text gives one empty piece. The number readers below turn those away, so an empty
  // list excludes nothing.
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const auto first = piece.find_first_not_of(" \t\r\n");
    const auto last = piece.find_last_not_of(" \t\r\n");
    out.push_back(first == std::string::npos ? "" : piece.substr(first, last - first + 1));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

// A whole piece: optional sign, digits only.
std::optional<int64_t> wholeNumber(const std::string& s) {
  size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  // A sign alone is refused. At most 18 digits pass, since any such number fits in 64 bits; a
  // longer one could make `std::stoll` throw.
  if (i >= s.size() || s.size() - i > 18) return std::nullopt;
  for (size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return std::nullopt;
  return std::stoll(s);
}

// Accepts a piece only when `strtod` uses all of it: "1.5" passes, "1.5x" does not. The finite
// test also drops "nan", "inf" and overflowing text such as "1e999".
std::optional<double> realNumber(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Uniform over [min, max] without the excluded values: one draw and one pass over the list, whatever
// the range. Null when every value is excluded.
std::optional<int64_t> drawInt(int64_t min, int64_t max, const std::string& exclude) {
  // Reversed bounds are accepted: 10 to 1 draws from 1 to 10.
  if (min > max) std::swap(min, max);
  std::vector<int64_t> out;
  // Excluded values outside the range are dropped here; counting them would make `left` too small
  // and cut off the top of the range.
  for (const std::string& p : pieces(exclude))
    if (auto v = wholeNumber(p); v && *v >= min && *v <= max) out.push_back(*v);
  // Both steps are needed: the walk below relies on ascending order, and a value listed twice
  // would otherwise be subtracted twice and shift the pick twice.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  // For 1 to 5 without "2,2,4" the list is {2, 4} and 5 - 2 = 3 values are left. Indexes 0, 1 and
  // 2 start at 1, 2 and 3, and the walk below turns them into 1, 3 and 5.
  const int64_t left = (max - min + 1) - static_cast<int64_t>(out.size());
  if (left <= 0) return std::nullopt;
  auto index = static_cast<int64_t>(std::floor(kit::G::random().floatRange(0, 1) * static_cast<double>(left)));
  // Should the draw be exactly 1, the index would equal `left`, one past the last free value; the
  // clamp brings it back.
  int64_t value = min + std::clamp<int64_t>(index, 0, left - 1);
  for (int64_t e : out) {
    if (e > value) break;
    ++value;  // every excluded value at or below it shifts the pick one up
  }
  return value;
}

// ---- score ----------------------------------------------------------------------------------------

LuaCallback addToCounter(const char* name, int PlayState::*counter) {
  // The member pointer chooses which counter is changed. The rating is recalculated after the
  // addition, so that it is worked out from the new count.
  return {name, 1, [counter](BriskoLua&, LuaArgs& a) {
            if (auto* p = play()) {
              p->*counter = kit::math::addClamped(p->*counter, a.integer(0));
              p->RecalculateRating();
            }
            return Value();
          }};
}

// ---- saves ----------------------------------------------------------------------------------------

// A script's save is small (settings, a best score); past either bound a flush writes nothing.
constexpr size_t kMaxScriptSaveBytes = size_t(1) << 20;
// Counts distinct folder and name pairs per script; writing the same save again uses up nothing.
constexpr size_t kMaxScriptSaveNames = 32;

// At least the bytes the record's text takes (every value a byte, every text and key its length),
// counted only until it passes `bound`: a record far past the bound is refused without writing
// its text out first. Values from scripts nest only a few dozen deep.
size_t leastTextBytes(const Value& v, size_t bound, size_t sum = 0) {
  // `sum` is carried through the recursion, so the bound holds for the whole record and not for
  // each branch. The map {"a": "xyz"} counts 1 for itself, 1 + 3 for the text and 1 for the key, 6
  // in all, below the 9 characters of its shortest JSON.
  sum += 1;
  if (v.isString()) return sum + v.stringView().size();
  if (const auto* items = v.arrayItems()) {
    for (const Value& item : *items) {
      // Tested before each item, so a huge array is left soon after the bound is passed; the
      // result then only means "too large".
      if (sum > bound) return sum;
      sum = leastTextBytes(item, bound, sum);
    }
  } else if (v.isMap()) {
    for (const auto& [key, value] : v.entries()) {
      if (sum > bound) return sum;
      sum = leastTextBytes(value, bound, sum + key.size());
    }
  }
  return sum;
}

// The game's own saves: scripts read them, never change or write them.
bool gameSave(const kit::Save& save) {
  // Folder and name must both match: a script's save called "brisko" in another folder is its own
  // and stays writable.
  return save.folder() == CoolUtil::getSavePath() && (save.name() == "brisko" || save.name() == "controls_v2");
}

// Finds a save that `initSaveData` opened. The map belongs to the play screen, so one script can
// use a save another opened under that name. The pointer is borrowed from the map, and null comes
// with a debug line already written.
kit::Save* scriptSave(BriskoLua& self, const std::string& name) {
  if (play()) {
    auto it = play()->modchartSaves.find(name);
    if (it != play()->modchartSaves.end() && it->second) return it->second.get();
  }
  self.luaTrace("Save file not initialized: " + name);
  return nullptr;
}

// The constant exists for its initialiser, which registers the table during static initialisation.
// The number in each entry covers the arguments its body reads, which are counted from 0; change
// both together.
const bool registered = LuaCallbacks::add({
    {"addLuaScript", 2,
     [](BriskoLua& self, LuaArgs& a) {
       // Without a play screen the path stays empty, so the test below also guards every later use
       // of `play()` in this callback.
       std::string file = play() ? scriptFile(self, a.string(0)) : "";
       if (file.empty()) return Value();
       // A true second argument allows a second copy of the same file. `scriptName` stays empty
       // until a file has loaded, so a script that failed to load does not block another try.
       if (!a.flag(1))
         for (auto& s : play()->luaArray)
           if (s && s->scriptName == file) {
             self.luaTrace("The script \"" + file + "\" is already running!");
             return Value();
           }
       // The constructor runs the file and its "onCreate" before the script is appended. A script
       // that adds another from there therefore ends up behind it in the list.
       play()->luaArray.push_back(std::make_shared<BriskoLua>(file));
       return Value();
     }},
    {"removeLuaScript", 2,
     [](BriskoLua& self, LuaArgs& a) {
       std::string file = play() ? scriptFile(self, a.string(0)) : "";
       if (file.empty()) return Value();
       if (a.flag(1)) return Value();
       auto& list = play()->luaArray;
       // Only the first copy of the file is removed. The break is required, since erasing
       // invalidates the iterator.
       for (auto it = list.begin(); it != list.end(); ++it)
         if (*it && (*it)->scriptName == file) {
           list.erase(it);
           break;
         }
       return Value();
     }},
    {"close", 1,
     [](BriskoLua& self, LuaArgs& a) {
       // A second call does nothing, so the script is queued in `closeLuas` only once.
       if (self.gonnaClose) return Value();
       if (a.flag(0)) self.luaTrace("Stopping lua script: " + self.scriptName);
       // The script is running at this moment, so it is only queued; the shared pointer in the
       // queue also keeps it alive until the play screen deals with it.
       if (auto me = listed(self)) play()->closeLuas.push_back(me);
       self.gonnaClose = true;
       return Value();
     }},
    // The sums stop at the ends of the int range instead of wrapping round.
    addToCounter("addScore", &PlayState::songScore),
    addToCounter("addMisses", &PlayState::songMisses),
    addToCounter("addHits", &PlayState::songHits),
    {"setScore", 1, [](BriskoLua&, LuaArgs& a) {
       if (play()) { play()->songScore = a.integer(0); play()->RecalculateRating(); }
       return Value(); }},
    {"setMisses", 1, [](BriskoLua&, LuaArgs& a) {
       if (play()) { play()->songMisses = a.integer(0); play()->RecalculateRating(); }
       return Value(); }},
    {"setHits", 1, [](BriskoLua&, LuaArgs& a) {
       if (play()) { play()->songHits = a.integer(0); play()->RecalculateRating(); }
       return Value(); }},
    {"setHealth", 1,
     [](BriskoLua& self, LuaArgs& a) {
       double v = rawNumber(a, 0, 0);
       // No range is applied here: any finite value is stored as it is.
       if (play() && allFinite(self, "setHealth", {v})) play()->health = v;
       return Value();
     }},
    {"addHealth", 1,
     [](BriskoLua& self, LuaArgs& a) {
       double v = rawNumber(a, 0, 0);
       // Relative to the current health, so a negative amount takes health away.
       if (play() && allFinite(self, "addHealth", {v})) play()->health += v;
       return Value();
     }},
    {"triggerEvent", 3,
     [](BriskoLua&, LuaArgs& a) {
       if (play()) play()->triggerEventNote(a.string(0), a.string(1), a.string(2));
       return Value();
     }},
    {"exitSong", 1,
     [](BriskoLua&, LuaArgs& a) {
       if (!play()) return Value();
       if (a.flag(0)) {
         // Both flags are set before `exitToMenu` so that they are in place when the change of
         // screen begins.
         FlxTransitionableState::skipNextTransIn = true;
         FlxTransitionableState::skipNextTransOut = true;
       }
       play()->exitToMenu();
       return Value();
     }},
    {"addCharacterToList", 2,
     [](BriskoLua&, LuaArgs& a) {
       if (play()) play()->addCharacterToList(a.string(0), characterType(a.string(1)));
       return Value();
     }},
    positionGetter("getCharacterX", false),
    positionGetter("getCharacterY", true),
    positionSetter("setCharacterX", false),
    positionSetter("setCharacterY", true),
    {"characterPlayAnim", 3,
     [](BriskoLua&, LuaArgs& a) {
       auto* c = play() ? character(a.string(0)) : nullptr;
       const std::string anim = a.string(1);
       // An animation the character has no offsets entry for is ignored without a message.
       if (c && c->animOffsets.count(anim)) c->playAnim(anim, a.flag(2));
       return Value();
     }},
    {"characterDance", 1,
     [](BriskoLua&, LuaArgs& a) {
       if (auto* c = play() ? character(a.string(0)) : nullptr) c->dance();
       return Value();
     }},
    {"cameraShake", 3,
     [](BriskoLua& self, LuaArgs& a) {
       double intensity = rawNumber(a, 1, 0), duration = rawNumber(a, 2, 0);
       // The numbers are checked before the camera is looked up, so a bad value leaves every
       // camera untouched.
       if (!allFinite(self, "cameraShake", {intensity, duration})) return Value();
       if (auto cam = BriskoLua::cameraFromString(a.string(0))) cam->shake(intensity, duration, {}, true);
       return Value();
     }},
    {"cameraFlash", 4,
     [](BriskoLua& self, LuaArgs& a) {
       double duration = rawNumber(a, 2, 0);
       if (!allFinite(self, "cameraFlash", {duration})) return Value();
       if (auto cam = BriskoLua::cameraFromString(a.string(0)))
         cam->flash(parseColorText(a.string(1)), duration, {}, a.flag(3));
       return Value();
     }},
    {"cameraFade", 4,
     [](BriskoLua& self, LuaArgs& a) {
       double duration = rawNumber(a, 2, 0);
       if (!allFinite(self, "cameraFade", {duration})) return Value();
       if (auto cam = BriskoLua::cameraFromString(a.string(0)))
         cam->fade(parseColorText(a.string(1)), duration, false, {}, a.flag(3));
       return Value();
     }},
    {"keyJustPressed", 1, [](BriskoLua&, LuaArgs& a) { return Value(keyQuery(a.string(0), KeyQuery::JustPressed)); }},
    {"keyPressed", 1, [](BriskoLua&, LuaArgs& a) { return Value(keyQuery(a.string(0), KeyQuery::Pressed)); }},
    {"keyReleased", 1, [](BriskoLua&, LuaArgs& a) { return Value(keyQuery(a.string(0), KeyQuery::Released)); }},
    mouseQuery("mouseClicked", &kit::Mouse::justPressed, &kit::Mouse::justPressedMiddle, &kit::Mouse::justPressedRight),
    mouseQuery("mousePressed", &kit::Mouse::pressed, &kit::Mouse::pressedMiddle, &kit::Mouse::pressedRight),
    mouseQuery("mouseReleased", &kit::Mouse::justReleased, &kit::Mouse::justReleasedMiddle,
               &kit::Mouse::justReleasedRight),
    {"getMouseX", 1,
     [](BriskoLua&, LuaArgs& a) {
       // The position depends on the camera asked for, so one pointer position can read
       // differently for two cameras. The local keeps the camera alive while its raw pointer is in
       // use.
       auto cam = BriskoLua::cameraFromString(a.string(0));
       return Value(kit::G::mouse().getScreenPosition(cam.get()).x);
     }},
    {"getMouseY", 1,
     [](BriskoLua&, LuaArgs& a) {
       auto cam = BriskoLua::cameraFromString(a.string(0));
       return Value(kit::G::mouse().getScreenPosition(cam.get()).y);
     }},
    {"getRandomInt", 3,
     [](BriskoLua& self, LuaArgs& a) {
       // Turns an argument into a whole number in the 32-bit range: 2.9 gives 2, -2.9 gives -2 and
       // 1e300 gives 2147483647. The clamp comes before the cast, because casting a double that
       // does not fit is undefined. A NaN or an infinity gives the fallback.
       auto bound = [&a](size_t i, double fallback) {
         double v = rawNumber(a, i, fallback);
         return std::isfinite(v) ? static_cast<int64_t>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0))
                                 : static_cast<int64_t>(fallback);
       };
       // With both bounds in the 32-bit range, the count of values is at most 2^32, so the 64-bit
       // sums in `drawInt` cannot overflow.
       auto v = drawInt(bound(0, 0), bound(1, 2147483647.0), a.string(2));
       if (!v) {
         self.luaTrace("getRandomInt: every number of the range is excluded");
         return Value();
       }
       return Value(static_cast<double>(*v));
     }},
    {"getRandomFloat", 3,
     [](BriskoLua& self, LuaArgs& a) {
       // Without arguments the range is 0 to 1.
       double min = rawNumber(a, 0, 0), max = rawNumber(a, 1, 1);
       if (!allFinite(self, "getRandomFloat", {min, max})) return Value();
       std::vector<double> out;
       // Pieces that are not numbers are skipped, so one bad entry does not spoil the rest of the
       // list.
       for (const std::string& p : pieces(a.string(2)))
         if (auto v = realNumber(p)) out.push_back(*v);
       return Value(kit::G::random().floatRange(min, max, out));
     }},
    {"getRandomBool", 1,
     [](BriskoLua& self, LuaArgs& a) {
       double chance = rawNumber(a, 0, 50);
       if (!allFinite(self, "getRandomBool", {chance})) return Value(false);
       // The chance is a percentage: at 25 a draw of 24.9 is true and one of 25 is false. The
       // strict comparison makes a chance of 0 false even for a draw of 0.
       return Value(kit::G::random().floatRange(0, 100) < chance);
     }},
    {"getColorFromHex", 1,
     [](BriskoLua&, LuaArgs& a) { return Value(static_cast<int>(static_cast<int32_t>(parseColorText(a.string(0))))); }},
    {"initSaveData", 2,
     [](BriskoLua& self, LuaArgs& a) {
       if (!play()) return Value();
       const std::string name = a.string(0);
       // The folder goes through `getSavePath` first, so the check below sees the name that is
       // really used.
       const std::string folder = CoolUtil::getSavePath(a.string(1, "briskoOvrel"));
       // Saves are keyed by name alone, so a name already open is refused even when another folder
       // is given.
       if (play()->modchartSaves.count(name)) {
         self.luaTrace("Save file already initialized: " + name);
         return Value();
       }
       if (!kit::Save::isValidSegment(name) || !kit::Save::isValidSegment(folder)) {
         self.luaTrace("initSaveData: the name and the folder must each be one plain name");
         return Value();
       }
       auto save = std::make_shared<kit::Save>();
       // The save enters the map only after it has been bound, so a failed open leaves the name
       // free for another try.
       if (!save->bind(name, folder)) {
         self.luaTrace("initSaveData: the save " + name + " could not be opened");
         return Value();
       }
       play()->modchartSaves[name] = save;
       return Value();
     }},
    {"flushSaveData", 1,
     [](BriskoLua& self, LuaArgs& a) {
       if (auto* save = scriptSave(self, a.string(0))) {
         if (gameSave(*save)) {
           self.luaTrace("flushSaveData: the game's own save is read only");
           return Value();
         }
         const std::string key = save->folder() + "/" + save->name();
         // Only a new key can be refused: a script with 32 saves can go on writing those, but not
         // a 33rd.
         if (!self.savesWritten.count(key) && self.savesWritten.size() >= kMaxScriptSaveNames) {
           kit::logMessage(self.scriptName + ": the save " + key + " was not written: a script may make at most " +
                           std::to_string(kMaxScriptSaveNames) + " saves");
           return Value();
         }
         // The cheap count comes first, and the exact text is built only when that count is within
         // the bound. The count can only refuse what is surely too large, so the second test is
         // still needed for escapes, quotes and separators.
         if (save->data.isMap() && (leastTextBytes(save->data, kMaxScriptSaveBytes) > kMaxScriptSaveBytes ||
                                    kit::toJson(save->data, true).size() > kMaxScriptSaveBytes)) {
           kit::logMessage(self.scriptName + ": the save " + key + " was not written: it is larger than " +
                           std::to_string(kMaxScriptSaveBytes >> 20) + " MB");
           return Value();
         }
         // Recorded after both checks, so a refused save does not use up one of the script's
         // places.
         self.savesWritten.insert(key);
         save->flush();
       }
       return Value();
     }},
    {"getDataFromSave", 2,
     [](BriskoLua& self, LuaArgs& a) {
       auto* save = scriptSave(self, a.string(0));
       if (!save) return Value();
       // There is no `gameSave` test here, as reading is allowed. A missing key, or data that is
       // not a map, gives the script nothing.
       const Value* v = save->data.isMap() ? save->data.find(a.string(1)) : nullptr;
       return v ? *v : Value();
     }},
    {"setDataFromSave", 3,
     [](BriskoLua& self, LuaArgs& a) {
       auto* save = scriptSave(self, a.string(0));
       if (!save) return Value();
       if (gameSave(*save)) {
         self.luaTrace("setDataFromSave: the game's own save is read only");
         return Value();
       }
       // A save whose data is not a map becomes an empty one first, so that the key has somewhere
       // to go.
       if (!save->data.isMap()) save->data = Value::map();
       // Changes only the record in memory; `flushSaveData` is the step that checks its size and
       // writes it.
       save->data.set(a.string(1), a.value(2));
       return Value();
     }},
});

}  // namespace

}  // namespace brisko
