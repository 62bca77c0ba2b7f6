// A captured frame after a "Change Character" event: the new opponent is drawn where the old one
// stood, the old one no longer shows, and the opponent's icon is the new character's.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/FrameChecks.h"
#include "CameraFixture.h"

using brisko::PlayState;
using testing_support::Capture;

namespace play_tests {

using testing_support::onScreen;
using testing_support::changedIn;
using testing_support::area;

namespace {

class EventsFrame : public CameraEventsTest {};

}  // namespace

TEST_F(EventsFrame, TheNewOpponentIsDrawnAfterChangeCharacter) {
  PlayState& play = open(builtIn("test"), true);
  step(1.0 / 60, 60);  // past the fade-in
  auto oldDad = play.dad;
  const kit::Rect oldBox = onScreen(*oldDad, *play.camGame);
  ASSERT_GT(area(oldBox), 0);
  Capture before = game->draw();

  // Due now: fired by the event pass.
  brisko::EventNote e;
  e.strumTime = brisko::Conductor::songPosition - 1;
  e.event = "Change Character";
  e.value1 = "dad";
  e.value2 = "bf";
  play.eventNotes.insert(play.eventNotes.begin(), e);
  play.checkEventNote();
  ASSERT_NE(play.dad, oldDad);
  ASSERT_EQ(play.dad->curCharacter, "bf");
  EXPECT_EQ(play.iconP2->getCharacter(), "bf");

  step(1.0 / 60);
  Capture after = game->draw();

  // The new opponent covers a good part of its box ...
  const kit::Rect newBox = onScreen(*play.dad, *play.camGame);
  ASSERT_GT(area(newBox), 0);
  play.dad->visible = false;
  Capture hidden = game->draw();
  play.dad->visible = true;
  EXPECT_GT(changedIn(after, hidden, newBox), area(newBox) * 0.1);

  // ... and the picture there is no longer the old opponent's.
  EXPECT_GT(changedIn(before, after, oldBox), area(oldBox) * 0.1);
  oldDad->setAlpha(1);
  oldDad->visible = true;
  play.dad->visible = false;
  Capture oldAgain = game->draw();
  EXPECT_GT(changedIn(oldAgain, hidden, oldBox), area(oldBox) * 0.1) << "the old opponent was hidden";
}

}  // namespace play_tests
