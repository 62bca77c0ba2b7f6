// Cutscene video: the volume rule and picture size, which files are played, a raw clip decoded
// into the picture frame by frame up to its end, the committed clip, every fallback with its one
// line and one callback, the skip key, focus with two videos, and a screen switch. libvlc plays in
// real time, so the frames here are stepped at the pace of the clock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "DialogueFixture.h"
#include "core/MusicBeatState.h"
#include "kit/Game.h"
#include "overlays/FlxVideo.h"
#include "support/VideoClip.h"

namespace dialogue_tests {

namespace {

using brisko::FlxVideo;

// Each test gets a generated clip whose frames carry their own index, so a test can read from the
// pixels which frame is on show.
class Video : public DialogueTest {
 protected:
  bool withWindow() const override { return true; }
  void SetUp() override {
    DialogueTest::SetUp();
    gameContent();
    fs::create_directories(root() + "mods/videos");
    ASSERT_TRUE(testing_support::writeIndexedClip(root() + "mods/videos/clip.y4m"));
  }
  void TearDown() override {
    // A playing video keeps itself alive, so one left over from a failed test has to be stopped
    // before the game it draws into goes away.
    FlxVideo::stopAll();
    DialogueTest::TearDown();
  }

  // A video as the play screen starts one, its callbacks counted with the thread they ran on.
  std::shared_ptr<FlxVideo> start(const std::string& name, int* calls) {
    auto v = std::make_shared<FlxVideo>(name);
    // The callback is set after construction, which works because it comes on the next frame at
    // the earliest. It writes through the caller's `calls` pointer, so that counter has to outlive
    // the video.
    v->finishCallback = [calls, this] {
      ++*calls;
      if (std::this_thread::get_id() != gameThread_) offThread_ = true;
    };
    return v;
  }
  // One frame, at the clock's pace.
  void realFrame() {
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    frames(1);
  }
  // Steps until the condition holds or the limit runs out: 600 frames are at least 9.6 s. The
  // condition is evaluated again for the result, so one with side effects has to bear being called
  // twice in a row.
  template <class Cond>
  bool realFramesUntil(Cond cond, int limit = 600) {
    for (int i = 0; i < limit && !cond(); ++i) realFrame();
    return cond();
  }

  bool offThread_ = false;

 private:
  // Taken when the fixture is built, on the thread that also runs the test. A callback arriving
  // straight from one of libvlc's threads would have another id.
  std::thread::id gameThread_ = std::this_thread::get_id();
};

}  // namespace

// The audible rows fit 0.5 + master / 2, so a master of 0.5 gives 0.75. At 0.01 that would still
// be 0.505, yet silence is expected, and muting gives 0 as well.
TEST(VideoRules, TheVolumeFollowsTheGamesSound) {
  auto& sound = kit::G::sound();
  // The sound object is shared by the whole program, so its volume and mute are put back at the
  // end.
  const double volume = sound.volume();
  const bool muted = sound.muted();
  const struct {
    double master;
    bool muted;
    double video;
  } cases[] = {{1, false, 1}, {0.5, false, 0.75}, {0.01, false, 0}, {0, false, 0}, {1, true, 0}, {0.5, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.master);
    sound.setVolume(c.master);
    sound.setMuted(c.muted);
    EXPECT_NEAR(FlxVideo::videoVolume(), c.video, 1e-9);
  }
  sound.setVolume(volume);
  sound.setMuted(muted);
}

TEST(VideoRules, ThePictureIsTheStagesHeightAndSixteenNinthsWide) {
  EXPECT_EQ(FlxVideo::pictureSize(1280, 720), kit::Point(1280, 720));
  // 1024 * 16 / 9 = 1820.44. The picture follows the height alone and may be wider than the stage.
  const kit::Point tall = FlxVideo::pictureSize(1280, 1024);
  EXPECT_NEAR(tall.x, 1820.44, 0.01);
  EXPECT_EQ(tall.y, 1024);
}

TEST_F(Video, OnlyLocalFilesInsideTheContentArePlayed) {
  // The colon in the folder's name must not make the path count as a web address.
  fs::create_directories(root() + "mods/Re:Mix/videos");
  fs::copy_file(root() + "mods/videos/clip.y4m", root() + "mods/Re:Mix/videos/clip.y4m");
  // The link lies inside the content while its target lies outside, so judging the path by its
  // text alone would let it through.
  fs::create_symlink("/etc/hostname", root() + "mods/videos/escape.mp4");
  // checkFile returns the resolved path, so the expected ones are made canonical too. This matters
  // when the test's root itself lies behind a link.
  const std::string clip = fs::canonical(root() + "mods/videos/clip.y4m").string();
  const struct {
    std::string name;
    std::string path;  // "" refused
  } cases[] = {
      {"mods/videos/clip.y4m", clip},
      {clip, clip},
      {"mods/Re:Mix/videos/clip.y4m", fs::canonical(root() + "mods/Re:Mix/videos/clip.y4m").string()},
      {"assets/videos/testClip.mp4", fs::canonical(root() + "assets/videos/testClip.mp4").string()},
      {"http://example.com/a.mp4", ""},
      {"file:///etc/hostname", ""},
      {"mods/../../../etc/hostname", ""},
      {"/etc/hostname", ""},
      {"mods/videos/escape.mp4", ""},
      {"mods/videos/none.mp4", ""},
      {"mods/videos", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_EQ(FlxVideo::checkFile(c.name, &why), c.path);
    // A reason is given exactly when the file is refused, and stays empty when it is accepted.
    EXPECT_EQ(why.empty(), !c.path.empty()) << why;
  }
}

TEST_F(Video, AClipDecodesIntoThePictureUpToItsEndAndCallsBackOnce) {
  int calls = 0;
  auto video = start("mods/videos/clip.y4m", &calls);
  ASSERT_EQ(FlxVideo::vlcBitmap, video->bitmap());
  ASSERT_EQ(game().game->overlays.size(), 1u);
  int last = -1, highest = -1;
  bool captured = false;
  // The condition doubles as the probe: on each call it reads the frame on show and checks that
  // the index never goes back. Frames may be skipped, as libvlc keeps to the clock.
  ASSERT_TRUE(realFramesUntil([&] {
    const auto& b = *video->bitmap();
    if (b.framesShown() > 0 && !video->over()) {
      const int index = testing_support::clipIndexOf(b.pixels(), 1280, 720);
      EXPECT_GE(index, last) << "frames go forward only";
      if (index >= 0) last = index;
      highest = std::max(highest, index);
      // Captured once, part-way through the clip, so the window is compared with a picture that is
      // certainly moving.
      if (!captured && index >= 30) {
        auto cap = game().draw();
        if (const char* dir = std::getenv("BRISKO_BINARY_DIR"))
          game().game->captureToPng(std::string(dir) + "/video-frame.png");
        // The clip fills the whole window: its eight blocks side by side.
        EXPECT_EQ(testing_support::clipIndexOf(cap.rgba, cap.width, cap.height), index);
        // The bottom right pixel lies in the last block, which stands for the bit worth 128. Index
        // 37 lacks that bit, so red should be near 16; index 130 has it, so near 235.
        EXPECT_NEAR((cap.at(1279, 719) >> 16) & 0xFF, (index & 128) ? 235 : 16, 24);
        captured = true;
      }
    }
    return calls > 0;
  }));
  EXPECT_GE(highest, 59);
  EXPECT_TRUE(captured);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(offThread_);
  EXPECT_EQ(FlxVideo::vlcBitmap, nullptr);
  EXPECT_TRUE(game().game->overlays.empty());
  // A few more frames show that the end is reported once only.
  for (int i = 0; i < 10; ++i) realFrame();
  EXPECT_EQ(calls, 1);
  auto after = game().draw();
  // The middle of the window is black again, so the last picture does not stay behind.
  EXPECT_EQ(after.at(640, 360) & 0xFFFFFF, 0u);
}

TEST_F(Video, TheCommittedClipGoesTheSameRoad) {
  int calls = 0;
  actors_tests::Messages log;
  auto video = start("assets/videos/testClip.mp4", &calls);
  ASSERT_TRUE(realFramesUntil([&] { return video->bitmap()->framesShown() > 0; }));
  // A change of the game's volume reaches the video in the next frame.
  auto& sound = kit::G::sound();
  const double master = sound.volume();
  // Half volume becomes 0.75 for the video, by the rule tested above.
  sound.setVolume(0.5);
  frames(1);
  EXPECT_DOUBLE_EQ(video->bitmap()->volume, 0.75);
  sound.setVolume(master);
  // The limit is doubled here, to at least 19 s of real time.
  ASSERT_TRUE(realFramesUntil([&] { return calls > 0; }, 1200));
  EXPECT_GT(video->bitmap()->framesShown(), 0u);
  EXPECT_GT(video->bitmap()->audioFrames(), 0u);  // its sound came through libvlc's callbacks
  EXPECT_EQ(log.count("Video "), 0);
  EXPECT_EQ(calls, 1);
}

TEST_F(Video, EachFallbackGivesOneLineAndOneCallbackOnTheNextFrame) {
  write("mods/videos/junk.mp4", "this is no video at all");
  const struct {
    const char* name;
    const char* reason;
    int frames;  // within how many frames the callback comes
  } cases[] = {
      {"mods/videos/none.mp4", "does not exist", 1},
      {"https://example.com/clip.mp4", "web address", 1},
      {"/etc/hostname", "outside assets/ and mods/", 1},
      {"mods/videos/junk.mp4", "could not play it", 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int calls = 0;
    actors_tests::Messages log;
    auto video = start(c.name, &calls);
    EXPECT_EQ(calls, 0);  // never before the creator has set the callback
    // Files refused by name or place fail without libvlc, so one frame is enough. The junk file
    // has to be opened by libvlc first, which takes real time.
    if (c.frames == 1)
      frames(1);
    else
      realFramesUntil([&] { return calls > 0; }, c.frames);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(offThread_);
    ASSERT_EQ(log.count("Video " + std::string(c.name) + ": "), 1);
    EXPECT_EQ(log.count(c.reason), 1);
    EXPECT_EQ(video->bitmap()->framesShown(), 0u);
    EXPECT_TRUE(game().game->overlays.empty());
    frames(10);
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(Video, APlayingVideoKeepsItselfAlive) {
  int calls = 0;
  auto video = start("mods/videos/clip.y4m", &calls);
  frames(1);
  // A weak pointer watches the video without keeping it alive. It can only stay valid after the
  // reset below if something else owns the video.
  std::weak_ptr<FlxVideo> watch = video;
  video.reset();  // the creator lets go
  ASSERT_FALSE(watch.expired());
  ASSERT_TRUE(realFramesUntil([&] { return calls > 0; }));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(watch.expired());  // gone once it is over
}

TEST_F(Video, APictureThatNeverComesCountsAsAFailureAfterFiveSeconds) {
  // libvlc reads a pipe that nobody writes to: no picture and no end.
  const std::string pipe = root() + "mods/videos/stall.y4m";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Opening a pipe for both reading and writing does not wait for another side on Linux. Holding
  // the write end open also keeps libvlc from seeing an end of file.
  const int writer = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  auto bitmap = std::make_shared<kit::VlcBitmap>();
  bitmap->setDisplaySize(320, 180);
  int errors = 0;
  bitmap->onError = [&] { ++errors; };
  bitmap->play(pipe);
  // Time here is the 1/60 s handed to each tick, not the clock, so the five seconds pass without
  // sleeping.
  auto tick = [&](int n) {
    for (int i = 0; i < n; ++i) {
      frames(1);
      bitmap->tick(1.0 / 60);
    }
  };
  // 290 ticks are 4.83 s, just under the limit. The next 15 bring it to 5.08 s, just over.
  tick(290);
  EXPECT_EQ(errors, 0);
  tick(15);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(bitmap->errorText, "showed no picture within 5 s");
  bitmap->dispose();
  ::close(writer);  // the end of the pipe lets libvlc's reader go
  tick(10);
  EXPECT_EQ(errors, 1);
}

TEST_F(Video, AcceptSkipsTheVideoOnce) {
  int calls = 0;
  auto video = start("mods/videos/clip.y4m", &calls);
  ASSERT_TRUE(realFramesUntil([&] { return video->bitmap()->framesShown() > 3; }));
  accept();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(FlxVideo::vlcBitmap, nullptr);
  accept();
  // About two seconds of real frames, in which neither the second press nor a late end of the clip
  // may call back again.
  for (int i = 0; i < 120; ++i) realFrame();
  EXPECT_EQ(calls, 1);
}

TEST_F(Video, FocusReachesTheNewestVideoOnly) {
  int first = 0, second = 0;
  auto one = start("mods/videos/clip.y4m", &first);
  auto two = start("mods/videos/clip.y4m", &second);
  // The static pointer names the latest video's bitmap, which is how the static focus calls find
  // their target.
  EXPECT_EQ(FlxVideo::vlcBitmap, two->bitmap());
  ASSERT_TRUE(realFramesUntil([&] { return two->bitmap()->framesShown() > 3; }));
  FlxVideo::onFocusLost();
  EXPECT_TRUE(two->bitmap()->paused());
  EXPECT_FALSE(one->bitmap()->paused());
  // The pause is a request to libvlc, so a picture or two may still arrive. The count is taken
  // after these frames.
  for (int i = 0; i < 10; ++i) realFrame();  // the pause reaches libvlc
  const uint64_t held = two->bitmap()->framesShown();
  for (int i = 0; i < 20; ++i) realFrame();
  EXPECT_EQ(two->bitmap()->framesShown(), held);  // no new pictures while paused
  FlxVideo::onFocus();
  // Both have to end on their own: the older one was never paused, and the newer one can only
  // finish if it was resumed.
  ASSERT_TRUE(realFramesUntil([&] { return first > 0 && second > 0; }));
  EXPECT_GT(two->bitmap()->framesShown(), held);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(Video, AScreenLosingFocusPausesTheVideoAndRegainingItResumes) {
  int calls = 0;
  auto video = start("mods/videos/clip.y4m", &calls);
  ASSERT_TRUE(realFramesUntil([&] { return video->bitmap()->framesShown() > 0; }));
  // This screen is never shown; its focus handlers are called directly to see that they pass the
  // news on to the video.
  auto screen = std::make_shared<brisko::MusicBeatState>();
  screen->onFocusLost();
  EXPECT_TRUE(video->bitmap()->paused());
  screen->onFocus();
  EXPECT_FALSE(video->bitmap()->paused());
}

TEST_F(Video, AScreenSwitchStopsItWithoutCallingBack) {
  int calls = 0;
  auto video = start("mods/videos/clip.y4m", &calls);
  ASSERT_TRUE(realFramesUntil([&] { return video->bitmap()->framesShown() > 0; }));
  game().game->switchState(std::make_shared<kit::State>());
  // At least 2.4 s of real frames, so a callback that was merely delayed by the switch would still
  // be seen.
  for (int i = 0; i < 150; ++i) realFrame();
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(video->over());
  EXPECT_EQ(FlxVideo::vlcBitmap, nullptr);
  EXPECT_TRUE(game().game->overlays.empty());
}

}  // namespace dialogue_tests
