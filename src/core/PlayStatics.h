#pragma once
// The play screen's statics that the layers below the screens read, and what they ask of the
// running play screen. They live here, under the screens, so that the song clock, the ratings,
// the week catalogue, the loading screen and the notes and receptors need nothing of
// src/play/: `PlayState` (src/play/PlayState.h) derives from `PlayStatics`, so each static is
// still `PlayState::SONG`, `PlayState::curStage`, … for the game and for scripts alike, and the
// play screen fills in the `PlayScreenPort` below.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Song.h"
#include "kit/Value.h"

namespace brisko {

class Rating;

struct PlayStatics {
  // Left edge of a receptor row, without and with middle scroll.
  static int STRUM_X;
  static int STRUM_X_MIDDLESCROLL;
  // The chart of the song about to be played or being played; null until a chart was loaded, and
  // it keeps the last chart afterwards.
  static std::shared_ptr<SongChart> SONG;
  static std::string curStage;
  static bool isPixelStage;
  static bool isStoryMode;
  // Index into the week catalogue of the week played or selected.
  static int storyWeek;
  static std::vector<std::string> storyPlaylist;
  // Index into CoolUtil::difficulties of the chosen difficulty.
  static int storyDifficulty;
  static double daPixelZoom;
};

// What the layers below the screens ask of the play screen most recently made
// (`PlayState::instance`). The play screen installs it at start-up; until then (and while no play
// screen was made) every answer is "none".
struct PlayScreenPort {
  // Whether a play screen was made.
  bool (*made)() = [] { return false; };
  // That screen as a value for reflection; null without one.
  kit::Value (*screen)() = [] { return kit::Value(); };
  // Its judgement table (`ratingsData`); null without one.
  const std::vector<std::shared_ptr<Rating>>* (*ratings)() =
      []() -> const std::vector<std::shared_ptr<Rating>>* { return nullptr; };
  // Its scroll speed (`songSpeed`); none without one.
  std::optional<double> (*songSpeed)() = []() -> std::optional<double> { return std::nullopt; };
};

// The one port, filled by the play screen.
PlayScreenPort& playScreenPort();

}  // namespace brisko
