// The flashing-lights warning at the first start, and the new-version notice.
#include <gtest/gtest.h>

#include "TitleFixture.h"
#include "kit/Keyboard.h"
#include "kit/Sound.h"
#include "kit/System.h"
#include "kit/Text.h"
#include "kit/Tween.h"
#include "menus/MainMenuState.h"

using namespace menu_tests;
using brisko::FlashingState;
using brisko::OutdatedState;
using brisko::TitleState;
namespace Key = kit::Key;

TEST(WarningText, TheLinesAsShown) {
  const std::string brk = "\n\r\n\t\t\t";
  const std::string warning = "Hey, watch out!" + brk + "This Mod contains some flashing lights!" + brk +
                              "Press ENTER to disable them now or go to Options Menu." + brk +
                              "Press ESCAPE to ignore this message." + brk + "You've been warned!";
  EXPECT_EQ(FlashingState::warningText(), warning);
  // The five lines have 15 + 39 + 54 + 36 + 19 = 163 characters and the four breaks 6 each, so 163
  // + 24 = 187.
  EXPECT_EQ(FlashingState::warningText().size(), 187u);
  TitleState::updateVersion = "";
  EXPECT_EQ(OutdatedState::noticeText(), "Sup bro, looks like you're running an   " + brk +
                                             "outdated version of Vexto Engine (0.5.1)," + brk +
                                             "please update to !" + brk + brk + "Thank you for using the Engine!");
  TitleState::updateVersion = "0.6";
  EXPECT_NE(OutdatedState::noticeText().find(brk + "please update to 0.6!" + brk), std::string::npos);
  // The version is static, so it is emptied again for the tests that follow.
  TitleState::updateVersion = "";
}

TEST_F(TitleTest, AFirstStartWarnsAtOnceAndBuildsNothingOfTheTitle) {
  auto title = openTitle();
  step(1.0 / 60);
  auto* warning = shown<FlashingState>();
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->subState, nullptr);  // no fade over it
  // Longer than the one second a title waits before it builds, so a build still pending would have
  // shown by now.
  stepFor(1.5);
  EXPECT_EQ(title->titleText, nullptr);
  EXPECT_EQ(title->blackScreen, nullptr);
  EXPECT_EQ(kit::G::sound().music, nullptr);
  // Still false, so the title that follows the warning counts as the first of the run.
  EXPECT_FALSE(TitleState::initialized);
}

TEST_F(TitleTest, EscapeGoesOnUnsavedAndTheNextRunWarnsAgain) {
  openTitle();
  step(1.0 / 60);
  ASSERT_NE(shown<FlashingState>(), nullptr);
  press(Key::ESCAPE);
  // The exit takes one second: the warning is still there at 0.9 s and gone by 1.1 s.
  stepFor(0.9);
  EXPECT_NE(shown<FlashingState>(), nullptr);
  stepFor(0.2);
  auto* title = shown<TitleState>();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->subState, nullptr);  // back without a fade
  stepUntil([&] { return title->titleText != nullptr; }, 90);
  EXPECT_NE(title->titleText, nullptr);  // the same run builds the title
  EXPECT_TRUE(brisko::ClientPrefs::flashing);
  // Nothing was stored, and a missing key is what makes the next run warn again.
  EXPECT_TRUE(savedKey("flashing").isNull());

  freshRun();
  openTitle();
  step(1.0 / 60);
  EXPECT_NE(shown<FlashingState>(), nullptr);
}

TEST_F(TitleTest, EnterTurnsFlashingOffSavesAndLaterRunsFlashAtHalfStrength) {
  openTitle();
  step(1.0 / 60);
  auto* warning = shown<FlashingState>();
  ASSERT_NE(warning, nullptr);
  press(Key::ENTER);
  EXPECT_FALSE(brisko::ClientPrefs::flashing);
  // The key must hold a real false; a missing one would mean that the question was never answered.
  EXPECT_TRUE(savedKey("flashing").isBool() && !savedKey("flashing").asBool()) << readMainSave();
  press(Key::ENTER);  // after the answer: nothing more
  press(Key::ESCAPE);
  // ESCAPE alone leaves after one second, so a warning still shown here proves that the late key
  // did not shorten the longer ENTER exit.
  stepFor(1.35);
  EXPECT_NE(shown<FlashingState>(), nullptr);
  EXPECT_FALSE(warning->warnText->visible);  // the flicker ends with the text hidden
  stepFor(0.25);
  ASSERT_NE(shown<TitleState>(), nullptr);

  freshRun();
  // A new run starts with the default; the saved false arrives when the title opens.
  EXPECT_TRUE(brisko::ClientPrefs::flashing);
  auto title = builtTitle();
  EXPECT_EQ(screen(), title.get());
  press(Key::ENTER);  // skips the intro
  ASSERT_TRUE(title->skippedIntro);
  // Half alpha, 0x80 of 0xFF, where a player with flashing on gets 0xFFFFFFFF.
  EXPECT_EQ(kit::G::camera()->flashColor(), 0x80FFFFFFu);
}

TEST_F(TitleTest, BackWinsOverAcceptInTheSameFrame) {
  openTitle();
  step(1.0 / 60);
  ASSERT_NE(shown<FlashingState>(), nullptr);
  // Had ENTER won, flashing would be off and saved as false.
  press({Key::ENTER, Key::ESCAPE});
  EXPECT_TRUE(FlashingState::leftState);
  EXPECT_TRUE(brisko::ClientPrefs::flashing);
  EXPECT_TRUE(savedKey("flashing").isNull());
  // Just past the one second of the ESCAPE exit and too early for the ENTER exit, so the timing
  // also tells which key was taken.
  stepFor(1.05);
  EXPECT_NE(shown<TitleState>(), nullptr);
}

TEST_F(TitleTest, TheNoticeOpensTheReleasesPageOnceThenTheMainMenu) {
  std::vector<std::string> opened;
  // Records the addresses in place of opening a browser.
  kit::setUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  answeredBefore();
  // Both keys open the page; ESCAPE is no way round it.
  for (int key : {Key::ENTER, Key::ESCAPE}) {
    SCOPED_TRACE(key);
    opened.clear();
    freshRun();
    auto title = builtTitle();
    // Set by hand before the confirm, whose exit then leads to the notice instead of the main
    // menu.
    title->mustUpdate = true;
    press(Key::ENTER);  // skip
    press(Key::ENTER);  // confirm
    stepFor(1.5);
    stepUntil([&] { return shown<OutdatedState>() != nullptr; }, 120);
    auto* notice = shown<OutdatedState>();
    ASSERT_NE(notice, nullptr);
    stepFor(1);  // past the fade-in
    press(key);
    // More keys during the exit must not open the page a second time.
    press(Key::ENTER);
    press(Key::ESCAPE);
    EXPECT_EQ(opened, std::vector<std::string>{OutdatedState::releasesPage});
    stepUntil([&] { return dynamic_cast<brisko::MainMenuState*>(screen()) != nullptr; }, 180);
    EXPECT_NE(dynamic_cast<brisko::MainMenuState*>(screen()), nullptr);
  }
  // The opener holds `opened` by reference and must not outlive this test.
  kit::setUrlOpener({});
}
