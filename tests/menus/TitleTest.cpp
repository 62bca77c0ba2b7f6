// The title screen: the intro line file, the intro beat by beat, skipping and confirming, the saved
// window settings and the volume keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TitleFixture.h"
#include "kit/Gamepad.h"
#include "kit/Group.h"
#include "kit/Keyboard.h"
#include "kit/Mouse.h"
#include "kit/Sound.h"
#include "kit/Text.h"
#include "menus/MainMenuState.h"
#include "platform/Gamepads.h"

using namespace menu_tests;
using brisko::TitleState;
namespace Key = kit::Key;

namespace {

// Takes the direct Text members of `textGroup` in member order, so a comparison checks the order
// as well as the words and heights. A null group gives an empty list, and members that are not
// Text are passed over.
std::vector<std::pair<std::string, double>> introTexts(const TitleState& t) {
  std::vector<std::pair<std::string, double>> out;
  if (!t.textGroup) return out;
  for (const auto& m : t.textGroup->members)
    if (auto text = std::dynamic_pointer_cast<kit::Text>(m)) out.emplace_back(text->text(), text->y);
  return out;
}

// Compares by address and looks only at direct members; something held by a group inside `g` is
// not found.
bool inGroup(const kit::Group& g, const kit::Basic* b) {
  for (const auto& m : g.members)
    if (m.get() == b) return true;
  return false;
}

}  // namespace

// --- The intro line ----------------------------------------------------------------------------------

class IntroLineTest : public TitleTest {
 protected:
  // A content root whose only data file is the intro text (none when `text` is null).
  void introFile(const char* text) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    // The folder is cleared on each call, so a null case cannot find the file an earlier case
    // wrote.
    root = std::filesystem::temp_directory_path() / ("brisko-intro-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "assets/data");
    // Binary mode keeps "\r\n" as written, which the carriage return case depends on.
    if (text) std::ofstream(root / "assets/data/introText.txt", std::ios::binary) << text;
    useRoot(root.string() + "/");
  }
  void TearDown() override {
    // The fixture is torn down first, while the content root it was pointed at still exists.
    TitleTest::TearDown();
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root;
};

TEST_F(IntroLineTest, LinesAndPartsAsTheFileHoldsThem) {
  using Lines = std::vector<std::vector<std::string>>;
  struct Case {
    const char* file;
    Lines lines;
  };
  // Lines are split at "\n" alone, so a "\r" stays on the last part: "a--b\r\n" gives "a" and
  // "b\r". A newline at the end adds one more line with a single empty part. An empty file and a
  // missing one both give that same single line, so the result has a front element in all these
  // cases.
  const Case cases[] = {
      {"one part", {{"one part"}}},
      {"a--b--c\nd--e", {{"a", "b", "c"}, {"d", "e"}}},
      {"a--b\r\nc--d\r\n", {{"a", "b\r"}, {"c", "d\r"}, {""}}},
      {"x--y\n", {{"x", "y"}, {""}}},
      {"", {{""}}},
      {nullptr, {{""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "(no file)");
    introFile(c.file);
    EXPECT_EQ(TitleState::getIntroTextShit(), c.lines);
  }
}

TEST_F(IntroLineTest, TheIntroLineShowsItsFirstTwoPartsOrEmptyTexts) {
  struct Case {
    const char* file;
    std::string first, second;
  };
  // A line with one part still makes a second, empty text at y 260; a third part is dropped.
  const Case cases[] = {{"alone", "alone", ""}, {"one--two--three", "one", "two"}, {"", "", ""}, {nullptr, "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "(no file)");
    introFile(c.file);
    // The state is never created by a game here, so the test hands it the two groups that the
    // texts go into.
    TitleState t;
    t.curWacky = TitleState::getIntroTextShit().front();
    t.credGroup = std::make_shared<kit::Group>();
    t.textGroup = std::make_shared<kit::Group>();
    // The counter starts at 0, so the nineteenth call handles beat 18, the one that adds the
    // second part.
    for (int n = 0; n < 19; ++n) t.beatHit();
    EXPECT_EQ(introTexts(t), (std::vector<std::pair<std::string, double>>{{c.first, 200}, {c.second, 260}}));
  }
}

TEST_F(TitleTest, IntroTextSizeAndPlace) {
  TitleState t;
  t.credGroup = std::make_shared<kit::Group>();
  t.textGroup = std::make_shared<kit::Group>();
  // Thirty and thirty-one characters lie on both sides of the size limit: the first keeps size 70,
  // the second drops to 45.
  t.createCoolText({std::string(30, 'a'), std::string(31, 'b')}, 5);
  t.addMoreText("third", -40);
  ASSERT_EQ(t.textGroup->length(), 3);
  // Each text sits at 200 + 60 × its index + the offset: 200 + 5, 260 + 5, and for the added third
  // 320 - 40 = 280. The index counts the texts already in the group, not those of the current
  // call.
  const double ys[] = {205, 265, 280};
  const int sizes[] = {70, 45, 70};
  for (int i = 0; i < 3; ++i) {
    auto text = std::dynamic_pointer_cast<kit::Text>(t.textGroup->members[static_cast<size_t>(i)]);
    EXPECT_EQ(text->size(), sizes[i]) << i;
    EXPECT_DOUBLE_EQ(text->y, ys[i]) << i;
    EXPECT_NEAR(text->x + text->width / 2, 640, 1) << i;
    EXPECT_TRUE(inGroup(*t.credGroup, text.get()));
  }
  // Each text is in both groups, so deleting must empty both; one left in `credGroup` would stay
  // there with nothing in `textGroup` to find it by.
  t.deleteCoolText();
  EXPECT_EQ(t.textGroup->length(), 0);
  EXPECT_EQ(t.credGroup->length(), 0);
  // Without the groups nothing is made.
  TitleState bare;
  bare.createCoolText({"x"});
  bare.addMoreText("y");
  EXPECT_EQ(bare.textGroup, nullptr);
}

// --- The intro, beat by beat -------------------------------------------------------------------------

TEST_F(TitleTest, TheIntroPlaysBeatByBeatWithTheMusic) {
  answeredBefore();
  auto title = builtTitle();
  ASSERT_NE(kit::G::sound().music, nullptr);
  EXPECT_TRUE(title->persistentUpdate);
  EXPECT_DOUBLE_EQ(brisko::Conductor::bpm, 138);
  // Known parts replace the title's own, since beats 15 and 18 show them.
  title->curWacky = {"first part", "second part"};
  using Texts = std::vector<std::pair<std::string, double>>;
  struct Beat {
    int n;
    Texts texts;
  };
  // The rows are samples, not every beat. Rows 9 and 11 have the same texts and differ only in the
  // portal logo; row 12 shows both gone.
  const Beat beats[] = {
      {8, {}},
      {9, {{"Partially Asociated with", 160}, {"TUNEBARN", 220}}},
      {11, {{"Partially Asociated with", 160}, {"TUNEBARN", 220}}},
      {12, {}},
      {15, {{"first part", 200}}},
      {18, {{"first part", 200}, {"second part", 260}}},
      {21, {}},
      {24, {{"Brisko", 160}}},
      {26, {{"Brisko", 160}, {"Ovrel", 220}}},
      {27, {{"Brisko", 160}, {"Ovrel", 220}, {"Demo", 280}}},
  };
  // Before beat 8 the presentation line and the crew logo have come in.
  ASSERT_TRUE(stepUntil([&] { return title->sickBeats == 8; }, 600));
  EXPECT_NEAR(title->presentationTxt->y, 33, 0.5);
  EXPECT_NEAR(title->presentationTxt->alpha(), 1, 1e-6);
  EXPECT_NEAR(title->crewLogo->y, 125, 0.5);
  EXPECT_NEAR(title->crewLogo->alpha(), 1, 1e-6);
  EXPECT_GT(title->crewLogo->scale.x, 1.0);
  EXPECT_LT(title->crewLogo->scale.x, 1.05);
  for (const Beat& b : beats) {
    SCOPED_TRACE(b.n);
    // The counter is raised as a beat is handled, so `n + 1` means that beat n has just run and
    // its texts can be read.
    ASSERT_TRUE(stepUntil([&] { return title->sickBeats == b.n + 1; }, 120));
    EXPECT_EQ(introTexts(*title), b.texts);
    EXPECT_EQ(title->portalLogo->visible, b.n == 11);
    if (b.n == 8) {
      EXPECT_EQ(title->presentationTxt->alpha(), 0);
      EXPECT_EQ(title->crewLogo->alpha(), 0);
    }
    EXPECT_FALSE(title->skippedIntro);
  }
  // Beat 28 ends the intro by itself: the covering group leaves the state and the flash begins.
  ASSERT_TRUE(stepUntil([&] { return title->sickBeats == 29; }, 120));
  EXPECT_TRUE(title->skippedIntro);
  EXPECT_FALSE(inGroup(*title, title->credGroup.get()));
  EXPECT_GT(kit::G::camera()->flashAlpha(), 0.9);
}

TEST_F(TitleTest, CharacterAndCircleRestartOnEverySecondAndFourthBeatThenEveryBeat) {
  answeredBefore();
  auto title = builtTitle();
  // With music playing, beats of its own would mix with the counted ones.
  stopMusic();  // the beats below are called by hand
  title->skipIntro();
  EXPECT_EQ(title->sickBeats, 0);
  // Calls `beatHit` by hand and counts restarts. An animation that has run out and is unfinished
  // right after the call must have been started again by it. The logo has to restart on every
  // beat, so it is checked and not counted.
  auto restarts = [&](TitleState* title, int beats) {
    int dance = 0, circle = 0;
    for (int i = 0; i < beats; ++i) {
      stepFor(0.4);  // both animations run out between beats
      title->beatHit();
      if (!title->bfDance->animation.finished()) ++dance;
      if (!title->circulo->animation.finished()) ++circle;
      EXPECT_FALSE(title->logoBl->animation.finished());
    }
    return std::pair{dance, circle};
  };
  // Eight beats give 8 / 2 = 4 dances and 8 / 4 = 2 circles.
  EXPECT_EQ(restarts(title.get(), 8), (std::pair{4, 2}));
  // A later visit, after the title was left through confirm.
  TitleState::closedState = true;
  auto later = builtTitle();
  EXPECT_EQ(restarts(later.get(), 8), (std::pair{8, 8}));
  // After a confirmed exit the beats no longer move the intro counter, so the intro cannot play
  // again.
  EXPECT_EQ(later->sickBeats, 0);
}

// --- Skip and confirm --------------------------------------------------------------------------------

TEST_F(TitleTest, ConfirmSkipsThenLeavesOnceForTheMainMenu) {
  answeredBefore();
  auto title = openTitle();
  press(Key::ENTER);  // before the layers exist: ignored
  EXPECT_FALSE(title->skippedIntro);
  stepUntil([&] { return title->titleText != nullptr; }, 90);
  EXPECT_TRUE(inGroup(*title, title->credGroup.get()));
  // One press does one thing: this one only uncovers the title, and leaving takes another.
  press(Key::ENTER);
  EXPECT_TRUE(title->skippedIntro);
  EXPECT_FALSE(title->transitioning);
  EXPECT_FALSE(inGroup(*title, title->credGroup.get()));
  EXPECT_EQ(kit::G::camera()->flashColor(), 0xFFFFFFFFu);
  // The first flash has to run out, or the check after the next press could be reading what is
  // left of it.
  stepFor(4);  // the 4 s flash is over
  EXPECT_EQ(kit::G::camera()->flashAlpha(), 0);

  press(Key::ENTER);
  EXPECT_TRUE(title->transitioning);
  EXPECT_EQ(title->titleText->animation.name(), "press");
  EXPECT_GT(kit::G::camera()->flashAlpha(), 0.9);
  const double y = title->titleText->y;
  // The second press comes half a second into the 1.5 s wait. If it started the wait again,
  // `closedState` would still be false at the last check, about 1.55 s after the first press.
  stepFor(0.5);
  press(Key::ENTER);  // while leaving: nothing
  stepFor(0.95);
  EXPECT_FALSE(TitleState::closedState);
  EXPECT_EQ(title->titleText->y, y);
  stepFor(0.1);  // 1.5 s after the press
  EXPECT_TRUE(TitleState::closedState);
  EXPECT_TRUE(title->titleText->visible);
  // Holding `title` keeps the old state alive, so its address cannot be reused by the next screen
  // and the comparison stays valid.
  stepUntil([&] { return screen() != title.get(); }, 120);
  EXPECT_NE(dynamic_cast<brisko::MainMenuState*>(screen()), nullptr);
}

TEST_F(TitleTest, GamepadStartConfirmsAndShiftDOnlyFlipsTheDebugSwitch) {
  answeredBefore();
  auto title = builtTitle();
  press({Key::SHIFT, Key::D});
  EXPECT_TRUE(TitleState::isDebug);
  EXPECT_FALSE(title->skippedIntro);
  press(Key::D);  // without SHIFT: nothing
  EXPECT_TRUE(TitleState::isDebug);
  press(Key::ENTER);
  // The switch also works once the intro is skipped, and this second flip leaves the static off
  // again.
  press({Key::SHIFT, Key::D});
  EXPECT_FALSE(TitleState::isDebug);
  EXPECT_FALSE(title->transitioning);

  platform::Event added;
  added.type = platform::EventType::GamepadAdded;
  added.device = 0;
  game().game->injectEvent(added);
  // The added pad is taken in during a step, so `lastActive` is asked only afterwards.
  step(1.0 / 60);
  if (!kit::G::gamepads().lastActive()) GTEST_SKIP() << "no gamepad can be simulated here";
  // Down and up each get their own frame, so that the press is seen before the release. The intro
  // was already skipped with ENTER, so Start confirms here.
  for (auto type : {platform::EventType::GamepadButtonDown, platform::EventType::GamepadButtonUp}) {
    platform::Event e;
    e.type = type;
    e.device = 0;
    e.button = platform::PadStart;
    game().game->injectEvent(e);
    step(1.0 / 60);
  }
  EXPECT_TRUE(title->transitioning);
}

TEST_F(TitleTest, ALaterVisitShowsTheTitleAfterASecondWithTheLongFlash) {
  answeredBefore();
  auto first = builtTitle();
  auto music = kit::G::sound().music;
  ASSERT_NE(music, nullptr);
  stepFor(2);
  // The same sound object at a later time shows that the music played on through the second visit.
  const double position = music->time();
  auto again = openTitle();
  stepFor(0.9);
  EXPECT_EQ(again->titleText, nullptr);
  stepUntil([&] { return again->titleText != nullptr; }, 30);
  EXPECT_TRUE(again->skippedIntro);
  EXPECT_TRUE(introTexts(*again).empty());
  EXPECT_EQ(kit::G::sound().music, music);  // not restarted
  EXPECT_GT(music->time(), position);
  EXPECT_GT(kit::G::camera()->flashAlpha(), 0.9);
}

// --- Saved window settings ---------------------------------------------------------------------------

TEST_F(TitleTest, SavedWindowSettingsAtTheFirstTitleOnly) {
  using Calls = std::vector<std::string>;
  struct Case {
    const char* save;
    Calls calls;
    int minW = 0, minH = 0;
  };
  // The calls must match in order. A true switch makes a call, a false one none. Saved 1280x720
  // and 3840x2160 maximize, while 1024x576 restores. With a minimum of 800x450, a saved 640x360 is
  // resized to 1280x720 but still restores, so the saved size picks that step. Sizes such as
  // 1000x500 and values of the wrong type change nothing.
  const Case cases[] = {
      {R"({"fullscreen": true, "borderlessWindow": true})", {"fullscreen true", "borderless true"}},
      {R"({"fullscreen": false, "borderlessWindow": false, "resolution": "1280x720"})",
       {"resize 1280x720", "minimized false", "maximized true"}},
      {R"({"resolution": "3840x2160"})", {"resize 3840x2160", "minimized false", "maximized true"}},
      {R"({"resolution": "1024x576"})", {"resize 1024x576", "restore"}},
      {R"({"resolution": "640x360"})", {"resize 1280x720", "restore"}, 800, 450},
      {R"({"resolution": "1000x500"})", {}},
      {R"({"resolution": 1280})", {}},
      {R"({"fullscreen": "yes"})", {}},
      {"{}", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.save);
    writeMainSave(c.save);
    freshRun();
    window->minW = c.minW;
    window->minH = c.minH;
    openTitle();
    EXPECT_EQ(windowCalls(), c.calls);
    // Dropping the seven characters of "resize " leaves the size, as "1280x720", which the game's
    // own measure must equal.
    if (!c.calls.empty() && c.calls.front().rfind("resize", 0) == 0) {
      EXPECT_EQ(std::to_string(game().game->measuredWidth()) + "x" + std::to_string(game().game->measuredHeight()),
                c.calls.front().substr(7));
    }
    // A later visit of the same run leaves the window alone.
    window->calls.clear();
    // Set by hand because this title was only opened, and the delayed build that ends a first
    // visit has not run.
    TitleState::initialized = true;
    openTitle();
    EXPECT_EQ(windowCalls(), Calls{});
  }
  // No save at all.
  std::filesystem::remove(std::filesystem::path(kit::Save::storageRoot()) / brisko::CoolUtil::getSavePath() / "brisko.json");
  freshRun();
  openTitle();
  EXPECT_EQ(windowCalls(), Calls{});
}

TEST_F(TitleTest, TheTitleHidesTheCursorAndSetsTheUnfocusedRate) {
  answeredBefore();
  openTitle();
  step(1.0 / 60);
  EXPECT_FALSE(kit::G::mouse().visible);
  EXPECT_FALSE(window->cursorShown);
  EXPECT_EQ(game().game->focusLostFramerate(), 60);
  EXPECT_EQ(kit::G::keys().preventDefaultKeys, std::vector<int>{Key::TAB});
}

// --- Volume keys -------------------------------------------------------------------------------------

TEST_F(TitleTest, VolumeKeysStartAsShippedAndTheSavedBindingsReplaceThem) {
  // The shipped keys are read before a title opens, since opening one replaces these statics.
  EXPECT_EQ(TitleState::muteKeys, std::vector<int>{48});
  EXPECT_EQ(TitleState::volumeDownKeys, (std::vector<int>{109, 189}));
  EXPECT_EQ(TitleState::volumeUpKeys, (std::vector<int>{107, 187}));
  answeredBefore();
  const auto controls = std::filesystem::path(kit::Save::storageRoot()) / brisko::CoolUtil::getSavePath() / "controls_v2.json";
  // A -1 is an empty slot and is dropped: [77, -1] leaves 77, and [-1, -1] leaves no key at all
  // instead of the shipped ones.
  std::ofstream(controls) << R"({"customControls": {"volume_mute": [77, -1], "volume_up": [-1, -1]}})";
  freshRun();
  openTitle();
  EXPECT_EQ(TitleState::muteKeys, std::vector<int>{77});
  EXPECT_EQ(kit::G::sound().muteKeys, std::vector<int>{77});
  EXPECT_TRUE(TitleState::volumeUpKeys.empty());
  EXPECT_TRUE(kit::G::sound().volumeUpKeys.empty());
}

TEST_F(TitleTest, CreateLoadsTheWeekUnlocksThatAreSaved) {
  // A saved list replaces the old one whole, even with three entries where the default has four;
  // null keeps the four defaults.
  writeMainSave(R"({"flashing": true, "unlockedThis": [true, true, false], "unlockedAnim": null})");
  freshRun();
  openTitle();
  EXPECT_EQ(brisko::StoryMenuStateDemo::unlockedThis, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(brisko::StoryMenuStateDemo::unlockedAnim, (std::vector<bool>{false, false, false, false}));
}
