#pragma once
// How the play screen reads dialogue files and plays cutscene videos: the game's own reader and
// video player, unless a test puts doubles in their place.
#include <functional>
#include <memory>
#include <string>

namespace brisko {

struct DialogueFile;

struct CutscenePort {
  // Reads a dialogue file; null when there is none or it cannot be read (the reader says why).
  std::function<std::shared_ptr<DialogueFile>(const std::string& path)> readDialogue;
  // Plays the video file at `path`; `finished` runs once, on the game thread, when it is over or
  // cannot play.
  std::function<void(const std::string& path, std::function<void()> finished)> playVideo;

  // The game's own reader and player.
  static CutscenePort standard();
};

// The one port the play screen uses.
CutscenePort& cutscenePort();

}  // namespace brisko
