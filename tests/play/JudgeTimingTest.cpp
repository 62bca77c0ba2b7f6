// A press is judged at the music's position at the moment the key went down: presses injected
// between frames, at 60 and at 30 updates per second, are judged by their own time stamps.
#include <gtest/gtest.h>

#include <cmath>

#include "JudgeFixture.h"

using brisko::PlayState;

namespace play_tests {

namespace {

class JudgeTiming : public JudgeRun, public testing::WithParamInterface<int> {};

}  // namespace

TEST_P(JudgeTiming, TheJudgedDifferenceIsTheTrueOffsetOfThePress) {
  const double frame = 1.0 / GetParam();
  const double frameMs = frame * 1000;
  // Presses early and late, none on a frame boundary: the note's time minus the press's music time.
  const double offsets[] = {-61.3, -23.7, -4.2, 0.6, 9.9, 31.4, 52.8, 77.5};
  std::vector<Row> rows;
  for (size_t i = 0; i < std::size(offsets); ++i) rows.push_back({3000.0 + 400.0 * i, static_cast<double>(i % 4)});
  PlayState& p = startWith(testSong({{true, rows}, {true, {}}, {true, {}}}));
  ASSERT_TRUE(untilMusic(p, frame));

  for (size_t i = 0; i < std::size(offsets); ++i) {
    SCOPED_TRACE(testing::Message() << "press " << i << " at " << GetParam() << " fps");
    const double noteTime = rows[i].time;
    const double pressSong = noteTime - offsets[i];  // the music time of the press
    // Step until the press falls inside the coming frame.
    double when = 0;
    ASSERT_TRUE(stepUntil(
        [&] {
          when = clockAt(pressSong);
          return when < game->game->ticks() + frameMs;
        },
        100000, frame));
    ASSERT_GT(when, game->game->ticks()) << "the press must fall between two frames";
    const int lane = static_cast<int>(i % 4);
    keyEvent(true, laneKey(p, lane), when);
    const int hitsBefore = p.songHits;
    step(frame);
    ASSERT_EQ(p.songHits, hitsBefore + 1);

    // The music's position at the press, from where the device had got to at this frame.
    const double frameTime = game->game->ticks();
    const double heard = music()->time() - (frameTime - when) * music()->pitch();
    EXPECT_NEAR(p.noteDiff, std::fabs(noteTime - heard), 1.0);
    EXPECT_NEAR(p.noteDiff, std::fabs(offsets[i]), 1.0);
    keyEvent(false, laneKey(p, lane), frameTime);
    step(frame);
  }
  EXPECT_EQ(p.songMisses, 0);
}

INSTANTIATE_TEST_SUITE_P(UpdatesPerSecond, JudgeTiming, testing::Values(60, 30));

}  // namespace play_tests
