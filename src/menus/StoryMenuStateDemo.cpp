/*
 * Runs a story menu with two rows, weeks and difficulties, and keeps two lists of flags that say
 * which weeks are open and which have had their opening shown. create builds the layers back to
 * front, then starts the opening of weeks whose flags call for it and refreshes the rows for the
 * others. Each frame, update turns input into changeSection, changeWeek, changeDifficulty and
 * selectWeek, unless the screen is leaving or an opening is running. An opening goes from
 * unlockAnim through a timer and a tween to unlockCompleted, which saves the flags and gives input
 * back. The flags are static and outlive the screen; create uses them as they stand in memory.
 */
#include "menus/StoryMenuStateDemo.h"

#include <algorithm>
#include <cmath>

#include "core/CoolUtil.h"
#include "core/Highscore.h"
#include "core/Paths.h"
#include "core/Screens.h"
#include "core/WeekData.h"
#include "kit/Backdrop.h"
#include "kit/Camera.h"
#include "kit/Ease.h"
#include "kit/G.h"
#include "kit/Group.h"
#include "kit/Keyboard.h"
#include "kit/Reflect.h"
#include "kit/Save.h"
#include "kit/Sound.h"
#include "kit/Sprite.h"
#include "kit/Text.h"
#include "kit/Timer.h"
#include "kit/Tween.h"
#include "kit/Value.h"
#include "menus/DifficultyPictures.h"
#include "menus/StoryWeek.h"
#include "menus/StoryMenuState.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"
#include "startup/Controls.h"
#include "startup/DiscordClient.h"

namespace brisko {

using story::playSound;
using story::picture;
using story::atlas;
using story::upper;
using story::weekAt;
using story::weekNameAt;

// Static, so the picked week and difficulty are still there when the screen is built again.
int StoryMenuStateDemo::curWeek = 0;
std::string StoryMenuStateDemo::lastDifficultyName;
// unlockedThis lets a figured week be played; unlockedAnim records that its opening was shown. The
// pair true/false is what create looks for to start an opening, so with these defaults week 0
// opens on the first visit.
std::vector<bool> StoryMenuStateDemo::unlockedThis{true, false, false, false};
std::vector<bool> StoryMenuStateDemo::unlockedAnim{false, false, false, false};

namespace {

// A stored list never grows past this many weeks from a single write (a bad index is not a reason
// to fill the save with flags).
constexpr long long kMaxWeeks = 4096;

constexpr const char* kFont = "Android 101.ttf";
constexpr double kFade = 0.2;  // s: every alpha change of the rows
constexpr double kConfirmZoom = 1.25;

// Where the figures (and their silhouettes) of weeks 0-3 stand, and the padlocks' x.
constexpr double kFigureAt[StoryMenuStateDemo::kFiguredWeeks][2] = {{207, 185}, {416, 192}, {584, 299}, {878, 145}};
constexpr double kPadlockX[StoryMenuStateDemo::kFiguredWeeks] = {290, 500, 705, 920};
constexpr double kPadlockY = 360;
// The title panel's frame of each week in its atlas.
constexpr const char* kPanelPrefix[StoryMenuStateDemo::kFiguredWeeks] = {"grid week1", "grid week2", "grid week3",
                                                                          "grid week4"};
// Only two places: create gives a third or later name the first x, 524.
constexpr double kDiffX[] = {524, 566};
constexpr double kDiffY = 566;
constexpr double kWeekNameY = 490;  // inside the week box (y 465, 90 high)

// The loop variable is a real bool, not the proxy that vector<bool> hands out, so each entry is
// stored as a boolean, the only kind loadUnlockeds reads as true.
kit::Value flagsValue(const std::vector<bool>& flags) {
  kit::Value out = kit::Value::array();
  for (bool f : flags) out.push(kit::Value(f));
  return out;
}

std::shared_ptr<kit::Text> label(double x, double y, double width, const std::string& text, int size,
                                 kit::TextAlign align) {
  auto t = std::make_shared<kit::Text>(x, y, width, text, size);
  t->setFormat(Paths::fontPath(kFont), size, kit::colors::WHITE, align);
  t->antialiasing = ClientPrefs::globalAntialiasing;
  return t;
}


}  // namespace

// Defined here, where DifficultyPictures is a complete type, because the unique_ptr that owns it
// needs that to destroy it.
StoryMenuStateDemo::StoryMenuStateDemo() = default;
StoryMenuStateDemo::~StoryMenuStateDemo() = default;

// --- Sprites of the figured weeks -----------------------------------------------------------------

namespace {
// Gives null for a missing group, an index outside the figured weeks or a group that has become
// shorter. Callers can therefore pass curWeek unchecked: week 5 yields null and fadeTo does
// nothing.
std::shared_ptr<kit::Sprite> memberOf(const std::shared_ptr<kit::TypedGroup<kit::Sprite>>& group, int i) {
  if (!group || i < 0 || i >= StoryMenuStateDemo::kFiguredWeeks || static_cast<size_t>(i) >= group->members.size())
    return nullptr;
  return group->members[static_cast<size_t>(i)];
}
}  // namespace

std::shared_ptr<kit::Sprite> StoryMenuStateDemo::figureShared(int week) const { return memberOf(grpCharacters, week); }
std::shared_ptr<kit::Sprite> StoryMenuStateDemo::silhouetteShared(int week) const {
  return memberOf(grpCharactersLocked, week);
}
// Raw pointers are for calls that end at once; tweens get the shared versions above.
kit::Sprite* StoryMenuStateDemo::figure(int week) const { return figureShared(week).get(); }
kit::Sprite* StoryMenuStateDemo::silhouette(int week) const { return silhouetteShared(week).get(); }
kit::Sprite* StoryMenuStateDemo::padlock(int week) const { return memberOf(grpLocks, week).get(); }

// Running tweens of the sprite are cancelled first, otherwise an older fade would go on writing
// alpha against the new one.
void StoryMenuStateDemo::fadeTo(const std::shared_ptr<kit::Sprite>& sprite, double alpha) {
  if (!sprite) return;
  kit::Tween::cancelTweensOf(sprite);
  kit::TweenOptions o;
  o.ease = kit::ease::quartOut;
  kit::Tween::tween(sprite, {{"alpha", alpha}}, kFade, o);
}

// --- Building ---------------------------------------------------------------------------------------

void StoryMenuStateDemo::create() {
  story::prepareMenu(*this, curWeek);

  const bool aa = ClientPrefs::globalAntialiasing;
  const double H = kit::G::height;
  // Scroll factor 0 pins a sprite to the screen, so it ignores camera scrolling.
  auto still = [aa](const std::shared_ptr<kit::Sprite>& s) {
    s->scrollFactor.set(0, 0);
    s->antialiasing = aa;
    return s;
  };

  // The texts are made first and added last.
  scoreText = label(595, 665, 1280, "2134540", 43, kit::TextAlign::Left);
  auto weekScoreLabel = label(-345, 645, 1280, "WEEK SCORE", 72, kit::TextAlign::Center);
  auto tracksLabel = label(-440, -5, 1280, "TRACKS", 72, kit::TextAlign::Center);
  txtTracklist = label(370, 27, 1171, "", 31, kit::TextAlign::Left);

  auto background =
      std::make_shared<kit::Backdrop>(Paths::returnGraphic("demo menu/y mi corazon tucun tucun tucun"));
  still(background);
  background->screenCenter();
  // The shift has to follow screenCenter, which would overwrite y.
  background->y += H / 2;
  background->velocity.set(100, 0);
  add(background);

  auto gradient = still(picture(0, 150, "demo menu/gradents"));
  gradient->screenCenter(kit::Axes::X);
  add(gradient);

  // Each group joins the screen before it is filled: its place in the draw order is fixed here,
  // and the silhouettes, added later, lie over the figures.
  grpCharacters = std::make_shared<kit::TypedGroup<kit::Sprite>>();
  add(grpCharacters);
  for (int i = 0; i < kFiguredWeeks; ++i)
    grpCharacters->add(still(picture(kFigureAt[i][0], kFigureAt[i][1], "demo menu/chars/normal/" + characters[i])));
  grpCharactersLocked = std::make_shared<kit::TypedGroup<kit::Sprite>>();
  add(grpCharactersLocked);
  for (int i = 0; i < kFiguredWeeks; ++i)
    grpCharactersLocked->add(
        still(picture(kFigureAt[i][0], kFigureAt[i][1], "demo menu/chars/locked/" + characters[i] + " sombra")));

  grid = still(atlas(0, 140, "demo menu/grid jajasd"));
  grid->animation.addByPrefix("idle", "grid jajasd", 0, false);
  // The animations are named "0" to "3", so changeWeek can pick one from the week number alone;
  // later weeks use "idle".
  for (int i = 0; i < kFiguredWeeks; ++i) grid->animation.addByPrefix(std::to_string(i), kPanelPrefix[i], 0, false);
  grid->animation.play("idle");
  grid->screenCenter(kit::Axes::X);
  add(grid);

  auto difficultyBox = still(picture(0, 569, "demo menu/coso ese de la dificultad"));
  difficultyBox->screenCenter(kit::Axes::X);
  add(difficultyBox);

  grpDiffs = std::make_shared<kit::TypedGroup<kit::Sprite>>();
  add(grpDiffs);
  for (size_t i = 0; i < diffs.size(); ++i) {
    auto d = still(picture(i < std::size(kDiffX) ? kDiffX[i] : kDiffX[0], kDiffY, "demo menu/diffs/" + upper(diffs[i])));
    d->setAlpha(0.5);
    grpDiffs->add(d);
  }

  leftArrow = atlas(443, 563, "demo menu/arrow L");
  leftArrow->antialiasing = aa;
  leftArrow->animation.addByPrefix("idle", "arrow L", 0, false);
  leftArrow->animation.addByPrefix("press", "arrow L press", 30, true);
  leftArrow->animation.play("idle");
  leftArrow->setAlpha(0.5);
  add(leftArrow);
  rightArrow = atlas(789, 563, "demo menu/arrow R");
  rightArrow->antialiasing = aa;
  rightArrow->animation.addByPrefix("idle", "arrow R", 0, false);
  rightArrow->animation.addByPrefix("press", "arrow R press", 24, false);
  rightArrow->animation.play("idle");
  rightArrow->setAlpha(0.5);
  add(rightArrow);

  auto weekBox = still(picture(0, 465, "demo menu/week slect box"));
  weekBox->screenCenter(kit::Axes::X);
  add(weekBox);
  add(still(picture(331, 485, "demo menu/wawa1")));
  add(still(picture(866, 485, "demo menu/wawa2")));

  grpLocks = std::make_shared<kit::TypedGroup<kit::Sprite>>();
  add(grpLocks);
  for (int i = 0; i < kFiguredWeeks; ++i) {
    auto lock = still(atlas(kPadlockX[i], kPadlockY, "demo menu/unlock animation"));
    lock->animation.addByIndices("idle", "unlock animation", {0}, "", 0, false);
    lock->animation.addByPrefix("unlock", "unlock animation", 24, false);
    lock->animation.play("idle");
    // The padlock is hidden only when both flags are set. A week still waiting for its opening
    // keeps it visible, so the "unlock" animation has something to show.
    lock->setAlpha(flag(unlockedThis, i) && flag(unlockedAnim, i) ? 0 : 1);
    grpLocks->add(lock);
  }

  auto frame = still(picture(0, 0, "demo menu/barras"));
  frame->screenCenter();
  add(frame);

  add(scoreText);
  add(weekScoreLabel);
  add(tracksLabel);
  add(txtTracklist);

  // A week past the figured ones shows its story name in the week box, where the panel's idle
  // frame leaves the title strip empty.
  weekNameText = label(0, kWeekNameY, 1280, "", 32, kit::TextAlign::Center);
  weekNameText->visible = false;
  add(weekNameText);

  // Starting alphas, set without a fade. The figure needs both flags and the silhouette needs
  // neither, so a week at true/false starts with both sprites at 0. The current week gets 1, the
  // others 0.3.
  for (int i = 0; i < kFiguredWeeks; ++i) {
    const bool both = flag(unlockedThis, i) && flag(unlockedAnim, i);
    const bool either = flag(unlockedThis, i) || flag(unlockedAnim, i);
    const double shown = i == curWeek ? 1 : 0.3;
    figure(i)->setAlpha(both ? shown : 0);
    silhouette(i)->setAlpha(either ? 0 : shown);
  }

  DiscordClient::changePresence("In the Menus");

  for (size_t i = 0; i < WeekData::weeksList.size(); ++i) WeekData::setDirectoryFromWeek(weekAt(static_cast<int>(i)));
  WeekData::setDirectoryFromWeek(weekAt(0));

  CoolUtil::difficulties = CoolUtil::defaultDifficulties;
  if (lastDifficultyName.empty()) lastDifficultyName = CoolUtil::defaultDifficulty;
  // max turns a "not found" index into 0, so a remembered name that is not among the defaults
  // selects the first difficulty.
  curDifficulty = std::max(0, story::indexIn(CoolUtil::defaultDifficulties, lastDifficultyName));

  // One list shared by all the unlockAnim calls below: timers started for an earlier week also see
  // the weeks added after it.
  auto pending = std::make_shared<std::vector<int>>();
  for (int i = 0; i < kFiguredWeeks; ++i) {
    if (flag(unlockedThis, i) && !flag(unlockedAnim, i)) {
      pending->push_back(i);
      unlockAnim(pending);
    } else {
      // Called with 0, these three move nothing; they bring the fades, panel, texts, score and
      // difficulty picture in line with the current choice.
      changeSection();
      changeWeek();
      changeDifficulty();
    }
  }

  MusicBeatState::create();
}

void StoryMenuStateDemo::destroy() {
  // Dropped before anything else: the timer and tween callbacks hold only a weak pointer to life_
  // and do nothing once it has expired, so none of them reaches a destroyed screen.
  life_.reset();
  for (auto& t : unlockTimers_)
    if (t) t->cancel();
  unlockTimers_.clear();
  if (leaveTimer_) leaveTimer_->cancel();
  leaveTimer_ = nullptr;
  MusicBeatState::destroy();
}

// --- The frame ----------------------------------------------------------------------------------------

void StoryMenuStateDemo::update(double elapsed) {
  // The shown score closes part of the gap each frame. At 60 frames a second the factor is 0.5, so
  // from 0 towards 1000 it reads 500, 750, 875, 937 and so on. The clamp stops a long frame from
  // overshooting.
  lerpScore = static_cast<int>(
      std::floor(lerpScore + (intendedScore - lerpScore) * std::clamp(elapsed * 30, 0.0, 1.0)));
  // Without this jump floor would hold the number just short of a higher target: from 999 towards
  // 1000 at factor 0.5 it gives 999 again, every frame.
  if (std::abs(intendedScore - lerpScore) < 10) lerpScore = intendedScore;
  updateScoreText();

  // Runs ahead of the guard, so keys are recorded even while the menu ignores input, and a
  // completed code blocks the menu within the same frame.
  codeEntry();

  // A lambda rather than a stored bool, because the answer can change during the frame: after
  // selectWeek has started a week, the test before BACK sees selectedWeek and does not leave for
  // the main menu as well.
  auto guarded = [this] { return movedBack || selectedWeek || unlockingThis; };
  Controls& c = controls();
  if (!guarded()) {
    if (c.UI_RIGHT_P()) {
      if (selectedSection == 1) {
        // changeWeek comes first because it sets the difficulties of the new week and the index
        // among them, which changeDifficulty then uses for the picture and the score.
        changeWeek(1);
        playSound("scrollMenu", 0.5);
        changeDifficulty();
      } else {
        playSound("scrollMenu", 0.5);
        changeDifficulty(1);
      }
    }
    if (c.UI_LEFT_P()) {
      if (selectedSection == 1) {
        changeWeek(-1);
        playSound("scrollMenu", 0.5);
        changeDifficulty();
      } else {
        playSound("scrollMenu", 0.5);
        changeDifficulty(-1);
      }
    }
    if (c.UI_UP_P() || c.UI_DOWN_P()) {
      playSound("scrollMenu", 0.5);
      // With two rows, up and down both end on the other one: from row 1, up gives 2, which wraps
      // to 0, and down gives 0 directly.
      changeSection(c.UI_UP_P() ? 1 : -1);
      changeWeek();
      changeDifficulty();
    }
    // An arrow shows its pressed look only in the difficulty row. The press animation is recentred
    // by an offset, so letting go must set the offset back to 0 or the idle frame would stay
    // shifted.
    auto arrow = [this](const std::shared_ptr<kit::Sprite>& a, bool held) {
      if (!a) return;
      if (held) {
        if (selectedSection == 0) {
          a->animation.play("press");
          a->centerOffsets();
        }
      } else {
        a->animation.play("idle");
        a->offset.set(0, 0);
      }
    };
    arrow(rightArrow, c.UI_RIGHT());
    arrow(leftArrow, c.UI_LEFT());

    if (kit::G::keys().justPressed(kit::Key::CONTROL)) {
      story::openOverlay(*this, "GameplayChangersSubstate", {});
    } else if (c.RESET()) {
      story::openOverlay(*this, "ResetScoreSubState",
                 {kit::Value(""), kit::Value(curDifficulty), kit::Value(""), kit::Value(curWeek)});
    } else if (c.ACCEPT()) {
      selectWeek();
    }
  }

  if (c.BACK() && !guarded()) {
    playSound("cancelMenu");
    movedBack = true;
    MusicBeatState::switchState(Screens::make("MainMenuState"));
  }

  MusicBeatState::update(elapsed);
}

void StoryMenuStateDemo::closeSubState() {
  persistentUpdate = true;
  // A step of 0 keeps the week but reads its score again, which picks up a change made while the
  // overlay was open.
  changeWeek();
  MusicBeatState::closeSubState();
}

// --- Rows, weeks, difficulties ----------------------------------------------------------------------

void StoryMenuStateDemo::changeSection(int change) {
  // Row 1 is the weeks, row 0 the difficulties. A change of 0 keeps the row and only applies its
  // fades again, as create, update and unlockCompleted do after other changes.
  selectedSection += change;
  if (selectedSection > 1) selectedSection = 0;
  if (selectedSection < 0) selectedSection = 1;
  const bool both = flag(unlockedThis, curWeek) && flag(unlockedAnim, curWeek);
  const bool either = flag(unlockedThis, curWeek) || flag(unlockedAnim, curWeek);
  auto rowControls = [this](double alpha) {
    if (grpDiffs)
      for (auto& d : grpDiffs->members) fadeTo(d, alpha);
    fadeTo(leftArrow, alpha);
    fadeTo(rightArrow, alpha);
  };
  if (selectedSection == 1) {
    rowControls(0.3);
    fadeTo(figureShared(curWeek), either ? 1 : 0);
    fadeTo(silhouetteShared(curWeek), both ? 0 : 1);
    // Follows selectedSection: true in the week row, false in the difficulty row.
    changingWeek = true;
  } else {
    fadeTo(figureShared(curWeek), either ? 0.3 : 0);
    fadeTo(silhouetteShared(curWeek), both ? 0 : 0.3);
    rowControls(1);
    changingWeek = false;
  }
}

void StoryMenuStateDemo::changeWeek(int change) {
  const int previous = curWeek;
  const int count = static_cast<int>(WeekData::weeksList.size());
  // Stepping past either end lands on the other end, not on a remainder: with 4 weeks, 3 + 3 gives
  // 0, not 2. With no weeks at all curWeek ends at 0, which is not a valid index then, so the week
  // pointer is tested before use below.
  curWeek += change;
  if (curWeek >= count) curWeek = 0;
  if (curWeek < 0) curWeek = std::max(0, count - 1);

  auto week = weekAt(curWeek);
  WeekData::setDirectoryFromWeek(week);
  const bool figured = curWeek < kFiguredWeeks;
  // The second argument restarts the animation even when the same one is already playing.
  if (grid) grid->animation.play(figured ? std::to_string(curWeek) : "idle", true);
  if (weekNameText) {
    weekNameText->visible = !figured && week;
    weekNameText->setText(week && !figured ? week->storyName : "");
  }
  PlayState::storyWeek = curWeek;

  // Only a real step touches the alphas here; for a step of 0 they are left to changeSection. The
  // targets are those of the week row, where update makes its non-zero steps: full for the week
  // entered, 0.3 for the one left.
  if (change != 0) {
    if (grpCharacters)
      for (auto& s : grpCharacters->members) kit::Tween::cancelTweensOf(s);
    if (grpCharactersLocked)
      for (auto& s : grpCharactersLocked->members) kit::Tween::cancelTweensOf(s);
    auto flags = [](int w, bool& both, bool& either) {
      both = flag(unlockedThis, w) && flag(unlockedAnim, w);
      either = flag(unlockedThis, w) || flag(unlockedAnim, w);
    };
    bool both = false, either = false;
    flags(curWeek, both, either);
    fadeTo(figureShared(curWeek), either ? 1 : 0);
    fadeTo(silhouetteShared(curWeek), both ? 0 : 1);
    flags(previous, both, either);
    fadeTo(figureShared(previous), either ? 0.3 : 0);
    fadeTo(silhouetteShared(previous), both ? 0 : 0.3);
  }

  // Must come before updateText, which looks the score up by curDifficulty; the index from the
  // previous week could mean another difficulty in this one.
  curDifficulty = story::useWeekDifficulties(week, lastDifficultyName);

  updateText();
  updateScoreText();
}

void StoryMenuStateDemo::changeDifficulty(int change) {
  const int count = static_cast<int>(CoolUtil::difficulties.size());
  curDifficulty = story::stepDifficulty(curDifficulty, change);
  showDifficultyImage(change != 0);
  // The choice is remembered by name because the same difficulty may stand at another index in the
  // next week's list. The test leaves the old name in place when the list is empty.
  if (curDifficulty < count) lastDifficultyName = CoolUtil::difficulties[static_cast<size_t>(curDifficulty)];
  intendedScore = Highscore::getWeekScore(weekNameAt(curWeek), curDifficulty);
}

void StoryMenuStateDemo::showDifficultyImage(bool drop) {
  // An added name's picture is "demo menu/diffs/<NAME>" when a mod ships it, centred where the
  // first built-in word is (between the arrows).
  if (!diffPictures_)
    diffPictures_ = std::make_unique<DifficultyPictures>("demo menu/diffs/", diffs, grpDiffs,
                                                         DifficultyPictures::centredOnFirst(grpDiffs, kDiffX[0], kDiffY));
  // Scripts may have swapped the names or the group since.
  diffPictures_->follow(diffs, grpDiffs);
  // Without a valid entry in the current list there is no name to look a picture up by, so the
  // pictures are hidden.
  if (curDifficulty < 0 || static_cast<size_t>(curDifficulty) >= CoolUtil::difficulties.size()) {
    diffPictures_->hide();
    return;
  }
  diffPictures_->show(CoolUtil::difficulties[static_cast<size_t>(curDifficulty)], drop);
}

void StoryMenuStateDemo::updateText() {
  // Stays empty when there is no week, which clears the track list. Otherwise the songs are joined
  // without a trailing comma: "a" and "b" show as "A, B".
  std::string text;
  if (auto week = weekAt(curWeek)) {
    const auto songs = story::playlistOf(*week);
    for (size_t i = 0; i < songs.size(); ++i) text += (i ? ", " : "") + songs[i];
  }
  if (txtTracklist) {
    txtTracklist->setText(upper(text));
    txtTracklist->setPosition(370, 27);
  }
  // Sets only the target; update moves lerpScore, the number on screen, towards it.
  intendedScore = Highscore::getWeekScore(weekNameAt(curWeek), curDifficulty);
}

void StoryMenuStateDemo::updateScoreText() {
  if (scoreText) scoreText->setText(std::to_string(lerpScore));
}

// --- Starting a week ------------------------------------------------------------------------------------

void StoryMenuStateDemo::selectWeek() {
  auto week = weekAt(curWeek);
  if (!week) return;  // no weeks at all
  if (!weekPlayable(curWeek)) {
    playSound("cancelMenu");
    return;
  }
  // The first chart before anything changes: a week that cannot start leaves the menu as it was.
  auto chart = story::firstChart(curWeek, curDifficulty);
  if (!chart) return;

  // Missing colour parts count as 0 and the rest are clamped, so {300, -5} becomes 255, 0, 0. An
  // empty colour leaves the time bar as it was.
  if (!week->freeplayColor.empty()) {
    auto part = [&](size_t i) {
      return std::clamp(i < week->freeplayColor.size() ? week->freeplayColor[i] : 0, 0, 255);
    };
    PlayState::timeBarColor = static_cast<int>(kit::argb(255, part(0), part(1), part(2)));
  }
  story::handOver(*week, curDifficulty, chart);
  // From here on update ignores menu input, including back.
  selectedWeek = true;

  // Separate from selectedWeek: selectWeek can be called again by name, and this keeps the sound,
  // zoom and flash to a single run.
  if (!stopspamming) {
    playSound("confirmMenu");
    if (auto cam = kit::G::camera()) {
      kit::TweenOptions o;
      o.ease = kit::ease::quartOut;
      kit::Tween::tween(kit::G::cameras().list.front(), {{"zoom", kConfirmZoom}}, 0.3, o);
      // With flashing turned off the flash is still made, but at about half opacity.
      cam->flash(ClientPrefs::flashing ? 0xFFFFFFFF : 0x80FFFFFF, 0.7);
    }
    stopspamming = true;
  }

  // One way out: a second start (by name) loads the chart again but leaves once.
  if (!leaveTimer_) leaveTimer_ = story::leaveForPlay(life_);
}

// --- Unlocks ----------------------------------------------------------------------------------------------

void StoryMenuStateDemo::unlockAnim(std::shared_ptr<std::vector<int>> weeks) {
  // A null list becomes an empty one, since the search below and the timer callbacks dereference
  // it.
  if (!weeks) weeks = std::make_shared<std::vector<int>>();
  // Holds back menu input until unlockCompleted clears it at the end of the opening.
  unlockingThis = true;
  for (int i = 0; i < kFiguredWeeks; ++i) {
    const bool both = flag(unlockedThis, i) && flag(unlockedAnim, i);
    const bool either = flag(unlockedThis, i) || flag(unlockedAnim, i);
    const double shown = i == curWeek ? 1 : 0.3;
    if (auto* f = figure(i)) f->setAlpha(both ? shown : 0);
    if (auto* s = silhouette(i)) s->setAlpha(either ? 0 : shown);
  }
  // The callback must hold a weak copy: a shared one would keep life_ from expiring and defeat the
  // test inside it.
  std::weak_ptr<int> life = life_;
  // Walks the figured weeks instead of the list, so duplicates start one timer and other numbers
  // none: {2, 2, 9} gives a single timer, for week 2.
  for (int i = 0; i < kFiguredWeeks; ++i) {
    if (std::find(weeks->begin(), weeks->end(), i) == weeks->end()) continue;
    unlockTimers_.push_back(kit::Timer::after(kUnlockTimer, [this, life, i, weeks](kit::Timer&) {
      if (!life.expired()) unlockTimerDone(i, weeks);
    }));
  }
}

void StoryMenuStateDemo::unlockTimerDone(int week, const std::shared_ptr<std::vector<int>>& weeks) {
  kit::TweenOptions o;
  o.ease = kit::ease::quartOut;
  // The delay applies to both fades but not to the padlock, whose animation starts at once and so
  // runs ahead of them.
  o.startDelay = kUnlockDelay;
  if (auto s = silhouetteShared(week)) kit::Tween::tween(s, {{"alpha", 0.0}}, kUnlockTween, o);
  if (auto f = figureShared(week)) {
    std::weak_ptr<int> life = life_;
    kit::TweenOptions done = o;
    // Only the figure's tween reports back, so a week's opening calls unlockCompleted once and not
    // once per sprite.
    done.onComplete = [this, life, weeks](kit::Tween&) {
      if (!life.expired()) unlockCompleted(weeks);
    };
    // The target is chosen when the timer fires, from the week that is current at that moment.
    kit::Tween::tween(f, {{"alpha", week == curWeek ? 1.0 : 0.3}}, kUnlockTween, done);
  }
  if (auto* lock = padlock(week)) lock->animation.play("unlock");
}

void StoryMenuStateDemo::unlockCompleted(const std::shared_ptr<std::vector<int>>& weeks) {
  // Runs when a figure's fade ends and marks the whole list each time. Repeats are harmless to the
  // flags, as they are only ever set to true here.
  for (int j : *weeks) {
    // Opening week j records the week before it as completed: j = 2 marks the file name at index
    // 1. Week 0 has none before it, and the size test covers list entries beyond the loaded weeks.
    if (j >= 1 && static_cast<size_t>(j - 1) < WeekData::weeksList.size())
      StoryMenuState::weekCompleted[WeekData::weeksList[static_cast<size_t>(j - 1)]] = true;
    setFlag(unlockedThis, j, true);
    setFlag(unlockedAnim, j, true);
  }
  // The weeks marked here are kept too, so that the weeks that wait for them stay open after a restart.
  kit::Save& save = Highscore::save();
  if (!save.data.isMap()) save.data = kit::Value::map();
  // Only stored in memory here; the flush in saveUnlockeds writes it out together with the flags,
  // so this has to come first.
  save.data.set("weekCompleted", StoryMenuState::weekCompletedValue());
  saveUnlockeds();
  // The refresh follows the flag changes because the fades read them, and input is given back only
  // after it.
  changeSection();
  changeWeek();
  changeDifficulty();
  unlockingThis = false;
}

void StoryMenuStateDemo::codeEntry() {
  const int k = kit::G::keys().firstJustPressed();
  // -1 means that no key went down in this frame. At most one key is taken per frame.
  if (k == -1) return;
  lkp.push_back(k);
  // Keeps a sliding window as long as the code, so wrong keys before it do no harm: for a code of
  // three, typing x, a, b, c drops x and compares a, b, c.
  if (lkp.size() > codeAll.size()) lkp.erase(lkp.begin());
  if (lkp == codeAll) {
    unlockingThis = true;
    unlockAnim(std::make_shared<std::vector<int>>(std::vector<int>{0, 1, 2, 3}));
  }
}

// Counts the timers yet to fire; finished and inactive ones stay in the list until destroy, so its
// size would not tell.
int StoryMenuStateDemo::pendingUnlockTimers() const {
  int n = 0;
  for (const auto& t : unlockTimers_)
    if (t && !t->finished && t->active) ++n;
  return n;
}

bool StoryMenuStateDemo::weekIsLocked(int index) const { return weekLockedByFile(index); }

bool StoryMenuStateDemo::weekLockedByFile(int index) { return story::weekLocked(index); }

// Figured weeks go by their flag alone, whatever their week file says; later weeks go by the
// file's lock alone. Week 2 with a false flag is refused, while for week 5 the flags are not
// consulted.
bool StoryMenuStateDemo::weekPlayable(int index) {
  if (index < 0) return false;
  if (index < kFiguredWeeks) return flag(unlockedThis, index);
  return static_cast<size_t>(index) < WeekData::weeksList.size() && !weekLockedByFile(index);
}

// --- Saved flags ------------------------------------------------------------------------------------------

void StoryMenuStateDemo::loadUnlockeds() {
  const kit::Save& save = Highscore::save();
  // A missing or non-array entry leaves the current flags as they are. An array replaces them
  // whole, length included, and anything but a boolean reads as false: [true, 1] gives {true,
  // false}. A shorter list is fine, because flag treats absent entries as false.
  auto load = [&save](const char* key, std::vector<bool>& flags) {
    const kit::Value* v = save.data.isMap() ? save.data.find(key) : nullptr;
    if (!v || !v->isArray()) return;
    std::vector<bool> out;
    out.reserve(std::min<size_t>(v->size(), kMaxWeeks));
    for (size_t i = 0; i < v->size() && i < static_cast<size_t>(kMaxWeeks); ++i)
      out.push_back(v->at(i).isBool() && v->at(i).asBool());
    flags = std::move(out);
  };
  load("unlockedThis", unlockedThis);
  load("unlockedAnim", unlockedAnim);
}

void StoryMenuStateDemo::saveUnlockeds() {
  kit::Save& save = Highscore::save();
  // Data of another kind is replaced by an empty map, as named entries can only be set on a map.
  if (!save.data.isMap()) save.data = kit::Value::map();
  save.data.set("unlockedThis", flagsValue(unlockedThis));
  save.data.set("unlockedAnim", flagsValue(unlockedAnim));
  save.flush();
}

// Changes memory and save together. The week-completion map is not touched, so later weeks that
// depend on it keep their state.
void StoryMenuStateDemo::resetUnlockeds() {
  unlockedThis = {true, false, false, false};
  unlockedAnim = {false, false, false, false};
  saveUnlockeds();
}

// Sets both lists, so that the next create finds no week waiting for its opening and plays none.
void StoryMenuStateDemo::allUnlockeds() {
  unlockedThis = {true, true, true, true};
  unlockedAnim = {true, true, true, true};
  saveUnlockeds();
}

// An index outside the list reads as false. The negative test must come before the unsigned cast,
// which would turn -1 into a huge number.
bool StoryMenuStateDemo::flag(const std::vector<bool>& flags, long long i) {
  return i >= 0 && static_cast<unsigned long long>(i) < flags.size() && flags[static_cast<size_t>(i)];
}

// Grows the list as needed and fills the gap with false: setting index 6 in a list of 4 makes it 7
// long, with 4 and 5 false. Negative indexes and those from kMaxWeeks up are ignored.
void StoryMenuStateDemo::setFlag(std::vector<bool>& flags, long long i, bool value) {
  if (i < 0 || i >= kMaxWeeks) return;
  if (static_cast<size_t>(i) >= flags.size()) flags.resize(static_cast<size_t>(i) + 1, false);
  flags[static_cast<size_t>(i)] = value;
}

// --- Reached by name ----------------------------------------------------------------------------------

KIT_REFLECT_CLASS(StoryMenuStateDemo, "StoryMenuStateDemo") {
  using S = StoryMenuStateDemo;
  // The strings below are the names that scripts use, so changing one breaks them even if the
  // member keeps its name. Bound groups, sprites and flag lists can be replaced from outside, so
  // the methods above must go on testing for null and for length.
  cls.base<MusicBeatState>();
  cls.constructorOf<>();
  cls.staticVar("curWeek", &S::curWeek);
  cls.staticVar("lastDifficultyName", &S::lastDifficultyName);
  cls.staticVar("unlockedThis", &S::unlockedThis);
  cls.staticVar("unlockedAnim", &S::unlockedAnim);
  // The story menu reaches the week-completion map under its own name too.
  cls.staticVar("weekCompleted", &StoryMenuState::weekCompleted);
  cls.staticMethod("loadUnlockeds", [](std::vector<kit::Value>&) {
    S::loadUnlockeds();
    return kit::Value();
  });
  cls.staticMethod("saveUnlockeds", [](std::vector<kit::Value>&) {
    S::saveUnlockeds();
    return kit::Value();
  });
  cls.staticMethod("resetUnlockeds", [](std::vector<kit::Value>&) {
    S::resetUnlockeds();
    return kit::Value();
  });
  cls.staticMethod("allUnlockeds", [](std::vector<kit::Value>&) {
    S::allUnlockeds();
    return kit::Value();
  });

  cls.field("scoreText", &S::scoreText);
  cls.field("curDifficulty", &S::curDifficulty);
  cls.field("selectedSection", &S::selectedSection);
  cls.field("txtTracklist", &S::txtTracklist);
  cls.field("grpLocks", &S::grpLocks);
  cls.field("leftArrow", &S::leftArrow);
  cls.field("rightArrow", &S::rightArrow);
  cls.field("characters", &S::characters);
  cls.field("diffs", &S::diffs);
  cls.field("grpCharacters", &S::grpCharacters);
  cls.field("grpCharactersLocked", &S::grpCharactersLocked);
  cls.field("grpDiffs", &S::grpDiffs);
  cls.field("grid", &S::grid);
  cls.field("lkp", &S::lkp);
  cls.field("codeAll", &S::codeAll);
  cls.field("changingWeek", &S::changingWeek);
  cls.field("unlockingThis", &S::unlockingThis);
  cls.field("movedBack", &S::movedBack);
  cls.field("selectedWeek", &S::selectedWeek);
  cls.field("stopspamming", &S::stopspamming);
  cls.field("lastImagePath", &S::lastImagePath);
  cls.field("lerpScore", &S::lerpScore);
  cls.field("intendedScore", &S::intendedScore);

  story::registerMenuMethods(cls);
  cls.method("changeSection", [](S& s, std::vector<kit::Value>& a) { s.changeSection(story::intArg(a, 0)); });
  // Takes an array of week numbers, skips entries that are not numbers and looks at no more than
  // the first 64: ["a", 2] gives {2}. A missing or other argument gives an empty list.
  cls.method("unlockAnim", [](S& s, std::vector<kit::Value>& a) {
    auto weeks = std::make_shared<std::vector<int>>();
    if (!a.empty() && a[0].isArray())
      for (size_t i = 0; i < a[0].size() && i < 64; ++i)
        if (a[0].at(i).isNumber()) weeks->push_back(static_cast<int>(a[0].at(i).asInt()));
    s.unlockAnim(weeks);
  });
}

}  // namespace brisko
