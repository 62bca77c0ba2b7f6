// Script hooks and globals, script files, camera effects.
#include "play/PlayState.h"

namespace brisko {

kit::Value PlayState::callOnLuas(const std::string&, const std::vector<kit::Value>&) {
  return kit::Value(kHookContinue);
}

void PlayState::setOnLuas(const std::string&, const kit::Value&) {}

void PlayState::startCharacterLua(const std::string&) {}

void PlayState::addShaderToCamera(const std::string&, const kit::Value&) {}

void PlayState::removeShaderFromCamera(const std::string&, const kit::Value&) {}

void PlayState::clearShaderFromCamera(const std::string&) {}

void PlayState::startScript() {}

void PlayState::loadLuaFile(const std::string&) {}

void PlayState::callOnHScript(const std::string&, const std::vector<kit::Value>&) {}

void PlayState::setOnHScript(const std::string&, const kit::Value&) {}

void PlayState::stopLuaScripts() {}

void PlayState::destroyHScript() {}

}  // namespace brisko
