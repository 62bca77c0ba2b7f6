// The delay screen: reached from the hub through the loading screen, its scene and bar, the delay
// stepped, held, clamped and reset, the beats against the music, and back into a new hub that
// saves the delay.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "OptionsFixture.h"
#include "core/Conductor.h"
#include "core/CustomFadeTransition.h"
#include "core/LoadingState.h"
#include "objects/Character.h"
#include "options/NoteOffsetState.h"

namespace options_tests {
namespace {

using brisko::NoteOffsetState;

class Delay : public OptionsTest {
 protected:
  void TearDown() override {
    brisko::Conductor::songPosition = 0;
    OptionsTest::TearDown();
  }
  // "Adjust Delay" from a new hub, through the loading screen; the fade-in has run.
  NoteOffsetState* open() {
    openHub(true);
    OptionsState::curSelected = 2;
    hub().changeSelection(0);
    press(Key::ENTER);
    bool loaded = false;
    for (int i = 0; i < 600 && !delay(); ++i) {
      if (dynamic_cast<brisko::LoadingState*>(screen())) loaded = true;
      step();
    }
    EXPECT_TRUE(delay()) << "the delay screen opens";
    loadedThrough = loaded;
    stepFor(0.6);
    return delay();
  }
  NoteOffsetState* delay() { return dynamic_cast<NoteOffsetState*>(screen()); }
  bool loadedThrough = false;
};

TEST_F(Delay, TheHubLeadsThroughTheLoadingScreenToTheSceneAndTheBar) {
  NoteOffsetState* d = open();
  ASSERT_TRUE(d);
  EXPECT_TRUE(loadedThrough) << "through the loading screen";
  EXPECT_EQ(d->timeTxt->text(), "Current offset: 0 ms");
  EXPECT_EQ(d->changeModeText->text(), "NOTE/BEAT DELAY");
  EXPECT_FALSE(d->onComboMenu);
  EXPECT_FALSE(kit::G::mouse().visible);
  EXPECT_EQ(d->gf->color() & 0xFFFFFFu, 0xFFFB7Fu);
  EXPECT_EQ(d->boyfriend->color() & 0xFFFFFFu, 0xFFFB7Fu);
  EXPECT_TRUE(musicIs("offsetSong.ogg"));
  EXPECT_DOUBLE_EQ(brisko::Conductor::bpm, 128);
  EXPECT_DOUBLE_EQ(d->timeBar->value(), 0);
  EXPECT_DOUBLE_EQ(d->timeBarBG->y, 608);
  EXPECT_DOUBLE_EQ(d->timeBar->y, 612);
  // Drawn after the first bump has passed, with "Beat Hit!" up.
  while (d->curBeat < 6) step();
  stepFor(0.1);
  game->draw();
  game->game->captureToPng(std::string(BRISKO_TEST_BINARY_DIR) + "/options-delay.png");
}

// At rest (zoom 0.7 on (1400, 550)) the scene fills the view to every edge: no black shows along
// the top and bottom rows or down the left and right columns.
TEST_F(Delay, TheSceneCoversTheViewToEveryEdge) {
  NoteOffsetState* d = open();
  ASSERT_TRUE(d);
  ASSERT_LT(d->curBeat, 2) << "before the first bump";
  ASSERT_DOUBLE_EQ(d->camGame->zoom(), 0.7);
  const auto c = game->draw();
  game->game->captureToPng(std::string(BRISKO_TEST_BINARY_DIR) + "/options-delay-rest.png");
  int black = 0;
  auto probe = [&](int x, int y) { black += (c.at(x, y) & 0xFFFFFFu) == 0; };
  for (int x = 0; x < c.width; x += 4) {
    probe(x, 0);
    probe(x, c.height - 1);
  }
  for (int y = 0; y < c.height; y += 4) {
    probe(0, y);
    probe(c.width - 1, y);
  }
  EXPECT_EQ(black, 0);
}

TEST_F(Delay, TapsHoldsLimitsAndReset) {
  NoteOffsetState* d = open();
  ASSERT_TRUE(d);
  press(Key::RIGHT);
  EXPECT_EQ(ClientPrefs::noteOffset, 1) << "a tap is one millisecond";
  press(Key::LEFT);
  press(Key::LEFT);
  EXPECT_EQ(ClientPrefs::noteOffset, 0) << "never below 0";
  down(Key::RIGHT);
  stepFor(2);
  up(Key::RIGHT);
  step();
  EXPECT_NEAR(ClientPrefs::noteOffset, 151, 2) << "1 at once, then 100 a second after half a second";
  EXPECT_EQ(d->timeTxt->text(), "Current offset: " + std::to_string(ClientPrefs::noteOffset) + " ms");
  press(Key::R);
  EXPECT_EQ(ClientPrefs::noteOffset, 0);
  EXPECT_DOUBLE_EQ(d->barPercent, 0);

  // A held change that stops at a fraction: the line shows what is stored.
  down(Key::RIGHT);
  step();
  d->barPercent = 12.2;
  d->holdTime = 0.6;
  step(0.005);  // held: + 0.5
  up(Key::RIGHT);
  step();
  EXPECT_NEAR(d->barPercent, 12.7, 1e-9);
  EXPECT_EQ(ClientPrefs::noteOffset, 13);
  EXPECT_EQ(d->timeTxt->text(), "Current offset: 13 ms");

  // The top: a tap and a hold both stop at 500.
  d->barPercent = 499.5;
  d->updateNoteDelay();
  press(Key::RIGHT);
  EXPECT_EQ(ClientPrefs::noteOffset, 500);
  down(Key::RIGHT);
  stepFor(1);
  EXPECT_DOUBLE_EQ(d->barPercent, 500);
  up(Key::RIGHT);
  step();
  EXPECT_DOUBLE_EQ(d->timeBar->value(), 500);
  down(Key::LEFT);
  step();
  d->barPercent = 0.3;
  d->holdTime = 0.6;
  stepFor(0.5);
  EXPECT_DOUBLE_EQ(d->barPercent, 0) << "the hold stops at 0";
  up(Key::LEFT);
  step();
}

// The music times (ms) at which the characters danced and "Beat Hit!" came, over the first seconds.
struct Schedule {
  std::vector<int> danceBeats, bumpBeats;
  std::vector<double> bumpTimes;
};
Schedule watch(NoteOffsetState& d, auto&& step, double seconds) {
  Schedule s;
  int last = d.lastBeatHit;
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    step();
    if (d.lastBeatHit == last) continue;
    last = d.lastBeatHit;
    if (d.camGame->zoom() > 0.8) {
      s.bumpBeats.push_back(last);
      s.bumpTimes.push_back(brisko::Conductor::songPosition);
      EXPECT_DOUBLE_EQ(d.beatText->alpha(), 1);
    }
    if (last % 2 == 0) s.danceBeats.push_back(last);
  }
  return s;
}

TEST_F(Delay, BeatsDancesAndTheirPlaceAgainstTheMusic) {
  NoteOffsetState* d = open();
  ASSERT_TRUE(d);
  // From the start of the track.
  kit::G::sound().music->setTime(0);
  d->lastBeatHit = -1;
  auto s = watch(*d, [&] { step(); }, 8);
  ASSERT_GE(s.bumpBeats.size(), 3u);
  EXPECT_EQ(s.bumpBeats[0], 2);
  EXPECT_EQ(s.bumpBeats[1], 6);
  EXPECT_EQ(s.bumpBeats[2], 10);
  EXPECT_NEAR(s.bumpTimes[1] - s.bumpTimes[0], 1875, 17);
  EXPECT_NEAR(s.bumpTimes[0], 937.5, 17);

  // Later against the music with a higher delay.
  d->barPercent = 200;
  d->updateNoteDelay();
  kit::G::sound().music->setTime(0);
  d->lastBeatHit = -1;
  auto later = watch(*d, [&] { step(); }, 4);
  ASSERT_FALSE(later.bumpTimes.empty());
  EXPECT_EQ(later.bumpBeats[0], 2);
  EXPECT_NEAR(later.bumpTimes[0], 937.5 + 200, 17);
}

TEST_F(Delay, TheSameBeatIsHandledOnceAndTheCharactersDanceOnEvenBeats) {
  NoteOffsetState* d = open();
  ASSERT_TRUE(d);
  const struct {
    int beat;
    bool dances, bumps;
  } beats[] = {{1, false, false}, {2, true, true}, {4, true, false}, {6, true, true}, {7, false, false}};
  for (const auto& b : beats) {
    SCOPED_TRACE(b.beat);
    d->curBeat = b.beat;
    d->lastBeatHit = -1;
    d->camGame->setZoom(0.7);
    d->boyfriend->playAnim("singUP", true);
    d->beatHit();
    EXPECT_EQ(d->boyfriend->animation.name() != "singUP", b.dances);
    EXPECT_EQ(d->camGame->zoom() > 0.8, b.bumps);
    EXPECT_EQ(d->lastBeatHit, b.beat);
    // Again on the same beat: nothing more.
    const auto tween = d->beatTween;
    d->boyfriend->playAnim("singUP", true);
    d->beatHit();
    EXPECT_EQ(d->beatTween, tween);
    EXPECT_EQ(d->boyfriend->animation.name(), "singUP");
  }
}

TEST_F(Delay, BackCancelsTheTweensAndOpensANewHubWithTheMenuMusicAndTheDelaySaved) {
  NoteOffsetState* d = open();
  ASSERT_TRUE(d);
  d->barPercent = 37;
  d->updateNoteDelay();
  while (!d->beatTween) step();
  auto beat = d->beatTween;
  auto zoom = d->zoomTween;
  ASSERT_TRUE(zoom);
  auto camOther = d->camOther;
  kit::G::mouse().visible = true;
  press(Key::ESCAPE);
  EXPECT_FALSE(beat->active);
  EXPECT_FALSE(zoom->active);
  auto fade = std::dynamic_pointer_cast<brisko::CustomFadeTransition>(d->subState);
  ASSERT_TRUE(fade);
  ASSERT_EQ(fade->transBlack->cameras.size(), 1u);
  EXPECT_EQ(fade->transBlack->cameras[0], camOther) << "the fade-out is drawn on the top camera";
  EXPECT_FALSE(d->persistentUpdate);
  EXPECT_FALSE(kit::G::mouse().visible);
  EXPECT_TRUE(musicIs("freakyMenu.ogg"));
  EXPECT_LT(kit::G::sound().music->time(), 100) << "from its start";
  stepFor(1.5);
  ASSERT_TRUE(dynamic_cast<OptionsState*>(screen())) << "a new hub";
  EXPECT_EQ(readSave("brisko").get("noteOffset"), kit::Value(37));

  // Back to the screen: the delay last set.
  OptionsState::curSelected = 2;
  hub().changeSelection(0);
  press(Key::ENTER);
  for (int i = 0; i < 600 && !delay(); ++i) step();
  ASSERT_TRUE(delay());
  step();
  EXPECT_EQ(delay()->timeTxt->text(), "Current offset: 37 ms");
  EXPECT_DOUBLE_EQ(delay()->timeBar->value(), 37);
  EXPECT_NEAR(delay()->timeBar->percent(), 37.0 / 500 * 100, 0.5);
}

}  // namespace
}  // namespace options_tests
