// Script hooks and globals, script files, camera effects.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <stdexcept>

#include "core/Conductor.h"
#include "core/CoolUtil.h"
#include "core/Paths.h"
#include "core/WeekData.h"
#include "kit/G.h"
#include "kit/Reflect.h"
#include "kit/Shader.h"
#include "play/LuaScriptPort.h"
#include "play/ModchartText.h"
#include "play/PlayState.h"
#include "scripting/BriskoLua.h"
#include "scripting/HScript.h"
#include "scripting/ScriptStartValues.h"
#include "startup/ClientPrefs.h"

namespace brisko {

// The port is built on the first call and shared by all callers. The hook methods below ask it
// whether it is installed and return early when it is not, so the screen runs without Lua.
LuaScriptPort& luaScriptPort() {
  static LuaScriptPort port;
  return port;
}

// The answer starts as kHookContinue, and each script that returns something else overwrites it.
// Returns of continue, A, B, continue therefore give B. No answer stops the loop, so later scripts
// still hear the event.
kit::Value PlayState::callOnLuas(const std::string& event, const std::vector<kit::Value>& args) {
  kit::Value result(kHookContinue);
  const LuaScriptPort& port = luaScriptPort();
  if (!port.installed()) return result;
  const kit::Value continueValue(kHookContinue);
  // The count is taken before the first hook runs, so a script that a hook appends does not hear
  // the event that was already under way. The second bound guards against a hook that shortens the
  // list.
  const size_t count = luaArray.size();
  for (size_t i = 0; i < count && i < luaArray.size(); ++i) {
    // Held for the call: a script taken off the list by its own hook lives until it returns.
    std::shared_ptr<BriskoLua> script = luaArray[i];
    if (!script) continue;
    kit::Value ret = port.call(*script, event, args);
    if (ret != continueValue) result = std::move(ret);
  }
  if (!closeLuas.empty()) {
    std::vector<std::shared_ptr<BriskoLua>> closing;
    // The swap empties closeLuas before anything is stopped. A close request made while a script
    // stops lands in the emptied member list and waits for a later event, instead of changing the
    // list being walked.
    closing.swap(closeLuas);
    for (auto& script : closing) {
      if (!script) continue;
      // The script leaves the list before it is stopped, so no further event can reach it. The
      // erase invalidates the iterator, which is why the loop must break at once. A script already
      // gone from the list is still stopped.
      for (auto it = luaArray.begin(); it != luaArray.end(); ++it) {
        if (*it == script) {
          luaArray.erase(it);
          break;
        }
      }
      port.stop(*script);
    }
  }
  return result;
}

// Reaches only the scripts in the list now. Nothing is remembered for a script loaded later, which
// must get its value some other way.
void PlayState::setOnLuas(const std::string& variable, const kit::Value& value) {
  const LuaScriptPort& port = luaScriptPort();
  if (!port.installed()) return;
  const size_t count = luaArray.size();
  for (size_t i = 0; i < count && i < luaArray.size(); ++i)
    if (luaArray[i]) port.set(*luaArray[i], variable, value);
}

// A copy in the mod folders wins over the built-in one, and having neither is not an error. The
// name becomes part of a path, so it has to be a plain segment before it is joined.
void PlayState::startCharacterLua(const std::string& name) {
  const LuaScriptPort& port = luaScriptPort();
  if (!port.installed() || !Paths::isPlainSegment(name)) return;
  const std::string relative = "characters/" + name + ".lua";
  std::string file = Paths::modFolders(relative);
  if (file.empty() || !Paths::fileOnDisk(file)) {
    file = Paths::assetsPath(relative);
    if (!Paths::fileOnDisk(file)) return;
  }
  // Whole paths are compared. When both sides of a song use the same character, the second call
  // finds the script here and returns, so its hooks do not run twice.
  for (const auto& script : luaArray)
    if (script && port.scriptName(*script) == file) return;
  loadLuaFile(file);
}

// No check for duplicates is made here; callers that need one do it themselves. The script joins
// the list only after create has returned.
void PlayState::loadLuaFile(const std::string& path) {
  const LuaScriptPort& port = luaScriptPort();
  if (!port.installed()) return;
  // A script that failed to load stays in the list, inert.
  luaArray.push_back(port.create(path));
}

void PlayState::stopLuaScripts() {
  const LuaScriptPort& port = luaScriptPort();
  if (!port.installed()) return;
  // A copy is walked because an onDestroy hook may change luaArray. The copy also keeps each
  // script alive until its stop call has finished.
  std::vector<std::shared_ptr<BriskoLua>> scripts = luaArray;
  for (auto& script : scripts) {
    if (!script) continue;
    port.call(*script, "onDestroy", {});
    port.stop(*script);
  }
}

// ---------------------------------------------------------------------------------------------------
// Camera effects

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for non-ASCII bytes.
std::string lowered(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The camera and effect list of a name; `strict` accepts only the six camera names (else null),
// otherwise every other name is the game camera.
struct CameraSlot {
  std::shared_ptr<OvrelCamera> camera;
  // Points into a list owned by the PlayState, so a slot must not outlive the screen. It is null
  // only when a strict lookup finds no match.
  std::vector<kit::Value>* effects = nullptr;
};

// The comparison ignores case, so "camHUD" and "HUD" pick the same slot. An unknown name such as
// "stage" gives an empty slot when strict and the game camera when not.
CameraSlot cameraSlot(PlayState& p, const std::string& cam, bool strict) {
  const std::string name = lowered(cam);
  if (name == "camhud" || name == "hud") return {p.camHUD, &p.camHUDShaders};
  if (name == "camother" || name == "other") return {p.camOther, &p.camOtherShaders};
  if (!strict || name == "camgame" || name == "game") return {p.camGame, &p.camGameShaders};
  return {};
}

// The camera's filters are replaced as a whole, in the order of the effect list, so every change
// to that list has to be followed by this call. An empty slot has no camera and returns before the
// null effect list is touched.
void rebuildFilters(const CameraSlot& slot) {
  if (!slot.camera) return;
  std::vector<kit::ShaderPtr> filters;
  filters.reserve(slot.effects->size());
  // An effect without a shader filters nothing.
  for (const kit::Value& effect : *slot.effects)
    if (auto shader = kit::Reflect::getField(effect, "shader").as<kit::Shader>()) filters.push_back(shader);
  slot.camera->setFilters(std::move(filters));
}

}  // namespace

void PlayState::addShaderToCamera(const std::string& cam, const kit::Value& effect) {
  // The test is on the list, not the camera: an effect for a known name is stored even while its
  // camera is null. Adding the same effect twice stores it twice.
  if (CameraSlot slot = cameraSlot(*this, cam, true); slot.effects) {
    slot.effects->push_back(effect);
    rebuildFilters(slot);
    return;
  }
  // Any other name is an object: its shader becomes the effect's.
  kit::Value target;
  // Sprites are searched first, then texts, then the screen's own fields. These lookups use the
  // name exactly as given, while camera names ignore case. A null entry in one map falls through
  // to the next place.
  if (auto it = modchartSprites.find(cam); it != modchartSprites.end() && it->second)
    target = kit::Value::object(it->second);
  else if (auto t = modchartTexts.find(cam); t != modchartTexts.end() && t->second)
    target = kit::Value::object(t->second);
  else
    target = kit::Reflect::getField(kit::Value::object(std::static_pointer_cast<PlayState>(shared_from_this())), cam);
  if (target.isNull()) return;
  kit::Reflect::setField(target, "shader", kit::Reflect::getField(effect, "shader"));
}

// Only the first equal entry goes, so an effect added twice still filters once after one removal.
// The lookup is not strict, so the effect list is never null here.
void PlayState::removeShaderFromCamera(const std::string& cam, const kit::Value& effect) {
  CameraSlot slot = cameraSlot(*this, cam, false);
  for (auto it = slot.effects->begin(); it != slot.effects->end(); ++it) {
    if (*it == effect) {
      slot.effects->erase(it);
      break;
    }
  }
  rebuildFilters(slot);
}

// An unknown name clears the game camera, by the same lookup rule as removal.
void PlayState::clearShaderFromCamera(const std::string& cam) {
  CameraSlot slot = cameraSlot(*this, cam, false);
  slot.effects->clear();
  if (slot.camera) slot.camera->setFilters({});
}

// ---------------------------------------------------------------------------------------------------
// The song's hscript

namespace {

// The event functions every song script can be called with, in the order they are stored, with the
// number of arguments the game passes. A program defines the ones it wants by declaring them.
struct DefaultEvent {
  const char* name;
  // A minimum, not an exact count: the default function accepts extra arguments.
  int arguments;
};
// startScript sets one of these for each row before the program runs, so an event the program does
// not declare still finds a function to call.
constexpr DefaultEvent kDefaultEvents[] = {
    {"onCreate", 0},         {"onCreatePost", 0},    {"onStartCountdown", 0}, {"onCountdownStarted", 0},
    {"onCountdownTick", 1},  {"onNextDialogue", 1},  {"onSkipDialogue", 1},   {"onSongStart", 0},
    {"eventEarlyTrigger", 1}, {"onResume", 0},       {"onUpdate", 1},         {"onPause", 0},
    {"onUpdatePost", 1},     {"onGameOver", 0},      {"onEvent", 3},          {"onMoveCamera", 1},
    {"onEndSong", 0},        {"noteMissPress", 1},   {"onKeyPress", 1},       {"onKeyRelease", 1},
    {"noteMiss", 4},         {"opponentNoteHit", 4}, {"goodNoteHit", 4},      {"destroy", 0},
    {"onStepHit", 0},        {"onBeatHit", 0},       {"onRecalculateRating", 0},
};

// The classes a song script gets by their short names, and the dotted names they are registered under.
struct ScriptClass {
  const char* name;
  const char* registered;
};
constexpr ScriptClass kScriptClasses[] = {
    {"FlxTween", "flixel.tweens.FlxTween"},
    {"FlxEase", "flixel.tweens.FlxEase"},
    {"FlxSprite", "flixel.FlxSprite"},
    {"Math", "Math"},
    {"FlxG", "flixel.FlxG"},
    {"ClientPrefs", "ClientPrefs"},
    {"FlxTimer", "flixel.util.FlxTimer"},
    {"Main", "Main"},
    {"Conductor", "Conductor"},
    {"Std", "Std"},
    {"FlxTextBorderStyle", "flixel.text.FlxTextBorderStyle"},
    {"Paths", "Paths"},
    {"FlxTextFormat", "flixel.text.FlxTextFormat"},
    {"InputFormatter", "InputFormatter"},
    {"FlxTextFormatMarkerPair", "flixel.text.FlxTextFormatMarkerPair"},
    {"StrumNote", "StrumNote"},
    {"FlxCamera", "flixel.FlxCamera"},
    {"OvrelCamera", "OvrelCamera"},
    {"HealthIcon", "HealthIcon"},
    {"TitleState", "TitleState"},
    {"FlxBar", "flixel.ui.FlxBar"},
    {"Note", "Note"},
};

// An empty pointer becomes a null Value, so a script can compare it with null instead of getting
// an object that wraps nothing.
template <class T>
kit::Value objectOrNull(const std::shared_ptr<T>& p) {
  return p ? kit::Value::object(p) : kit::Value();
}

// A default event function: does nothing, and like a script function it needs its arguments.
kit::Value::Fn defaultEvent(int arguments) {
  // With a required count of 4, a call with 3 arguments throws "Got 3, required 4", while 5
  // arguments pass.
  return [arguments](std::vector<kit::Value>& args) -> kit::Value {
    if (static_cast<int>(args.size()) < arguments)
      throw std::runtime_error("Invalid number of parameters. Got " + std::to_string(args.size()) + ", required " +
                               std::to_string(arguments));
    return {};
  };
}

// A missing or non-numeric argument gives the default; a number is held to 0..255 and cut to a
// whole, so 300 gives 255 and 127.9 gives 127. The negated test also sends NaN to 0, and both
// tests come before the cast, which would be undefined for values outside int.
int channel(const std::vector<kit::Value>& args, size_t i, int def) {
  if (i >= args.size() || !args[i].isNumber()) return def;
  const double v = args[i].asNumber();
  if (!(v > 0)) return 0;
  return v >= 255 ? 255 : static_cast<int>(v);
}

}  // namespace

void PlayState::startScript() {
  const std::string key = Paths::songFolderName(SONG && SONG->song ? *SONG->song : std::string());
  // Built-in songs only: the mods are not searched, and a name that is no plain folder finds nothing.
  if (!Paths::isPlainSegment(key)) return;
  // The text is read before a runner is made, so a song with no script, or an empty one, leaves
  // `script` as it was.
  std::optional<std::string> text = Paths::getTextFromFile("data/" + key + "/script.hx", true);
  if (!text || text->empty()) return;

  script = std::make_shared<HScript>();
  HScript& hs = *script;
  auto self = std::static_pointer_cast<PlayState>(shared_from_this());
  std::weak_ptr<PlayState> weakSelf = self;
  // The runner stores the import function, so a strong capture here would make it own itself and
  // never be freed. The note tweens hold the screen weakly in the same way.
  std::weak_ptr<HScript> weakScript = script;
  // Both helpers capture by reference and are usable only during this call. Functions handed to
  // the script must capture values or weak pointers instead.
  auto set = [&hs](const std::string& name, const kit::Value& value) { hs.setVariable(name, value); };
  auto fn = [&set](const std::string& name, kit::Value::Fn f) { set(name, kit::Value::function(std::move(f))); };

  for (const DefaultEvent& event : kDefaultEvents) fn(event.name, defaultEvent(event.arguments));

  // import("flixel.FlxG", "G") binds the class to G; without the second string the variable takes
  // the whole dotted name. An unknown class binds nothing and raises no error.
  fn("import", [weakScript](std::vector<kit::Value>& args) -> kit::Value {
    auto runner = weakScript.lock();
    if (!runner || args.empty() || !args[0].isString()) return {};
    const std::string name(args[0].stringView());
    kit::Value cls = kit::Reflect::classValue(name);
    if (cls.isNull()) return {};
    const bool aliased = args.size() > 1 && args[1].isString();
    runner->setVariable(aliased ? std::string(args[1].stringView()) : name, cls);
    return {};
  });
  fn("fromRGB", [](std::vector<kit::Value>& args) -> kit::Value {
    // Arguments come as red, green, blue and an optional alpha, which is opaque by default.
    // fromRGB(255, 128, 0) packs to 0xFFFF8000, which the script sees as -32768.
    const std::uint32_t color = static_cast<std::uint32_t>(channel(args, 3, 255)) << 24 |
                                static_cast<std::uint32_t>(channel(args, 0, 0)) << 16 |
                                static_cast<std::uint32_t>(channel(args, 1, 0)) << 8 |
                                static_cast<std::uint32_t>(channel(args, 2, 0));
    return kit::Value(static_cast<std::int32_t>(color));  // a 32-bit Int, as the script's own literals
  });
  for (const char* property : {"x", "y", "angle", "alpha", "direction"}) {
    // Builds noteTweenX, noteTweenY, noteTweenAngle, noteTweenAlpha and noteTweenDirection. Their
    // arguments are receptor index, target value, duration in seconds, ease and completion
    // callback.
    std::string name = std::string("noteTween") + static_cast<char>(std::toupper(property[0])) + (property + 1);
    fn(name, [weakSelf, property = std::string(property)](std::vector<kit::Value>& args) -> kit::Value {
      auto p = weakSelf.lock();
      // The count is 0 when the screen is gone or has no receptors, and it must be ruled out
      // before the remainder below.
      const size_t count = p && p->strumLineNotes ? p->strumLineNotes->members.size() : 0;
      if (count == 0) throw std::runtime_error("Mod by 0 Error.");
      const double asked = !args.empty() && args[0].isNumber() ? args[0].asNumber() : 0;
      // Indices wrap, so 9 among 8 receptors means 1. Negative numbers and NaN become 0, and the
      // cap at 1e15 keeps the cast within size_t.
      const size_t index = asked > 0 ? static_cast<size_t>(std::min(asked, 1e15)) % count : 0;
      const auto& receptor = p->strumLineNotes->members[index];
      if (!receptor) return {};
      kit::Value values = kit::Value::map();
      values.set(property, args.size() > 1 ? args[1] : kit::Value());
      kit::Value options = kit::Value::map();
      options.set("ease", args.size() > 3 ? args[3] : kit::Value());
      options.set("onComplete", args.size() > 4 ? args[4] : kit::Value());
      const double duration = args.size() > 2 ? args[2].asNumber(1) : 1;
      kit::Tween::tween(kit::Value::object(receptor), values, duration, kit::TweenOptions::fromValue(options));
      return {};
    });
  }

  // From here on the script gets what the screen holds at this moment. An object that does not
  // exist yet is set to null, so the place of startScript in the set-up decides what the program
  // can use.
  const kit::Value screen = kit::Value::object(self);
  set("PlayState", screen);
  set("strumLineNote", objectOrNull(strumLineNotes));
  set("opponentStrums", objectOrNull(opponentStrums));
  set("playerStrums", objectOrNull(playerStrums));
  set("grpNoteSplashes", objectOrNull(grpNoteSplashes));
  set("strumLine", objectOrNull(strumLine));
  set("notes", objectOrNull(notes));
  for (const char* member : {"unspawnNotes", "eventNotes"}) set(member, kit::Reflect::getField(screen, member));
  set("timeBar", objectOrNull(timeBar));
  set("timeBarBG", objectOrNull(timeBarBG));
  set("timeTxt", objectOrNull(timeTxt));
  set("iconP1", objectOrNull(iconP1));
  set("iconP2", objectOrNull(iconP2));
  set("camGame", objectOrNull(camGame));
  set("camHUD", objectOrNull(camHUD));
  set("camOther", objectOrNull(camOther));
  set("boyfriend", objectOrNull(boyfriend));
  set("dad", objectOrNull(dad));
  set("gf", objectOrNull(gf));

  for (const ScriptClass& c : kScriptClasses) set(c.name, kit::Reflect::classValue(c.registered));
  set("CENTER", "center");

  set("camZooming", camZooming);
  set("health", health);
  set("healthDisplay", healthDisplay);
  set("defaultCamZoom", defaultCamZoom);
  copyScriptStartValues(ScriptHost::Song, this, set);

  // Held for the run: a program that ends the song from its top level may drop the screen's hold.
  std::shared_ptr<HScript> running = script;
  // Runs last, because code at the program's top level may use any of the names set above.
  running->runScript(*text);
}

// The local pointer holds the runner during the call, so a function that leads to destroyHScript
// does not free the object it is running in.
void PlayState::callOnHScript(const std::string& name, const std::vector<kit::Value>& args) {
  // The song script cannot cancel anything: its result is dropped.
  if (std::shared_ptr<HScript> running = script) running->executeFunc(name, kit::Value::array(args));
}

// Without a song script the value is dropped, not kept for later.
void PlayState::setOnHScript(const std::string& name, const kit::Value& value) {
  if (script) script->setVariable(name, value);
}

// The order matters. The program's own destroy function runs while `script` is still set, then the
// member is cleared so that calls made during teardown find nothing, and only then is the runner
// torn down. The local pointer keeps it alive throughout, and a second call returns early.
void PlayState::destroyHScript() {
  std::shared_ptr<HScript> running = script;
  if (!running) return;
  running->executeFunc("destroy");
  script = nullptr;
  running->destroy();
}

}  // namespace brisko
