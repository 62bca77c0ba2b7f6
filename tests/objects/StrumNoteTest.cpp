// Receptors: skins, the rows' layout, static / pressed / confirm with recentring and recolouring,
// the timed return to static, pixel grids, script writes and receptors without animations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/notes/NoteSheets.h"
#include "kit/Reflect.h"
#include "objects/StrumNote.h"
#include "play/PlayState.h"
#include "startup/ClientPrefs.h"
#include "support/TestGame.h"

using brisko::ClientPrefs;
using brisko::PlayState;
using brisko::StrumNote;
using kit::Reflect;
using kit::Value;

namespace {

// Builds receptors in different settings and compares their place, skin, animation and colours
// with fixed numbers. Most tests go through placed(), which constructs a receptor and then calls
// postAddedToGroup(), the step that starts "static" and moves it to its place in the row. Settings
// live in statics of ClientPrefs and PlayState, so a test writes them before it builds the
// receptor that should read them. After that, playAnim() picks the animation, colours and
// centring, and update() runs the return timer and keeps confirm centred.
class StrumNoteTest : public notes_fixture::NoteContentTest {
 protected:
  // Follows the order a receptor needs: constructed at the row's edge, given its scroll direction,
  // then postAddedToGroup(). A receptor that skips the last call has no current animation, as the
  // last test shows with its "early" one.
  static std::shared_ptr<StrumNote> placed(int lane, int player) {
    double edge = ClientPrefs::middleScroll ? PlayState::STRUM_X_MIDDLESCROLL : PlayState::STRUM_X;
    auto s = std::make_shared<StrumNote>(edge, 50, lane, player);
    s->downScroll = ClientPrefs::downScroll;
    s->postAddedToGroup();
    return s;
  }
  // curAnim() is null until something plays, so the fallback text lets a test compare "no
  // animation" like any other name.
  static std::string anim(const StrumNote& s) { return s.animation.curAnim() ? s.animation.curAnim()->name : "(none)"; }
};

TEST_F(StrumNoteTest, RowsStandWhereTheLaneWidthPutsThem) {
  struct Case {
    bool middleScroll;
    double noteScale;
    int player;
    double x[4];
  } cases[] = {
      {false, 1, 0, {92, 204, 316, 428}},
      {false, 1, 1, {740, 852, 964, 1076}},
      {true, 1, 0, {-228, -116, -4, 108}},
      {true, 1, 1, {416, 528, 640, 752}},
      {false, 1.5, 0, {92, 260, 428, 596}},
      {false, 1.5, 1, {516, 684, 852, 1020}},
  };
  // Lanes are one scaled receptor width apart: 160 × 0.7 = 112 at note scale 1, and 160 × 1.05 =
  // 168 at 1.5. The right row keeps its right edge when notes grow: 740 + 4 × 112 and 516 + 4 ×
  // 168 both give 1188. The left row keeps its left edge at 92.
  for (const auto& c : cases) {
    ClientPrefs::middleScroll = c.middleScroll;
    ClientPrefs::noteScale = c.noteScale;
    for (int lane = 0; lane < 4; ++lane) {
      auto s = placed(lane, c.player);
      SCOPED_TRACE("middle " + std::to_string(c.middleScroll) + " scale " + std::to_string(c.noteScale) + " player " +
                   std::to_string(c.player) + " lane " + std::to_string(lane));
      // The lane step is a product with 0.7, which binary doubles can't hold exactly, hence a
      // tolerance instead of equality.
      EXPECT_NEAR(s->x, c.x[lane], 1e-9);
      EXPECT_DOUBLE_EQ(s->y, 50);
      EXPECT_EQ(s->ID, lane);
      EXPECT_EQ(anim(*s), "static");
      EXPECT_NEAR(s->scale.x, 0.7 * c.noteScale, 1e-12);
    }
  }
}

TEST_F(StrumNoteTest, StartsWithDefaultsAndPicksItsSkin) {
  struct Case {
    // An empty optional stands for a chart that names no skin, which is different from one whose
    // name is too short to count.
    std::optional<std::string> arrowSkin;
    bool playing;
    const char* texture;
  } cases[] = {
      {std::nullopt, false, "NOTE_assets"},
      {std::string("a"), false, "NOTE_assets"},  // one character: not a skin
      {std::string("HURTNOTE_assets"), false, "HURTNOTE_assets"},
      {std::string("HURTNOTE_assets"), true, "NOTE_assets"},  // the play screen keeps the default
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texture);
    useChart(c.arrowSkin, std::nullopt);
    // A non-null instance is what tells the receptor it is on the play screen. It has to be in
    // place before the constructor runs, because the skin is chosen there.
    PlayState::instance = c.playing ? std::make_shared<PlayState>() : nullptr;
    StrumNote s(42, 50, 1, 0);
    EXPECT_EQ(s.texture, c.texture);
    EXPECT_EQ(s.graphic() ? s.graphic()->key : "(none)", c.texture);
  }
  // The last case leaves a custom skin and a live PlayState behind; both are cleared so the checks
  // below see plain defaults.
  useChart(std::nullopt, std::nullopt);
  PlayState::instance = nullptr;
  StrumNote s(42, 50, 3, 1);
  EXPECT_EQ(s.noteData, 3);
  EXPECT_EQ(s.player, 1);
  EXPECT_DOUBLE_EQ(s.direction, 90);
  EXPECT_TRUE(s.sustainReduce);
  EXPECT_FALSE(s.downScroll);
  EXPECT_DOUBLE_EQ(s.resetAnim, 0);
  EXPECT_DOUBLE_EQ(s.scrollFactor.x, 0);
  EXPECT_DOUBLE_EQ(s.scrollFactor.y, 0);
  // Stops the test here if it is null, since the next line dereferences it.
  ASSERT_TRUE(s.colorSwap);
  EXPECT_EQ(s.shader, s.colorSwap->shader);
  EXPECT_EQ(s.antialiasing, ClientPrefs::globalAntialiasing);
  // The four colour names are registered next to the lane's own three animations, whatever the
  // lane's colour; this receptor is lane 3.
  for (const char* a : {"static", "pressed", "confirm", "green", "blue", "purple", "red"})
    EXPECT_TRUE(s.animation.exists(a)) << a;
  EXPECT_FALSE(s.animation.getByName("pressed")->looped);
  EXPECT_DOUBLE_EQ(s.animation.getByName("confirm")->frameRate(), 24);
  EXPECT_DOUBLE_EQ(s.animation.getByName("static")->frameRate(), 30);
}

TEST_F(StrumNoteTest, PressedAndConfirmTakeTheLaneColourAndStayCentred) {
  // Only lane 1 gets a colour, so reading another lane's entry would show up as zeros. Hue is in
  // degrees and the other two in percent: 90 / 360 = 0.25, -50 / 100 = -0.5, 20 / 100 = 0.2.
  ClientPrefs::arrowHSV = {{0, 0, 0}, {90, -50, 20}, {0, 0, 0}, {0, 0, 0}};
  auto s = placed(1, 1);
  EXPECT_DOUBLE_EQ(s->width, 112);
  EXPECT_DOUBLE_EQ(s->colorSwap->hue, 0);

  s->playAnim("pressed");
  EXPECT_EQ(anim(*s), "pressed");
  EXPECT_DOUBLE_EQ(s->colorSwap->hue, 0.25);
  EXPECT_DOUBLE_EQ(s->colorSwap->saturation, -0.5);
  EXPECT_DOUBLE_EQ(s->colorSwap->brightness, 0.2);
  // The values must also reach the shader, where brightness is the third component. It is stored
  // as a float, so 0.2 is compared loosely.
  EXPECT_NEAR(s->colorSwap->shader->uTime()[2], 0.2f, 1e-6);

  // Confirm frames are larger (230 × 60) than the hitbox (112 × 28): offsets and origin centre them.
  s->playAnim("confirm", true);
  // Half the overhang on each side: 59 across here and 16 down on the next line. The hitbox itself
  // stays 112 × 28.
  EXPECT_DOUBLE_EQ(s->offset.x, (230 - 112) / 2.0);
  EXPECT_DOUBLE_EQ(s->offset.y, (60 - 28) / 2.0);
  EXPECT_DOUBLE_EQ(s->origin.x, 115);
  EXPECT_DOUBLE_EQ(s->origin.y, 30);
  EXPECT_DOUBLE_EQ(s->colorSwap->hue, 0.25);
  // Spoils the origin on purpose, so that only a recentring inside update() can bring back 115.
  // The zero time step shows that this doesn't depend on time passing.
  s->origin.set(0, 0);
  s->update(0);  // confirm is kept centred every frame
  EXPECT_DOUBLE_EQ(s->origin.x, 115);

  // Static is drawn in the sheet's own colours, so all three shifts go back to zero although the
  // lane still has its setting.
  s->playAnim("static");
  EXPECT_DOUBLE_EQ(s->colorSwap->hue, 0);
  EXPECT_DOUBLE_EQ(s->colorSwap->saturation, 0);
  EXPECT_DOUBLE_EQ(s->colorSwap->brightness, 0);
  // Recomputed for the 160-wide static frame, giving 24; the 59 left by confirm would draw the
  // receptor off its place.
  EXPECT_DOUBLE_EQ(s->offset.x, (160 - 112) / 2.0);
}

// The timer counts down by the elapsed time: 0.15 - 0.1 leaves 0.05, so confirm stays. The next
// 0.1 takes it below zero, which plays static and sets the timer to exactly 0 rather than -0.05.
// At 0 the timer is off, so the third update changes nothing.
TEST_F(StrumNoteTest, TimedPressReturnsToStaticOnTheSecondUpdate) {
  auto s = placed(0, 0);
  s->playAnim("confirm", true);
  s->resetAnim = 0.15;
  s->update(0.1);
  EXPECT_EQ(anim(*s), "confirm");
  EXPECT_NEAR(s->resetAnim, 0.05, 1e-12);
  s->update(0.1);
  EXPECT_EQ(anim(*s), "static");
  EXPECT_DOUBLE_EQ(s->resetAnim, 0);
  s->update(0.1);
  EXPECT_EQ(anim(*s), "static");
}

TEST_F(StrumNoteTest, PixelReceptorsUseTheGrid) {
  PlayState::isPixelStage = true;
  for (int lane = 0; lane < 4; ++lane) {
    auto s = placed(lane, 0);
    SCOPED_TRACE(lane);
    EXPECT_EQ(s->graphic()->key, "pixelUI/NOTE_assets");
    EXPECT_FALSE(s->antialiasing);
    EXPECT_DOUBLE_EQ(s->scale.x, 6);
    // The sheet is cut into rows of four cells, one column per lane, so a cell's index is lane + 4
    // × row. Pressed uses rows 1 and 2, confirm rows 3 and 4: lane 2 gets {6, 10} and {14, 18}.
    EXPECT_EQ(s->animation.frameIndex(), lane);  // "static" shows the lane's cell in the first row
    const kit::Animation* pressed = s->animation.getByName("pressed");
    const kit::Animation* confirm = s->animation.getByName("confirm");
    ASSERT_TRUE(pressed && confirm);
    EXPECT_EQ(pressed->frames, (std::vector<int>{lane + 4, lane + 8}));
    EXPECT_DOUBLE_EQ(pressed->frameRate(), 12);
    EXPECT_EQ(confirm->frames, (std::vector<int>{lane + 12, lane + 16}));
    // Lane 2 plays confirm at half the speed of the others.
    EXPECT_DOUBLE_EQ(confirm->frameRate(), lane == 2 ? 12 : 24);
    EXPECT_FALSE(confirm->looped);
    // Colour animations are a fixed cell, the same for each lane: 6 is row 1, column 2.
    EXPECT_EQ(s->animation.getByName("green")->frames, (std::vector<int>{6}));
  }
}

TEST_F(StrumNoteTest, NewTextureKeepsTheAnimationAndScriptWritesRunTheSetter) {
  // Lane 2 gets 36 / 360 = 0.1 as its hue, which must survive the change of texture below.
  ClientPrefs::arrowHSV = {{0, 0, 0}, {0, 0, 0}, {36, 0, 0}, {0, 0, 0}};
  auto s = placed(2, 1);
  s->playAnim("pressed");
  std::string error;
  Value v = Value::object(s);
  // The default write mode goes through set_texture(), so the graphic is reloaded along with the
  // name. Reloading rebuilds the animations, and the one that was playing has to be started again.
  ASSERT_TRUE(Reflect::setField(v, "texture", Value("NOTE_alt"), &error)) << error;
  EXPECT_EQ(s->graphic()->key, "NOTE_alt");
  EXPECT_EQ(s->texture, "NOTE_alt");
  EXPECT_EQ(anim(*s), "pressed");
  EXPECT_DOUBLE_EQ(s->colorSwap->hue, 0.1);
  ASSERT_TRUE(Reflect::setField(v, "texture", Value("NOTE_assets"), &error, kit::WriteMode::Bare)) << error;
  EXPECT_EQ(s->texture, "NOTE_assets");
  EXPECT_EQ(s->graphic()->key, "NOTE_alt");  // a bare write only stores the name

  // A sheet without receptor frames leaves nothing to play; the receptor keeps working.
  auto bare = placed(2, 1);
  bare->playAnim("pressed");
  bare->set_texture("HURTNOTE_assets");
  EXPECT_EQ(bare->graphic()->key, "HURTNOTE_assets");
  EXPECT_EQ(anim(*bare), "(none)");
  // Updating with no current animation must not fail; going back to a full sheet afterwards makes
  // playAnim() work again.
  bare->update(0.1);
  bare->set_texture("NOTE_assets");
  bare->playAnim("confirm");
  EXPECT_EQ(anim(*bare), "confirm");

  Reflect::callMethod(v, "playAnim", {Value("confirm"), Value(true)}, &error);
  EXPECT_EQ(anim(*s), "confirm");
  // Scripts look up fields and methods through the same call, so both kinds of name are listed.
  for (const char* f : {"colorSwap", "resetAnim", "noteData", "direction", "downScroll", "sustainReduce", "player",
                        "texture", "set_texture", "reloadNote", "postAddedToGroup", "update", "playAnim"})
    EXPECT_TRUE(Reflect::hasField(v, f)) << f;
  // Builds a receptor from its class name alone, with the constructor's arguments in order: x, y,
  // lane, player.
  Value made = Reflect::create("StrumNote", {Value(42), Value(50), Value(1), Value(0)}, &error);
  ASSERT_TRUE(made.as<StrumNote>()) << error;
  EXPECT_EQ(made.as<StrumNote>()->noteData, 1);
}

TEST_F(StrumNoteTest, ReceptorsWithoutAnimationsUpdateAndDrawSafely) {
  testing_support::TestGame tg;
  auto none = std::make_shared<StrumNote>(42, 50, 5, 0);  // lanes past 3 have no static/pressed/confirm
  auto early = std::make_shared<StrumNote>(42, 50, 1, 0);   // not yet given an animation
  auto negative = std::make_shared<StrumNote>(42, 50, -1, 1);
  none->postAddedToGroup();
  EXPECT_EQ(anim(*none), "(none)");
  // Shorter than one frame of 1/60 s, so the first step runs the timer out and asks for a "static"
  // this lane doesn't have. The timer must still end at 0, with no animation playing.
  none->resetAnim = 0.01;
  negative->playAnim("green");  // a colour animation on a lane without colour settings
  EXPECT_DOUBLE_EQ(negative->colorSwap->hue, 0);
  for (auto& s : {none, early, negative}) tg.game->state()->add(s);
  tg.step(1.0 / 60, 3);
  tg.draw();
  EXPECT_EQ(anim(*none), "(none)");
  EXPECT_DOUBLE_EQ(none->resetAnim, 0);
}

}  // namespace
