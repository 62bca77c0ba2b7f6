// Sounds on the loopback device (each step mixes exactly its samples), without any device, and on
// the null output driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"
#include "kit/State.h"
#include "platform/Audio.h"
#include "platform/AudioDecode.h"
#include "support/TestGame.h"

namespace {

using kit::SoundAsset;
using testing_support::TestGame;

// One step is a sixtieth of a second, so expected positions follow from step counts: 30 steps are
// 500 ms at normal pitch.
constexpr double kStep = 1.0 / 60;
constexpr double kStepMs = 1000.0 / 60;

// Falls back to the working directory when the source directory is not given in the environment.
std::string fixture(const std::string& name) {
  const char* root = std::getenv("BRISKO_SOURCE_DIR");
  return std::string(root ? root : ".") + "/tests/fixtures/audio/" + name;
}

// A file that cannot be opened yields an empty vector, not an error.
std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Loads the two-second stereo fixture. It uses EXPECT because ASSERT cannot be used in a function
// that returns a value; on failure the caller gets a null pointer.
kit::SoundAssetPtr tone(SoundAsset::Mode mode = SoundAsset::Mode::Auto) {
  std::string err;
  auto a = SoundAsset::fromFile(fixture("tone440_stereo.ogg"), mode, &err);
  EXPECT_TRUE(a) << err;
  return a;
}

const char* modeName(SoundAsset::Mode m) { return m == SoundAsset::Mode::Streamed ? "streamed" : "decoded"; }

// Runs each test on the loopback device, where sound advances only when the game is stepped, so
// positions can be predicted without waiting for real time.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(kit::SoundFrontEnd::setDeviceMode(kit::AudioDevice::Loopback)); }
  void TearDown() override {
    game.reset();  // destroys every sound
    // The front end is reached through kit::G and is not part of the game object, so the settings
    // that tests change are put back by hand.
    kit::G::sound().setVolume(1);
    kit::G::sound().setMuted(false);
    kit::G::sound().keysJustReleased = nullptr;
  }
  // Builds the game on first use, which leaves a test free to choose another device mode
  // beforehand. After game.reset() the next call builds a new one.
  TestGame& tg() {
    if (!game) game = std::make_unique<TestGame>(nullptr, false);
    return *game;
  }
  // Steps until the sound stops playing (at most `limit` steps); returns the steps taken.
  int stepUntilStopped(const kit::Sound& s, int limit = 400) {
    // The limit of 400 steps, about 6.7 seconds of game time, turns a sound that never ends into a
    // wrong count instead of a hang.
    int n = 0;
    while (s.playing() && n < limit) {
      tg().step(kStep);
      ++n;
    }
    return n;
  }
  std::unique_ptr<TestGame> game;
};

// ---- decoding ----

TEST(AudioDecode, DecodesFixturesToTheirSampleCounts) {
  struct Case {
    const char* file;
    int channels, rate;
    size_t frames;
  } cases[] = {{"tone440_stereo.ogg", 2, 44100, 88200}, {"tone880_mono.ogg", 1, 22050, 11025}};
  // The frame counts follow from duration times rate: 2 s at 44100 Hz is 88200 frames and 0.5 s at
  // 22050 Hz is 11025. A frame holds one sample per channel, so the stereo file has 176400
  // samples.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    platform::PcmData fromFile, fromMemory;
    std::string err;
    ASSERT_TRUE(platform::decodeVorbisFile(fixture(c.file), fromFile, err)) << err;
    EXPECT_EQ(fromFile.channels, c.channels);
    EXPECT_EQ(fromFile.sampleRate, c.rate);
    EXPECT_EQ(fromFile.frames(), c.frames);
    EXPECT_EQ(fromFile.samples.size(), c.frames * static_cast<size_t>(c.channels));
    auto bytes = readBytes(fixture(c.file));
    ASSERT_TRUE(platform::decodeVorbisMemory(bytes.data(), bytes.size(), fromMemory, err)) << err;
    EXPECT_EQ(fromMemory.samples, fromFile.samples);
    // A 0.5-amplitude tone: the peak is near half of full scale.
    int peak = 0;
    for (int16_t v : fromFile.samples) peak = std::max(peak, std::abs(int(v)));
    EXPECT_NEAR(peak / 32767.0, 0.5, 0.15);  // lossy at low quality
  }
}

TEST(AudioDecode, BadInputIsAClearErrorNeverACrash) {
  auto good = readBytes(fixture("tone440_stereo.ogg"));
  std::vector<uint8_t> garbage(4096);
  // A fixed formula instead of random bytes, so each run decodes the same garbage.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 131 + 7);
  std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 60);
  std::vector<uint8_t> corruptBody = good;
  // Starts a third of the way in, which leaves the headers intact, and changes every seventh byte;
  // XOR with a nonzero value is certain to alter it.
  for (size_t i = corruptBody.size() / 3; i < corruptBody.size(); i += 7) corruptBody[i] ^= 0x5a;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool mayDecode;  // damage past the headers may still leave audio to decode
  } cases[] = {{"empty", {}, false},
               {"garbage", garbage, false},
               {"cut inside the headers", headerOnly, false},
               {"damaged body", corruptBody, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::PcmData pcm;
    std::string err;
    bool ok = platform::decodeVorbisMemory(c.bytes.data(), c.bytes.size(), pcm, err);
    if (!c.mayDecode) {
      EXPECT_FALSE(ok);
      EXPECT_FALSE(err.empty());
    }
    if (!ok) {
      // A failed decode must not hand back a partial result.
      EXPECT_TRUE(pcm.samples.empty());
    }
    std::string assetErr;
    auto asset = SoundAsset::fromMemory(c.bytes, c.name, SoundAsset::Mode::Decoded, &assetErr);
    if (!c.mayDecode) {
      EXPECT_FALSE(asset);
      // The asset's error has to carry the name it was loaded under, so that a message can be
      // traced to its sound.
      EXPECT_NE(assetErr.find(c.name), std::string::npos) << assetErr;
    }
  }
  platform::PcmData pcm;
  std::string err;
  EXPECT_FALSE(platform::decodeVorbisFile(fixture("missing.ogg"), pcm, err));
  EXPECT_NE(err.find("missing.ogg"), std::string::npos) << err;
  // The error pointer is left out here: a caller that does not want the text still gets a null
  // asset.
  EXPECT_FALSE(SoundAsset::fromFile(fixture("missing.ogg")));
}

TEST(AudioDecode, StreamReadsTheSameSamplesAndSeeks) {
  platform::PcmData whole;
  std::string err;
  ASSERT_TRUE(platform::decodeVorbisFile(fixture("tone440_stereo.ogg"), whole, err));
  platform::VorbisStream s;
  ASSERT_TRUE(s.openFile(fixture("tone440_stereo.ogg"), err)) << err;
  EXPECT_EQ(s.totalFrames(), 88200);
  // read counts frames, not samples, so the buffer holds 1000 frames of two channels and n frames
  // add n * 2 samples.
  std::vector<int16_t> got, chunk(1000 * 2);
  while (size_t n = s.read(chunk.data(), 1000)) got.insert(got.end(), chunk.begin(), chunk.begin() + n * 2);
  EXPECT_EQ(got, whole.samples);
  ASSERT_TRUE(s.seek(44100));
  ASSERT_EQ(s.read(chunk.data(), 10), 10u);
  // Frame 44100 of an interleaved stereo track begins at sample 88200, and the 10 frames read are
  // 20 samples.
  EXPECT_TRUE(std::equal(chunk.begin(), chunk.begin() + 20, whole.samples.begin() + 88200));
}

TEST(AudioDecode, MoreThanTwoChannelsFoldToStereo) {
  // Five channels in Vorbis order: front left, centre, front right, rear left, rear right.
  int16_t frame[5] = {1000, 2000, 3000, 400, 500};
  int16_t out[2];
  platform::foldToStereo(frame, 5, 1, out);
  // The centre and the rear channel each add 0.7071 to their side, and dividing by the sum of the
  // weights, 2.4142, keeps a full-scale input in range. Left is (1000 + 1414.2 + 282.8) / 2.4142,
  // about 1117, and right is about 1975.
  const float c = 0.7071f, sum = 1 + c + c;
  EXPECT_NEAR(out[0], (1000 + c * 2000 + c * 400) / sum, 1.0);
  EXPECT_NEAR(out[1], (3000 + c * 2000 + c * 500) / sum, 1.0);
}

// ---- assets ----

TEST_F(SoundTest, AssetsDecodeShortSoundsAndStreamWhenAsked) {
  auto decoded = tone(SoundAsset::Mode::Auto);
  auto streamed = tone(SoundAsset::Mode::Streamed);
  ASSERT_TRUE(decoded && streamed);
  EXPECT_FALSE(decoded->streamed());
  EXPECT_TRUE(streamed->streamed());
  for (auto* a : {decoded.get(), streamed.get()}) {
    EXPECT_EQ(a->channels(), 2);
    EXPECT_EQ(a->sampleRate(), 44100);
    EXPECT_EQ(a->frames(), 88200);
    EXPECT_DOUBLE_EQ(a->lengthMs(), 2000.0);
    EXPECT_EQ(a->title(), "Test Tone");
    EXPECT_EQ(a->artist(), "Brisko Tools");
  }
  // Waveforms: a streamed track decodes on demand, once, to the same samples.
  EXPECT_TRUE(decoded->samplesReady());
  // Has to be checked before samples(), because that call is what triggers the decode.
  EXPECT_FALSE(streamed->samplesReady());
  EXPECT_EQ(streamed->samples().size(), 88200u * 2);
  EXPECT_TRUE(streamed->samplesReady());
  EXPECT_EQ(streamed->samples(), decoded->samples());
}

// ---- playing in loopback mode ----

TEST_F(SoundTest, PlaysToCompletionWithItsCallbackOnce) {
  for (auto mode : {SoundAsset::Mode::Decoded, SoundAsset::Mode::Streamed}) {
    SCOPED_TRACE(modeName(mode));
    // The game has to exist before the sound is played through the front end.
    tg();
    int completions = 0;
    auto s = kit::G::sound().play(tone(mode), 1, false, nullptr, true, [&] { ++completions; });
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->playing());
    EXPECT_FALSE(s->silent());
    EXPECT_DOUBLE_EQ(s->length(), 2000.0);
    int steps = stepUntilStopped(*s);
    // 2.0 s at 60 steps per second: the mix passes the end in step 120.
    EXPECT_EQ(steps, 120);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(s->exists);  // auto-destroyed, so the list can recycle it
    // Half a second more, to show that the callback does not fire again after the end.
    tg().step(kStep, 30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(platform::AudioDevice::activeVoices(), 0);
    // The next sound reuses the destroyed one.
    auto again = kit::G::sound().play(tone(mode));
    EXPECT_EQ(again, s);
    EXPECT_EQ(kit::G::sound().list.length(), 1);
    // Starts the next mode with a new game, so sounds and list entries do not carry over.
    game.reset();
  }
}

TEST_F(SoundTest, SeekAndPitchMoveTheReportedPosition) {
  // Each expected time is the starting point plus steps / 60 s times the pitch. For the last case
  // that is 500 + 250 * 2 = 1000 ms.
  struct Case {
    double seekMs;  // < 0: no seek
    double pitch;
    int steps;
    double expectMs;
  } cases[] = {
      {-1, 1.0, 30, 500}, {-1, 1.5, 30, 750}, {-1, 0.5, 60, 500}, {1000, 1.0, 30, 1500}, {500, 2.0, 15, 1000},
  };
  for (auto mode : {SoundAsset::Mode::Decoded, SoundAsset::Mode::Streamed}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(modeName(mode)) + " seek " + std::to_string(c.seekMs) + " pitch " +
                   std::to_string(c.pitch));
      tg();
      // This sound is a local and was not created through the front end, so the loop below has to
      // update it itself after stepping the game.
      kit::Sound s;
      s.loadEmbedded(tone(mode));
      s.setPitch(c.pitch);
      s.play();
      if (c.seekMs >= 0) {
        s.setTime(c.seekMs);
        // The new time is reported at once, before a step has mixed anything from there.
        EXPECT_DOUBLE_EQ(s.time(), c.seekMs);
      }
      for (int i = 0; i < c.steps; ++i) {
        tg().step(kStep);
        s.update(kStep);
      }
      EXPECT_NEAR(s.time(), c.expectMs, 0.05);
      EXPECT_TRUE(s.playing());
      // The sound outlives the game that is reset on the next line, so it is stopped first.
      s.stop();
      game.reset();
    }
  }
}

TEST_F(SoundTest, PitchChangeMidwayChangesTheRate) {
  tg();
  auto s = kit::G::sound().load(tone(SoundAsset::Mode::Streamed));
  s->play();
  tg().step(kStep, 30);  // 500 ms
  s->setPitch(2);
  tg().step(kStep, 30);  // + 1000 ms
  EXPECT_NEAR(s->time(), 1500, 0.05);
}

TEST_F(SoundTest, LoopsFromItsLoopStartFiringTheCallbackEachTime) {
  for (auto mode : {SoundAsset::Mode::Decoded, SoundAsset::Mode::Streamed}) {
    SCOPED_TRACE(modeName(mode));
    tg();
    int completions = 0;
    auto s = kit::G::sound().load(tone(mode), 1, true, nullptr, false, false, [&] { ++completions; });
    s->loopTime = 500;
    s->play();
    // 119 steps are 1983.3 ms, one step short of the end, so the callback must not have fired yet.
    tg().step(kStep, 119);
    EXPECT_EQ(completions, 0);
    EXPECT_NEAR(s->time(), 119 * kStepMs, 0.05);
    tg().step(kStep, 31);  // 2.5 s: wrapped at 2.0 s back to 0.5 s, then 0.5 s more
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(s->playing());
    EXPECT_NEAR(s->time(), 1000, 0.05);
    tg().step(kStep, 90);  // the loop is 1.5 s long
    EXPECT_EQ(completions, 2);
    EXPECT_NEAR(s->time(), 1000, 0.05);
    game.reset();
  }
}

TEST_F(SoundTest, LoopingCanBeSwitchedWhilePlaying) {
  for (auto mode : {SoundAsset::Mode::Decoded, SoundAsset::Mode::Streamed}) {
    SCOPED_TRACE(modeName(mode));
    tg();
    int completions = 0;
    auto s = kit::G::sound().load(tone(mode), 1, false, nullptr, false, false, [&] { ++completions; });
    s->play();
    tg().step(kStep, 60);
    s->looped = true;  // switched on while playing: the end restarts at the loop start
    s->loopTime = 1000;
    // 150 steps in all would be 2500 ms; the track ends at 2000, jumps back to 1000 and plays 500
    // ms more, which gives 1500.
    tg().step(kStep, 90);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(s->playing());
    EXPECT_NEAR(s->time(), 1500, 0.05);
    s->looped = false;  // switched off again (the stream may have queued past the end already)
    // From 1500 ms to the end is 500 ms, or 30 steps, and this ending has to complete the sound
    // instead of looping it again.
    EXPECT_EQ(stepUntilStopped(*s), 30);
    EXPECT_EQ(completions, 2);
    game.reset();
  }
}

TEST_F(SoundTest, EndTimeEndsOrLoopsEarly) {
  tg();
  int completions = 0;
  auto s = kit::G::sound().load(tone(), 1, false, nullptr, false, false, [&] { ++completions; });
  // The third argument is the end time: the two-second tone stops at 1000 ms, after 60 steps.
  s->play(false, 0, 1000.0);
  EXPECT_EQ(stepUntilStopped(*s), 60);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(s->exists);
  EXPECT_DOUBLE_EQ(s->time(), 0);  // stopped: rewound

  s->looped = true;
  s->loopTime = 250;
  s->play(false, 0, 1000.0);
  // The first 60 steps reach the end time and jump to 250 ms; the other 15 add 250 ms. The wrap is
  // the second completion, counting the one from the first play.
  tg().step(kStep, 60 + 15);
  EXPECT_EQ(completions, 2);
  EXPECT_TRUE(s->playing());
  EXPECT_NEAR(s->time(), 500, 0.05);
}

TEST_F(SoundTest, FadesReachTheirVolumeAndTheMixFollows) {
  tg();
  int fadeDone = 0;
  auto s = kit::G::sound().load(tone(), 1, true);
  s->fadeIn(0.5, 0, 0.8, [&] { ++fadeDone; });
  EXPECT_TRUE(s->playing());  // fading in starts it
  EXPECT_DOUBLE_EQ(s->volume(), 0);
  tg().step(kStep, 15);
  // 15 steps are 0.25 s, half of the fade, so the volume is half of 0.8.
  EXPECT_NEAR(s->volume(), 0.4, 1e-9);
  tg().step(kStep, 15);
  EXPECT_NEAR(s->volume(), 0.8, 1e-9);
  EXPECT_EQ(fadeDone, 1);
  tg().step(kStep, 10);
  EXPECT_NEAR(s->volume(), 0.8, 1e-9);
  EXPECT_EQ(fadeDone, 1);
  // Measured after the fade has settled, as the reference for the quieter mix below.
  double loud = kit::G::sound().lastMixPeak();
  EXPECT_GT(loud, 0.2);

  s->fadeOut(0.25, 0.2);
  tg().step(kStep, 15);
  EXPECT_NEAR(s->volume(), 0.2, 1e-9);
  EXPECT_TRUE(s->playing());  // fading out does not stop it
  // Two steps past the end of the fade, so the peak comes from a mix made wholly at the new
  // volume. The expected ratio is 0.2 / 0.8 = 0.25.
  tg().step(kStep, 2);
  EXPECT_NEAR(kit::G::sound().lastMixPeak() / loud, 0.25, 0.03);

  // Master volume, group volume and mute all scale what is sent to the device.
  kit::G::sound().setVolume(0.5);
  s->group()->setVolume(0.5);
  // The factors multiply: the sound's own 0.2, the master's 0.5 and the group's 0.5 give 0.05.
  EXPECT_NEAR(s->effectiveVolume(), 0.05, 1e-9);
  kit::G::sound().setMuted(true);
  EXPECT_DOUBLE_EQ(s->effectiveVolume(), 0);
  tg().step(kStep, 2);
  EXPECT_EQ(kit::G::sound().lastMixPeak(), 0);
  // TearDown restores the master volume and mute but no group volume, so it is put back here.
  s->group()->setVolume(1);
}

TEST_F(SoundTest, PanMovesMonoAndStereoSoundsToOneSide) {
  for (const char* file : {"tone880_mono.ogg", "tone440_stereo.ogg"}) {
    SCOPED_TRACE(file);
    tg();
    auto s = kit::G::sound().play(SoundAsset::fromFile(fixture(file)), 1, true);
    tg().step(kStep, 3);
    // Channel 0 is left and channel 1 is right. A centred sound has to be about equal in both
    // before the pan is tested.
    float left = platform::AudioDevice::lastPeak(0), right = platform::AudioDevice::lastPeak(1);
    EXPECT_NEAR(left, right, 0.05 * left);
    s->setPan(-1);
    tg().step(kStep, 3);
    EXPECT_LT(platform::AudioDevice::lastPeak(1), 0.3 * platform::AudioDevice::lastPeak(0));
    s->setPan(1);
    tg().step(kStep, 3);
    EXPECT_LT(platform::AudioDevice::lastPeak(0), 0.3 * platform::AudioDevice::lastPeak(1));
    game.reset();
  }
}

TEST_F(SoundTest, ScreenSwitchKeepsPersistentSoundsAndStopsFades) {
  tg();
  kit::G::sound().playMusic(tone(SoundAsset::Mode::Streamed), 1);
  auto music = kit::G::sound().music;
  auto effect = kit::G::sound().play(tone(), 1, true);
  auto keptEffect = kit::G::sound().play(tone(), 1, true);
  keptEffect->persist = true;
  // A one-second fade to silence, caught halfway after 30 steps, so that the screen switch happens
  // while it runs.
  music->fadeOut(1, 0);
  tg().step(kStep, 30);
  EXPECT_NEAR(music->volume(), 0.5, 1e-9);

  tg().game->switchState(std::make_shared<kit::State>());
  // The requested switch takes effect during this step, so the checks follow it.
  tg().step(kStep);
  EXPECT_EQ(kit::G::sound().music, music);
  EXPECT_TRUE(music->playing());
  EXPECT_TRUE(keptEffect->playing());
  EXPECT_FALSE(effect->exists);
  EXPECT_FALSE(effect->playing());
  // The fade stopped where it was.
  EXPECT_FALSE(music->fadeTween && music->fadeTween->active);
  tg().step(kStep, 30);
  EXPECT_NEAR(music->volume(), 0.5, 1e-9);
  // 30 steps before the switch, 1 during it and 30 after: the music lost no time to the change of
  // screen.
  EXPECT_NEAR(music->time(), 61 * kStepMs, 0.05);

  // A forced destroy (game reset) takes the music too.
  kit::G::sound().destroy(true);
  EXPECT_FALSE(kit::G::sound().music);
  // The persist flag protects a sound from a screen switch but not from a forced destroy.
  EXPECT_FALSE(keptEffect->exists);
  EXPECT_EQ(platform::AudioDevice::activeVoices(), 0);
}

TEST_F(SoundTest, FocusLossPausesAndFocusGainResumesWhatWasPlaying) {
  tg();
  auto playingOne = kit::G::sound().play(tone(), 1, true);
  auto pausedOne = kit::G::sound().play(tone(), 1, true);
  tg().step(kStep, 10);
  pausedOne->pause();
  double pausedAt = pausedOne->time();
  double playingAt = playingOne->time();

  // Losing focus pauses what is playing. The other sound was already paused by the test, and
  // regaining focus must not start it.
  tg().game->setFocused(false);
  EXPECT_FALSE(playingOne->playing());
  EXPECT_TRUE(playingOne->paused());
  tg().step(kStep, 20);
  EXPECT_DOUBLE_EQ(playingOne->time(), playingAt);

  tg().game->setFocused(true);
  EXPECT_TRUE(playingOne->playing());
  EXPECT_TRUE(pausedOne->paused());
  tg().step(kStep, 6);
  // Six steps are 100 ms, counted from where the sound stopped, so the 20 steps without focus add
  // nothing.
  EXPECT_NEAR(playingOne->time(), playingAt + 100, 0.05);
  EXPECT_DOUBLE_EQ(pausedOne->time(), pausedAt);

  // A time set while paused is where it resumes.
  pausedOne->setTime(1500);
  pausedOne->resume();
  tg().step(kStep, 6);
  EXPECT_NEAR(pausedOne->time(), 1600, 0.05);
}

TEST_F(SoundTest, PlayedPositionCarriesItsStampOnTheGameClock) {
  tg();
  auto s = kit::G::sound().play(tone(SoundAsset::Mode::Streamed), 1, false);
  s->setPitch(1.25);
  tg().step(kStep, 24);
  auto p = s->playedPosition();
  EXPECT_DOUBLE_EQ(p.timeMs, s->time());
  // 24 steps are 400 ms of game time, and at pitch 1.25 the track moves 500 ms.
  EXPECT_NEAR(p.timeMs, 500, 0.05);
  EXPECT_DOUBLE_EQ(p.stampMs, kit::G::ticks());
  EXPECT_DOUBLE_EQ(p.rate, 1.25);
  // A key pressed 8 ms after the step heard the track 10 ms further on.
  EXPECT_NEAR(p.at(kit::G::ticks() + 8), 510, 0.05);
  // ...which is where the next step finds it.
  tg().step(kStep);
  // The old stamp extended to the new clock time gives 500 + 16.67 * 1.25, about 520.8 ms, and the
  // mixed position has to agree.
  EXPECT_NEAR(s->time(), p.at(kit::G::ticks()), 0.05);
  s->pause();
  EXPECT_DOUBLE_EQ(s->playedPosition().rate, 0);
}

TEST_F(SoundTest, TheSameStepsGiveTheSamePositionsEveryRun) {
  // Each run builds its own game and plays the same script of uneven steps, a pitch change, a seek
  // and loops.
  auto run = [&] {
    std::vector<double> times;
    tg();
    auto s = kit::G::sound().play(tone(SoundAsset::Mode::Streamed), 1, true);
    s->loopTime = 300;
    for (int i = 0; i < 200; ++i) {
      if (i == 40) s->setPitch(1.7);
      if (i == 90) s->setTime(1234.5);
      tg().step(i % 3 == 0 ? 0.02 : kStep);
      times.push_back(s->time());
    }
    game.reset();
    return times;
  };
  auto first = run();
  auto second = run();
  // Compares the doubles exactly, with no tolerance: the positions have to be repeatable, not
  // merely close.
  EXPECT_EQ(first, second);
}

// ---- front end ----

TEST_F(SoundTest, VolumeKeysActOnRelease) {
  tg();
  std::vector<int> released;
  auto& fe = kit::G::sound();
  int trayShown = 0;
  // The hook captures a local variable by reference, so it is cleared at the end of the test;
  // TearDown does not do that for this one.
  fe.showSoundTray = [&](bool) { ++trayShown; };
  fe.setVolume(0.5);
  tg().step(kStep);
  EXPECT_DOUBLE_EQ(fe.volume(), 0.5);  // no keyboard wired: no keys

  fe.keysJustReleased = [&](const std::vector<int>& keys) {
    for (int k : keys)
      if (std::find(released.begin(), released.end(), k) != released.end()) return true;
    return false;
  };
  // The cases build on one another, since volume and mute carry over from row to row. Keys 48 and
  // 96 toggle mute, 187 and 107 raise the volume by 0.1, and 189 and 109 lower it. Key 107 arrives
  // while muted and has to unmute as well.
  struct Case {
    int key;
    double volume;
    bool muted;
  } cases[] = {{48, 0.5, true},   {96, 0.5, false}, {187, 0.6, false}, {48, 0.6, true},
               {107, 0.7, false}, {189, 0.6, false}, {109, 0.5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    released = {c.key};
    tg().step(kStep);
    EXPECT_DOUBLE_EQ(fe.volume(), c.volume);
    EXPECT_EQ(fe.muted(), c.muted);
  }
  // One showing for each of the seven key presses, and none for the earlier step without a
  // keyboard hook.
  EXPECT_EQ(trayShown, 7);
  released = {};
  for (int i = 0; i < 12; ++i) fe.changeVolume(0.1);
  // 0.5 plus twelve steps of 0.1 would be 1.7. The excess is dropped at the limit, so three steps
  // down give 0.7 straight away.
  EXPECT_DOUBLE_EQ(fe.volume(), 1.0);
  for (int i = 0; i < 3; ++i) fe.changeVolume(-0.1);
  EXPECT_DOUBLE_EQ(fe.volume(), 0.7);
  fe.showSoundTray = nullptr;
}

TEST_F(SoundTest, GroupsHoldEachSoundOnce) {
  tg();
  auto g1 = std::make_shared<kit::SoundGroup>(0.5);
  auto g2 = std::make_shared<kit::SoundGroup>();
  auto s = kit::G::sound().load(tone(), 1, false, g1);
  EXPECT_EQ(s->group(), g1);
  // Adding a sound to a group takes it out of the one it was in; adding it again to the same group
  // changes nothing and returns false.
  EXPECT_TRUE(g2->add(s));
  EXPECT_EQ(s->group(), g2);
  EXPECT_TRUE(g1->sounds.empty());
  EXPECT_FALSE(g2->add(s));
  s->setGroup(nullptr);
  EXPECT_TRUE(g2->sounds.empty());
  EXPECT_FALSE(s->group());
}

TEST_F(SoundTest, DeviceCannotChangeWhileSoundsPlay) {
  tg();
  auto s = kit::G::sound().play(tone());
  EXPECT_FALSE(kit::SoundFrontEnd::setDeviceMode(kit::AudioDevice::None));
  EXPECT_EQ(kit::SoundFrontEnd::deviceMode(), kit::AudioDevice::Loopback);
  // Stopping is enough to free the device; the sound itself need not be destroyed.
  s->stop();
  EXPECT_TRUE(kit::SoundFrontEnd::setDeviceMode(kit::AudioDevice::None));
  EXPECT_TRUE(kit::SoundFrontEnd::setDeviceMode(kit::AudioDevice::Loopback));
}

TEST_F(SoundTest, AnUnloadedSoundDoesNotPlay) {
  tg();
  kit::Sound empty;
  empty.play();
  tg().step(kStep, 5);
  EXPECT_FALSE(empty.playing());
  EXPECT_DOUBLE_EQ(empty.time(), 0);
  EXPECT_DOUBLE_EQ(empty.length(), 0);
}

TEST_F(SoundTest, ScriptsReachSoundsByName) {
  tg();
  using kit::Reflect;
  using kit::Value;
  // The empty shared_ptr means that the Value refers to the front end without owning it, so
  // dropping the Value does not delete it.
  auto fe = Value::objectAlias(std::shared_ptr<void>(), &kit::G::sound(), Reflect::classFor<kit::SoundFrontEnd>());
  int completions = 0;
  auto done = Value::function([&](std::vector<Value>&) {
    ++completions;
    return Value();
  });
  std::string err;
  // The arguments are given by position as in the C++ call; the empty Value stands for no group,
  // and the false after it keeps the sound from being destroyed at its end, so it can be played
  // again below.
  Value s = Reflect::callMethod(fe, "play", {Value::object(tone()), 0.5, false, Value(), false, done}, &err);
  ASSERT_TRUE(s.isObject()) << err;
  EXPECT_EQ(Reflect::classOf(s)->name(), "flixel.system.FlxSound");
  EXPECT_DOUBLE_EQ(Reflect::getField(s, "volume").asNumber(), 0.5);
  EXPECT_TRUE(Reflect::setField(s, "time", 1900.0, &err)) << err;
  EXPECT_TRUE(Reflect::setField(s, "pitch", 2.0, &err)) << err;
  tg().step(kStep, 2);
  // Two steps at double pitch cover four steps of track, 66.7 ms, which reaches 1966.7. Two more
  // pass the end at 2000 and complete the sound.
  EXPECT_NEAR(Reflect::getField(s, "time").asNumber(), 1900 + 4 * kStepMs, 0.05);
  tg().step(kStep, 2);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(Reflect::getField(s, "playing").asBool());

  Reflect::callMethod(s, "play", {});
  Reflect::callMethod(s, "fadeOut", {0.5, 0.1});
  EXPECT_TRUE(Reflect::getPath(s, "fadeTween.active").asBool());
  Reflect::callMethod(Reflect::getField(s, "fadeTween"), "cancel", {});
  EXPECT_FALSE(Reflect::getPath(s, "fadeTween.active").asBool());
  EXPECT_FALSE(Reflect::setField(s, "onComplete", 3, &err));  // not a function: refused
  EXPECT_TRUE(Reflect::setField(fe, "volume", 0.3, &err)) << err;
  EXPECT_DOUBLE_EQ(kit::G::sound().volume(), 0.3);
  EXPECT_EQ(Reflect::getField(fe, "list").size(), 1u);
}

// ---- without a device ----

TEST_F(SoundTest, WithoutADeviceASilentClockKeepsTheGamePlayable) {
  // SetUp chose the loopback device, so the change has to come before the game is built and a
  // sound plays.
  ASSERT_TRUE(kit::SoundFrontEnd::setDeviceMode(kit::AudioDevice::None));
  tg();
  int completions = 0;
  auto s = kit::G::sound().play(tone(), 1, false, nullptr, false, [&] { ++completions; });
  EXPECT_TRUE(s->playing());
  EXPECT_TRUE(s->silent());
  tg().step(kStep, 30);
  // The silent clock is held to a much tighter tolerance than the 0.05 ms allowed for mixed
  // sounds.
  EXPECT_NEAR(s->time(), 500, 1e-6);
  s->setPitch(2);
  EXPECT_EQ(stepUntilStopped(*s), 45);  // the remaining 1.5 s at double speed
  EXPECT_EQ(completions, 1);

  s->looped = true;
  s->loopTime = 1000;
  s->setPitch(1);
  s->play();
  // 121 steps are 2016.7 ms: the end at 2000 wraps to 1000 and one more step follows, with one
  // more completion.
  tg().step(kStep, 121);
  EXPECT_EQ(completions, 2);
  EXPECT_TRUE(s->playing());
  EXPECT_NEAR(s->time(), 1000 + kStepMs, 1e-6);
}

TEST(SoundRealDevice, NullDriverPlaysInRealTime) {
  // Run with ALSOFT_DRIVERS=null: OpenAL's null output plays at real speed, fed by the thread.
  ASSERT_TRUE(kit::SoundFrontEnd::setDeviceMode(kit::AudioDevice::Real));
  {
    // The inner block destroys the game and its sounds before the voices are counted and the
    // device is changed back.
    TestGame tg(nullptr, false);
    std::string err;
    auto asset = SoundAsset::fromFile(fixture("tone440_stereo.ogg"), SoundAsset::Mode::Streamed, &err);
    ASSERT_TRUE(asset) << err;
    auto s = kit::G::sound().play(asset, 1, true);
    if (s->silent()) GTEST_SKIP() << "no audio output device here";
    EXPECT_EQ(platform::AudioDevice::mode(), platform::AudioDeviceMode::Real);
    // Let real time pass until the device reports progress (bounded).
    for (int i = 0; i < 300 && s->time() <= 0; ++i) {
      // Real playback needs real time, so each pass sleeps before stepping; 300 passes limit the
      // wait to about 3 seconds.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      tg.step(kStep);
    }
    EXPECT_GT(s->time(), 0);
    EXPECT_TRUE(s->playing());
    auto p = s->playedPosition();
    EXPECT_DOUBLE_EQ(p.rate, 1);
    EXPECT_GE(p.timeMs, 0);
  }
  EXPECT_EQ(platform::AudioDevice::activeVoices(), 0);
  ASSERT_TRUE(kit::SoundFrontEnd::setDeviceMode(kit::AudioDevice::Loopback));
}

}  // namespace

// A crafted track that plays whole but breaks the system decoder's own seek (its page sequence jumps
// and bytes lie between pages): every seek, forward and back, from the file and from bytes in memory,
// lands on the frames a whole decode gives at that position.
TEST(AudioDecode, ACraftedTrackSeeksSafelyToTheFramesOfAWholeDecode) {
  const std::string file = fixture("crafted-seek.ogg");
  platform::PcmData whole;
  std::string err;
  ASSERT_TRUE(platform::decodeVorbisFile(file, whole, err)) << err;
  ASSERT_EQ(whole.frames(), 24576u);
  std::ifstream in(file, std::ios::binary);
  auto bytes = std::make_shared<const std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                             std::istreambuf_iterator<char>());
  platform::VorbisStream fromFile, fromBytes;
  ASSERT_TRUE(fromFile.openFile(file, err)) << err;
  ASSERT_TRUE(fromBytes.openMemory(bytes, err)) << err;
  const int64_t total = static_cast<int64_t>(whole.frames());
  std::vector<int16_t> chunk(700 * 2);
  for (platform::VorbisStream* s : {&fromFile, &fromBytes}) {
    // The order mixes long and short jumps in both directions. 24576 is the very end, where the
    // read has to return 0 frames, and from 24000 only 576 of the requested 700 are left.
    for (int64_t at : {6000, 0, 5000, 24000, 100, 12345, 24576, 7, 9000}) {
      SCOPED_TRACE(at);
      ASSERT_TRUE(s->seek(at));
      EXPECT_EQ(s->position(), at);
      size_t n = s->read(chunk.data(), 700);
      ASSERT_EQ(static_cast<int64_t>(n), std::min<int64_t>(700, total - at));
      EXPECT_TRUE(std::equal(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n * 2),
                             whole.samples.begin() + at * 2));
    }
  }
}

// The same track played as a streamed sound: looped from a loop start and moved about as the play
// screen's resync does, it keeps playing and reports where it is.
TEST_F(SoundTest, ACraftedTrackLoopsAndResyncsWhileStreamed) {
  std::string err;
  auto asset = SoundAsset::fromFile(fixture("crafted-seek.ogg"), SoundAsset::Mode::Streamed, &err);
  ASSERT_TRUE(asset) << err;
  tg();
  int completions = 0;
  auto s = kit::G::sound().load(asset, 1, true, nullptr, false, false, [&] { ++completions; });
  s->loopTime = 200;
  s->play();
  // 40 steps are 666.7 ms against a length of 557.3 ms, so the sound wraps to 200 and stands near
  // 309 ms, well before a second wrap.
  tg().step(kStep, 40);  // the track is 24,576 frames (0.56 s at 44.1 kHz): wrapped once
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(s->playing());
  // Jumps forward and back while the stream plays; the targets leave room for one step before the
  // end, so no wrap disturbs the expected time.
  for (double at : {400.0, 100.0, 300.0}) {
    s->setTime(at);
    tg().step(kStep);
    EXPECT_NEAR(s->time(), at + kStepMs, 0.05);
  }
}
