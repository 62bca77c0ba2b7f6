// The HUD of the play screen (time bar, judgement text, health bar, icons, score line, auto-play
// label, lyric line), the accuracy and its names, the score line's text and the health display.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Paths.h"
#include "kit/Ease.h"
#include "kit/G.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"

namespace brisko {

namespace {

// The HUD texts' common look: white, centred, black outline, fixed to the screen.
std::shared_ptr<kit::Text> hudText(double x, double y, double fieldWidth, const std::string& text,
                                   const std::string& font, int size, double border) {
  auto t = std::make_shared<kit::Text>(x, y, fieldWidth, text, size);
  t->setFormat(Paths::fontPath(font), size, kit::colors::WHITE, kit::TextAlign::Center, kit::BorderStyle::Outline,
               kit::colors::BLACK);
  t->setBorderSize(border);
  t->scrollFactor.set(0, 0);
  return t;
}

constexpr const char* kHudFont = "Android 101.ttf";
constexpr const char* kLyricFont = "SecretWurps-YeWy.otf";

// A colour with red, green and blue each lowered by `by` (not below 0), fully opaque.
kit::Color darker(kit::Color c, int by) {
  // Each channel stops at 0 on its own: with `by` = 34 (0x22), 0xFF201040 becomes 0xFF00001E.
  return kit::argb(0xFF, std::max(0, kit::redOf(c) - by), std::max(0, kit::greenOf(c) - by),
                   std::max(0, kit::blueOf(c) - by));
}

// A percentage as the score line prints it: at most 15 significant digits, no trailing zeros.
std::string percentText(double v) {
  // Fifteen digits hide the binary tail of a value such as 98.76, and a whole 100 prints without a
  // decimal point.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

}  // namespace

// Must run before buildHudSecondHalf, which places texts by timeBarBG. It needs camHUD and
// grpNoteSplashes to be set already. The add() calls also fix the stacking order, so moving one
// changes what covers what.
void PlayState::buildHudFirstHalf() {
  const int W = kit::G::width, H = kit::G::height;
  const bool down = ClientPrefs::downScroll;
  // Weak, because the getter below is stored in a bar this screen owns; a strong capture would let
  // the screen keep itself alive.
  auto self = std::weak_ptr<PlayState>(std::static_pointer_cast<PlayState>(shared_from_this()));

  strumLine = std::make_shared<kit::Sprite>(ClientPrefs::middleScroll ? STRUM_X_MIDDLESCROLL : STRUM_X, 50);
  if (down) strumLine->y = H - 150;
  strumLine->scrollFactor.set(0, 0);
  strumLine->makeGraphic(W, 10);

  const bool showTime = ClientPrefs::timeBarType != "Disabled";
  updateTime = showTime;

  timeTxt = hudText(W / 2.0 + STRUM_X - 248, 19, 400, "", kHudFont, 32, 2);
  timeTxt->setAlpha(0);
  timeTxt->visible = showTime;
  // Has to come before the bar is placed: background, bar, combo text and auto-play label all
  // derive their y from this one.
  if (down) timeTxt->y = H - 44;

  timeBarBG = std::make_shared<AttachedSprite>("timeBar");
  timeBarBG->x = timeTxt->x;
  timeBarBG->y = timeTxt->y + timeTxt->height / 4;
  timeBarBG->scrollFactor.set(0, 0);
  timeBarBG->setAlpha(0);
  timeBarBG->visible = showTime;
  timeBarBG->setColor(kit::colors::BLACK);
  timeBarBG->xAdd = -4;
  timeBarBG->yAdd = -4;
  add(timeBarBG);

  // The bar sits 4 px inside its background on every side, hence the 8 off each dimension; the -4
  // offsets above are the same inset seen from the bar. The floor of 1 keeps a valid size when the
  // background is 8 px or smaller.
  timeBar = std::make_shared<kit::Bar>(timeBarBG->x + 4, timeBarBG->y + 4, kit::BarFillDirection::LEFT_TO_RIGHT,
                                       std::max(1, kit::math::toIntChecked(timeBarBG->width - 8)),
                                       std::max(1, kit::math::toIntChecked(timeBarBG->height - 8)), nullptr, "", 0, 1);
  timeBar->setParent(shared_from_this(), "songPercent");
  timeBar->setParentGetter([self] {
    auto p = self.lock();
    return p ? p->songPercent : 0.0;
  });
  timeBar->scrollFactor.set(0, 0);
  const kit::Color fill = static_cast<kit::Color>(timeBarColor);
  timeBar->createGradientBar({0xFF87A3AD}, {fill, darker(fill, 34)}, 1, 90);
  timeBar->setNumDivisions(800);
  timeBar->setAlpha(0);
  timeBar->visible = showTime;
  add(timeBar);
  timeBarBG->sprTracker = timeBar;
  add(timeTxt);

  comboTxt = hudText(0, timeBarBG->y + 55, W - 800, "", kHudFont, 32, 4);
  comboTxt->screenCenter(kit::Axes::X);
  // Shifted only after centring, which would otherwise overwrite x.
  if (ClientPrefs::middleScroll) comboTxt->x -= 480;
  if (down) comboTxt->y = timeBarBG->y - 78;
  // Hidden until popUpScore raises the alpha to 1 on a judged hit.
  comboTxt->setAlpha(0);
  comboTxt->antialiasing = ClientPrefs::globalAntialiasing;
  comboTxt->cameras = {camHUD};
  comboTxt->visible = !cpuControlled;
  add(comboTxt);

  strumLineNotes = std::make_shared<kit::TypedGroup<StrumNote>>();
  add(strumLineNotes);
  add(grpNoteSplashes);

  if (ClientPrefs::timeBarType == "Song Name") {
    timeTxt->setText(SONG->song.value_or(""));
    timeTxt->setSize(24);
    // The bar is already placed, so this lowers the text alone.
    timeTxt->y += 3;
  }

  // One splash made now, so that the first hit does not wait for its sheet.
  auto splash = std::make_shared<NoteSplash>(100, 100, 0);
  grpNoteSplashes->add(splash);
  splash->setAlpha(0);

  // Neither group is added to the screen here; only strumLineNotes is. The input code finds the
  // player's receptors through playerStrums, by lane.
  opponentStrums = std::make_shared<kit::TypedGroup<StrumNote>>();
  playerStrums = std::make_shared<kit::TypedGroup<StrumNote>>();
}

// Needs the first half's timeBarBG, and both boyfriend and dad, whose icon names are read straight
// away.
void PlayState::buildHudSecondHalf() {
  const int W = kit::G::width, H = kit::G::height;
  const bool down = ClientPrefs::downScroll;
  auto self = std::weak_ptr<PlayState>(std::static_pointer_cast<PlayState>(shared_from_this()));

  healthBarBG = std::make_shared<AttachedSprite>("healthBar");
  healthBarBG->y = H * 0.89;
  healthBarBG->screenCenter(kit::Axes::X);
  healthBarBG->scrollFactor.set(0, 0);
  healthBarBG->visible = !ClientPrefs::hideHud;
  healthBarBG->xAdd = -4;
  healthBarBG->yAdd = -4;
  // Settled before the bar, icons and score line take their y from it. On a 720 px high screen
  // this is 79.2 instead of 640.8.
  if (down) healthBarBG->y = H * 0.11;
  add(healthBarBG);

  // Health runs from 0 to 2 and fills from the right: a displayed 1.5 covers three quarters. The
  // bar reads healthDisplay, the eased value, not health itself.
  healthBar = std::make_shared<kit::Bar>(healthBarBG->x + 4, healthBarBG->y + 4, kit::BarFillDirection::RIGHT_TO_LEFT,
                                         std::max(1, kit::math::toIntChecked(healthBarBG->width - 8)),
                                         std::max(1, kit::math::toIntChecked(healthBarBG->height - 8)), nullptr, "", 0, 2);
  healthBar->setParent(shared_from_this(), "healthDisplay");
  healthBar->setParentGetter([self] {
    auto p = self.lock();
    return p ? p->healthDisplay : 0.0;
  });
  healthBar->scrollFactor.set(0, 0);
  healthBar->visible = !ClientPrefs::hideHud;
  healthBar->setAlpha(ClientPrefs::healthBarAlpha);
  add(healthBar);
  healthBarBG->sprTracker = healthBar;

  iconP1 = std::make_shared<HealthIcon>(boyfriend->healthIcon, true);
  iconP1->y = healthBar->y - 75;
  iconP1->visible = !ClientPrefs::hideHud;
  iconP1->setAlpha(ClientPrefs::healthBarAlpha);
  add(iconP1);

  iconP2 = std::make_shared<HealthIcon>(dad->healthIcon, false);
  iconP2->y = healthBar->y - 75;
  iconP2->visible = !ClientPrefs::hideHud;
  iconP2->setAlpha(ClientPrefs::healthBarAlpha);
  add(iconP2);
  reloadHealthBarColors();

  scoreTxt = hudText(0, healthBarBG->y + 36, W, "", kHudFont, 20, 1.25);
  scoreTxt->visible = !ClientPrefs::hideHud;
  scoreTxt->antialiasing = ClientPrefs::globalAntialiasing;
  add(scoreTxt);

  // Shares the combo text's usual place; the two start with opposite visibility, so they do not
  // overlap.
  botplayTxt = hudText(400, timeBarBG->y + 55, W - 800, "BOTPLAY", kHudFont, 32, 4);
  botplayTxt->visible = cpuControlled;
  botplayTxt->antialiasing = ClientPrefs::globalAntialiasing;
  if (down) botplayTxt->y = timeBarBG->y - 78;
  add(botplayTxt);

  swagDialogue = hudText(0, timeBarBG->y - 188, W, "", kLyricFont, 40, 2.5);
  swagDialogue->screenCenter(kit::Axes::X);
  swagDialogue->antialiasing = ClientPrefs::globalAntialiasing;
  swagDialogue->cameras = {camOther};
  add(swagDialogue);
}

// ---------------------------------------------------------------------------------------------------
// Rating, score line, health

void PlayState::RecalculateRating(bool badHit) {
  // Counters go out before the hook so that scripts decide on current numbers; the rating follows
  // once it is worked out.
  setOnLuas("score", songScore);
  setOnLuas("misses", songMisses);
  setOnLuas("hits", songHits);
  setOnHScript("score", songScore);
  setOnHScript("misses", songMisses);
  setOnHScript("hits", songHits);

  callOnHScript("onRecalculateRating", {});
  // Only the Lua result can stop the calculation. The rating fields then keep what they held, and
  // are still drawn and sent out below.
  kit::Value ret = callOnLuas("onRecalculateRating", {});
  if (!isStopResult(ret)) {
    // Guards the division, and the "?" makes updateScore leave out the percentage.
    if (totalPlayed < 1) {
      ratingName = "?";
    } else {
      double pct = totalNotesHit / totalPlayed;
      // A note with ratingDisabled adds to totalNotesHit but not to totalPlayed, so the quotient
      // can pass 1 and needs the clamp.
      ratingPercent = std::isfinite(pct) ? std::clamp(pct, 0.0, 1.0) : 0.0;
      if (!ratingStuff.empty()) {
        if (ratingPercent >= 1) {
          ratingName = ratingStuff.back().name;
        } else {
          // The last row is never looked at; a table whose thresholds all lie below gives its last name.
          ratingName = ratingStuff.back().name;
          // Rows must ascend by threshold, as the first one above the rating wins. With thresholds
          // 0.2, 0.5 and 1, a rating of 0.3 takes the second row; exactly 0.5 moves on to the
          // third.
          for (size_t i = 0; i + 1 < ratingStuff.size(); ++i) {
            if (ratingPercent < ratingStuff[i].threshold) {
              ratingName = ratingStuff[i].name;
              break;
            }
          }
        }
      }
    }

    // Later lines override earlier ones, so the worst result decides: 40 sicks and 3 goods give
    // "GFC", 2 misses make it "SDCB", 10 make it "Clear".
    std::string fc;
    if (sicks > 0) fc = "SFC";
    if (goods > 0) fc = "GFC";
    if (bads > 0 || shits > 0) fc = "FC";
    if (songMisses > 0) fc = songMisses < 10 ? "SDCB" : "Clear";
    ratingFC = fc;
  }

  // Comes after the rating is settled, since the line prints it. Its onUpdateScore hook therefore
  // runs before the new rating values reach the scripts.
  updateScore(badHit);
  setOnLuas("rating", ratingPercent);
  setOnLuas("ratingName", ratingName);
  setOnLuas("ratingFC", ratingFC ? kit::Value(*ratingFC) : kit::Value());
  setOnHScript("rating", ratingPercent);
  setOnHScript("ratingName", ratingName);
  setOnHScript("ratingFC", ratingFC ? kit::Value(*ratingFC) : kit::Value());
}

void PlayState::updateScore(bool miss) {
  if (scoreTxt) {
    std::string line = "Score: " + std::to_string(songScore) + " | Misses: " + std::to_string(songMisses) +
                       " | Rating: " + ratingName;
    if (ratingName != "?") {
      // Cut down to two decimals, not rounded: 0.99999 shows as 99.99, so 100 appears only for a
      // full rating.
      double percent = std::floor(ratingPercent * 100 * 100) / 100;
      line += " (" + percentText(percent) + "%) - " + ratingFC.value_or("");
    }
    scoreTxt->setText(line);

    if (ClientPrefs::scoreZoom && !miss && !cpuControlled) {
      // A running shrink would go on writing the scale and fight the new bump.
      if (scoreTxtTween) scoreTxtTween->cancel();
      scoreTxt->scale.set(1.075, 1.075);
      auto self = std::weak_ptr<PlayState>(std::static_pointer_cast<PlayState>(shared_from_this()));
      kit::TweenOptions options;
      options.onComplete = [self](kit::Tween&) {
        if (auto p = self.lock()) p->scoreTxtTween = nullptr;
      };
      scoreTxtTween = kit::Tween::tween(scoreTxt, {{"scale.x", 1.0}, {"scale.y", 1.0}}, 0.2, options);
    }
  }
  callOnLuas("onUpdateScore", {kit::Value(miss)});
}

void PlayState::healthChange(double delta) {
  // The real value changes at once and is not limited here; only the display lags behind.
  health += delta;
  if (healthTween) healthTween->cancel();
  auto self = std::weak_ptr<PlayState>(std::static_pointer_cast<PlayState>(shared_from_this()));
  kit::TweenOptions options;
  options.ease = kit::ease::expoOut;
  // Starts from what is shown, so quick changes do not make the bar jump: with 1.01 on display and
  // health now 1.04, it glides from 1.01 to 1.04. The earlier tween is cancelled first because
  // both would write healthDisplay.
  healthTween = kit::Tween::num(healthDisplay, health, 0.2, options, [self](double v) {
    if (auto p = self.lock()) p->healthDisplay = v;
  });
}

}  // namespace brisko
