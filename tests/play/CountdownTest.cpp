// The countdown and the song start: the clock from minus five beats, one tick per beat with its
// picture and sound, the dances on the ticks, the skipped countdown, pixel stages, the title card,
// a second call, and the music and voices at the start (also while paused).
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "SongRunFixture.h"
#include "core/Paths.h"
#include "kit/G.h"

using brisko::ClientPrefs;
using brisko::Conductor;
using brisko::PlayState;

namespace play_tests {

namespace {

class Countdown : public PlayRun {
 protected:
  // Steps one frame; true when a countdown tick ran in it.
  bool tickStep(PlayState& p) {
    const int before = p.startTimer ? p.startTimer->elapsedLoops() : 0;
    step();
    return p.startTimer && p.startTimer->elapsedLoops() != before;
  }
  static bool inScreen(PlayState& p, const std::shared_ptr<kit::Sprite>& s) {
    for (const auto& m : p.members)
      if (m == s) return true;
    return false;
  }
};

const std::string& animOf(const kit::Sprite& s) {
  static const std::string none;
  return s.animation.curAnim() ? s.animation.curAnim()->name : none;
}

}  // namespace

TEST_F(Countdown, ThePicturesAndSoundsAreLoadedWithTheSongNotOnTheTicks) {
  PlayState& p = startWith(notesChart("Countdown Preload", {}, 120));
  ASSERT_TRUE(p.startTimer);
  ASSERT_EQ(p.startTimer->elapsedLoops(), 0);
  for (const char* image : {"ready", "set", "go"}) EXPECT_TRUE(brisko::Paths::currentTrackedAssets.count(image)) << image;
  for (const char* sound : {"intro3", "intro2", "intro1", "introGo"}) {
    bool cached = false;
    for (const auto& [path, asset] : brisko::Paths::currentTrackedSounds)
      if (path.find(std::string("sounds/") + sound + ".") != std::string::npos && asset) cached = true;
    EXPECT_TRUE(cached) << sound;
  }
}

TEST_F(Countdown, FiveTicksOneBeatApartThenTheSongStartsAtZero) {
  PlayState& p = startWith(notesChart("Countdown Case", {}, 120));
  ASSERT_TRUE(p.startedCountdown);
  EXPECT_TRUE(p.startingSong);
  EXPECT_DOUBLE_EQ(Conductor::songPosition, -2500);  // five beats at 120 BPM
  ASSERT_TRUE(p.startTimer);
  EXPECT_EQ(p.startTimer->loops, 5);
  EXPECT_DOUBLE_EQ(p.startTimer->time, 0.5);

  // Tick by tick: what shows and what is heard.
  const char* sounds[] = {"sounds/intro3.ogg", "sounds/intro2.ogg", "sounds/intro1.ogg", "sounds/introGo.ogg"};
  std::vector<double> tickTimes;
  int frames = 0;
  while (p.startingSong && frames < 400) {
    const bool ticked = tickStep(p);
    ++frames;
    if (!ticked) continue;
    const int tick = static_cast<int>(tickTimes.size());
    tickTimes.push_back(frames / 60.0);
    SCOPED_TRACE(tick);
    if (tick < 4) {
      EXPECT_TRUE(soundPlaying(sounds[tick]));
    }
    std::shared_ptr<kit::Sprite> shown = tick == 1   ? p.countdownReady
                                         : tick == 2 ? p.countdownSet
                                         : tick == 3 ? p.countdownGo
                                                     : nullptr;
    if (shown) {
      EXPECT_TRUE(inScreen(p, shown));
      EXPECT_DOUBLE_EQ(shown->x, (kit::G::width - shown->width) / 2);
      EXPECT_DOUBLE_EQ(shown->y, (kit::G::height - shown->height) / 2);
      EXPECT_EQ(shown->scrollFactor.x, 0);
      EXPECT_EQ(shown->antialiasing, ClientPrefs::globalAntialiasing);
      EXPECT_EQ(shown->graphic(), brisko::Paths::returnGraphic(tick == 1 ? "ready" : tick == 2 ? "set" : "go"));
    }
    EXPECT_EQ(p.countdownReady != nullptr, tick >= 1);
    EXPECT_EQ(p.countdownGo != nullptr, tick >= 3);
  }
  ASSERT_EQ(tickTimes.size(), 5u);  // the fifth comes on the frame the song starts
  for (size_t i = 0; i < tickTimes.size(); ++i) EXPECT_NEAR(tickTimes[i], 0.5 * (i + 1), 1.5 / 60) << i;
  // The song starts on the first frame at or past zero: five beats of frames after the set-up.
  EXPECT_FALSE(p.startingSong);
  EXPECT_GE(Conductor::songPosition, 0);
  EXPECT_LT(Conductor::songPosition, 1000.0 / 60);
  EXPECT_NEAR(frames / 60.0, 2.5, 1.5 / 60);
  // A picture fades for one beat and is then gone from the screen.
  auto go = p.countdownGo;
  step(1.0 / 60, 32);
  EXPECT_FALSE(inScreen(p, go));
  EXPECT_FALSE(go->exists);
}

TEST_F(Countdown, ASkippedCountdownStartsAtGoOneBeatBeforeTheSong) {
  PlayState& p = startWith(notesChart("Skip Case", {}, 120), [](PlayState& s) { s.skipCountdown = true; });
  EXPECT_DOUBLE_EQ(Conductor::songPosition, -500);
  int frames = 0;
  while (!tickStep(p) && frames < 100) ++frames;
  EXPECT_TRUE(p.countdownGo);
  EXPECT_FALSE(p.countdownReady);
  EXPECT_FALSE(p.countdownSet);
  EXPECT_TRUE(soundPlaying("sounds/introGo.ogg"));
  ASSERT_TRUE(stepUntil([&] { return !p.startingSong; }, 10));
  EXPECT_GE(Conductor::songPosition, 0);
  // The later ticks show nothing more.
  auto go = p.countdownGo;
  step(1.0 / 60, 150);
  EXPECT_EQ(p.countdownGo, go);
  EXPECT_FALSE(p.countdownReady);
  EXPECT_TRUE(p.startTimer->finished);
}

TEST_F(Countdown, PixelStagesUseThePixelPicturesAndSounds) {
  PlayState::isPixelStage = true;
  PlayState& p = startWith(notesChart("Pixel Case", {}, 120), [](PlayState& s) { s.skipCountdown = true; });
  EXPECT_EQ(p.introSoundsSuffix, "-pixel");
  ASSERT_TRUE(stepUntil([&] { return p.countdownGo != nullptr; }, 100));
  const auto& go = *p.countdownGo;
  EXPECT_EQ(go.graphic(), brisko::Paths::returnGraphic("pixelUI/date-pixel"));
  EXPECT_EQ(go.width, static_cast<int>(go.frameWidth * 6));
  EXPECT_FALSE(go.antialiasing);
  EXPECT_TRUE(soundPlaying("sounds/introGo-pixel.ogg"));
}

TEST_F(Countdown, CharactersDanceOnTheTicksTheirBeatCountDivides) {
  struct Case {
    int bfBeats, dadBeats, gfBeats, gfSpeed;
    std::set<int> bf, dad, gf;  // ticks (1-5) on which each dances
  } cases[] = {
      {2, 1, 1, 1, {1, 3, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
      {3, -2, 1, 2, {2, 5}, {1, 3, 5}, {1, 3, 5}},
      // A beat count of 0 (or a speed of 0) counts as every beat.
      {0, 2, 2, 0, {1, 2, 3, 4, 5}, {1, 3, 5}, {1, 2, 3, 4, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bfBeats) + " " + std::to_string(c.dadBeats) + " " + std::to_string(c.gfBeats));
    PlayState& p = startWith(notesChart("Dance Case", {}, 120));
    ASSERT_TRUE(p.gf && p.boyfriend && p.dad);
    p.boyfriend->danceEveryNumBeats = c.bfBeats;
    p.dad->danceEveryNumBeats = c.dadBeats;
    p.gf->danceEveryNumBeats = c.gfBeats;
    p.gfSpeed = c.gfSpeed;
    std::set<int> bf, dad, gf;
    int tick = 0;
    p.boyfriend->playAnim("hey");
    p.dad->playAnim("hey");
    for (int frame = 0; frame < 200 && tick < 5; ++frame) {
      const bool gfDanced = p.gf->danced;
      const bool ticked = tickStep(p);
      if (ticked) ++tick;
      if (animOf(*p.boyfriend) != "hey") {
        EXPECT_TRUE(ticked) << "frame " << frame;
        bf.insert(tick);
      }
      if (animOf(*p.dad) != "hey") {
        EXPECT_TRUE(ticked) << "frame " << frame;
        dad.insert(tick);
      }
      if (p.gf->danced != gfDanced) gf.insert(tick);
      p.boyfriend->playAnim("hey");
      p.dad->playAnim("hey");
    }
    EXPECT_EQ(tick, 5);
    EXPECT_EQ(bf, c.bf);
    EXPECT_EQ(dad, c.dad);
    EXPECT_EQ(gf, c.gf);
  }
}

TEST_F(Countdown, ASingingCharacterDoesNotDanceOnATick) {
  PlayState& p = startWith(notesChart("Sing Case", {}, 120));
  p.boyfriend->danceEveryNumBeats = 1;
  p.boyfriend->singDuration = 1000;  // the song's own return to the dance stays far off
  p.boyfriend->playAnim("singUP");
  ASSERT_TRUE(stepUntil([&] { return p.startTimer->elapsedLoops() == 1; }, 100));
  EXPECT_EQ(animOf(*p.boyfriend), "singUP");
  p.boyfriend->stunned = true;
  p.boyfriend->playAnim("hey");
  ASSERT_TRUE(stepUntil([&] { return p.startTimer->elapsedLoops() == 2; }, 100));
  EXPECT_EQ(animOf(*p.boyfriend), "hey");
}

TEST_F(Countdown, WithMiddleScrollTheOpponentsSpawnedNotesShowAtHalf) {
  ClientPrefs::middleScroll = true;
  PlayState& p = startWith(notesChart("Half Case", {{false, {{0, 1}, {10, 5}}}}, 120));
  ASSERT_TRUE(stepUntil([&] { return p.startTimer->elapsedLoops() == 1; }, 100));
  ASSERT_EQ(p.notes->members.size(), 2u);
  for (const auto& n : p.notes->members) {
    EXPECT_FALSE(n->copyAlpha);
    EXPECT_DOUBLE_EQ(n->alpha(), n->mustPress ? 1 : 0.5) << n->mustPress;
  }
}

TEST_F(Countdown, TheTitleCardSlidesAwayAndASecondCallOnlyShowsItAgain) {
  PlayState& p = startWith(notesChart("Card Case", {}, 120));
  auto card = p.songTitleTween;
  ASSERT_TRUE(card);
  EXPECT_TRUE(card->visible);
  if (!inScreen(p, card)) p.add(card);  // a song without a card picture keeps it off the screen
  const double x = card->x;
  step(0.1, 19);  // 1.9 s: still waiting
  EXPECT_DOUBLE_EQ(card->x, x);
  step(0.1, 9);  // 2.8 s: slid away and gone, not destroyed
  EXPECT_DOUBLE_EQ(card->x, x + 400);
  EXPECT_DOUBLE_EQ(card->alpha(), 0);
  EXPECT_FALSE(inScreen(p, card));
  EXPECT_TRUE(card->exists);

  auto timer = p.startTimer;
  const size_t receptors = p.strumLineNotes->members.size();
  const double clock = Conductor::songPosition;
  card->visible = false;
  p.startCountdown();
  EXPECT_TRUE(card->visible);
  EXPECT_FALSE(inScreen(p, card));
  EXPECT_EQ(p.startTimer, timer);
  EXPECT_EQ(p.strumLineNotes->members.size(), receptors);
  EXPECT_DOUBLE_EQ(Conductor::songPosition, clock);

  // The song start from the dispatcher: a song that has not ended only repeats the countdown call.
  p.startAndEnd();
  EXPECT_EQ(p.startTimer, timer);
}

TEST_F(Countdown, TheSongStartsTheMusicAndTheVoicesAndFadesInTheTimeBar) {
  PlayState& p = startWith(builtIn("test"), [](PlayState& s) { s.skipCountdown = true; });
  ASSERT_TRUE(stepUntil([&] { return !p.startingSong; }, 100));
  auto& music = kit::G::sound().music;
  ASSERT_TRUE(music);
  EXPECT_TRUE(music->playing());
  EXPECT_FALSE(music->looped);
  EXPECT_TRUE(music->onComplete);
  EXPECT_TRUE(p.vocals->playing());
  EXPECT_DOUBLE_EQ(p.songLength, music->length());
  EXPECT_GT(p.songLength, 30000);
  EXPECT_NEAR(p.previousFrameTime, kit::G::ticks(), 1000.0 / 60 + 1);
  step(1.0 / 60, 31);
  EXPECT_DOUBLE_EQ(p.timeBar->alpha(), 1);
  EXPECT_DOUBLE_EQ(p.timeTxt->alpha(), 1);
  // The clock runs a frame ahead of the music heard at the frame's start, and never drifts off.
  for (int i = 0; i < 120; ++i) {
    step(1.0 / 60);
    ASSERT_NEAR(PlayState::playbackTime(music), Conductor::songPosition - 1000.0 / 60, 20) << i;
  }
}

TEST_F(Countdown, StartingWhilePausedLeavesMusicAndVoicesPausedAtZero) {
  PlayState& p = startWith(builtIn("test"), [](PlayState& s) { s.skipCountdown = true; });
  p.paused = true;
  ASSERT_TRUE(stepUntil([&] { return !p.startingSong; }, 100));
  auto& music = kit::G::sound().music;
  ASSERT_TRUE(music);
  EXPECT_TRUE(music->paused());
  EXPECT_FALSE(music->playing());
  EXPECT_DOUBLE_EQ(music->time(), 0);
  EXPECT_TRUE(p.vocals->paused());
  EXPECT_DOUBLE_EQ(p.vocals->time(), 0);
}

}  // namespace play_tests
