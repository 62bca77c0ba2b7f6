/*
 * Runs the week selection screen: create() builds the layers, titles, locks and characters, and
 * update() eases the score and titles toward their targets and turns key presses into actions.
 * changeWeek() wraps the index and refreshes what depends on the week, including the difficulty
 * index. changeDifficulty() then refreshes the difficulty picture, so update() also calls it after
 * a week change. selectWeek() checks the lock and the first chart, hands the week over and starts
 * the timer that leaves the menu. Once movedBack or selectedWeek is set, the menu takes no more
 * input.
 */
#include "menus/StoryMenuState.h"

#include <algorithm>
#include <cmath>

#include "core/CoolUtil.h"
#include "core/Highscore.h"
#include "core/Paths.h"
#include "core/Screens.h"
#include "core/WeekData.h"
#include "kit/Ease.h"
#include "kit/G.h"
#include "kit/Group.h"
#include "kit/Keyboard.h"
#include "kit/Reflect.h"
#include "kit/Sprite.h"
#include "kit/Text.h"
#include "kit/Timer.h"
#include "kit/Tween.h"
#include "menus/MenuCharacter.h"
#include "menus/MenuItem.h"
#include "menus/StoryWeek.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"
#include "startup/Controls.h"
#include "startup/DiscordClient.h"

namespace brisko {

// Static, so the completed weeks, the chosen week and the difficulty name outlive the screen and
// are picked up when it opens again.
std::map<std::string, bool> StoryMenuState::weekCompleted;
int StoryMenuState::curWeek = 0;
std::string StoryMenuState::lastDifficultyName;

kit::Value StoryMenuState::weekCompletedValue() {
  kit::Value out = kit::Value::map();
  for (const auto& [week, done] : weekCompleted) out.set(week, kit::Value(done));
  return out;
}

// Replaces the whole map rather than merging: a value that is no map leaves it empty, and entries
// that are not booleans are dropped.
void StoryMenuState::setWeekCompleted(const kit::Value& saved) {
  weekCompleted.clear();
  if (!saved.isMap()) return;
  for (const auto& key : saved.keys()) {
    const kit::Value& v = saved.get(key);
    if (v.isBool()) weekCompleted[key] = v.asBool();
  }
}

namespace {

constexpr const char* kAtlas = "campaign_menu_UI_assets";
constexpr double kDropTime = 0.07;

std::shared_ptr<kit::Sprite> atlasSprite(double x, double y, const kit::FramesPtr& frames) {
  auto s = std::make_shared<kit::Sprite>(x, y);
  if (frames) s->setFrames(frames);
  s->antialiasing = ClientPrefs::globalAntialiasing;
  return s;
}

// A fixed full-screen layer of the menu.
std::shared_ptr<kit::Sprite> layer(const std::string& key) {
  auto s = std::make_shared<kit::Sprite>();
  if (auto g = Paths::returnGraphic("storymodeui/" + key)) s->loadGraphic(g);
  s->scrollFactor.set(0, 0);
  s->antialiasing = ClientPrefs::globalAntialiasing;
  // A sprite without a frame size is not scaled. The hitbox is updated before centring, so that
  // the scaled size is what gets centred.
  if (s->frameWidth > 0 && s->frameHeight > 0) {
    s->setGraphicSize(kit::G::width, kit::G::height);
    s->updateHitbox();
  }
  s->screenCenter();
  return s;
}

// Turns a difficulty name into its picture's file name, "Very Hard" into "very-hard". The cast to
// unsigned char is needed because std::tolower is undefined for negative values other than EOF.
std::string picturePath(const std::string& difficulty) {
  std::string name;
  for (char c : difficulty) name += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

StoryMenuState::StoryMenuState() = default;

void StoryMenuState::create() {
  story::prepareMenu(*this, curWeek);

  const bool aa = ClientPrefs::globalAntialiasing;
  const double W = kit::G::width;

  scoreText = std::make_shared<kit::Text>(0, 0, 0, "SCORE: 49324858", 36);
  scoreText->setFormat(Paths::fontPath("Note this.ttf"), 32, 0xFF000000, kit::TextAlign::Center);
  scoreText->antialiasing = aa;
  scoreText->screenCenter();
  // Only the height set here lasts: updateScoreText() centres the text again and sets its own
  // horizontal shift each time the score is written.
  scoreText->y += 67;
  scoreText->x -= 349;

  txtWeekTitle = std::make_shared<kit::Text>(W * 0.7, 10, 0, "", 32);
  txtWeekTitle->setFormat(Paths::fontPath("vcr.ttf"), 32, kit::colors::WHITE, kit::TextAlign::Right);
  txtWeekTitle->setAlpha(0.7);

  const kit::FramesPtr ui = Paths::sparrowFrames(kAtlas);
  bgSprite = std::make_shared<kit::Sprite>(0, 56);
  bgSprite->antialiasing = aa;

  bg = layer("bg");
  mixer = layer("mixer");
  tape = layer("tape");
  buttons = layer("buttons");
  highscore = layer("highscore");
  glowdown = layer("glowdown");
  lights = layer("lightsidk");
  tracklist = layer("tracklistthing");
  difficultything = layer("tracklistthing");
  difficultything->y += 286;
  weeksthing = layer("weeksthing");
  for (auto& s : {bg, mixer, tape, buttons, highscore, glowdown, lights, tracklist, difficultything, weeksthing}) add(s);

  screen = std::make_shared<kit::TypedGroup<kit::Sprite>>();
  glow = layer("glow");
  frame = layer("frame");
  filter = layer("filter");
  pinkscreen = layer("pinkscreen");
  for (auto& s : {glow, frame, filter, pinkscreen}) screen->add(s);
  grpWeekText = std::make_shared<kit::TypedGroup<MenuItem>>();
  // The groups are added while still empty to fix their place in the drawing order: the titles and
  // locks filled in below stay under the screen layers added after them.
  add(grpWeekText);
  grpWeekCharacters = std::make_shared<kit::TypedGroup<MenuCharacter>>();
  grpLocks = std::make_shared<kit::TypedGroup<kit::Sprite>>();
  add(grpLocks);
  for (auto& s : screen->members) {
    s->x += 10;
    s->y -= 18;
  }
  add(screen);

  DiscordClient::changePresence("In the Menus");

  for (size_t i = 0; i < WeekData::weeksList.size(); ++i) {
    const int w = static_cast<int>(i);
    // The directory is switched to each week before its title is built, and set to the first
    // week's after the loop, before the characters are made.
    WeekData::setDirectoryFromWeek(story::weekAt(w));
    auto title = std::make_shared<MenuItem>(300, 70.0 * w - 30, WeekData::weeksList[i]);
    if (i != 0) title->setGraphicSize(358, 89);
    title->targetY = w;
    title->screenCenter(kit::Axes::X);
    title->x -= 130;
    grpWeekText->add(title);
    if (weekIsLocked(w)) {
      auto lock = atlasSprite(title->x + title->width + 10, 0, ui);
      lock->animation.addByPrefix("lock", "lock");
      lock->animation.play("lock");
      // The ID holds the week's index; update() uses it to find the title whose height the lock
      // follows, so the 0 passed as its y is only a start value.
      lock->ID = w;
      grpLocks->add(lock);
    }
  }
  auto first = story::weekAt(0);
  WeekData::setDirectoryFromWeek(first);

  for (int k = 0; k < 3; ++k) {
    // With no week the reference binds to an empty temporary list, whose life it extends, so each
    // character is made with an empty name.
    const auto& names = first ? first->weekCharacters : std::vector<std::string>{};
    auto c = std::make_shared<MenuCharacter>(W * 0.15 * (k + 1) - 50,
                                             static_cast<size_t>(k) < names.size() ? names[static_cast<size_t>(k)] : "");
    c->y -= 28;
    c->x -= 30;
    grpWeekCharacters->add(c);
  }

  difficultySelectors = std::make_shared<kit::TypedGroup<kit::Sprite>>();
  add(difficultySelectors);

  const MenuItem* top = grpWeekText->members.empty() ? nullptr : grpWeekText->members.front().get();
  leftArrow = atlasSprite(top ? top->x + top->width + 10 : 0, top ? top->y + 10 : 0, ui);
  leftArrow->animation.addByPrefix("idle", "arrow left");
  leftArrow->animation.addByPrefix("press", "arrow push left");
  leftArrow->animation.play("idle");

  CoolUtil::difficulties = CoolUtil::defaultDifficulties;
  if (lastDifficultyName.empty()) lastDifficultyName = CoolUtil::defaultDifficulty;
  // A negative lookup result becomes the first difficulty. This index belongs to the default list;
  // changeWeek() at the end of create() replaces it with one for the current week's own list.
  curDifficulty = std::max(0, story::indexIn(CoolUtil::defaultDifficulties, lastDifficultyName));

  sprDifficulty = std::make_shared<kit::Sprite>(0, 0);
  sprDifficulty->antialiasing = aa;
  // The sprite must exist by now, since the first call loads its picture and starts its drop.
  changeDifficulty();
  add(sprDifficulty);

  rightArrow = atlasSprite(leftArrow->x + 376, leftArrow->y, ui);
  rightArrow->animation.addByPrefix("idle", "arrow right");
  rightArrow->animation.addByPrefix("press", "arrow push right", 24, false);
  rightArrow->animation.play("idle");

  selectarrows = layer("select");
  difficultySelectors->add(selectarrows);
  add(grpWeekCharacters);

  auto tracksLabel = std::make_shared<kit::Sprite>(W * 0.07, bgSprite->y + 425);
  if (auto g = Paths::returnGraphic("Menu_Tracks")) tracksLabel->loadGraphic(g);
  tracksLabel->antialiasing = aa;
  tracksLabel->x += 930;
  add(tracksLabel);

  // The label's height is read before it is moved to 130 below: 56 + 425 gives 481, and the list
  // starts at 181. Moving the label earlier would shift the list with it.
  txtTracklist = std::make_shared<kit::Text>(tracksLabel->x + 10, tracksLabel->y - 300, 0, "", 32);
  txtTracklist->setAlignment(kit::TextAlign::Center);
  txtTracklist->setFont(Paths::fontPath("LiquidCrystal-Normal.otf"));
  txtTracklist->setColor(kit::colors::WHITE);
  txtTracklist->setBorderStyle(kit::BorderStyle::Outline, kit::colors::WHITE, 0.1);
  tracksLabel->y = 130;
  add(txtTracklist);
  add(scoreText);
  borders = layer("borders");
  add(borders);

  // Comes after the texts, groups and sprites are built, because it fills them for the current
  // week.
  changeWeek();
  MusicBeatState::create();
}

void StoryMenuState::destroy() {
  // The life handle is dropped and the timer cancelled before the base class tears the menu down,
  // so that the delayed leave does not act on a destroyed menu.
  life_.reset();
  if (leaveTimer_) leaveTimer_->cancel();
  leaveTimer_ = nullptr;
  MusicBeatState::destroy();
}

void StoryMenuState::update(double elapsed) {
  // Moves the shown score by a share of the remaining distance, half of it at 60 frames a second.
  // Going from 0 to 1000 it reads 500, 750, 875, 937, 968, 984, then 992, which is within 10 of
  // the target and snaps to 1000. The clamp keeps a long frame from overshooting.
  lerpScore = static_cast<int>(
      std::floor(lerpScore + (intendedScore - lerpScore) * std::clamp(elapsed * 30, 0.0, 1.0)));
  if (std::abs(intendedScore - lerpScore) < 10) lerpScore = intendedScore;
  updateScoreText();

  const double ease = std::clamp(elapsed * 9.6, 0.0, 1.0);
  const double H = kit::G::height;
  if (grpWeekText)
    for (auto& t : grpWeekText->members) {
      if (!t) continue;
      // The selected title has targetY 0 and so settles at 68% of the view's height plus its yAdd;
      // the others stand above or below it in steps of 1.3 × yMult.
      const double goal = t->targetY * 1.3 * t->yMult + H * 0.68 + t->yAdd;
      t->y += (goal - t->y) * ease;
    }
  if (difficultySelectors) difficultySelectors->visible = !weekIsLocked(curWeek);

  Controls& c = controls();
  if (!movedBack && !selectedWeek) {
    const bool up = c.UI_UP_P(), down = c.UI_DOWN_P();
    if (up) {
      changeWeek(-1);
      story::playSound("scrollMenu", 0.5);
    }
    if (down) {
      changeWeek(1);
      story::playSound("scrollMenu", 0.5);
    }
    rightArrow->animation.play(c.UI_RIGHT() ? "press" : "idle");
    leftArrow->animation.play(c.UI_LEFT() ? "press" : "idle");
    // The arrows above follow a held key, while the difficulty steps once per press, with right
    // winning over left. After a week change the call without a step refreshes the picture and the
    // score for the new week's difficulties.
    if (c.UI_RIGHT_P())
      changeDifficulty(1);
    else if (c.UI_LEFT_P())
      changeDifficulty(-1);
    else if (up || down)
      changeDifficulty();

    // One action per frame: the modifiers overlay wins over the score reset, and that over
    // starting the week.
    if (kit::G::keys().justPressed(kit::Key::CONTROL))
      story::openOverlay(*this, "GameplayChangersSubstate", {});
    else if (c.RESET())
      story::openOverlay(*this, "ResetScoreSubState",
                         {kit::Value(""), kit::Value(curDifficulty), kit::Value(""), kit::Value(curWeek)});
    else if (c.ACCEPT())
      selectWeek();
  }

  // selectedWeek is tested again because the accept key may have set it just above in this same
  // frame; a week being started must not also go back to the main menu.
  if (c.BACK() && !movedBack && !selectedWeek) {
    story::playSound("cancelMenu");
    movedBack = true;
    MusicBeatState::switchState(Screens::make("MainMenuState"));
  }

  MusicBeatState::update(elapsed);

  // Done after the base update, so the locks take the titles' heights of this frame and do not
  // trail behind. The ID is checked against the titles before it is used as an index.
  if (grpLocks && grpWeekText)
    for (auto& lock : grpLocks->members)
      if (lock && lock->ID >= 0 && static_cast<size_t>(lock->ID) < grpWeekText->members.size())
        lock->y = grpWeekText->members[static_cast<size_t>(lock->ID)]->y;
}

void StoryMenuState::closeSubState() {
  persistentUpdate = true;
  // A step of 0 keeps the week but reads its score and texts again, since the closed overlay may
  // have reset the score.
  changeWeek();
  MusicBeatState::closeSubState();
}

// Moves the selection by `change` and wraps at both ends: with 5 weeks, 4 + 1 gives 0 and 0 - 1
// gives 4. With no weeks the index stays 0 and the null week is handled below.
void StoryMenuState::changeWeek(int change) {
  const int count = static_cast<int>(WeekData::weeksList.size());
  curWeek += change;
  if (curWeek >= count) curWeek = 0;
  if (curWeek < 0) curWeek = std::max(0, count - 1);

  auto week = story::weekAt(curWeek);
  WeekData::setDirectoryFromWeek(week);
  if (txtWeekTitle) {
    txtWeekTitle->setText(week ? story::upper(week->storyName) : "");
    // Placed after the text is set, because the right edge, 10 pixels from the screen's, depends
    // on the new width.
    txtWeekTitle->x = kit::G::width - (txtWeekTitle->width + 10);
  }
  const bool locked = weekIsLocked(curWeek);
  if (grpWeekText)
    for (size_t i = 0; i < grpWeekText->members.size(); ++i) {
      auto& t = grpWeekText->members[i];
      // The signed distance from the selection: with week 2 chosen the titles get -2, -1, 0, 1 and
      // so on, and update() eases them there. Only the selected title is fully opaque, and only
      // when it is unlocked.
      t->targetY = static_cast<double>(i) - curWeek;
      t->setAlpha(t->targetY == 0 && !locked ? 1 : 0.6);
    }
  if (bgSprite) {
    bgSprite->visible = true;
    if (!week || week->weekBackground.empty()) {
      bgSprite->visible = false;
    } else if (auto g = Paths::returnGraphic("menubackgrounds/menu_" + week->weekBackground)) {
      bgSprite->loadGraphic(g);
    }
  }
  PlayState::storyWeek = curWeek;

  // Must come before updateText(), which looks up the week's score with this index.
  curDifficulty = story::useWeekDifficulties(WeekData::getCurrentWeek(), lastDifficultyName);
  updateText();
  updateScoreText();
}

// Steps the difficulty, or with 0 only refreshes its picture and score. The name is remembered in
// lastDifficultyName, which changeWeek() passes on when it picks the index for another week.
void StoryMenuState::changeDifficulty(int change) {
  const int count = static_cast<int>(CoolUtil::difficulties.size());
  curDifficulty = story::stepDifficulty(curDifficulty, change);
  const std::string name =
      curDifficulty < count ? CoolUtil::difficulties[static_cast<size_t>(curDifficulty)] : std::string();
  // A name from a mod's week reaches a picture only as a plain file name.
  const std::string file = picturePath(name);
  kit::GraphicPtr picture = Paths::isPlainSegment(file) ? Paths::returnGraphic("storymodeui/" + file) : nullptr;
  // A missing picture gets the key "null", so two missing ones in a row count as unchanged and the
  // drop is not replayed. lastImagePath is empty before the first call, which therefore animates.
  const std::string path = picture ? picture->key : "null";
  if (sprDifficulty && (!lastImagePath || *lastImagePath != path)) {
    if (picture) sprDifficulty->loadGraphic(picture);
    sprDifficulty->setAlpha(0);
    sprDifficulty->offset.y = 15;
    // Tweens still running from a quick earlier change are cancelled, or they would pull the same
    // offset and alpha as the two started here.
    kit::Tween::cancelTweensOf(sprDifficulty);
    kit::TweenOptions o;
    o.ease = kit::ease::quadOut;
    kit::Tween::tween(sprDifficulty, {{"offset.y", 0.0}}, kDropTime, o);
    kit::Tween::tween(sprDifficulty, {{"alpha", 1.0}}, kDropTime, o);
  }
  lastImagePath = path;
  lastDifficultyName = name;
  if (sprDifficulty) {
    // Scaled to the screen without touching the offset, which carries the drop.
    if (sprDifficulty->frameWidth > 0 && sprDifficulty->frameHeight > 0)
      sprDifficulty->setGraphicSize(kit::G::width, kit::G::height);
    sprDifficulty->screenCenter();
  }
  // Only the target changes here; update() lets the shown number run toward it.
  intendedScore = Highscore::getWeekScore(story::weekNameAt(curWeek), curDifficulty);
}

void StoryMenuState::updateText() {
  auto week = story::weekAt(curWeek);
  if (grpWeekCharacters)
    for (size_t i = 0; i < grpWeekCharacters->members.size(); ++i) {
      const auto& names = week ? week->weekCharacters : std::vector<std::string>{};
      // A week with fewer names than there are characters passes an empty name for the rest, so
      // none is left over from the week before.
      grpWeekCharacters->members[i]->changeCharacter(i < names.size() ? names[i] : "");
    }
  std::string text;
  if (week)
    for (const auto& song : story::playlistOf(*week)) text += song + "\n";
  if (txtTracklist) {
    txtTracklist->setText(story::upper(text));
    // Centred again on each change because the width follows the longest song name; in a 1280
    // pixel view the shift is then 448 + 35 = 483 to the right.
    txtTracklist->screenCenter(kit::Axes::X);
    txtTracklist->x += kit::G::width * 0.35 + 35;
  }
  intendedScore = Highscore::getWeekScore(story::weekNameAt(curWeek), curDifficulty);
}

void StoryMenuState::updateScoreText() {
  if (!scoreText) return;
  scoreText->setText(std::to_string(lerpScore));
  scoreText->screenCenter(kit::Axes::X);
  scoreText->x -= 479;
}

bool StoryMenuState::weekIsLocked(int index) const { return story::weekLocked(index); }

// Starts the selected week. The checks run from cheapest to last: no week, a locked week (with the
// cancel sound), then no chart; each returns with selectedWeek still false, so the menu keeps
// taking input.
void StoryMenuState::selectWeek() {
  auto week = story::weekAt(curWeek);
  if (!week) return;  // no weeks at all
  if (weekIsLocked(curWeek)) {
    story::playSound("cancelMenu");
    return;
  }
  // The first chart before anything changes: a week that cannot start leaves the menu as it was.
  auto chart = story::firstChart(curWeek, curDifficulty);
  if (!chart) return;
  // Keeps the sound, the flashing title and the confirm pose to one time, however often this is
  // called.
  if (!stopspamming) {
    story::playSound("confirmMenu");
    if (grpWeekText && static_cast<size_t>(curWeek) < grpWeekText->members.size())
      grpWeekText->members[static_cast<size_t>(curWeek)]->startFlashing();
    if (grpWeekCharacters && grpWeekCharacters->members.size() > 1) {
      auto& second = grpWeekCharacters->members[1];
      // The second of the three characters plays the pose, and only when it has a name.
      if (second->character.value_or("") != "") second->animation.play("confirm");
    }
    stopspamming = true;
  }
  story::handOver(*week, curDifficulty, chart);
  selectedWeek = true;
  // An existing timer is kept, so a repeated call neither restarts the delay nor schedules a
  // second leave.
  if (!leaveTimer_) leaveTimer_ = story::leaveForPlay(life_);
}

KIT_REFLECT_CLASS(StoryMenuState, "StoryMenuState") {
  using S = StoryMenuState;
  cls.base<MusicBeatState>();
  cls.constructorOf<>();
  cls.staticVar("weekCompleted", &S::weekCompleted);
  cls.staticVar("curWeek", &S::curWeek);
  cls.staticVar("lastDifficultyName", &S::lastDifficultyName);
  cls.field("scoreText", &S::scoreText);
  cls.field("curDifficulty", &S::curDifficulty);
  cls.field("txtWeekTitle", &S::txtWeekTitle);
  cls.field("bgSprite", &S::bgSprite);
  cls.field("txtTracklist", &S::txtTracklist);
  cls.field("grpWeekText", &S::grpWeekText);
  cls.field("grpWeekCharacters", &S::grpWeekCharacters);
  cls.field("grpLocks", &S::grpLocks);
  cls.field("difficultySelectors", &S::difficultySelectors);
  cls.field("sprDifficulty", &S::sprDifficulty);
  cls.field("leftArrow", &S::leftArrow);
  cls.field("rightArrow", &S::rightArrow);
  cls.field("bg", &S::bg);
  cls.field("mixer", &S::mixer);
  cls.field("tape", &S::tape);
  cls.field("buttons", &S::buttons);
  cls.field("highscore", &S::highscore);
  cls.field("corners", &S::corners);
  cls.field("borders", &S::borders);
  cls.field("glowdown", &S::glowdown);
  cls.field("lights", &S::lights);
  cls.field("tracklist", &S::tracklist);
  cls.field("weeksthing", &S::weeksthing);
  cls.field("frame", &S::frame);
  cls.field("glow", &S::glow);
  cls.field("pinkscreen", &S::pinkscreen);
  cls.field("filter", &S::filter);
  cls.field("selectarrows", &S::selectarrows);
  cls.field("difficultything", &S::difficultything);
  cls.field("screen", &S::screen);
  // These flags steer the running menu: update() reads movedBack and selectedWeek each frame to
  // decide whether keys count, and selectWeek() reads stopspamming.
  cls.field("movedBack", &S::movedBack);
  cls.field("selectedWeek", &S::selectedWeek);
  cls.field("stopspamming", &S::stopspamming);
  cls.field("lastImagePath", &S::lastImagePath);
  cls.field("lerpScore", &S::lerpScore);
  cls.field("intendedScore", &S::intendedScore);
  story::registerMenuMethods(cls);
}

}  // namespace brisko
