#pragma once
// Freeplay: one song of a playable week, its saved score and accuracy for the chosen difficulty, a
// preview of its audio, and the way into play (or, with SHIFT, into the chart editor).
//
// The list is a column of text rows with icons, paged five at a time by a following camera, inside
// a fixed frame (backdrop, box, bars, difficulty word, arrows, spinning disc, album cover).
//
// The list is windowed: `songs` holds every song, but rows, icons and the album cover exist only
// for the selected row and for rows whose y lies in the camera's view widened by one page each
// way. A row that leaves the window is reused for one that enters it (new text, an icon of the
// same name when one is spare), so the work per frame follows what is on screen, not the list.
// `grpSongs` and `iconArray` hold the live rows, in song order; each row's ID is its song index.
//
// The preview runs on the task pool: the game thread resolves the paths, a worker parses the chart
// and opens the tracks, and the game thread starts them. A result that arrives after another
// preview was asked for, after accept, after the screen was left or after destroyFreeplayVocals
// is dropped.
//
// The preview voice track outlives the screen (it is persistent and looping), so freeplay, the
// story menus when a week starts and the editors menu all end it through destroyFreeplayVocals.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/MusicBeatState.h"
#include "core/SongMetadata.h"
#include "kit/TaskPool.h"
#include "kit/Value.h"

namespace kit {
class Object;
class Sound;
class Sprite;
class SoundAsset;
class Text;
class Tween;
template <class T>
class TypedGroup;
}  // namespace kit

namespace brisko {

class DifficultyPictures;
class HealthIcon;
struct SongChart;

class FreeplayState : public MusicBeatState {
 public:
  // Row i stands at y = kRowTop + kRowStep × i; the camera pages kPageRows rows at a time.
  static constexpr double kRowTop = 118;
  static constexpr double kRowStep = 118;
  static constexpr int kPageRows = 5;
  static constexpr double kPageStep = 595;
  static constexpr double kFirstPageY = 350;
  static constexpr double kPreviewVolume = 0.7;

  // The preview voice track, or null when none plays.
  static std::shared_ptr<kit::Sound> vocals;
  static int curSelected;
  static std::string lastDifficultyName;

  // Stops and destroys the preview (taking it out of the game's sound list), then clears it; a
  // preview still loading is dropped. Nothing else happens without one.
  static void destroyFreeplayVocals();

  // The text of the score line's percentage: floorDecimal(rating × 100, 2) with two decimals.
  static std::string percentText(double rating);
  // The colour of a week row's third cell: a list of at least three numbers, each clamped to
  // 0..255; else [146, 113, 253]. Opaque.
  static std::int32_t rowColor(const kit::Value& cell);
  // The album picture shown for an icon name.
  static std::string albumOf(const std::string& icon);

  FreeplayState();
  ~FreeplayState() override;

  std::vector<SongMetadata> songs;
  int curDifficulty = -1;
  std::shared_ptr<kit::Text> scoreText;
  int lerpScore = 0;
  double lerpRating = 0;
  int intendedScore = 0;
  double intendedRating = 0;
  std::shared_ptr<kit::TypedGroup<kit::Text>> grpSongs;
  std::shared_ptr<kit::TypedGroup<kit::Sprite>> grpAlbums;
  std::shared_ptr<kit::TypedGroup<kit::Sprite>> grpDiffs;
  std::vector<std::string> diffs{"Normal", "Hard"};
  bool curPlaying = false;
  std::vector<std::shared_ptr<HealthIcon>> iconArray;
  std::shared_ptr<kit::Sprite> bg;
  int intendedColor = 0;
  std::shared_ptr<kit::Tween> colorTween;
  std::shared_ptr<kit::Sprite> selectArrowLeft;
  std::shared_ptr<kit::Sprite> selectArrowRight;
  std::shared_ptr<kit::Object> camFollow;
  std::shared_ptr<kit::Object> camFollowPos;
  // The story menu's playable flags, the very list (read when the songs are listed).
  std::vector<bool>& unlockedThis;
  int instPlaying = -1;
  double holdTime = 0;
  bool stopspamming = false;

  void create() override;
  void update(double elapsed) override;
  void closeSubState() override;
  void destroy() override;

  void addSong(const std::string& songName, int weekNum, const std::string& songCharacter, std::int32_t color);
  void changeSelection(int change = 0, bool playSound = true);
  void changeDiff(int change = 0);
  bool weekIsLocked(int index) const;
  // SPACE: starts loading the selected song's preview (nothing when it is the one playing).
  void previewSelected();
  // Accept: loads the chart and goes to play, or with `editor` to the chart editor.
  void acceptSelected(bool editor);

  // The first and one-past-last song index that has live sprites (besides the selected row).
  int windowFirst() const { return windowFirst_; }
  int windowEnd() const { return windowEnd_; }
  // Builds every row at once, as if the window held the whole list (frame comparisons).
  bool fullBuild = false;
  // A preview is loading.
  bool previewPending() const { return preview_.pending(); }

 private:
  struct Row {
    int song = -1;
    std::shared_ptr<kit::Text> text;
    std::shared_ptr<HealthIcon> icon;
    std::string folder;  // the mod folder the icon was made under
  };
  struct Tracks {
    std::shared_ptr<kit::SoundAsset> inst, voices;
  };
  void updateWindow(bool force = false);
  void placeRow(Row& row, int song);
  std::shared_ptr<kit::Text> makeRowText();
  std::shared_ptr<HealthIcon> iconFor(const std::string& name);
  void spareIcon(std::shared_ptr<HealthIcon> icon, const std::string& folder);
  void styleRows();
  void showAlbum();
  void fetchScore();
  void chartArrived(std::shared_ptr<SongChart> chart, int song, std::uint64_t ticket);
  void tracksArrived(Tracks tracks);
  void previewFailed(const std::string& why, int song);
  bool previewCurrent(std::uint64_t ticket) const;

  std::vector<Row> rows_;  // live rows, by song index
  int windowFirst_ = 0, windowEnd_ = 0;
  std::shared_ptr<kit::TypedGroup<HealthIcon>> iconGroup_;
  std::shared_ptr<kit::Sprite> album_;
  std::string albumShown_;
  std::map<std::string, std::vector<std::shared_ptr<HealthIcon>>> spareIcons_;
  size_t spareCount_ = 0;
  std::unique_ptr<DifficultyPictures> diffPictures_;
  kit::TaskHandle preview_;
  std::uint64_t previewTicket_ = 0;
  bool leaving_ = false;
  int shownScore_ = 0;
  double shownRating_ = 0;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);

  // Every preview asked for, and destroyFreeplayVocals, moves this on; a result that finds it
  // moved is dropped.
  static std::uint64_t previewGeneration_;
};

}  // namespace brisko
