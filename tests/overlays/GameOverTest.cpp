// The game-over screen: the dying character where the player stood, the camera glide from frame 12,
// the loop music, the retry that restarts the song from its countdown, and back, which leaves for
// the song menu and cancels a pending retry.
#include <gtest/gtest.h>

#include <algorithm>

#include "OverlayFixture.h"
#include "kit/Reflect.h"
#include "support/Screens.h"

namespace overlay_tests {

namespace {

// Kills the player in an opened song and follows the game-over screen by stepping frames and
// pressing keys. Each test calls openSong before die, because the screen takes its place and
// character from the running play state. From there control goes from the first death animation to
// the camera glide and the looping music, until accept starts a retry or back leaves for a menu.
// Much of the state is static (the current screens, the death counter, the character and sound
// names, the song clock), so tests set or check it directly.
class GameOver : public OverlayTest {};

}  // namespace

TEST_F(GameOver, TheDyingCharacterStandsWhereThePlayerStoodOnScreen) {
  openSong();
  playInto(0.5);
  // Taken before the death, while the song's camera still has its scroll. The new screen sets the
  // scroll to 0, so there this screen position serves directly as the character's x and y.
  const kit::Point stood = play().boyfriend->getScreenPosition();
  auto g = die();
  ASSERT_TRUE(g);
  EXPECT_EQ(GameOverSubstate::instance, g);
  EXPECT_EQ(g->boyfriend->curCharacter, "bf");
  EXPECT_DOUBLE_EQ(g->boyfriend->x, stood.x);
  EXPECT_DOUBLE_EQ(g->boyfriend->y, stood.y);
  const kit::Camera* cam = kit::G::camera();
  EXPECT_DOUBLE_EQ(cam->scroll.x, 0);
  EXPECT_DOUBLE_EQ(cam->scroll.y, 0);
  EXPECT_FALSE(cam->target);
  EXPECT_DOUBLE_EQ(g->camFollowPos->x, cam->width() * 0.5);
  EXPECT_DOUBLE_EQ(g->camFollowPos->y, cam->height() * 0.5);
  EXPECT_DOUBLE_EQ(g->camFollowPos->width, 1);
  EXPECT_EQ(g->boyfriend->animation.name(), "firstDeath");
  EXPECT_DOUBLE_EQ(brisko::Conductor::bpm, 100);
  EXPECT_DOUBLE_EQ(brisko::Conductor::songPosition, 0);
  EXPECT_EQ(playingCount("brk_loss_sfx.ogg"), 1);
  EXPECT_FALSE(g->updateCamera || g->isFollowingAlready || g->isEnding);
  // Scripts find the screen and its character by name.
  EXPECT_EQ(kit::Reflect::getStaticPath("GameOverSubstate", "instance.boyfriend.curCharacter").asString(), "bf");
}

TEST_F(GameOver, TheCameraFollowsFromFrameTwelveThenTheMusicLoopsWithTheDeathLoop) {
  openSong();
  auto g = die();
  ASSERT_TRUE(g);
  const kit::Camera* cam = kit::G::camera();
  const kit::Animation* anim = g->boyfriend->animation.curAnim();
  ASSERT_TRUE(anim && anim->name == "firstDeath");
  // camFollow is the fixed goal of the glide, and camFollowPos is the moving point that the camera
  // targets.
  const kit::Point midpoint{g->camFollow->x, g->camFollow->y};
  int frames = 0;
  // The limit of 600 steps ends the loop if the animation never gets to the frame.
  while (anim->curFrame() < GameOverSubstate::kFollowFromFrame && frames++ < 600) {
    EXPECT_FALSE(cam->target);
    EXPECT_FALSE(g->updateCamera);
    EXPECT_DOUBLE_EQ(brisko::Conductor::songPosition, 0);
    step();
  }
  // One more step gives the screen an update that begins with the frame already reached, whichever
  // of the animation and the frame check runs first.
  step();
  EXPECT_EQ(cam->target, g->camFollowPos);
  EXPECT_TRUE(g->updateCamera && g->isFollowingAlready);

  ASSERT_TRUE(stepUntil([&] { return g->boyfriend->startedDeath; }, 600));
  EXPECT_TRUE(musicIs("gameOver.ogg"));
  EXPECT_TRUE(kit::G::sound().music->looped);
  step();
  EXPECT_EQ(g->boyfriend->animation.name(), "deathLoop");
  stepFor(1);
  EXPECT_NEAR(brisko::Conductor::songPosition, kit::G::sound().music->time(), 1e-9);
  EXPECT_GT(brisko::Conductor::songPosition, 0);
  // The point has glided most of the way onto the character.
  EXPECT_LT(std::abs(g->camFollowPos->x - midpoint.x), 0.6 * std::abs(cam->width() * 0.5 - midpoint.x) + 1);
}

// The share is 0.6 times the elapsed seconds, at most 1. Half a second moves the point 30 of 100
// across and 60 of 200 up; 2 s would give 1.2 and is held at 1, so a long frame lands on the goal
// instead of passing it.
TEST_F(GameOver, TheGlideCoversItsShareOfTheDistancePerFrame) {
  openSong();
  auto g = die();
  ASSERT_TRUE(g);
  struct Case {
    double elapsed, share;
  } cases[] = {{1.0 / 60, 0.01}, {0.5, 0.3}, {1, 0.6}, {2, 1}, {10, 1}, {0, 0}};
  for (const auto& c : cases) {
    g->camFollow->set(100, -200);
    g->camFollowPos->setPosition(0, 0);
    g->glideCamera(c.elapsed);
    EXPECT_NEAR(g->camFollowPos->x, 100 * c.share, 1e-9) << c.elapsed;
    EXPECT_NEAR(g->camFollowPos->y, -200 * c.share, 1e-9) << c.elapsed;
  }
}

TEST_F(GameOver, AcceptRetriesOnceAndTheSongStartsAgainFromItsCountdown) {
  openSong();
  playInto(0.5);
  // Holding the old play state keeps the object alive, so the comparisons further down cannot
  // confuse it with a new one at the same address.
  auto old = PlayState::instance;
  auto g = die();
  ASSERT_TRUE(g);
  stepFor(0.2);
  press(Key::ENTER);
  EXPECT_TRUE(g->isEnding);
  EXPECT_EQ(g->boyfriend->animation.name(), "deathConfirm");
  EXPECT_EQ(playingCount("gameOverEnd.ogg"), 1);
  EXPECT_TRUE(g->retryPending());
  stepFor(0.1);
  // A restarted confirm animation would fall back below this frame.
  const int frameBefore = g->boyfriend->animation.curAnim()->curFrame();
  press(Key::SPACE);  // the second accept plays nothing again
  EXPECT_EQ(playingCount("gameOverEnd.ogg"), 1);
  EXPECT_GE(g->boyfriend->animation.curAnim()->curFrame(), frameBefore);

  // About 0.7 s after accept the fade is under way but not complete. By 2.8 s it has ended while
  // the old screen is still current, and 0.8 s later the new song has taken over.
  stepFor(0.6);
  const kit::Camera* cam = kit::G::camera();
  EXPECT_GT(cam->fadeAlpha(), 0);
  EXPECT_FALSE(cam->fadeComplete());
  stepFor(2.1);
  // The fade ended: the song restarts behind the fade-out.
  EXPECT_EQ(screen(), old.get());
  stepFor(0.8);
  ASSERT_NE(PlayState::instance, old);
  EXPECT_EQ(screen(), PlayState::instance.get());
  EXPECT_FALSE(GameOverSubstate::instance);
  EXPECT_TRUE(PlayState::instance->startingSong);
  EXPECT_TRUE(PlayState::instance->startedCountdown);
  EXPECT_LT(brisko::Conductor::songPosition, 0);
  EXPECT_FALSE(PlayState::instance->isDead);
}

TEST_F(GameOver, BackLeavesForTheSongMenuEvenAfterAcceptAndCancelsTheRetry) {
  // Back early (the retry timer waits) and back while the fade runs, ending inside the screen change.
  for (double backAfter : {0.1, 2.6}) {
    SCOPED_TRACE(backAfter);
    // The first pass ends on a menu, so the second needs a song of its own.
    openSong();
    // Set to true so that its reset by back can be seen; the death counter likewise goes from 0 to
    // 1 on dying and back to 0.
    PlayState::seenCutscene = true;
    PlayState::deathCounter = 0;
    auto g = die();
    ASSERT_TRUE(g);
    EXPECT_EQ(PlayState::deathCounter, 1);
    press(Key::ENTER);
    stepFor(backAfter);
    EXPECT_TRUE(g->retryPending());
    press(Key::ESCAPE);
    EXPECT_TRUE(g->leaving());
    EXPECT_FALSE(g->retryPending());
    EXPECT_EQ(PlayState::deathCounter, 0);
    EXPECT_FALSE(PlayState::seenCutscene);
    EXPECT_TRUE(musicIs("freakyMenu.ogg"));
    // With back at 2.6 s the fade is partly drawn, and it has to be cleared at once or it would
    // darken the way out.
    EXPECT_DOUBLE_EQ(kit::G::camera()->fadeAlpha(), 0);

    // Neither a second back nor accept starts anything more.
    ASSERT_TRUE(g->controls().BACK());
    // The check above makes sure back still reads as pressed; without that, this extra update
    // would prove nothing.
    g->update(0);
    press(Key::ENTER);

    // Longer than the roughly 3.6 s a retry takes from accept to the new song, so one that had
    // survived would show here.
    stepFor(4);
    EXPECT_TRUE(testing_support::showsScreen(screen(), PlayState::isStoryMode ? "StoryMenuStateDemo" : "FreeplayState"));
    EXPECT_FALSE(GameOverSubstate::instance);
    EXPECT_TRUE(musicIs("freakyMenu.ogg"));
  }
}

TEST_F(GameOver, AnotherCharacterAndOneWithoutDeathAnimations) {
  openSong();
  // Has to be set before die, since the screen builds its character from this name.
  GameOverSubstate::characterName = "dad";
  auto g = die();
  ASSERT_TRUE(g);
  EXPECT_EQ(g->boyfriend->curCharacter, "dad");
  // Without a death animation to reach the follow frame or to finish, the camera stays put and the
  // loop music does not start, however long one waits. Accept still begins the retry.
  stepFor(3);
  EXPECT_FALSE(g->updateCamera);
  EXPECT_FALSE(kit::G::camera()->target);
  EXPECT_FALSE(musicIs("gameOver.ogg"));
  EXPECT_DOUBLE_EQ(brisko::Conductor::songPosition, 0);
  press(Key::ENTER);
  EXPECT_TRUE(g->isEnding);
  EXPECT_TRUE(g->retryPending());

  // A new song's start gives the defaults back.
  GameOverSubstate::deathSoundName = "x";
  // The character name comes from the play state's own player, so a song must be open; the sound
  // names return to fixed defaults.
  GameOverSubstate::resetVariables();
  EXPECT_EQ(GameOverSubstate::characterName, play().boyfriend->curCharacter);
  EXPECT_EQ(GameOverSubstate::deathSoundName, "brk_loss_sfx");
  EXPECT_EQ(GameOverSubstate::loopSoundName, "gameOver");
  EXPECT_EQ(GameOverSubstate::endSoundName, "gameOverEnd");
}

}  // namespace overlay_tests
