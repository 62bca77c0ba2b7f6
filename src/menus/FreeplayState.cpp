/*
 * Lists the songs of all playable weeks and lets the player pick one, change its difficulty, hear
 * it or start it. create() collects the songs; after that changeSelection() and changeDiff() keep
 * the score, album, difficulty word and PlayState's fields in step with the choice. Only rows near
 * the camera exist as objects, and updateWindow() recycles them each frame. A preview loads in two
 * background steps, chart then sound, and a generation number makes late results drop out. Much of
 * the code depends on the current mod folder, so helpers that change it for a lookup put it back.
 */
#include "menus/FreeplayState.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "core/CoolUtil.h"
#include "core/Highscore.h"
#include "core/LoadingState.h"
#include "core/Paths.h"
#include "core/Screens.h"
#include "core/Song.h"
#include "core/StageData.h"
#include "core/WeekData.h"
#include "kit/Camera.h"
#include "kit/Frames.h"
#include "kit/G.h"
#include "kit/Group.h"
#include "kit/Keyboard.h"
#include "kit/Log.h"
#include "kit/Notice.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"
#include "kit/Sprite.h"
#include "kit/Text.h"
#include "kit/Tween.h"
#include "menus/DifficultyPictures.h"
#include "menus/HeldScroll.h"
#include "menus/RowWindow.h"
#include "menus/StoryMenuStateDemo.h"
#include "menus/StoryWeek.h"
#include "objects/HealthIcon.h"
#include "overlays/ResetScoreSubState.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"
#include "startup/Controls.h"
#include "startup/DiscordClient.h"

namespace brisko {

std::shared_ptr<kit::Sound> FreeplayState::vocals;
// Static, so the list reopens at the same place. create() checks it again, since the list may have
// become shorter.
int FreeplayState::curSelected = 0;
// The difficulty is remembered by name because weeks can have different lists, where the same
// index may mean another difficulty.
std::string FreeplayState::lastDifficultyName;
// Raised whenever a pending preview must be dropped. Each load keeps the value it started with and
// compares it on arrival.
std::uint64_t FreeplayState::previewGeneration_ = 0;

namespace {

constexpr const char* kFont = "Android 101.ttf";
// Positions of the difficulty words by index; words past the last pair use the last pair.
constexpr double kDiffAt[][2] = {{119, 568}, {161, 568}};
constexpr int kDefaultColor[3] = {146, 113, 253};
// Spare icons kept for rows that enter the window, over all names.
constexpr size_t kSpareIcons = 32;

using story::playSound;
using story::picture;
using story::atlas;

// The x given here does not last, because the text is centred horizontally at the end.
std::shared_ptr<kit::Text> label(double x, double y, const std::string& text, int size) {
  auto t = std::make_shared<kit::Text>(x, y, 0, text, size);
  t->setFormat(Paths::fontPath(kFont), size, kit::colors::WHITE, kit::TextAlign::Center);
  t->antialiasing = ClientPrefs::globalAntialiasing;
  t->scrollFactor.set(0, 0);
  t->screenCenter(kit::Axes::X);
  return t;
}

using story::indexIn;

double rowY(int song) { return FreeplayState::kRowTop + FreeplayState::kRowStep * song; }
// The camera moves by whole pages: all songs whose index divided by kPageRows has the same whole
// part share one y.
double pageY(int song) {
  return std::floor(song / static_cast<double>(FreeplayState::kPageRows)) * FreeplayState::kPageStep +
         FreeplayState::kFirstPageY;
}

// What a worker hands back: a chart or the reason it has none.
struct ParsedChart {
  std::shared_ptr<SongChart> chart;
  std::string error;
};

}  // namespace

FreeplayState::FreeplayState() : unlockedThis(StoryMenuStateDemo::unlockedThis) {}
// Defined here, where DifficultyPictures is a complete type, as its unique_ptr needs for deletion.
FreeplayState::~FreeplayState() = default;

// --- Statics ------------------------------------------------------------------------------------

void FreeplayState::destroyFreeplayVocals() {
  ++previewGeneration_;  // a preview still loading never starts
  // The local copy keeps the sound alive through the steps below, while the static is already null
  // for anything that looks at it meanwhile.
  if (auto v = vocals) {
    vocals = nullptr;
    v->stop();
    v->destroy();
    kit::G::sound().list.remove(v, true);
  }
  vocals = nullptr;
}

std::string FreeplayState::percentText(double rating) {
  const double floored = Highscore::floorDecimal(rating * 100, 2);
  // Two decimals from the floored value; the hundredths are rounded so that 12.34 stays 12.34.
  const long long hundredths = std::llround(floored * 100);
  // A rating of 0.1234 gives 1234 hundredths, so whole is 12 and part is 34. A rating of 1 gives
  // 10000 and the text 100.00, with the padding zero added below.
  const long long whole = hundredths / 100, part = std::llabs(hundredths % 100);
  // The sign is added by hand only when the whole part is 0, since to_string(0) would lose it: -50
  // hundredths become -0.50.
  std::string text = (hundredths < 0 && whole == 0 ? "-" : "") + std::to_string(whole) + ".";
  if (part < 10) text += "0";
  return text + std::to_string(part);
}

// Turns a week file's colour cell into an opaque ARGB value. The cell must be an array whose first
// three entries are numbers; one wrong entry discards all three in favour of the default colour.
std::int32_t FreeplayState::rowColor(const kit::Value& cell) {
  int rgb[3] = {kDefaultColor[0], kDefaultColor[1], kDefaultColor[2]};
  bool numbers = cell.isArray() && cell.size() >= 3;
  for (size_t i = 0; numbers && i < 3; ++i) numbers = cell.at(i).isNumber();
  if (numbers)
    for (size_t i = 0; i < 3; ++i) {
      const double v = cell.at(i).asNumber(0);
      // Clamped before the cast, because converting a double outside the int range is undefined.
      // The entries 300, -5 and 12.7 become 255, 0 and 12; NaN and the infinities become 0.
      rgb[i] = std::isfinite(v) ? static_cast<int>(std::clamp(v, 0.0, 255.0)) : 0;
    }
  return static_cast<std::int32_t>(kit::argb(255, rgb[0], rgb[1], rgb[2]));
}

std::string FreeplayState::albumOf(const std::string& icon) { return icon == "justGf" ? "gf" : icon; }

// --- Building -----------------------------------------------------------------------------------

void FreeplayState::addSong(const std::string& songName, int weekNum, const std::string& songCharacter,
                            std::int32_t color) {
  songs.emplace_back(songName, weekNum, songCharacter, color);
}

void FreeplayState::create() {
  Paths::clearStoredMemory();
  Paths::clearUnusedMemory();
  persistentUpdate = true;
  PlayState::isStoryMode = false;
  WeekData::reloadWeekFiles(false);
  DiscordClient::changePresence("In the Menus");

  // Both objects start on the same page, so the camera does not glide when the screen opens.
  camFollow = std::make_shared<kit::Object>(640, pageY(curSelected), 1, 1);
  camFollowPos = std::make_shared<kit::Object>(640, pageY(curSelected), 1, 1);
  add(camFollow);
  add(camFollowPos);
  if (auto cam = kit::G::camera()) cam->follow(camFollowPos, kit::FollowStyle::LockOn, 1);

  for (size_t i = 0; i < WeekData::weeksList.size(); ++i) {
    auto week = story::weekAt(static_cast<int>(i));
    if (!week) continue;
    // The week's folder is set before its songs are added, as addSong() is given none. The folder
    // is set anew once the loop is done.
    WeekData::setDirectoryFromWeek(week);
    // The story menu's rule: the figured weeks by their flag, the weeks after them by their file.
    if (!StoryMenuStateDemo::weekPlayable(static_cast<int>(i))) continue;
    for (const auto& row : week->songs)
      addSong(row.songName(), static_cast<int>(i), row.character(), rowColor(row.cell(2)));
  }
  WeekData::loadTheFirstEnabledMod();

  const bool aa = ClientPrefs::globalAntialiasing;
  auto still = [aa](const std::shared_ptr<kit::Sprite>& s) {
    s->scrollFactor.set(0, 0);
    s->antialiasing = aa;
    return s;
  };
  auto white = std::make_shared<kit::Sprite>(0, 0);
  white->makeGraphic(kit::G::width, kit::G::height, kit::colors::WHITE);
  still(white)->screenCenter();
  add(white);
  bg = still(picture(0, 0, "freeplay/fondo_freeplay"));
  bg->screenCenter();
  add(bg);
  auto box = still(picture(613, 0, "freeplay/box"));
  box->screenCenter(kit::Axes::Y);
  add(box);
  add(still(picture(18, 554, "freeplay/barra")));

  auto arrow = [&](double x, const char* sheet, const char* prefix) {
    auto a = still(atlas(x, 575, sheet));
    a->animation.addByPrefix("idle", prefix, 0, false);
    a->animation.addByPrefix("press", std::string(prefix) + " press", 0, false);
    a->animation.play("idle");
    add(a);
    return a;
  };
  selectArrowLeft = arrow(67, "freeplay/flechas2", "flecha2");
  selectArrowRight = arrow(374, "freeplay/flechas", "flecha1");

  grpDiffs = std::make_shared<kit::TypedGroup<kit::Sprite>>();
  add(grpDiffs);
  // The pictures must be added in the order of diffs, because DifficultyPictures pairs names and
  // group members by index.
  for (size_t i = 0; i < diffs.size(); ++i) {
    const std::string name = story::upper(diffs[i]);
    const auto& at = kDiffAt[std::min(i, std::size(kDiffAt) - 1)];
    grpDiffs->add(still(picture(at[0], at[1], "freeplay/diffs/" + name)));
  }
  // A difficulty a week adds stands centred where the first built-in word is.
  diffPictures_ = std::make_unique<DifficultyPictures>(
      "freeplay/diffs/", diffs, grpDiffs, DifficultyPictures::centredOnFirst(grpDiffs, kDiffAt[0][0], kDiffAt[0][1]));

  auto disc = still(atlas(235, 188, "freeplay/CD SPIN"));
  disc->animation.addByPrefix("idle", "CD SPIN", 24, true);
  disc->animation.play("idle");
  add(disc);

  grpAlbums = std::make_shared<kit::TypedGroup<kit::Sprite>>();
  add(grpAlbums);
  // One sprite serves for every album; showAlbum() swaps its graphic and makes it visible once a
  // picture is found.
  album_ = still(std::make_shared<kit::Sprite>(46, 166));
  album_->visible = false;
  grpAlbums->add(album_);
  grpSongs = std::make_shared<kit::TypedGroup<kit::Text>>();
  add(grpSongs);
  iconGroup_ = std::make_shared<kit::TypedGroup<HealthIcon>>();
  add(iconGroup_);

  Paths::setCurrentModDirectory("");
  auto frame = still(picture(0, 0, "freeplay/barras_freeplay"));
  frame->screenCenter();
  add(frame);

  scoreText = label(0, 660, "", 50);
  add(scoreText);
  add(label(0, 5, "FREEPLAY", 60));

  // The remembered position may lie past the end of a list that has become shorter since the last
  // visit.
  if (curSelected < 0 || static_cast<size_t>(curSelected) >= songs.size()) curSelected = 0;
  if (lastDifficultyName.empty()) lastDifficultyName = CoolUtil::defaultDifficulty;
  // A remembered name that is not among the default difficulties falls back to the first one.
  curDifficulty = std::max(0, indexIn(CoolUtil::defaultDifficulties, lastDifficultyName));

  kit::TweenOptions pulse;
  // The backdrop fades to 0.3 in 3 seconds and back in another 3, without end.
  pulse.type = kit::TweenType::PINGPONG;
  kit::Tween::tween(bg, {{"alpha", 0.3}}, 3, pulse);

  // The order matters: changeSelection() settles the difficulty index for the song's week, then
  // changeDiff() shows its word and fetches the score for that index.
  changeSelection(0, false);
  changeDiff();
  MusicBeatState::create();
}

void FreeplayState::destroy() {
  // The preview's completions use this object, so their token is dropped and the task cancelled
  // before the base class takes the screen apart.
  life_.reset();
  preview_.cancel();
  MusicBeatState::destroy();
}

// --- The window of live rows --------------------------------------------------------------------

std::shared_ptr<kit::Text> FreeplayState::makeRowText() {
  auto t = std::make_shared<kit::Text>(613, 0, 767, "", 38);
  t->setFormat(Paths::fontPath(kFont), 38, kit::colors::WHITE, kit::TextAlign::Center,
               kit::BorderStyle::Outline, kit::colors::BLACK);
  t->antialiasing = ClientPrefs::globalAntialiasing;
  return t;
}

// Gives an icon for a name in the current mod folder, a spare one if there is any. The caller must
// have set the row's folder beforehand: it is part of the key, since two mods can use one icon
// name for different pictures. A spare keeps its former position and alpha, which placeRow() and
// styleRows() then set.
std::shared_ptr<HealthIcon> FreeplayState::iconFor(const std::string& name) {
  const std::string key = Paths::currentModDirectory() + "\n" + name;
  auto it = spareIcons_.find(key);
  if (it != spareIcons_.end() && !it->second.empty()) {
    auto icon = std::move(it->second.back());
    it->second.pop_back();
    --spareCount_;
    return icon;
  }
  auto icon = std::make_shared<HealthIcon>(name);
  icon->scale.set(0.9, 0.9);
  icon->scrollFactor.set(1, 1);
  return icon;
}

// Takes back the icon of a row that left the window. The folder is passed in because the current
// one may have changed since the icon was made, and the key has to match the one iconFor() builds.
void FreeplayState::spareIcon(std::shared_ptr<HealthIcon> icon, const std::string& folder) {
  if (!icon) return;
  if (spareCount_ >= kSpareIcons) {
    // The oldest name's spares go first.
    for (auto it = spareIcons_.begin(); it != spareIcons_.end() && spareCount_ >= kSpareIcons;) {
      // spareCount_ is the sum of all the lists, so it drops by a list's size before that list is
      // erased. With 32 spares and 3 under the first name, those 3 are destroyed and the new icon
      // makes 30.
      spareCount_ -= it->second.size();
      for (auto& i : it->second) i->destroy();
      it = spareIcons_.erase(it);
    }
  }
  spareIcons_[folder + "\n" + icon->getCharacter()].push_back(std::move(icon));
  ++spareCount_;
}

// Fills a row for one song, reusing its text object when it already has one. The index must be
// valid for songs.
void FreeplayState::placeRow(Row& row, int song) {
  const SongMetadata& meta = songs[static_cast<size_t>(song)];
  row.song = song;
  if (!row.text) row.text = makeRowText();
  row.text->setText(meta.songName);
  row.text->setPosition(613, rowY(song));
  row.text->ID = song;
  const std::string folder = Paths::currentModDirectory();
  // The song's folder is in force only for the icon lookup; the former one returns afterwards,
  // because the rest of the screen works with the selected song's folder.
  Paths::setCurrentModDirectory(meta.folder);
  row.icon = iconFor(meta.songCharacter);
  // Remembered for the icon's key when the row is given up.
  row.folder = meta.folder;
  Paths::setCurrentModDirectory(folder);
  row.icon->setPosition(645, rowY(song) - 50);
}

// Brings the live rows in line with the camera: rows that left are freed, their texts and icons
// are reused for those that enter, and both groups are refilled. It runs every frame and normally
// ends at the early return; force skips that return, as for an empty list.
void FreeplayState::updateWindow(bool force) {
  const int n = static_cast<int>(songs.size());
  int first = 0, end = n;
  if (!fullBuild && camFollowPos) {
    // The camera's view as it will be drawn (it locks on camFollowPos), widened by a page each way.
    const double H = kit::G::height;
    // With a height of 720 and the camera centred on y 360, the view is 0 to 720, top is -720 and
    // bottom is 1440.
    const double top = camFollowPos->y + camFollowPos->height / 2 - H / 2 - H;
    const double bottom = top + 3 * H;
    const RowSpan span = rowsWithin(top, bottom, kRowTop, kRowStep, n);
    first = span.first;
    end = span.end;
  }
  // The selected row stays live outside the span too, since the selection can jump several pages
  // while the camera is still on its way.
  auto live = [&](int song) { return (song >= first && song < end) || song == curSelected; };
  const bool selectedLive = std::any_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.song == curSelected; });
  // The last condition covers a selection past the end, such as 0 in an empty list: no row can be
  // live for it, and waiting for one would rebuild the window every frame.
  if (!force && first == windowFirst_ && end == windowEnd_ && (selectedLive || curSelected >= n)) return;
  windowFirst_ = first;
  windowEnd_ = end;

  std::vector<Row> kept, freed;
  kept.reserve(static_cast<size_t>(end - first) + 1);
  // The second test also frees rows whose song index no longer exists.
  for (auto& r : rows_) (live(r.song) && r.song < n ? kept : freed).push_back(std::move(r));
  auto have = [&](int song) {
    return std::any_of(kept.begin(), kept.end(), [song](const Row& r) { return r.song == song; });
  };
  auto enter = [&](int song) {
    // The check for existing rows prevents duplicates, so entering the selected song after the
    // loop does nothing when the span already holds it.
    if (song < 0 || song >= n || have(song)) return;
    Row row;
    if (!freed.empty()) {
      // Only the text moves to the new row. The icon may be of another character, so it goes to
      // the spares, where iconFor() can find it by key.
      row.text = std::move(freed.back().text);
      spareIcon(std::move(freed.back().icon), freed.back().folder);
      freed.pop_back();
    }
    placeRow(row, song);
    kept.push_back(std::move(row));
  };
  for (int s = first; s < end; ++s) enter(s);
  enter(curSelected);
  // Rows that found no new use lose their text for good, while their icons remain as spares.
  for (auto& r : freed) {
    if (r.text) r.text->destroy();
    spareIcon(std::move(r.icon), r.folder);
  }
  std::sort(kept.begin(), kept.end(), [](const Row& a, const Row& b) { return a.song < b.song; });
  rows_ = std::move(kept);

  // The groups mirror rows_ and are refilled directly. Clearing the members only drops references;
  // the objects stay owned by rows_, and the sorted order becomes the drawing order.
  grpSongs->members.clear();
  iconGroup_->members.clear();
  iconArray.clear();
  for (auto& r : rows_) {
    grpSongs->members.push_back(r.text);
    iconGroup_->members.push_back(r.icon);
    iconArray.push_back(r.icon);
  }
  styleRows();
}

void FreeplayState::styleRows() {
  for (auto& r : rows_) {
    const double a = r.song == curSelected ? 1 : 0.6;
    r.text->setAlpha(a);
    r.icon->setAlpha(a);
  }
}

// Shows the selected song's album picture, or hides the sprite when there is none.
void FreeplayState::showAlbum() {
  if (!album_) return;
  if (curSelected < 0 || static_cast<size_t>(curSelected) >= songs.size()) {
    album_->visible = false;
    // Forgetting the key makes the next valid selection load its picture again.
    albumShown_.clear();
    return;
  }
  const SongMetadata& meta = songs[static_cast<size_t>(curSelected)];
  const std::string name = albumOf(meta.songCharacter);
  const std::string key = meta.folder + "\n" + name;
  // Songs with the same folder and album share a key, so moving between them loads nothing.
  if (key == albumShown_) return;
  albumShown_ = key;
  kit::GraphicPtr g;
  // The name comes from a week's data, so it must be a plain file name before it becomes part of a
  // path.
  if (Paths::isPlainSegment(name + " album")) {
    const std::string folder = Paths::currentModDirectory();
    Paths::setCurrentModDirectory(meta.folder);
    g = Paths::returnGraphic("freeplay/albums/" + name + " album");
    Paths::setCurrentModDirectory(folder);
  }
  album_->visible = static_cast<bool>(g);
  if (g) {
    album_->loadGraphic(g);
    album_->setPosition(46, 166);
  }
  album_->setAlpha(1);
}

// --- Selection and difficulty ---------------------------------------------------------------------

void FreeplayState::fetchScore() {
  // Without a valid row the targets are 0, and the shown numbers run down to them.
  if (curSelected < 0 || static_cast<size_t>(curSelected) >= songs.size()) {
    intendedScore = 0;
    intendedRating = 0;
    return;
  }
  const std::string& name = songs[static_cast<size_t>(curSelected)].songName;
  intendedScore = Highscore::getScore(name, curDifficulty);
  intendedRating = Highscore::getRating(name, curDifficulty);
}

void FreeplayState::changeSelection(int change, bool playSound) {
  // The parameter hides the function of the same name, hence the qualified call.
  if (playSound) story::playSound("scrollMenu", 0.4);
  const int n = static_cast<int>(songs.size());
  // An empty list is handled apart, because the wrap below would divide by zero.
  if (n == 0) {
    curSelected = 0;
    fetchScore();
    showAlbum();
    if (camFollow) camFollow->setPosition(640, pageY(0));
    updateWindow(true);
    return;
  }
  // The second remainder is needed because % keeps the sign in C++. With 5 songs, -1 from row 0
  // gives -1, then 4; +3 from row 4 gives 2.
  curSelected = ((curSelected + change) % n + n) % n;
  fetchScore();
  showAlbum();
  if (camFollow) camFollow->setPosition(640, pageY(curSelected));

  const SongMetadata& meta = songs[static_cast<size_t>(curSelected)];
  // This folder stays in force after the call, so later lookups use the selected song's mod.
  Paths::setCurrentModDirectory(meta.folder);
  PlayState::storyWeek = meta.week;
  PlayState::storyDifficulty = curDifficulty;

  auto week = WeekData::getCurrentWeek();
  // The index can change here, after the score was fetched with the former one. That is why
  // create() and update() call changeDiff() after a selection change: it fetches the score and
  // sets storyDifficulty again.
  curDifficulty = story::useWeekDifficulties(week, lastDifficultyName);

  updateWindow();
  // updateWindow() returns early when the span is unchanged, so the highlight is moved here in any
  // case.
  styleRows();
}

void FreeplayState::changeDiff(int change) {
  const int count = static_cast<int>(CoolUtil::difficulties.size());
  curDifficulty = story::stepDifficulty(curDifficulty, change);
  // The index may lie outside the week's list, for instance when that is empty; then no name is
  // read or remembered.
  const bool named = curDifficulty < count;
  // The word drops in only on a real step; a refresh with 0 shows it at once.
  if (diffPictures_)
    diffPictures_->show(named ? CoolUtil::difficulties[static_cast<size_t>(curDifficulty)] : "", change != 0);
  if (named) lastDifficultyName = CoolUtil::difficulties[static_cast<size_t>(curDifficulty)];
  fetchScore();
  PlayState::storyDifficulty = curDifficulty;
}

bool FreeplayState::weekIsLocked(int index) const { return StoryMenuStateDemo::weekLockedByFile(index); }

// --- The frame ------------------------------------------------------------------------------------

void FreeplayState::update(double elapsed) {
  // Music below the preview volume rises by 0.5 per second, so a muted track fades back in.
  if (auto& music = kit::G::sound().music)
    if (music->volume() < kPreviewVolume) music->setVolume(music->volume() + 0.5 * elapsed);

  if (camFollow && camFollowPos) {
    // At 60 frames per second each frame covers 12 / 60 = 0.2 of the remaining distance. The clamp
    // makes a frame longer than 1/12 second land on the target instead of overshooting.
    const double f = std::clamp(elapsed * 2.4 * 5, 0.0, 1.0);
    camFollowPos->setPosition(camFollowPos->x + (camFollow->x - camFollowPos->x) * f,
                              camFollowPos->y + (camFollow->y - camFollowPos->y) * f);
  }

  lerpScore = static_cast<int>(
      std::floor(lerpScore + (intendedScore - lerpScore) * std::clamp(elapsed * 24, 0.0, 1.0)));
  lerpRating = lerpRating + (intendedRating - lerpRating) * std::clamp(elapsed * 12, 0.0, 1.0);
  // The snap is needed because the floor above can stall: from 99 towards 100 a step of 0.4 gives
  // 99.4, which is 99 again.
  if (std::abs(lerpScore - intendedScore) <= 10) lerpScore = intendedScore;
  // Ratings are fractions, so 0.01 is one percentage point.
  if (std::abs(lerpRating - intendedRating) <= 0.01) lerpRating = intendedRating;
  // The line is made again only when a shown number changed (no text built per frame at rest).
  if (scoreText && (lerpScore != shownScore_ || lerpRating != shownRating_ || scoreText->text().empty())) {
    shownScore_ = lerpScore;
    shownRating_ = lerpRating;
    scoreText->setText("SCORE: " + std::to_string(lerpScore) + " (" + percentText(lerpRating) + "%)");
    scoreText->screenCenter(kit::Axes::X);
  }

  Controls& c = controls();
  const kit::Keyboard& keys = kit::G::keys();
  // Once the screen is being left no more input is taken, while the camera and the numbers go on
  // moving.
  if (!leaving_) {
    const int step = keys.pressed(kit::Key::SHIFT) ? 3 : 1;
    const bool upP = c.UI_UP_P(), downP = c.UI_DOWN_P();
    if (songs.size() >= 2) {
      if (upP) {
        changeSelection(-step);
        // A fresh press restarts the hold timing, so scrolling by holding starts from zero.
        holdTime = 0;
      }
      if (downP) {
        changeSelection(step);
        holdTime = 0;
      }
      if (c.UI_DOWN() || c.UI_UP()) {
        if (const int steps = heldScrollSteps(holdTime, elapsed)) {
          // Several steps can fall due in one frame and are taken as a single move. With both
          // directions held, up wins.
          changeSelection(steps * (c.UI_UP() ? -step : step));
          changeDiff();
        }
      }
    }
    if (c.UI_LEFT_P())
      changeDiff(-1);
    else if (c.UI_RIGHT_P())
      changeDiff(1);
    else if (upP || downP)
      changeDiff();

    auto pressArrow = [](const std::shared_ptr<kit::Sprite>& a, bool held) {
      if (!a) return;
      if (held) {
        a->animation.play("press");
        // Centred again for the press animation; going back to idle must clear the offset, or the
        // arrow would stay shifted.
        a->centerOffsets();
      } else {
        a->animation.play("idle");
        a->offset.set(0, 0);
      }
    };
    pressArrow(selectArrowLeft, c.UI_LEFT());
    pressArrow(selectArrowRight, c.UI_RIGHT());

    // At most one of these actions runs per frame. SPACE is tested before ACCEPT, so where SPACE
    // is also bound to accept it previews the song instead of starting it.
    if (c.BACK()) {
      persistentUpdate = false;
      if (colorTween) colorTween->cancel();
      playSound("cancelMenu");
      leaving_ = true;
      ++previewGeneration_;  // a preview still loading stays unheard; one playing keeps playing
      MusicBeatState::switchState(Screens::make("MainMenuState"));
    } else if (keys.justPressed(kit::Key::SPACE)) {
      previewSelected();
    } else if (c.ACCEPT()) {
      acceptSelected(keys.pressed(kit::Key::SHIFT));
    } else if (c.RESET()) {
      if (!songs.empty()) {
        // The list stops updating beneath the dialog; closeSubState() turns that on again.
        persistentUpdate = false;
        const SongMetadata& meta = songs[static_cast<size_t>(curSelected)];
        openSubState(std::make_shared<ResetScoreSubState>(meta.songName, curDifficulty, meta.songCharacter));
        playSound("scrollMenu", 0.5);
      }
    }
    // CONTROL opens nothing here: the gameplay modifiers are the story menu's.
  }

  // Runs after the camera and the selection have moved, so rows entering the view exist before the
  // base class updates the groups.
  updateWindow();
  MusicBeatState::update(elapsed);
}

void FreeplayState::closeSubState() {
  // A change of 0 fetches the score again, which the reset dialog may just have erased.
  changeSelection(0, false);
  persistentUpdate = true;
  MusicBeatState::closeSubState();
}

// --- Play ---------------------------------------------------------------------------------------

void FreeplayState::acceptSelected(bool editor) {
  if (songs.empty() || leaving_) return;
  const SongMetadata& meta = songs[static_cast<size_t>(curSelected)];
  // Set before the chart is looked for, so that the song's own mod folder is searched.
  Paths::setCurrentModDirectory(meta.folder);
  const std::string folder = Paths::songFolderName(meta.songName);
  std::string error;
  // The chart is read before anything changes: a song that cannot start leaves the list as it was.
  auto chart = Song::loadFromJson(Highscore::formatSong(folder, curDifficulty), folder, &error);
  if (!chart) {
    playSound("cancelMenu");
    kit::notice("Cannot play \"" + meta.songName + "\": " + error);
    return;
  }
  persistentUpdate = false;
  leaving_ = true;
  PlayState::SONG = chart;
  PlayState::isStoryMode = false;
  PlayState::timeBarColor = -1;
  if (colorTween) colorTween->cancel();
  std::shared_ptr<kit::State> target =
      editor ? Screens::make("editors.ChartingState") : std::static_pointer_cast<kit::State>(std::make_shared<PlayState>());
  kit::G::switchState(LoadingState::getNextState(target, false));
  if (auto& music = kit::G::sound().music) music->setVolume(0);
  // This also raises the preview generation, so a preview still loading cannot start over the
  // song.
  destroyFreeplayVocals();
}

// --- Preview --------------------------------------------------------------------------------------

bool FreeplayState::previewCurrent(std::uint64_t ticket) const {
  // If a load started with ticket 4 and another preview has raised the generation to 5, the first
  // result no longer counts.
  return !leaving_ && ticket == previewGeneration_;
}

void FreeplayState::previewFailed(const std::string& why, int song) {
  playSound("cancelMenu");
  // The index was taken when the load began, so it is checked again before the name is read.
  const std::string name = song >= 0 && static_cast<size_t>(song) < songs.size() ? songs[static_cast<size_t>(song)].songName : "";
  kit::notice("Cannot preview \"" + name + "\": " + why);
}

void FreeplayState::previewSelected() {
  // Pressing the key again on the song already previewed does nothing, so it does not restart.
  if (songs.empty() || leaving_ || curSelected == instPlaying) return;
  const int song = curSelected;
  const SongMetadata& meta = songs[static_cast<size_t>(song)];
  Paths::setCurrentModDirectory(meta.folder);
  const std::string name = Paths::songFolderName(meta.songName);
  std::string error;
  const std::string source = Song::chartSource(Highscore::formatSong(name, curDifficulty), name, &error);
  if (source.empty()) {
    previewFailed(error, song);  // the current preview goes on
    return;
  }

  // Only now is the old preview given up, as the new song is known to have a chart source.
  destroyFreeplayVocals();
  if (auto& music = kit::G::sound().music) music->setVolume(0);
  instPlaying = song;
  // Read after destroyFreeplayVocals(), which raises the number; a ticket taken earlier would be
  // out of date at once.
  const std::uint64_t ticket = previewGeneration_;
  // The path is resolved here, so the worker needs only its two copied strings and never touches
  // this screen.
  const std::string disk = Paths::diskPath(source);
  preview_ = kit::TaskPool::shared().submit(
      [disk, source] {
        ParsedChart out;
        std::string text, error;
        if (!kit::readTextFile(disk, text, &error)) {
          out.error = "Could not read " + source + (error.empty() ? "" : ": it " + error);
          return out;
        }
        out.chart = Song::chartFromText(text, source, &out.error);
        if (out.chart) Song::onLoadJson(*out.chart);
        return out;
      },
      [this, ticket, song](kit::TaskResult<ParsedChart> r) {
        // Tested first, so an outdated result neither shows a message nor changes instPlaying.
        if (!previewCurrent(ticket)) return;
        if (!r.ok() || !r.value || !r.value->chart) {
          // Cleared so that the same song can be tried again, but only if it is still the one
          // marked as playing.
          if (instPlaying == song) instPlaying = -1;
          previewFailed(r.ok() && r.value ? r.value->error : "the chart could not be read", song);
          return;
        }
        chartArrived(r.value->chart, song, ticket);
      },
      life_);
}

// The second half of a preview: publishes the chart, finds its sound files and starts the task
// that opens them. The same ticket is passed on, so a newer preview overrides this step as well.
void FreeplayState::chartArrived(std::shared_ptr<SongChart> chart, int song, std::uint64_t ticket) {
  PlayState::SONG = chart;
  StageData::loadDirectory(*chart);
  const std::string folder = Paths::songFolderName(chart->song.value_or(""));
  std::string inst, voices;
  // The name comes from the chart's text, so it is checked before it is joined to a path. When it
  // fails, inst stays empty and the preview ends below.
  if (Paths::isPlainSegment(folder)) {
    inst = Paths::soundPath("songs", folder + "/Inst");
    if (chart->needsVoices) voices = Paths::soundPath("songs", folder + "/Voices");
  }
  if (inst.empty() || !Paths::fileOnDisk(inst)) {
    if (instPlaying == song) instPlaying = -1;
    previewFailed("no instrumental songs/" + folder + "/Inst.ogg", song);
    return;
  }
  if (!voices.empty() && !Paths::fileOnDisk(voices)) voices.clear();  // a missing track plays nothing
  const std::string instDisk = Paths::diskPath(inst);
  const std::string voicesDisk = voices.empty() ? "" : Paths::diskPath(voices);
  preview_ = kit::TaskPool::shared().submit(
      [instDisk, voicesDisk] {
        Tracks t;
        std::string error;
        t.inst = kit::SoundAsset::fromFile(instDisk, kit::SoundAsset::Mode::Auto, &error);
        // A missing instrumental ends the task with an exception, whereas voices that cannot be
        // opened just leave a null track.
        if (!t.inst) throw std::runtime_error(error.empty() ? "unreadable instrumental" : error);
        if (!voicesDisk.empty()) t.voices = kit::SoundAsset::fromFile(voicesDisk, kit::SoundAsset::Mode::Auto);
        return t;
      },
      [this, ticket, song](kit::TaskResult<Tracks> r) {
        if (!previewCurrent(ticket)) return;
        if (!r.ok()) {
          std::string why = "the instrumental could not be opened";
          try {
            // get() throws the worker's exception again here, which is how its message reaches the
            // notice.
            r.get();
          } catch (const std::exception& e) {
            why = e.what();
          } catch (...) {
          }
          if (instPlaying == song) instPlaying = -1;
          previewFailed(why, song);
          return;
        }
        tracksArrived(std::move(*r.value));
      },
      life_);
}

// Starts both tracks, looped and at the same volume. The vocals object is made even without a
// voice track, so the static is set after every successful preview.
void FreeplayState::tracksArrived(Tracks tracks) {
  auto& sound = kit::G::sound();
  sound.playMusic(tracks.inst, kPreviewVolume, true);
  vocals = std::make_shared<kit::Sound>();
  if (tracks.voices) vocals->loadEmbedded(tracks.voices, true);
  // Lets the vocals outlive this screen, so a preview that is playing goes on after BACK.
  vocals->persist = true;
  vocals->looped = true;
  vocals->setVolume(kPreviewVolume);
  // destroyFreeplayVocals() takes it out of this list again.
  sound.list.add(vocals);
  if (tracks.voices) vocals->play();
}

// --- Reached by name ------------------------------------------------------------------------------

namespace {
// Gives the default when an argument is absent or not a number, so a script may leave trailing
// arguments out.
int intArg(const std::vector<kit::Value>& a, size_t i, int def = 0) {
  return i < a.size() && a[i].isNumber() ? static_cast<int>(a[i].asInt()) : def;
}
}  // namespace

KIT_REFLECT_CLASS(FreeplayState, "FreeplayState") {
  using S = FreeplayState;
  cls.base<MusicBeatState>();
  cls.constructorOf<>();
  cls.staticField("vocals", [] { return FreeplayState::vocals; }, nullptr);
  cls.staticVar("curSelected", &S::curSelected);
  cls.staticVar("lastDifficultyName", &S::lastDifficultyName);
  cls.staticMethod("destroyFreeplayVocals", [](std::vector<kit::Value>&) {
    FreeplayState::destroyFreeplayVocals();
    return kit::Value();
  });
  cls.field("curDifficulty", &S::curDifficulty);
  cls.field("scoreText", &S::scoreText);
  cls.field("lerpScore", &S::lerpScore);
  cls.field("lerpRating", &S::lerpRating);
  cls.field("intendedScore", &S::intendedScore);
  cls.field("intendedRating", &S::intendedRating);
  cls.field("grpSongs", &S::grpSongs);
  cls.field("grpAlbums", &S::grpAlbums);
  cls.field("grpDiffs", &S::grpDiffs);
  cls.field("diffs", &S::diffs);
  cls.field("curPlaying", &S::curPlaying);
  cls.field("bg", &S::bg);
  cls.field("intendedColor", &S::intendedColor);
  cls.field("selectArrowLeft", &S::selectArrowLeft);
  cls.field("selectArrowRight", &S::selectArrowRight);
  cls.field("instPlaying", &S::instPlaying);
  cls.field("holdTime", &S::holdTime);
  cls.field("stopspamming", &S::stopspamming);
  cls.readonly("camFollow", [](S& s) { return kit::Value::object(s.camFollow); });
  cls.readonly("camFollowPos", [](S& s) { return kit::Value::object(s.camFollowPos); });
  cls.readonly("unlockedThis", [](S& s) {
    kit::Value out = kit::Value::array();
    for (bool f : s.unlockedThis) out.push(kit::Value(f));
    return out;
  });
  cls.readonly("songCount", [](S& s) { return kit::Value(static_cast<int>(s.songs.size())); });
  cls.method("changeSelection", [](S& s, std::vector<kit::Value>& a) {
    // The sound plays unless the script passes false as second argument.
    s.changeSelection(intArg(a, 0), a.size() < 2 || a[1].asBool(true));
  });
  cls.method("changeDiff", [](S& s, std::vector<kit::Value>& a) { s.changeDiff(intArg(a, 0)); });
  // Without an index -1 is asked for, not week 0.
  cls.method("weekIsLocked", [](S& s, std::vector<kit::Value>& a) { return s.weekIsLocked(intArg(a, 0, -1)); });
  cls.method("addSong", [](S& s, std::vector<kit::Value>& a) {
    auto str = [&](size_t i) { return i < a.size() ? a[i].asString() : std::string(); };
    // The default 0xFF9271FD is the opaque form of kDefaultColor: 0x92 is 146, 0x71 is 113 and
    // 0xFD is 253.
    s.addSong(str(0), intArg(a, 1), str(2), static_cast<std::int32_t>(a.size() > 3 ? a[3].asInt() : 0xFF9271FD));
  });
  cls.method("closeSubState", [](S& s, std::vector<kit::Value>&) { s.closeSubState(); });
}

}  // namespace brisko
