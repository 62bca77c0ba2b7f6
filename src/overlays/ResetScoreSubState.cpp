/*
 * Asks whether to erase one score and erases it on "Yes". The constructor builds the wording and,
 * for a song, the icon; update() fades them in, switches the answer and closes the prompt, and
 * reset() checks the stored indices before it calls Highscore. A week of -1 or less means song
 * mode, and both the constructor and reset() decide by that test.
 */
#include "overlays/ResetScoreSubState.h"

#include <algorithm>

#include "core/CoolUtil.h"
#include "core/Highscore.h"
#include "core/WeekData.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Reflect.h"
#include "objects/Alphabet.h"
#include "objects/HealthIcon.h"
#include "options/OptionsCommon.h"
#include "startup/Controls.h"

namespace brisko {

using kit::Value;

namespace {

// The sign is tested first, since a negative int cast to size_t would turn into a huge index.
bool inList(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

// The week's shown name; its list name when it is not loaded, "?" when the index names no week.
std::string weekTitle(int week) {
  if (!inList(week, WeekData::weeksList.size())) return "?";
  const std::string& file = WeekData::weeksList[static_cast<size_t>(week)];
  auto it = WeekData::weeksLoaded.find(file);
  return it != WeekData::weeksLoaded.end() && it->second ? it->second->weekName : file;
}

}  // namespace

ResetScoreSubState::ResetScoreSubState(const std::string& song_, int difficulty_, const std::string& character,
                                       int week_)
    : song(song_), difficulty(difficulty_), week(week_) {
  const bool songMode = week <= -1;
  const std::string difficultyName =
      inList(difficulty, CoolUtil::difficulties.size()) ? CoolUtil::difficulties[static_cast<size_t>(difficulty)] : "?";
  subject_ = (songMode ? song : weekTitle(week)) + " (" + difficultyName + ")?";

  bg = std::make_shared<kit::Sprite>();
  bg->makeGraphic(kit::G::width, kit::G::height, 0xFF000000);
  bg->setAlpha(0);
  bg->scrollFactor.set(0, 0);
  add(bg);

  // Long subjects are drawn at 0.8. The count includes the difficulty and the question mark: "Sine
  // Walk (Hard)?" has 17 characters and keeps full size, "Sine Walk (Normal)?" has 19 and shrinks.
  const double size = subject_.size() > 18 ? 0.8 : 1;
  auto question = std::make_shared<Alphabet>(0, 180, "Reset the score of", true);
  question->screenCenter(kit::Axes::X);
  question->setAlpha(0);
  alphabetArray.push_back(question);
  add(question);

  auto line = std::make_shared<Alphabet>(0, question->y + 90, subject_, true, false, 0.05, size);
  line->screenCenter(kit::Axes::X);
  // Makes room for the icon on the left: 60 pixels at full size, 48 at 0.8.
  if (songMode) line->setX(line->x + 60 * size);
  line->setAlpha(0);
  alphabetArray.push_back(line);
  add(line);

  if (songMode) {
    icon = std::make_shared<HealthIcon>(character, false);
    icon->setGraphicSize(static_cast<int>(icon->width * size));
    icon->updateHitbox();
    // updateHitbox() has to come before this, because icon->width must be the scaled width for the
    // icon to end 10 * size pixels inside the line's left edge.
    icon->setPosition(line->x - icon->width + 10 * size, line->y - 30);
    icon->setAlpha(0);
    add(icon);
  }

  yesText = std::make_shared<Alphabet>(0, line->y + 150, "Yes", true);
  yesText->screenCenter(kit::Axes::X);
  yesText->setX(yesText->x - 200);
  add(yesText);
  noText = std::make_shared<Alphabet>(0, line->y + 150, "No", true);
  noText->screenCenter(kit::Axes::X);
  noText->setX(noText->x + 200);
  add(noText);
  // Has to come last: it sets the look of both answers and the icon's animation, so they must
  // exist.
  updateOptions();
}

void ResetScoreSubState::update(double elapsed) {
  // The darkening reaches 0.6 after 0.6 / 1.5 = 0.4 s, the same time the texts need at 2.5 per
  // second to become opaque. The two answers are not in alphabetArray and do not fade in.
  bg->setAlpha(std::min(bg->alpha() + 1.5 * elapsed, 0.6));
  for (auto& text : alphabetArray) text->setAlpha(text->alpha() + 2.5 * elapsed);
  if (icon) icon->setAlpha(icon->alpha() + 2.5 * elapsed);

  Controls& c = controls();
  if (c.UI_LEFT_P() || c.UI_RIGHT_P()) {
    options::playSound("scrollMenu", 0.5);
    onYes = !onYes;
    updateOptions();
  }
  // Back wins over accept when both are pressed in one frame, and then nothing is erased.
  if (c.BACK()) {
    options::playSound("cancelMenu", 1);
    close();
  } else if (c.ACCEPT()) {
    if (onYes) reset();
    options::playSound("cancelMenu", 1);
    close();
  }
  MusicBeatSubstate::update(elapsed);
}

void ResetScoreSubState::reset() {
  // Checked before the mode is looked at, since song and week resets both need a listed
  // difficulty.
  if (!inList(difficulty, CoolUtil::difficulties.size())) {
    kit::logMessage("Reset score: difficulty " + std::to_string(difficulty) + " is not in the list; nothing erased");
    return;
  }
  if (week <= -1) {
    Highscore::resetSong(song, difficulty);
    return;
  }
  if (!inList(week, WeekData::weeksList.size()) ||
      !WeekData::weeksLoaded.count(WeekData::weeksList[static_cast<size_t>(week)])) {
    kit::logMessage("Reset score: week " + std::to_string(week) + " is not a loaded week; nothing erased");
    return;
  }
  Highscore::resetWeek(WeekData::weeksList[static_cast<size_t>(week)], difficulty);
}

void ResetScoreSubState::updateOptions() {
  const std::shared_ptr<Alphabet>& chosen = onYes ? yesText : noText;
  const std::shared_ptr<Alphabet>& other = onYes ? noText : yesText;
  chosen->scale.set(1, 1);
  chosen->setAlpha(1.25);
  other->scale.set(0.75, 0.75);
  other->setAlpha(0.6);
  if (icon) icon->playAnim(onYes ? "lose" : "idle");
}

KIT_REFLECT_CLASS(ResetScoreSubState, "ResetScoreSubState") {
  using R = ResetScoreSubState;
  cls.base<MusicBeatSubstate>();
  cls.readonly("bg", [](R& r) { return Value::object(r.bg); });
  cls.readonly("icon", [](R& r) { return Value::object(r.icon); });
  cls.field("onYes", &R::onYes);
  cls.readonly("yesText", [](R& r) { return Value::object(r.yesText); });
  cls.readonly("noText", [](R& r) { return Value::object(r.noText); });
  cls.field("song", &R::song);
  cls.field("difficulty", &R::difficulty);
  cls.field("week", &R::week);
  cls.method("updateOptions", [](R& r) { r.updateOptions(); });
  // Missing or wrongly typed arguments fall back to an empty string, difficulty 0 and week -1, so
  // a call with just a song name opens in song mode.
  cls.constructor([](std::vector<Value>& a) {
    auto text = [&](size_t i) { return a.size() > i && a[i].isString() ? a[i].asString() : std::string(); };
    auto number = [&](size_t i, int d) { return a.size() > i && a[i].isNumber() ? static_cast<int>(a[i].asInt()) : d; };
    return std::make_shared<R>(text(0), number(1, 0), text(2), number(3, -1));
  });
}

}  // namespace brisko
