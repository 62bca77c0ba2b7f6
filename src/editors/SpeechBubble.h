#pragma once
// The speech bubble the dialogue editors show under their text: the "speech_bubble" sheet at
// (70, 370), fixed to the screen, at nine tenths of its width, playing "normal". Each editor names
// the animations it switches between (name, then the sheet's frame prefix, at 24 frames a second).
#include <initializer_list>
#include <memory>
#include <utility>

#include "core/Paths.h"
#include "kit/Math.h"
#include "kit/Sprite.h"
#include "startup/ClientPrefs.h"

namespace brisko {

inline std::shared_ptr<kit::Sprite> makeSpeechBubble(
    std::initializer_list<std::pair<const char*, const char*>> animations) {
  auto box = std::make_shared<kit::Sprite>(70, 370);
  if (auto sheet = Paths::sparrowFrames("speech_bubble")) box->setFrames(sheet);
  box->scrollFactor.set(0, 0);
  box->antialiasing = ClientPrefs::globalAntialiasing;
  for (const auto& [name, prefix] : animations) box->animation.addByPrefix(name, prefix, 24);
  box->animation.play("normal", true);
  box->setGraphicSize(kit::math::toIntChecked(box->width * 0.9));
  box->updateHitbox();
  return box;
}

}  // namespace brisko
