// The play screen's cutscenes in a real song: JSON dialogues, videos and the pixel week's intro,
// what ends each of them, broken dialogue files, and screens that are gone before their cutscene
// ends. Videos and the dialogue reader go through the cutscene port; tests put doubles there.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "LuaSongFixture.h"
#include "kit/G.h"
#include "overlays/DialogueBox.h"
#include "overlays/DialogueBoxVexto.h"
#include "overlays/FlxVideo.h"
#include "platform/Image.h"
#include "play/CutscenePort.h"
#include "play/PlayContent.h"
#include "scripting/BriskoLua.h"
#include "scripting/LuaHelper.h"

namespace cutscene_tests {

namespace fs = std::filesystem;
using brisko::BriskoLua;
using brisko::PlayState;
using kit::Value;

// The list is a function-local static, so it is built on first use and outlives a single test.
// SetUp empties it, and tests that start several screens clear it again wherever their counts must
// begin at zero.
std::vector<std::string>& hookLog() {
  static std::vector<std::string> log;
  return log;
}

namespace {
// Registration happens while this file's globals are initialised, so cutLog is known before a test
// starts a script. The bool is there to give that call an initialiser to run in. The callback
// appends its string to hookLog and hands null back to Lua.
const bool logCallback = brisko::LuaCallbacks::add({
    {"cutLog", 1,
     [](BriskoLua&, brisko::LuaArgs& a) {
       hookLog().push_back(a.string(0));
       return Value();
     }},
});

// The song's first countdown waits: a script holds it off once, and logs the hooks of the cutscenes.
const char* kHoldOnce =
    "held = false\n"
    "function onStartCountdown() cutLog('onStartCountdown'); if not held then held = true; return Function_Stop end end\n"
    "function onEndSong() cutLog('onEndSong'); return Function_Stop end\n"
    "function onNextDialogue(n) cutLog('next ' .. n) end\n"
    "function onSkipDialogue(n) cutLog('skip ' .. n) end\n";

// Three lines allow two steps forward, so a test can tell the first advance from the second by its
// number.
const char* kThreeLines =
    R"({"dialogue": [{"portrait": "dad", "text": "One"}, {"portrait": "bf", "text": "Two"},
                     {"portrait": "dad", "text": "Three"}]})";
}  // namespace

// Fixture for a real song whose videos never play by themselves: the port's player is swapped for
// one that notes the path and keeps the end callback, so a test decides when a video is over. The
// port, the log sink and the pixel-week song names are shared by the whole process, so what SetUp
// changes here has to be put back in TearDown.
class Cutscenes : public lua_song_tests::LuaSong {
 protected:
  void SetUp() override {
    LuaSong::SetUp();
    hookLog().clear();
    kit::setLogSink([this](const std::string& line) { log.push_back(line); });
    // The double returns at once without finishing. A cutscene started through it stays open until
    // the test calls finishVideo itself.
    brisko::cutscenePort().playVideo = [this](const std::string& path, std::function<void()> finished) {
      videos.push_back(path);
      finishVideo = std::move(finished);
    };
    // Taken as a copy, because the pixel intro test later writes through the reference that
    // pixelIntroSongs returns.
    pixel_ = brisko::play_content::pixelIntroSongs();
  }
  // The player double and the log sink both capture this fixture, so they are replaced before the
  // fixture goes away. The base class is torn down last, mirroring SetUp, where it came first.
  void TearDown() override {
    brisko::cutscenePort() = brisko::CutscenePort::standard();
    brisko::play_content::pixelIntroSongs() = pixel_;
    kit::setLogSink(nullptr);
    LuaSong::TearDown();
  }

  // Counts entries equal to the whole string: "next" does not match "next 1". For a match on part
  // of a line see logged, which searches the log sink's lines and not the hook log.
  int count(const std::string& entry) const {
    return static_cast<int>(std::count(hookLog().begin(), hookLog().end(), entry));
  }
  bool logged(const std::string& part) const {
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  // Gives the first member whose dynamic type is T or derives from it, or null when there is none,
  // so it doubles as a test for presence.
  template <class T>
  static std::shared_ptr<T> member(const PlayState& p) {
    for (const auto& m : p.members)
      if (auto t = std::dynamic_pointer_cast<T>(m)) return t;
    return nullptr;
  }
  // Compares by identity, not by type, and a null pointer counts as not contained.
  static bool contains(const PlayState& p, const std::shared_ptr<kit::Basic>& b) {
    return b && std::find(p.members.begin(), p.members.end(), b) != p.members.end();
  }
  // The full-screen backdrop of a cutscene: a sprite of that size at that place.
  static std::shared_ptr<kit::Sprite> backdrop(const PlayState& p, double x, double y, double w,
                                               kit::Color color = kit::colors::BLACK) {
    for (const auto& m : p.members) {
      auto s = std::dynamic_pointer_cast<kit::Sprite>(m);
      // Position and width are compared exactly, and the height is left to the caller. Sprites
      // without a graphic or bitmap are passed over before their pixels are read.
      if (!s || s->x != x || s->y != y || s->width != w || !s->graphic() || !s->graphic()->bitmap) continue;
      // A backdrop is one flat colour, so its top-left pixel is enough to tell the black one from
      // the red one at the same place and size.
      if (s->graphic()->bitmap->getPixel32(0, 0) == color) return s;
    }
    return nullptr;
  }

  // Starts a song whose first countdown is vetoed, so a test can open a cutscene with the
  // countdown still pending. The script has to be written before startWith, which starts the song
  // with it. On return hookLog has gained one "onStartCountdown"; the next attempt finds held true
  // in Lua and goes through.
  PlayState& held(const std::string& song = "test") {
    write("mods/scripts/cutscenes.lua", kHoldOnce);
    PlayState& p = startWith(builtIn(song));
    EXPECT_FALSE(p.startedCountdown);
    return p;
  }

  std::vector<std::string> log;
  std::vector<std::string> videos;
  // Empty until a video reaches the port, and overwritten by the next one. It is the callback the
  // play screen passed in, so calling it takes the same route as a real video's end.
  std::function<void()> finishVideo;

 private:
  brisko::play_content::PixelIntroSongs pixel_;
};

// A finished dialogue has two ways on: back into the end of the song if the song was ending,
// otherwise into the countdown. The three blocks cover a dialogue without lines, one opened from
// onEndSong and one opened from onStartCountdown, each on a new screen.
TEST_F(Cutscenes, ADialogueLeadsOnToWhatFollowedItsStart) {
  write("mods/data/test/talk.json", kThreeLines);
  {
    SCOPED_TRACE("no lines while the song is ending");
    PlayState& p = startWith(builtIn("test"));
    // Set by hand, since this flag is what makes the empty dialogue go on to the song's end and
    // not to the countdown.
    p.endingSong = true;
    auto empty = std::make_shared<brisko::DialogueFile>();
    empty->record = Value::map();
    empty->record.set("dialogue", Value::array());
    p.startDialogue(empty);
    EXPECT_FALSE(p.vextoDialogue);
    EXPECT_TRUE(p.transitioning) << "the song ended at once";
  }
  {
    SCOPED_TRACE("from the end of the song");
    // The second onEndSong replaces the one in kHoldOnce, as a later Lua definition of the same
    // global does. Its talked flag opens the dialogue on the first call and not on the second;
    // without it, finishing the box would open another and vextoDialogue would not be empty. Both
    // calls return Function_Stop, so the song stays on screen and the count reaches 2.
    write("mods/scripts/cutscenes.lua",
          std::string(kHoldOnce) + "function onEndSong() cutLog('onEndSong'); if not talked then talked = true; "
                                   "startDialogue('talk') end; return Function_Stop end\n");
    PlayState& p = startWith(builtIn("test"));
    p.endSong();
    ASSERT_TRUE(p.vextoDialogue);
    EXPECT_TRUE(p.inCutscene);
    EXPECT_EQ(count("onEndSong"), 1);
    p.vextoDialogue->finishThing();
    EXPECT_FALSE(p.vextoDialogue);
    EXPECT_EQ(count("onEndSong"), 2) << "the end of the song again";
  }
  {
    SCOPED_TRACE("from the countdown");
    hookLog().clear();
    // The first call opens the dialogue and stops the countdown. When the box is finished the hook
    // runs again, finds talked true, returns nothing and lets the countdown start.
    write("mods/scripts/cutscenes.lua",
          "function onStartCountdown() cutLog('onStartCountdown'); if not talked then talked = true; "
          "startDialogue('talk', ''); return Function_Stop end end\n"
          "function onNextDialogue(n) cutLog('next ' .. n) end\n"
          "function onSkipDialogue(n) cutLog('skip ' .. n) end\n");
    PlayState& p = startWith(builtIn("test"));
    ASSERT_TRUE(p.vextoDialogue);
    // This extra reference keeps the box usable after the screen drops its own in finishThing, and
    // lets the checks below compare identity.
    auto box = p.vextoDialogue;
    EXPECT_TRUE(contains(p, box));
    EXPECT_EQ(box->cameras, kit::CameraList{p.camHUD});
    EXPECT_EQ(box->scrollFactor.x, 0);
    EXPECT_FALSE(p.startedCountdown);
    // A second dialogue while one is open is ignored.
    auto other = brisko::DialogueBoxVexto::parseDialogue("mods/data/test/talk.json");
    ASSERT_TRUE(other);
    p.startDialogue(other);
    EXPECT_EQ(p.vextoDialogue, box);
    // The box's line callbacks: the second line, its typing cut short, the third line.
    box->nextDialogueThing();
    // Skipping reports the current line and does not move on. The count goes 1 at the first
    // advance, stays 1 for the skip, and becomes 2 at the next advance, which gives "next 1",
    // "skip 1", "next 2".
    box->skipDialogueThing();
    box->nextDialogueThing();
    EXPECT_EQ(p.dialogueCount, 2);
    // Entry 0 is the "onStartCountdown" that opened the dialogue, so the copy starts after it. It
    // is taken before finishThing, which sets off the countdown hook once more.
    const std::vector<std::string> lines(hookLog().begin() + 1, hookLog().end());
    EXPECT_EQ(lines, (std::vector<std::string>{"next 1", "skip 1", "next 2"}));
    box->finishThing();
    EXPECT_FALSE(p.vextoDialogue);
    EXPECT_TRUE(p.startedCountdown);
  }
}

TEST_F(Cutscenes, AVideoPlaysOverABackdropAndItsEndStartsTheCountdown) {
  write("mods/videos/modClip.mp4", "a clip of the mod");
  struct Case {
    const char* name;
    const char* path;  // "" = found nowhere
  };
  // The mod's clip and the built-in one are found in their own folders. The last two names, joined
  // to a videos folder, would lead back to the existing testClip.mp4, yet they must count as not
  // found: a name may not climb out with "..".
  for (const Case c : {Case{"testClip", "assets/videos/testClip.mp4"}, Case{"modClip", "mods/videos/modClip.mp4"},
                       Case{"nowhere", ""}, Case{"../videos/testClip", ""}, Case{"../../assets/videos/testClip", ""}}) {
    SCOPED_TRACE(c.name);
    hookLog().clear();
    videos.clear();
    // The hold puts one "onStartCountdown" in the log cleared above. A clip that is not found goes
    // straight to the countdown, which adds the second, so a count of 3 would mean it was
    // dispatched twice.
    PlayState& p = held();
    const int W = kit::G::width, H = kit::G::height;
    p.startVideo(c.name);
    if (std::string(c.path).empty()) {
      EXPECT_TRUE(videos.empty());
      EXPECT_TRUE(p.startedCountdown);
      EXPECT_EQ(count("onStartCountdown"), 2) << "the dispatch ran once";
      continue;
    }
    ASSERT_EQ(videos, std::vector<std::string>{c.path});
    EXPECT_TRUE(p.inCutscene);
    // From -W with a width of 3 * W the backdrop reaches 2 * W, which covers the view and a full
    // screen to either side; the height does the same. If W were 1280 it would run from -1280 to
    // 2560.
    auto bg = backdrop(p, -W, -H, 3 * W);
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->height, 3 * H);
    EXPECT_EQ(bg->cameras, kit::CameraList{p.camHUD});
    // Half a second of frames passes without the callback, which shows that time alone does not
    // end the video.
    step(1.0 / 60, 30);
    EXPECT_FALSE(p.startedCountdown);
    finishVideo();
    EXPECT_FALSE(contains(p, bg));
    EXPECT_TRUE(p.startedCountdown);
  }
}

// The end callback of a video may arrive after a restart has replaced the screen. It must then
// leave both the old screen and the new one alone.
TEST_F(Cutscenes, AScreenGoneBeforeItsVideoEndsHearsNothing) {
  PlayState& first = held();
  // Keeps the first screen's object alive after it is replaced, so its flag can still be read. It
  // also makes the check stricter: a callback that asked merely whether the object still exists
  // would find it and start its countdown.
  auto gone = PlayState::instance;
  first.startVideo("testClip");
  ASSERT_TRUE(finishVideo);
  std::function<void()> late = finishVideo;
  PlayState& second = held();  // a restart: a new screen
  ASSERT_NE(&second, gone.get());
  // The second screen logged its own held countdown while starting. Clearing here leaves the log
  // to what the late callback causes.
  hookLog().clear();
  late();
  EXPECT_FALSE(gone->startedCountdown);
  EXPECT_FALSE(second.startedCountdown);
  EXPECT_TRUE(hookLog().empty());
  // A few frames of the new screen follow the late call, so damage done to its members would have
  // a chance to show.
  step(1.0 / 60, 10);
}

// Walks the three pixel-week songs through their intros, then the third again without its sound.
// The first fades out a black backdrop, the second drops it at once, and the third shows a red
// backdrop with the HUD hidden and plays a transformation before its dialogue box.
TEST_F(Cutscenes, ThePixelIntroFadesInAndHandsOverToItsBox) {
  // The transformation's picture and death sound, from the mods.
  const fs::path src = fs::path(play_tests::sourceDir()) / "assets";
  // The alphabet atlas is copied under the transformation's name, picture and frame list together,
  // so both halves of the pair match.
  for (const char* ext : {".png", ".xml"}) {
    std::ifstream in(src / ("images/alphabet" + std::string(ext)), std::ios::binary);
    write("mods/images/pixelDialogue/opponentTransform" + std::string(ext),
          std::string(std::istreambuf_iterator<char>(in), {}));
  }
  auto copySound = [&] {
    std::ifstream in(src / "sounds/scrollMenu.ogg", std::ios::binary);
    write("mods/sounds/opponentDies.ogg", std::string(std::istreambuf_iterator<char>(in), {}));
  };
  struct Case {
    const char* name;
    int slot;  // 0, 1, 2: the first, second, third pixel-week song
    bool deathSound;
  };
  for (const Case c : {Case{"first", 0, true}, Case{"second", 1, true}, Case{"third", 2, true},
                       Case{"third without its sound", 2, false}}) {
    SCOPED_TRACE(c.name);
    // An earlier case may have left the sound on disk and among the tracked sounds. Both are
    // cleared before each case, or the last one would still find the sound it is meant to miss.
    fs::remove(fs::path(brisko::Paths::contentRoot()) / "mods/sounds/opponentDies.ogg");
    if (c.deathSound) copySound();
    brisko::Paths::currentTrackedSounds.clear();
    auto& songs = brisko::play_content::pixelIntroSongs();
    // Emptying all three names first makes "test" match one slot alone. The conditional yields a
    // reference to the chosen field, so the assignment writes into the shared table.
    songs = {};
    (c.slot == 0 ? songs.first : c.slot == 1 ? songs.second : songs.third) = "test";
    PlayState::isStoryMode = true;
    // Starting the intro sets this static flag, so it must be reset for each pass or the next case
    // would have no cutscene.
    PlayState::seenCutscene = false;
    PlayState& p = startWith(builtIn("test"));
    const int W = kit::G::width;
    EXPECT_TRUE(PlayState::seenCutscene);
    EXPECT_TRUE(p.inCutscene);
    EXPECT_FALSE(p.startedCountdown);
    auto black = backdrop(p, -100, -100, 2 * W);
    EXPECT_EQ(black != nullptr, c.slot == 0) << "the later songs drop the black at once";
    EXPECT_EQ(p.camHUD->visible, c.slot != 2);
    EXPECT_EQ(backdrop(p, -100, -100, 2 * W, 0xFFFF1B31) != nullptr, c.slot == 2) << "the red one";
    step(0.1, 20);  // 2 s: the fade has one firing left
    EXPECT_FALSE(member<brisko::DialogueBox>(p));
    // Twenty steps of 0.1 reach 2.0 s with no box yet, and two more reach 2.2 s, so the end of the
    // fade is pinned between those two times.
    step(0.1, 2);
    // Songs one and two open their box right after the fade. The third does the same when its
    // sound is missing: the transformation is skipped with a log line, the HUD comes back and the
    // red backdrop goes, so a missing file does not leave the player stuck.
    if (c.slot < 2 || !c.deathSound) {
      ASSERT_TRUE(member<brisko::DialogueBox>(p));
      EXPECT_TRUE(p.camHUD->visible);
      if (!c.deathSound) EXPECT_TRUE(logged("The transformation's picture or sound is missing"));
      EXPECT_FALSE(backdrop(p, -100, -100, 2 * W)) << "no backdrop is left";
      EXPECT_FALSE(backdrop(p, -100, -100, 2 * W, 0xFFFF1B31));
      continue;
    }
    // The transformation fades in over seven firings; the box waits for the death sound's end.
    ASSERT_TRUE(stepUntil([&] { return soundPlaying("opponentDies.ogg"); }, 60 * 4));
    EXPECT_FALSE(member<brisko::DialogueBox>(p));
    EXPECT_FALSE(p.camHUD->visible);
    // The box has to arrive after the sound has ended, hence the check for silence once it is
    // there. The limits on both waits turn a sound that never starts or never ends into a failure,
    // not a hang.
    ASSERT_TRUE(stepUntil([&] { return member<brisko::DialogueBox>(p) != nullptr; }, 60 * 3));
    EXPECT_FALSE(soundPlaying("opponentDies.ogg"));
    EXPECT_TRUE(p.camHUD->visible);
    EXPECT_FALSE(backdrop(p, -100, -100, 2 * W, 0xFFFF1B31)) << "the red backdrop is gone";
  }
}

// With a null box schoolIntro still runs its black fade, at the same pace as with one, and then
// starts the countdown itself.
TEST_F(Cutscenes, WithoutABoxThePixelIntroCountsDownAfterItsFade) {
  PlayState& p = held();
  p.schoolIntro(nullptr);
  ASSERT_TRUE(backdrop(p, -100, -100, 2 * kit::G::width));
  step(0.1, 20);
  EXPECT_FALSE(p.startedCountdown);
  step(0.1, 2);
  EXPECT_TRUE(p.startedCountdown);
  EXPECT_FALSE(backdrop(p, -100, -100, 2 * kit::G::width));
}

// A dialogue can come from the song's own dialogue.json, read as the song starts, or from a
// script's startDialogue. Either way a bad file must be named in the log with a reason, open no
// box and still let the countdown happen.
TEST_F(Cutscenes, BrokenDialogueFilesAreNamedAndTheSongGoesOn) {
  struct Case {
    const char* name;
    const char* text;
    const char* reason;
  };
  // The truncated text fails in parsing, so its case looks for the general message. The list
  // [null, 3] has two entries, but neither is a line, so it is reported like an empty list.
  for (const Case c : {Case{"truncated", R"({"dialogue": [{"text": "Hi")", "Dialogue file"},
                       Case{"no list", R"({"lines": []})", "it has no \"dialogue\" list"},
                       Case{"empty list", R"({"dialogue": []})", "its \"dialogue\" list has no lines"},
                       Case{"no line in the list", R"({"dialogue": [null, 3]})", "its \"dialogue\" list has no lines"}}) {
    SCOPED_TRACE(c.name);
    {
      SCOPED_TRACE("the song's own file");
      log.clear();
      // From the second case on, the script of the block below is still there and would stop the
      // first countdown. On the first pass there is no such file, which fs::remove accepts.
      fs::remove(fs::path(brisko::Paths::contentRoot()) / "mods/scripts/cutscenes.lua");
      write("assets/data/test/dialogue.json", c.text);
      PlayState& p = startWith(builtIn("test"));
      EXPECT_FALSE(p.dialogueJson);
      EXPECT_TRUE(logged("assets/data/test/dialogue.json")) << log.size();
      EXPECT_TRUE(logged(c.reason));
      EXPECT_TRUE(p.startedCountdown);
      // Left in place, this file would be read again by the next screen and log the same reason,
      // and the script's check below could pass without the script's file being reported.
      fs::remove(fs::path(brisko::Paths::contentRoot()) / "assets/data/test/dialogue.json");
    }
    {
      SCOPED_TRACE("a script's dialogue");
      log.clear();
      write("mods/data/test/broken.json", c.text);
      write("mods/scripts/cutscenes.lua",
            "function onCreate() luaDebugMode = true end\n"
            "function onStartCountdown() if not tried then tried = true; startDialogue('broken'); "
            "return Function_Stop end end\n");
      PlayState& p = startWith(builtIn("test"));
      EXPECT_TRUE(logged("mods/data/test/broken.json"));
      EXPECT_TRUE(logged(c.reason));
      EXPECT_FALSE(p.vextoDialogue);
      const auto& lines = p.debugLines();
      EXPECT_NE(std::find(lines.begin(), lines.end(), "Your dialogue file is badly formatted!"), lines.end());

      // Reached from inside the countdown's hook, the dispatch runs on the next frame.
      step(1.0 / 60, 2);
      EXPECT_TRUE(p.startedCountdown);
    }
  }
  {
    SCOPED_TRACE("a script that vetoes every countdown");
    hookLog().clear();
    write("mods/data/test/broken.json", "{");
    // Every veto here asks for a dialogue that cannot open, and that failure asks for the
    // countdown again. Dispatched on the spot, this would call itself without end; put off to the
    // next frame, it costs one attempt per frame and the game keeps running.
    write("mods/scripts/cutscenes.lua",
          "function onStartCountdown() cutLog('onStartCountdown'); startDialogue('broken'); return Function_Stop end\n"
          "function onUpdate() cutLog('frame') end\n");
    PlayState& p = startWith(builtIn("test"));
    step(1.0 / 60, 60);
    EXPECT_FALSE(p.startedCountdown);
    EXPECT_GE(count("frame"), 60);
    // The extra one is the attempt made as the song starts, before its first frame. With 60 frames
    // logged, up to 61 attempts are allowed.
    EXPECT_LE(count("onStartCountdown"), count("frame") + 1) << "once a frame, never in a loop";
  }
  {
    SCOPED_TRACE("a reader that fails");
    log.clear();
    // The file is present and valid this time, so the failure comes from the reader alone. This
    // reader stays in the port until TearDown.
    brisko::cutscenePort().readDialogue = [](const std::string&) { return nullptr; };
    write("mods/data/test/talk.json", kThreeLines);
    write("mods/scripts/cutscenes.lua",
          "function onStartCountdown() if not tried then tried = true; startDialogue('talk'); return Function_Stop end end\n");
    PlayState& p = startWith(builtIn("test"));
    EXPECT_TRUE(logged("Dialogue file mods/data/test/talk.json was not opened"));
    step(1.0 / 60, 2);
    EXPECT_TRUE(p.startedCountdown);
  }
  {
    SCOPED_TRACE("a file found nowhere");
    write("mods/scripts/cutscenes.lua",
          "function onStartCountdown() if not tried then tried = true; startDialogue('../nowhere'); return Function_Stop end end\n");
    PlayState& p = startWith(builtIn("test"));
    step(1.0 / 60, 2);
    EXPECT_TRUE(p.startedCountdown);
  }
}

// The built-in song whose script opens its dialogue before the countdown, played with accept.
TEST_F(Cutscenes, SineWalkTalksThroughItsDialogueIntoTheCountdown) {
  // Puts back the standard port in place of the video double from SetUp, so the song runs as it
  // does in the game.
  brisko::cutscenePort() = brisko::CutscenePort::standard();
  PlayState& p = startWith(builtIn("sine-walk"), nullptr, true);
  ASSERT_TRUE(p.vextoDialogue);
  EXPECT_FALSE(p.startedCountdown);
  // 75 frames, or 1.25 s, let the box come up and its text begin before the picture is taken. The
  // picture is saved for a person to look at; no check reads it.
  step(1.0 / 60, 75);
  testing_support::Capture frame = game->draw();
  platform::savePng(std::string(BRISKO_TEST_BINARY_DIR) + "/cutscene-sine-walk-dialogue.png",
                    platform::ImageData{frame.width, frame.height, frame.rgba});
  // Each pass presses ENTER, releases it so that the next press counts as new, and waits half a
  // second. One press may just complete the typing and another move on, so the loop goes by the
  // countdown flag and not by a fixed number of presses, with 40 passes as the limit.
  for (int i = 0; i < 40 && !p.startedCountdown; ++i) {
    keyEvent(true, kit::Key::ENTER, game->game->ticks());
    step();
    keyEvent(false, kit::Key::ENTER, game->game->ticks());
    step(1.0 / 60, 30);
  }
  EXPECT_TRUE(p.startedCountdown);
  EXPECT_FALSE(p.vextoDialogue);
  EXPECT_EQ(p.dialogueCount, 1) << "two lines: one after the first";
}

// The committed clip through the real player, in real time; then the countdown.
TEST_F(Cutscenes, TheTestClipPlaysThenTheCountdownStarts) {
  brisko::cutscenePort() = brisko::CutscenePort::standard();
  write("mods/scripts/cutscenes.lua", kHoldOnce);
  // The player takes real files only, and this content root's built-in folder is links: the mods'
  // copy of the clip is the one found first.
  {
    std::ifstream in(fs::path(play_tests::sourceDir()) / "assets/videos/testClip.mp4", std::ios::binary);
    write("mods/videos/testClip.mp4", std::string(std::istreambuf_iterator<char>(in), {}));
  }
  PlayState& p = startWith(builtIn("test"), nullptr, true);
  ASSERT_FALSE(p.startedCountdown);
  p.startVideo("testClip");
  const auto begin = std::chrono::steady_clock::now();
  bool pictured = false, captured = false;
  // The real player runs on the clock and not on the game's steps, so each frame sleeps 16 ms. The
  // 900 passes allow at least 14.4 s before the test gives up.
  for (int i = 0; i < 900 && !p.startedCountdown; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    step();
    // The pointer can be null while no video is open, so it is tested first. A frame count above
    // zero shows that pictures were shown and not just that the end was reported.
    if (brisko::FlxVideo::vlcBitmap && brisko::FlxVideo::vlcBitmap->framesShown() > 0) {
      pictured = true;
      // Taken once, after 1.5 s, so that the picture comes from inside the clip and not from its
      // first moment.
      if (!captured && std::chrono::steady_clock::now() - begin > std::chrono::milliseconds(1500)) {
        captured = true;
        testing_support::Capture frame = game->draw();
        platform::savePng(std::string(BRISKO_TEST_BINARY_DIR) + "/cutscene-video.png",
                          platform::ImageData{frame.width, frame.height, frame.rgba});
      }
    }
  }
  EXPECT_TRUE(pictured);
  EXPECT_TRUE(p.startedCountdown);

  // A player that failed at once would also lead to the countdown. The lower limit of 2.5 s tells
  // a clip that was played from one that was given up.
  EXPECT_GT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(2500));
  EXPECT_FALSE(backdrop(p, -kit::G::width, -kit::G::height, 3 * kit::G::width));
  EXPECT_FALSE(logged("Video "));
}

}  // namespace cutscene_tests
