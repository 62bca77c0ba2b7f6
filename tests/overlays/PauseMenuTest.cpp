// The pause menu over a song: its layers and rows, the opening delay, the highlight, the rows'
// actions, the pause track, the settings button and the pointer, and leaving it every way.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "OverlayFixture.h"
#include "kit/Flicker.h"
#include "kit/Reflect.h"
#include "support/Screens.h"

namespace overlay_tests {

namespace {

// Opens the pause menu over a running play screen and checks it from the first frame until it is
// gone. The usual path is openSong(), openPause(), a wait for the opening slides, then keys or
// pointer events followed by a look at the menu, the play screen and PlayState's statics. Input is
// ignored until canSelect turns true, so most tests step 0.9 seconds before pressing anything. The
// tests hold shared pointers to the menu, which keep it readable after the play screen has dropped
// it.
class PauseMenu : public OverlayTest {};

// Clears the top byte, so 0xFF123456 and 0x00123456 compare equal. Colours are matched on red,
// green and blue only; alpha is checked separately where it matters.
constexpr kit::Color rgb(kit::Color c) { return c & 0x00FFFFFF; }

}  // namespace

TEST_F(PauseMenu, OpensOverThePausedSongWithItsLayersAndRows) {
  openSong();
  auto p = openPause();
  ASSERT_TRUE(p);
  EXPECT_TRUE(play().paused);
  EXPECT_FALSE(play().persistentUpdate);
  EXPECT_TRUE(play().persistentDraw);
  // The empty last entry is the settings button's place in the list. It gives the button index 5
  // for the highlight, while its row stays invisible.
  EXPECT_EQ(p->menuItems, (std::vector<std::string>{"Resume", "Restart", "Botplay", "Practice", "Exit", ""}));
  EXPECT_EQ(p->menuItemsOG, p->menuItems);

  // Drawing order, and the topmost camera of the play screen.
  const std::vector<kit::Basic*> order{p->bg.get(),    p->cosadeabajo.get(),  p->disco.get(),       p->levelInfo.get(),
                                       p->wawa.get(),  p->barraderecha.get(), p->grpMenuShit.get(), p->bot.get()};
  ASSERT_EQ(p->members.size(), order.size());
  // Members are drawn in list order, so the backdrop lies at the bottom and the settings button on
  // top. The sizes are asserted first because this loop indexes both lists.
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(p->members[i].get(), order[i]) << i;
  ASSERT_EQ(p->cameras.size(), 1u);
  EXPECT_EQ(p->cameras.front(), kit::G::cameras().list.back());
  EXPECT_TRUE(kit::G::mouse().visible);
  EXPECT_EQ(p->levelInfo->text(), *PlayState::SONG->song);
  EXPECT_TRUE(p->disco->numFrames() > 1 && p->disco->animation.name() == "idle");
  EXPECT_TRUE(p->wawa->numFrames() > 1 && p->wawa->animation.name() == "idle");
  // Only one frame has passed: the backdrop is just starting its fade from 0 to 0.6.
  EXPECT_LT(p->bg->alpha(), 0.01);
  EXPECT_FALSE(p->canSelect);

  // The pause track: looping at half volume, in the sound list.
  ASSERT_TRUE(p->pauseMusic);
  EXPECT_TRUE(p->pauseMusic->playing());
  EXPECT_TRUE(p->pauseMusic->looped);
  // The tolerance is needed because the volume ramp has already begun.
  EXPECT_NEAR(p->pauseMusic->volume(), 0.5, 0.01);
  EXPECT_EQ(playingCount("pauseLoop.ogg"), 1);

  stepFor(1.1);  // the last slide, and the highlight it re-applies
  EXPECT_TRUE(p->canSelect);
  ASSERT_EQ(p->grpMenuShit->members.size(), 6u);
  // One resting x for each visible row. There are five entries for six rows, so the loop must
  // leave at row 5 before it reads this array.
  const double rest[] = {830, 795, 758, 722, 683};
  for (int i = 0; i < 6; ++i) {
    const auto& row = p->grpMenuShit->members[static_cast<size_t>(i)];
    EXPECT_EQ(row->ID, i);
    EXPECT_DOUBLE_EQ(row->y, 90 + 120 * i) << i;
    if (i == 5) {
      EXPECT_FALSE(row->visible);
      continue;
    }
    EXPECT_NEAR(row->x, rest[i], 1e-6) << i;
    EXPECT_TRUE(row->flipX);
    EXPECT_NEAR(row->width, 436, 1e-6);
    EXPECT_NEAR(row->height, 86, 1e-6);
    // Row 0 is highlighted once the opening is over.
    EXPECT_EQ(rgb(row->color()), rgb(i == 0 ? PauseSubState::kHighlight : PauseSubState::kPlain)) << i;
  }
  EXPECT_NEAR(p->bg->alpha(), 0.6, 1e-9);
  EXPECT_NEAR(p->levelInfo->alpha(), 1, 1e-9);
  EXPECT_NEAR(p->cosadeabajo->y, 720 - p->cosadeabajo->height, 1e-6);
  EXPECT_NEAR(p->wawa->x, -5, 1e-6);
  EXPECT_NEAR(p->wawa->y, 720 - p->wawa->height, 1e-6);
  EXPECT_NEAR(p->barraderecha->x, 1280 - p->barraderecha->width, 1e-6);
  EXPECT_TRUE(p->barraderecha->flipX);
  // The settings button is shown with its corner at (1125, 580).
  EXPECT_DOUBLE_EQ(p->bot->x - p->bot->offset.x, 1125);
  EXPECT_DOUBLE_EQ(p->bot->y - p->bot->offset.y, 580);
  EXPECT_DOUBLE_EQ(p->bot->scale.x, 1);
}

TEST_F(PauseMenu, NothingAnswersDuringTheOpeningThenTheHighlightWrapsOntoTheSettingsButton) {
  openSong();
  auto p = openPause();
  press(Key::UP);
  press(Key::ENTER);
  pointerTo(1180, 640);
  click(1180, 640);
  EXPECT_EQ(p->curSelected, 0);
  EXPECT_DOUBLE_EQ(p->bot->scale.x, 1);
  // Ends the opening. Had the early ENTER been taken, the menu would by now be on its way to
  // resuming.
  stepFor(0.9);
  EXPECT_EQ(play().subState, p);  // the early accept did not resume
  EXPECT_TRUE(play().paused);

  // The pointer was left on the button, which would light it up by itself. Moving it away makes
  // the highlight below the work of the UP key alone.
  pointerTo(10, 10);
  press(Key::UP);
  // UP from row 0 wraps to index 5, the hidden row that stands for the button.
  EXPECT_EQ(p->curSelected, 5);
  // The colour and size change over several frames, so they are compared after a quarter second.
  stepFor(0.25);
  EXPECT_DOUBLE_EQ(p->bot->scale.x, 1.1);
  EXPECT_EQ(rgb(p->bot->color()), rgb(PauseSubState::kHighlight));
  EXPECT_NEAR(p->bot->alpha(), 1, 1e-9);  // a colour change never blinks the button
  EXPECT_EQ(rgb(p->grpMenuShit->members[0]->color()), rgb(PauseSubState::kPlain));

  press(Key::DOWN);
  EXPECT_EQ(p->curSelected, 0);
  stepFor(0.25);
  EXPECT_DOUBLE_EQ(p->bot->scale.x, 1);
  EXPECT_EQ(rgb(p->bot->color()), rgb(PauseSubState::kPlain));
  EXPECT_EQ(rgb(p->grpMenuShit->members[0]->color()), rgb(PauseSubState::kHighlight));
}

TEST_F(PauseMenu, BotplayAndPracticeToggleAndKeepTheMenuOpen) {
  openSong();
  auto p = openPause();
  stepFor(0.9);
  struct Case {
    int downs;
    // A function and not a stored bool, so each call reads the play screen's current flag after
    // the key press.
    std::function<bool()> value;
  } cases[] = {
      {2, [&] { return play().cpuControlled; }},
      {1, [&] { return play().practiceMode; }},
  };
  for (const auto& c : cases) {
    // Moves are relative to the row reached before: two from Resume to Botplay, then one more to
    // Practice.
    for (int i = 0; i < c.downs; ++i) press(Key::DOWN);
    const bool before = c.value();
    for (int round = 0; round < 2; ++round) {
      // Cleared in each round, so the true below comes from this press. In the same way
      // botplaySine gets a value other than 0 to make its reset visible. Round 0 flips the mode
      // and round 1 flips it back.
      PlayState::changedDifficulty = false;
      play().botplaySine = 42;
      press(Key::ENTER);
      EXPECT_EQ(c.value(), round == 0 ? !before : before) << p->curSelected;
      EXPECT_TRUE(PlayState::changedDifficulty);
      EXPECT_EQ(play().subState, p);
      EXPECT_TRUE(p->canSelect);
      if (p->curSelected == 2) {
        EXPECT_DOUBLE_EQ(play().botplaySine, 0);
        EXPECT_EQ(play().botplayTxt->visible, play().cpuControlled);
        EXPECT_EQ(play().comboTxt->visible, !play().cpuControlled);
        if (play().cpuControlled) {
          EXPECT_DOUBLE_EQ(play().botplayTxt->alpha(), 1);
        }
      }
    }
  }
  // Longer than the one-second flicker that closes the menu on Resume, so a toggle that had
  // started it would show here.
  stepFor(2);
  EXPECT_EQ(play().subState, p);
}

TEST_F(PauseMenu, ResumeFlickersForASecondThenClosesWithTheSongInStepWithTheMusic) {
  openSong();
  // Past the countdown, so there is music to pause and a position to compare after resuming.
  playInto(2);
  auto p = openPause();
  stepFor(1.5);
  press(Key::ENTER);
  EXPECT_FALSE(p->canSelect);
  EXPECT_FALSE(kit::G::mouse().visible);
  EXPECT_TRUE(kit::Flicker::isFlickering(p->grpMenuShit->members[0].get()));
  stepFor(0.5);
  // Every row but the chosen one has been removed by now, while row 0 is still flickering.
  for (size_t i = 1; i < 6; ++i) EXPECT_FALSE(p->grpMenuShit->members[i]->exists) << i;
  EXPECT_EQ(play().subState, p);  // still flickering
  EXPECT_TRUE(play().paused);
  // 0.5 + 0.6 = 1.1 seconds since the accept, just over the flicker's one second.
  stepFor(0.6);
  EXPECT_FALSE(play().subState);
  EXPECT_FALSE(play().paused);
  EXPECT_FALSE(p->pauseMusic);  // released with the menu
  stepFor(0.5);
  auto& music = kit::G::sound().music;
  ASSERT_TRUE(music && music->playing());
  // The song position must match the music's own clock again. A song that kept counting during the
  // pause, or music restarted elsewhere, would put the two apart.
  EXPECT_NEAR(brisko::Conductor::songPosition, PlayState::playbackTime(music), 20);
}

TEST_F(PauseMenu, ExitLeavesForTheSongMenuOnceWhateverTheMode) {
  for (bool story : {false, true}) {
    SCOPED_TRACE(story ? "story mode" : "freeplay");
    openSong();
    // Set after openSong() and before the accept; it decides which menu the exit leads to. The
    // statics after it get values unlike their cleared state, so each reset can be seen.
    PlayState::isStoryMode = story;
    PlayState::deathCounter = 3;
    PlayState::changedDifficulty = true;
    PlayState::chartingMode = true;
    PlayState::seenCutscene = true;
    play().backOutfromOptions = true;
    auto p = openPause();
    stepFor(0.9);
    for (int i = 0; i < 4; ++i) press(Key::DOWN);
    ASSERT_EQ(p->menuItems[static_cast<size_t>(p->curSelected)], "Exit");
    press(Key::ENTER);
    // All of this is checked one frame after the key, before the change of screen has finished.
    EXPECT_EQ(PlayState::deathCounter, 0);
    EXPECT_FALSE(PlayState::seenCutscene);
    EXPECT_FALSE(PlayState::changedDifficulty);
    EXPECT_FALSE(PlayState::chartingMode);
    EXPECT_FALSE(play().backOutfromOptions);
    EXPECT_TRUE(musicIs("freakyMenu.ogg"));
    EXPECT_FALSE(kit::G::mouse().visible);
    EXPECT_TRUE(p->leaving());
    EXPECT_FALSE(p->canSelect);

    // A second accept before the menu is gone starts nothing.
    ASSERT_TRUE(p->controls().ACCEPT());
    // No frame has run since ENTER, so the accept still counts as pressed. A second exit would put
    // the counter back to 0; the 9 staying shows that update() ignored it.
    PlayState::deathCounter = 9;
    p->update(0);
    EXPECT_EQ(PlayState::deathCounter, 9);

    stepFor(1);
    EXPECT_TRUE(testing_support::showsScreen(screen(), story ? "StoryMenuStateDemo" : "FreeplayState"));
    EXPECT_TRUE(musicIs("freakyMenu.ogg"));
  }
}

TEST_F(PauseMenu, RestartBuildsANewPlayScreenBehindTheFadeOrAtOnce) {
  for (bool withoutFade : {false, true}) {
    SCOPED_TRACE(withoutFade ? "without fade" : "with fade");
    openSong();
    playInto(1);
    // A shared pointer, so the old screen outlives its replacement. Its flags and vocals stay
    // readable, and its address cannot be reused by the new screen, which keeps the ASSERT_NE
    // comparisons sound.
    auto old = PlayState::instance;
    auto p = openPause();
    stepFor(0.9);
    if (withoutFade) {
      // Called directly, as no row of the menu restarts without the fade.
      PauseSubState::restartSong(true);
    } else {
      press(Key::DOWN);
      press(Key::ENTER);
      EXPECT_TRUE(p->leaving());
      // A second accept before the menu is gone restarts nothing more.
      ASSERT_TRUE(p->controls().ACCEPT());
      // A restart pauses the old screen, so clearing the flag exposes a second one. It is set
      // again afterwards for the check that both variants share.
      old->paused = false;
      p->update(0);
      EXPECT_FALSE(old->paused);
      old->paused = true;
    }
    EXPECT_TRUE(old->paused);
    EXPECT_DOUBLE_EQ(kit::G::sound().music->volume(), 0);
    if (old->vocals) {
      EXPECT_DOUBLE_EQ(old->vocals->volume(), 0);
    }
    // One frame is enough without the fade. With it, the old screen is still up and its substate
    // is now the transition, which needs the longer wait below.
    step();
    if (withoutFade) {
      ASSERT_NE(PlayState::instance, old);
      EXPECT_EQ(screen(), PlayState::instance.get());
      EXPECT_FALSE(PlayState::instance->subState);  // no fade-in either
    } else {
      EXPECT_EQ(screen(), old.get());
      EXPECT_TRUE(std::dynamic_pointer_cast<brisko::CustomFadeTransition>(old->subState));
      stepFor(0.8);
      ASSERT_NE(PlayState::instance, old);
      EXPECT_EQ(screen(), PlayState::instance.get());
    }
    // The new screen begins at its countdown: the song has not started and its position is still
    // negative.
    EXPECT_TRUE(PlayState::instance->startingSong);
    EXPECT_LT(brisko::Conductor::songPosition, 0);
  }
}

TEST_F(PauseMenu, ThePauseTrackRampsToFullVolumeInTenSeconds) {
  openSong();
  auto p = openPause();
  auto track = p->pauseMusic;
  ASSERT_TRUE(track);
  stepFor(5);
  // From 0.5 to 1 in ten seconds is 0.05 per second, so five seconds add 0.25. The later checks
  // show that the ramp stops at 1 and stays there.
  EXPECT_NEAR(track->volume(), 0.75, 0.01);
  stepFor(5.1);
  EXPECT_DOUBLE_EQ(track->volume(), 1);
  stepFor(3);
  EXPECT_DOUBLE_EQ(track->volume(), 1);
}

TEST_F(PauseMenu, TheSettingsButtonAnswersThePointerWhereItIsShown) {
  openSong();
  auto p = openPause();
  stepFor(0.9);
  struct Case {
    int x, y;
    bool over;
  } cases[] = {
      {1180, 640, true}, {1126, 581, true}, {1244, 699, true},
      {1100, 640, false}, {1180, 560, false}, {10, 10, false},
  };
  // The second and third points lie just inside opposite corners of the button, whose shown corner
  // is at (1125, 580). The last point is far away, so the button is plain again when the loop
  // ends.
  for (const auto& c : cases) {
    pointerTo(c.x, c.y);
    stepFor(0.25);
    EXPECT_EQ(p->pointerOnSettings(), c.over) << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(p->bot->scale.x, c.over ? 1.1 : 1) << c.x << "," << c.y;
    EXPECT_EQ(rgb(p->bot->color()), rgb(c.over ? PauseSubState::kHighlight : PauseSubState::kPlain));
  }

  // While the button's row is selected the pointer changes nothing.
  press(Key::UP);
  stepFor(0.25);
  // The same points again, but the highlight now belongs to the selection, so it must stay even
  // with the pointer elsewhere.
  for (const auto& c : cases) {
    pointerTo(c.x, c.y);
    stepFor(0.25);
    EXPECT_DOUBLE_EQ(p->bot->scale.x, 1.1);
    EXPECT_EQ(rgb(p->bot->color()), rgb(PauseSubState::kHighlight));
  }

  // A click on the button leaves for the options hub, marking the song to come back to.
  ASSERT_TRUE(PauseSubState::optionsScreen());
  click(1180, 640);
  EXPECT_TRUE(p->leaving());
  EXPECT_FALSE(p->canSelect);
  EXPECT_TRUE(play().backOutfromOptions);
  EXPECT_FALSE(kit::G::mouse().visible);
  stepFor(1.5);
  // The class is looked up by name, so the options screen's own type is not needed here.
  EXPECT_EQ(kit::Reflect::classOf(kit::Value::object(game->game->stateShared()))->name(), "options.OptionsState");
}

TEST_F(PauseMenu, TheSongStaysDrawnDarkenedBehindTheMenu) {
  openSong("test", true);
  stepFor(0.5);
  // The mean brightness of a patch that only the backdrop covers.
  auto patch = [](const testing_support::Capture& c) {
    double sum = 0;
    int n = 0;
    for (int y = 20; y < 200; y += 4)
      for (int x = 300; x < 600; x += 4) {
        // Adds the three colour channels of every fourth pixel each way, so the mean runs from 0
        // to 765.
        const uint32_t px = c.at(x, y);
        sum += ((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF);
        ++n;
      }
    return sum / n;
  };
  auto p = openPause();
  stepFor(1.1);
  const double darkened = patch(game->draw());
  // Hides the backdrop and draws again without a step, so both captures show the same moment of
  // the song.
  p->bg->setAlpha(0);
  const double song = patch(game->draw());
  ASSERT_GT(song, 30);  // the paused song is still drawn
  // A backdrop at alpha 0.6 lets 0.4 of the song through: a mean of 100 would become 40. The check
  // above on the song's own brightness matters because a black screen would pass this one.
  EXPECT_NEAR(darkened, song * 0.4, 2);
}

TEST_F(PauseMenu, TheFigureRestartsItsDanceOnEveryBeat) {
  openSong();
  auto p = openPause();
  // The animation has to leave frame 0 first, or its restart could not be seen. beatHit() is then
  // called by hand, so the test does not depend on when the music's next beat falls.
  stepFor(0.1);
  ASSERT_TRUE(p->wawa->animation.curAnim());
  EXPECT_GT(p->wawa->animation.curAnim()->curFrame(), 0);
  p->beatHit();
  EXPECT_EQ(p->wawa->animation.curAnim()->curFrame(), 0);
}

}  // namespace overlay_tests
