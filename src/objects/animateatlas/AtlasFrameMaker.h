#pragma once
// Turns a texture-atlas folder into ordinary named frames by baking: the animation is composed frame
// by frame and each frame is drawn into a bitmap of its own, named label + position in the label
// ("idle0", "idle1", …), so that a plain sprite animates it by prefix:
//
//   auto frames = AtlasFrameMaker::construct("characters/bf");
//   sprite->setFrames(frames);
//   sprite->animation.addByPrefix("idle", "idle", 24);
//
// All frames of an atlas share one origin (the clip's), so no per-frame offsets are needed; content
// left of or above the origin is cut off.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/Frames.h"

namespace brisko::animateatlas {

class SpriteMovieClip;

class AtlasFrameMaker {
 public:
  AtlasFrameMaker() = delete;

  static constexpr const char* UNSUPPORTED_MESSAGE = "Only Spritemaps made with Adobe Animate 2018 are supported";

  // Where the folder of a key lies, for tests; empty (the default): each file is found through the
  // asset paths, mods first.
  static std::function<std::string(const std::string& key)> resolveFolder;
  // Set by the play screen while it runs: shows a line of debug text on it. Empty otherwise, and
  // then nothing is sent.
  static std::function<void(const std::string& text)> debugText;

  // Bakes the labels given (every label of the main timeline when none are given) into one frame
  // collection over the sheet graphic. Null, with a message, when the folder is a split atlas
  // (it holds spritemap1.json), a file is missing or malformed, or the files are not a usable atlas.
  static kit::FramesPtr construct(const std::string& key,
                                  const std::optional<std::vector<std::string>>& labels = std::nullopt,
                                  bool noAntialiasing = false);

  // The frames of one label in timeline order: from the label's frame up to the frame before the
  // next label or the end of the timeline; none for a label the timeline lacks.
  static std::vector<kit::FramePtr> getFramesArray(SpriteMovieClip& clip, const std::string& label);
};

}  // namespace brisko::animateatlas
