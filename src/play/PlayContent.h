#pragma once
// Names of the play screen that belong to the game's content: songs, stages and tracks that the
// code treats specially. An empty name matches no song.
#include <string>
#include <string_view>

namespace brisko::play_content {

// The chart loaded when a play screen starts without one (data/test/test.json).
inline constexpr std::string_view kDefaultChart = "test";

// The stage of a chart that names none, by song path name; any other song plays on kDefaultStage.
struct SongStage {
  std::string_view song;
  std::string_view stage;
};
inline constexpr SongStage kSongStages[] = {
    {"warm-table", "laFonda"},
    {"dumpyard", "dumpyard"},
};
inline constexpr std::string_view kDefaultStage = "dumpyard";

// The song that plays on the alley stage's variant file, and that file's name.
inline constexpr std::string_view kAlleyVariantSong = "backstreet";
inline constexpr std::string_view kAlleyVariantStageFile = "alleyVariant";

// The fast-food stage and the girlfriend who stands on it.
inline constexpr std::string_view kFastFoodStage = "fastFood";
inline constexpr std::string_view kFastFoodGirlfriend = "gfFastFood";

// Intro cutscenes of story mode, by song path name.
inline constexpr std::string_view kThunderIntroSong = "";
inline constexpr std::string_view kLightsOnIntroSong = "";

// The pixel week's three intro songs, by song path name: the first plays the plain intro, the
// second (the "ANGRY" sound before it) drops the black backdrop at once, the third drops it too and
// plays the opponent's transformation. Empty names match no song. Kept in one table that tests may
// fill to reach each branch.
struct PixelIntroSongs {
  std::string first, second, third;
};
inline PixelIntroSongs& pixelIntroSongs() {
  static PixelIntroSongs songs;
  return songs;
}
// The transformation of the third song: its sheet (image and description), the animation's prefix
// in it, and the opponent's death sound.
inline constexpr std::string_view kTransformationSheet = "pixelDialogue/opponentTransform";
inline constexpr std::string_view kTransformationPrefix = "opponent transform";
inline constexpr std::string_view kTransformationDeathSound = "opponentDies";

// The pause menu's music, loaded before play so that the first pause does not wait.
inline constexpr std::string_view kPauseMusic = "pauseLoop";

}  // namespace brisko::play_content
