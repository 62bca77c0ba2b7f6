#pragma once
// The song play screen. For now it holds what the rest of the game reads of it: the statics that
// screens hand each other (the chart about to be played, story-mode flags, the difficulty) and the
// few members that ratings, notes and receptors reach on the running instance.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/Rating.h"
#include "core/Song.h"
#include "kit/State.h"

namespace brisko {

class PlayState : public kit::State {
 public:
  PlayState();
  ~PlayState() override;

  // The chart of the song about to be played or being played; null until a chart was loaded, and
  // it keeps the last chart afterwards.
  static std::shared_ptr<SongChart> SONG;
  // The play screen most recently created (set when its creation starts), null before the first.
  // Shared ownership: whoever reads it never meets a destroyed screen.
  static std::shared_ptr<PlayState> instance;
  // Index into CoolUtil::difficulties of the chosen difficulty.
  static int storyDifficulty;
  static bool isStoryMode;
  // Index into the week catalogue of the week played or selected.
  static int storyWeek;
  // Left edge of a receptor row (and of the notes' lanes), without and with middle scroll.
  static int STRUM_X;
  static int STRUM_X_MIDDLESCROLL;
  static bool isPixelStage;
  static double daPixelZoom;

  // The chart's scroll speed after the gameplay modifiers.
  double songSpeed = 1;
  // The judgement table, in judging order ("sick", "good", "bad", "shit"), built at creation.
  std::vector<std::shared_ptr<Rating>> ratingsData;
  // One hit counter per rating (ratings add to them by name).
  int sicks = 0, goods = 0, bads = 0, shits = 0;

  // Puts one line of script debug text on top of the older ones (at most kMaxDebugLines kept, the
  // oldest dropped).
  void addTextToDebug(const std::string& text);
  static constexpr size_t kMaxDebugLines = 35;
  // Newest first.
  const std::deque<std::string>& debugLines() const { return debugLines_; }

  void create() override;

 private:
  std::deque<std::string> debugLines_;
};

}  // namespace brisko
