// The note colours page: the lanes and their values, browse and edit modes, single steps and
// holds with their limits, resets, wrapping, a setting of another shape, and the colours reaching
// the disk and a song's notes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "OptionsFixture.h"
#include "objects/ColorSwap.h"
#include "objects/Note.h"
#include "options/NotesSubState.h"

namespace options_tests {
namespace {

using brisko::NotesSubState;

// Drives the note colours page with simulated keys and checks the stored setting, the page's
// objects, the drawn picture and the file on disk. A test usually presets the setting and the
// selection, opens the page from a new hub, then presses or holds keys and steps frames. The
// selected lane and column are static, so they outlive a page and are put back to zero around each
// test. Values pass from the page's fractional curValue through rounding into the integer setting,
// and from there to the number text and the preview's colour swap.
class Notes : public OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    NotesSubState::curSelected = 0;
    NotesSubState::typeSelected = 0;
  }
  void TearDown() override {
    NotesSubState::curSelected = 0;
    NotesSubState::typeSelected = 0;
    OptionsTest::TearDown();
  }
  // Passing false leaves the page in its first frames, in which it still ignores accept. The
  // result may be null, so callers assert it before use.
  std::shared_ptr<NotesSubState> open(bool settled = true) {
    openHub(true);
    auto p = openPage<NotesSubState>("Note Colors");
    if (settled) settle();
    return p;
  }
  // The numbers lie in one flat list, three to a lane: lane 2, column 1 is member 7. An index
  // outside the list throws.
  static brisko::Alphabet& number(NotesSubState& p, int lane, int type) {
    return *p.grpNumbers->members.at(static_cast<size_t>(lane * 3 + type));
  }
  // Gives the stored integer, which can differ from the page's curValue while a hold leaves a
  // fraction there.
  static int hsv(int lane, int type) { return NotesSubState::storedValue(lane, type); }
  // The pixels of the selected lane's preview note.
  std::vector<uint32_t> notePixels(int lane) {
    // The box starts where the lane's note stands, at x 230 and y 35 + 165 per lane. Taking every
    // third pixel of 150 by 150 gives 2500 samples.
    auto c = game->draw();
    std::vector<uint32_t> out;
    const int top = 165 * lane + 35;
    for (int y = top; y < top + 150; y += 3)
      for (int x = 230; x < 380; x += 3) out.push_back(c.at(x, y));
    return out;
  }
  // The key stays down on return, so the caller can go on measuring and has to release it with
  // up().
  void hold(int code, double seconds) {
    down(code);
    stepFor(seconds);
  }
};

TEST_F(Notes, FourLanesWithTheirValuesAndTheHeader) {
  // Set before the page opens, because the texts and colour swaps are built from the setting.
  ClientPrefs::arrowHSV[2] = {-45, 12, 0};
  auto p = open();
  ASSERT_TRUE(p);
  ASSERT_EQ(p->grpNotes->members.size(), 4u);
  ASSERT_EQ(p->grpNumbers->members.size(), 12u);
  for (int i = 0; i < 4; ++i) {
    auto& note = *p->grpNotes->members[static_cast<size_t>(i)];
    EXPECT_DOUBLE_EQ(note.x, 230);
    EXPECT_DOUBLE_EQ(note.y, 35 + 165.0 * i);
    EXPECT_TRUE(note.shader) << "its own colour swap";
    for (int j = 0; j < 3; ++j) {
      // The columns are 225 apart, so they stand at 480, 705 and 930.
      EXPECT_DOUBLE_EQ(number(*p, i, j).x, 480 + 225.0 * j);
      EXPECT_DOUBLE_EQ(number(*p, i, j).y, note.y + 60);
      EXPECT_EQ(number(*p, i, j).text, std::to_string(hsv(i, j)));
    }
  }
  // Hue is stored in degrees and handed over as a share of 360, so -45 becomes -0.125; saturation
  // is a share of 100, so 12 becomes 0.12.
  EXPECT_DOUBLE_EQ(p->shaderArray[2]->hue, -45 / 360.0);
  EXPECT_DOUBLE_EQ(p->shaderArray[2]->saturation, 0.12);
  EXPECT_DOUBLE_EQ(p->hsbText->x, 470);
  EXPECT_DOUBLE_EQ(p->hsbText->y, 35 - 70);
  EXPECT_DOUBLE_EQ(p->blackBG->x, 205);
  EXPECT_DOUBLE_EQ(p->blackBG->y, 15);
  game->draw();
  game->game->captureToPng(std::string(BRISKO_TEST_BINARY_DIR) + "/options-notes.png");
}

TEST_F(Notes, EditModeHidesTheRestAndLeavingItRestoresTheLook) {
  auto p = open(false);
  ASSERT_TRUE(p);
  press(Key::ENTER);
  EXPECT_FALSE(p->changingNote) << "accept is ignored in the first frames";
  settle();
  press(Key::DOWN);
  press(Key::RIGHT);  // lane 1, saturation
  press(Key::ENTER);
  ASSERT_TRUE(p->changingNote);
  for (int i = 0; i < 4; ++i) {
    // Edit mode shows one note and one number at full strength and the others not at all, unlike
    // browsing, where the rest is only dimmed to 0.6.
    EXPECT_DOUBLE_EQ(p->grpNotes->members[static_cast<size_t>(i)]->alpha(), i == 1 ? 1 : 0);
    for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(number(*p, i, j).alpha(), i == 1 && j == 1 ? 1 : 0);
  }
  game->draw();
  game->game->captureToPng(std::string(BRISKO_TEST_BINARY_DIR) + "/options-notes-edit.png");
  press(Key::ESCAPE);
  EXPECT_FALSE(p->changingNote);
  EXPECT_TRUE(hub().subState) << "back leaves edit mode first";
  for (int i = 0; i < 4; ++i) {
    auto& note = *p->grpNotes->members[static_cast<size_t>(i)];
    EXPECT_DOUBLE_EQ(note.alpha(), i == 1 ? 1 : 0.6);
    EXPECT_DOUBLE_EQ(note.scale.x, i == 1 ? 1 : 0.75);
    for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(number(*p, i, j).alpha(), i == 1 && j == 1 ? 1 : 0.6);
  }
  // Accept leaves edit mode too.
  press(Key::ENTER);
  press(Key::ENTER);
  EXPECT_FALSE(p->changingNote);
}

TEST_F(Notes, HoldingRightOnHueRunsAtNinetyASecondAndStopsAt180) {
  // Ten below the limit, so one step and a short run are enough to reach 180.
  ClientPrefs::arrowHSV[0][0] = 170;
  auto p = open();
  ASSERT_TRUE(p);
  press(Key::ENTER);
  // Taken after edit mode has begun, so that the later difference comes from the colour and not
  // from the change of mode.
  const auto before = notePixels(0);
  // Sounds from opening the page may still be playing, so only the increase is compared.
  const int sounds = playingCount("scrollMenu.ogg");
  down(Key::RIGHT);
  step();
  EXPECT_EQ(hsv(0, 0), 171) << "one step at once";
  EXPECT_EQ(playingCount("scrollMenu.ogg") - sounds, 1);
  stepFor(0.5);
  EXPECT_EQ(hsv(0, 0), 171) << "nothing more in the first half second";
  // This frame takes the hold past the half second; the rate is then measured over the next, full
  // frame: 90 / 60 = 1.5.
  step();
  const double start = p->curValue;
  step();
  EXPECT_NEAR(p->curValue - start, 1.5, 1e-9) << "90 per second at 60 frames a second";
  // Two seconds would add 180, far more than what is left, so the value must have been stopped by
  // the limit.
  stepFor(2);
  EXPECT_EQ(hsv(0, 0), 180);
  EXPECT_DOUBLE_EQ(p->curValue, 180);
  EXPECT_EQ(number(*p, 0, 0).text, "180");
  EXPECT_DOUBLE_EQ(p->shaderArray[0]->hue, 0.5);
  EXPECT_NE(notePixels(0), before) << "the preview follows";
  EXPECT_EQ(playingCount("scrollMenu.ogg"), 0) << "nothing is heard while it runs";
  up(Key::RIGHT);
  step();
  EXPECT_EQ(playingCount("scrollMenu.ogg"), 1) << "the release after a run is";
  EXPECT_DOUBLE_EQ(p->holdTime, 0);
}

TEST_F(Notes, StepsHoldsAndLimitsPerColumn) {
  // Hue runs at 90 a second up to 180 and the other two at 50 a second up to 100, so each needs
  // two seconds from 0. The six seconds waited below are ample.
  const struct {
    int type;
    int from;
    int key;
    double perFrame;  // once holding, at 60 frames a second
    int limit;
  } cases[] = {
      {0, 0, Key::LEFT, -1.5, -180},
      {1, 0, Key::RIGHT, 50.0 / 60, 100},
      {2, 0, Key::LEFT, -50.0 / 60, -100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Each row works on lane 3, so its values are cleared before the next page is built from them.
    ClientPrefs::arrowHSV[3] = {0, 0, 0};
    NotesSubState::curSelected = 3;
    NotesSubState::typeSelected = c.type;
    auto p = open();
    ASSERT_TRUE(p);
    press(Key::ENTER);
    // A tap: exactly one step and one sound.
    const int sounds = playingCount("scrollMenu.ogg");
    press(c.key);
    step();
    EXPECT_EQ(hsv(3, c.type), c.key == Key::RIGHT ? 1 : -1);
    EXPECT_EQ(playingCount("scrollMenu.ogg") - sounds, 1);
    EXPECT_DOUBLE_EQ(p->holdTime, 0);
    // A hold.
    hold(c.key, 0.55);
    // The 0.55 seconds held so far are already past the delay, so this frame adds a full share.
    const double start = p->curValue;
    step();
    EXPECT_NEAR(p->curValue - start, c.perFrame, 1e-9);
    EXPECT_EQ(number(*p, 3, c.type).text, std::to_string(NotesSubState::roundHalfUp(p->curValue)));
    stepFor(6);
    EXPECT_EQ(hsv(3, c.type), c.limit);
    up(c.key);
    step();
    // A tap at the limit stays there.
    press(c.key);
    EXPECT_EQ(hsv(3, c.type), c.limit);
    // The first press leaves edit mode and the second closes the page, which lets the next row
    // open a new one.
    press(Key::ESCAPE);
    press(Key::ESCAPE);
    step();
  }
}

TEST_F(Notes, ResetClearsTheLaneWhenBrowsingAndOneValueWhenEditing) {
  ClientPrefs::arrowHSV[1] = {30, -40, 50};
  NotesSubState::curSelected = 1;
  NotesSubState::typeSelected = 2;
  auto p = open();
  ASSERT_TRUE(p);
  press(Key::ENTER);
  // In edit mode only the selected third value goes, 50 to 0; the same key pressed while browsing
  // clears the whole lane.
  press(Key::R);
  EXPECT_EQ(ClientPrefs::arrowHSV[1], (std::vector<int>{30, -40, 0}));
  EXPECT_EQ(number(*p, 1, 2).text, "0");
  EXPECT_DOUBLE_EQ(number(*p, 1, 2).offset.x, 0);
  press(Key::ESCAPE);
  press(Key::R);
  EXPECT_EQ(ClientPrefs::arrowHSV[1], (std::vector<int>{0, 0, 0}));
  EXPECT_DOUBLE_EQ(p->shaderArray[1]->hue, 0);
  EXPECT_DOUBLE_EQ(p->shaderArray[1]->saturation, 0);
  EXPECT_TRUE(hub().subState);
}

TEST_F(Notes, TheLaneAndTheColumnWrapAndReopenWhereTheyWereLeft) {
  auto p = open();
  ASSERT_TRUE(p);
  press(Key::UP);
  EXPECT_EQ(NotesSubState::curSelected, 3);
  press(Key::DOWN);
  EXPECT_EQ(NotesSubState::curSelected, 0);
  press(Key::LEFT);
  EXPECT_EQ(NotesSubState::typeSelected, 2);
  press(Key::RIGHT);
  EXPECT_EQ(NotesSubState::typeSelected, 0);
  press(Key::UP);
  press(Key::LEFT);
  press(Key::ESCAPE);
  step();
  ASSERT_FALSE(hub().subState);
  auto again = openPage<NotesSubState>("Note Colors");
  ASSERT_TRUE(again);
  EXPECT_EQ(NotesSubState::curSelected, 3);
  EXPECT_EQ(NotesSubState::typeSelected, 2);
  // The new page takes its look from the static selection, before any key is pressed.
  EXPECT_DOUBLE_EQ(number(*again, 3, 2).alpha(), 1);
  EXPECT_DOUBLE_EQ(again->grpNotes->members[3]->scale.x, 1);
}

TEST_F(Notes, RoundingIsHalfUpAndANegativeTextStandsFurtherLeft) {
  // The rule is floor(value + 0.5): -1.5 gives floor(-1.0) = -1, while -1.51 gives floor(-1.01) =
  // -2. Halves therefore go up for negative values too.
  const struct {
    double value;
    int rounded;
  } rounding[] = {{0.5, 1}, {-0.5, 0}, {2.5, 3}, {-1.5, -1}, {-1.51, -2}, {179.49, 179}};
  for (const auto& r : rounding) EXPECT_EQ(NotesSubState::roundHalfUp(r.value), r.rounded) << r.value;

  auto p = open();
  ASSERT_TRUE(p);
  p->curValue = 0;
  // The argument is added to curValue and is not the new value itself. "12" has two letters, and
  // the offset of 40 * (letters - 1) / 2 comes to 20.
  p->updateValue(12);
  const double positive = number(*p, 0, 0).offset.x;
  EXPECT_DOUBLE_EQ(positive, 40 * (2 - 1) / 2.0);
  p->updateValue(-24.6);  // -12.6 shows -13: three letters
  EXPECT_EQ(number(*p, 0, 0).text, "-13");
  // The minus counts as a letter and adds another 10, so "-13" stands at 40 + 10 = 50.
  EXPECT_DOUBLE_EQ(number(*p, 0, 0).offset.x, 40 * (3 - 1) / 2.0 + 10);
  EXPECT_EQ(hsv(0, 0), -13);
}

TEST_F(Notes, ASettingOfAnotherShapeShowsFourLanesAndKeepsItsExtraRows) {
  ClientPrefs::arrowHSV = {{10}, {}, {1, 2, 3}};  // short rows, one lane missing
  auto p = open();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->grpNotes->members.size(), 4u);
  EXPECT_EQ(number(*p, 0, 0).text, "10");
  EXPECT_EQ(number(*p, 0, 2).text, "0");
  EXPECT_EQ(number(*p, 3, 1).text, "0");
  EXPECT_EQ(ClientPrefs::arrowHSV.size(), 3u) << "looking changes nothing";
  press(Key::UP);  // lane 3, absent
  press(Key::ENTER);
  press(Key::RIGHT);
  // The first change is what creates the absent lane, with zeros for the values not touched.
  EXPECT_EQ(ClientPrefs::arrowHSV.size(), 4u);
  EXPECT_EQ(ClientPrefs::arrowHSV[3], (std::vector<int>{1, 0, 0}));

  ClientPrefs::arrowHSV = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {7, 7, 7}};
  // The key presses above left the static lane at 3.
  NotesSubState::curSelected = 0;
  auto more = std::make_shared<NotesSubState>();
  EXPECT_EQ(more->grpNotes->members.size(), 4u);
  more->updateValue(5);
  EXPECT_EQ(ClientPrefs::arrowHSV.size(), 5u);
  EXPECT_EQ(ClientPrefs::arrowHSV[4], (std::vector<int>{7, 7, 7})) << "extra rows are left as they are";
}

TEST_F(Notes, TheColoursAreSavedWhenThePageClosesAndASongsNotesShowThem) {
  NotesSubState::curSelected = 1;
  auto p = open();
  ASSERT_TRUE(p);
  press(Key::ENTER);
  // Each press is released again, so these are three single steps and never a hold.
  for (int i = 0; i < 3; ++i) press(Key::LEFT);
  ASSERT_EQ(hsv(1, 0), -3);
  press(Key::ESCAPE);
  press(Key::ESCAPE);
  step();
  ASSERT_FALSE(hub().subState);
  EXPECT_EQ(kit::toJson(readSave("brisko").get("arrowHSV")), "[[0,0,0],[-3,0,0],[0,0,0],[0,0,0]]");

  // Starting anew makes the value come from the file and not from memory.
  restart();
  ASSERT_EQ(hsv(1, 0), -3) << "read back";
  openSong();
  int seen = 0;
  for (auto& note : play().unspawnNotes) {
    if (!note->colorSwap || note->noteType.value_or("") != "") continue;  // typed notes keep their own look
    EXPECT_DOUBLE_EQ(note->colorSwap->hue, note->noteData == 1 ? -3 / 360.0 : 0)
        << note->noteData << " " << note->noteType.value_or("-") << " " << note->isSustainNote;
    ++seen;
  }
  // Without this the test would pass if the loop had skipped every note.
  EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace options_tests
