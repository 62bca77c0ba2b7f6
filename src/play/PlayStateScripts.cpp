// Script hooks and globals, script files, camera effects.
#include "core/Paths.h"
#include "kit/Reflect.h"
#include "kit/Shader.h"
#include "play/LuaScriptPort.h"
#include "play/ModchartText.h"
#include "play/PlayState.h"

namespace brisko {

LuaScriptPort& luaScriptPort() {
  static LuaScriptPort port;
  return port;
}

kit::Value PlayState::callOnLuas(const std::string& event, const std::vector<kit::Value>& args) {
  kit::Value result(kHookContinue);
  const LuaScriptPort& port = luaScriptPort();
  if (!port.installed()) return result;
  const kit::Value continueValue(kHookContinue);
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
    closing.swap(closeLuas);
    for (auto& script : closing) {
      if (!script) continue;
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

void PlayState::setOnLuas(const std::string& variable, const kit::Value& value) {
  const LuaScriptPort& port = luaScriptPort();
  if (!port.installed()) return;
  const size_t count = luaArray.size();
  for (size_t i = 0; i < count && i < luaArray.size(); ++i)
    if (luaArray[i]) port.set(*luaArray[i], variable, value);
}

void PlayState::startCharacterLua(const std::string& name) {
  const LuaScriptPort& port = luaScriptPort();
  if (!port.installed() || !Paths::isPlainSegment(name)) return;
  const std::string relative = "characters/" + name + ".lua";
  std::string file = Paths::modFolders(relative);
  if (file.empty() || !Paths::fileOnDisk(file)) {
    file = Paths::assetsPath(relative);
    if (!Paths::fileOnDisk(file)) return;
  }
  for (const auto& script : luaArray)
    if (script && port.scriptName(*script) == file) return;
  loadLuaFile(file);
}

void PlayState::loadLuaFile(const std::string& path) {
  const LuaScriptPort& port = luaScriptPort();
  if (!port.installed()) return;
  // A script that failed to load stays in the list, inert.
  luaArray.push_back(port.create(path));
}

void PlayState::stopLuaScripts() {
  const LuaScriptPort& port = luaScriptPort();
  if (!port.installed()) return;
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

std::string lowered(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The camera and effect list of a name; `strict` accepts only the six camera names (else null),
// otherwise every other name is the game camera.
struct CameraSlot {
  std::shared_ptr<OvrelCamera> camera;
  std::vector<kit::Value>* effects = nullptr;
};

CameraSlot cameraSlot(PlayState& p, const std::string& cam, bool strict) {
  const std::string name = lowered(cam);
  if (name == "camhud" || name == "hud") return {p.camHUD, &p.camHUDShaders};
  if (name == "camother" || name == "other") return {p.camOther, &p.camOtherShaders};
  if (!strict || name == "camgame" || name == "game") return {p.camGame, &p.camGameShaders};
  return {};
}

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
  if (CameraSlot slot = cameraSlot(*this, cam, true); slot.effects) {
    slot.effects->push_back(effect);
    rebuildFilters(slot);
    return;
  }
  // Any other name is an object: its shader becomes the effect's.
  kit::Value target;
  if (auto it = modchartSprites.find(cam); it != modchartSprites.end() && it->second)
    target = kit::Value::object(it->second);
  else if (auto t = modchartTexts.find(cam); t != modchartTexts.end() && t->second)
    target = kit::Value::object(t->second);
  else
    target = kit::Reflect::getField(kit::Value::object(std::static_pointer_cast<PlayState>(shared_from_this())), cam);
  if (target.isNull()) return;
  kit::Reflect::setField(target, "shader", kit::Reflect::getField(effect, "shader"));
}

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

void PlayState::clearShaderFromCamera(const std::string& cam) {
  CameraSlot slot = cameraSlot(*this, cam, false);
  slot.effects->clear();
  if (slot.camera) slot.camera->setFilters({});
}

// ---------------------------------------------------------------------------------------------------
// The song's hscript

void PlayState::startScript() {}

void PlayState::callOnHScript(const std::string&, const std::vector<kit::Value>&) {}

void PlayState::setOnHScript(const std::string&, const kit::Value&) {}

void PlayState::destroyHScript() {}

}  // namespace brisko
