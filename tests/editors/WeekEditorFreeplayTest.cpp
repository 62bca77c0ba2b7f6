// The week editor's freeplay tab: the week's songs with their icons over the tinted background, the
// selected song's icon and colour, the colour on the clipboard, and the record shared with the story
// tab and replaced by a loaded week.
#include <gtest/gtest.h>

#include "WeekEditorFixture.h"
#include "editors/WeekEditorFreeplayState.h"
#include "kit/G.h"
#include "kit/Json.h"
#include "kit/Sound.h"
#include "support/ScriptedClipboard.h"
#include "support/ScriptedFileDialog.h"

namespace editor_tests {
namespace {

using brisko::WeekEditorFreeplayState;
namespace rec = brisko::weekRecord;

class WeekEditorFreeplayTest : public WeekEditorTest {
 protected:
  std::shared_ptr<WeekEditorFreeplayState> freeplayTab(kit::Value week = kit::Value()) {
    return open(std::make_shared<WeekEditorFreeplayState>(week));
  }
  static std::array<int, 3> steppers(const WeekEditorFreeplayState& f) {
    return {static_cast<int>(f.bgColorStepperR->value()), static_cast<int>(f.bgColorStepperG->value()),
            static_cast<int>(f.bgColorStepperB->value())};
  }
  static std::array<int, 3> tint(const WeekEditorFreeplayState& f) {
    const kit::Color c = f.bg->color();
    return {kit::redOf(c), kit::greenOf(c), kit::blueOf(c)};
  }
};

TEST_F(WeekEditorFreeplayTest, TheSongsShowWithIconsAndTheSelectedRowIsEdited) {
  testing_support::ScriptedClipboard clipboard;
  auto story = storyTab();
  clickButton("Freeplay");
  stepFor(2.0);  // out of the story tab and into this one, both fades
  auto* f = dynamic_cast<WeekEditorFreeplayState*>(screen());
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->weekFile == story->weekFile);
  ASSERT_EQ(f->grpSongs->members.size(), 3u);
  EXPECT_NE(f->bg->graphic()->key.find("menuDesat"), std::string::npos);
  EXPECT_EQ(tint(*f), (std::array<int, 3>{146, 113, 253}));
  for (const auto& icon : f->iconArray) EXPECT_EQ(icon->getCharacter(), "dad");

  // DOWN, then the icon and the three colour parts.
  press(Key::DOWN);
  EXPECT_EQ(f->curSelected, 1);
  EXPECT_DOUBLE_EQ(f->iconArray[1]->alpha(), 1);
  EXPECT_DOUBLE_EQ(f->iconArray[0]->alpha(), 0.6);
  typeInto(*f->iconInputText, "bf");
  EXPECT_EQ(f->iconArray[1]->getCharacter(), "bf");
  typeInto(*f->bgColorStepperR->text_field, "20");
  typeInto(*f->bgColorStepperG->text_field, "200");
  typeInto(*f->bgColorStepperB->text_field, "40");
  EXPECT_EQ(tint(*f), (std::array<int, 3>{20, 200, 40}));
  EXPECT_EQ(kit::toJson(rec::songs(f->weekFile).at(1)), R"(["Sine Walk","bf",[20,200,40]])");
  EXPECT_EQ(kit::toJson(f->weekFile.get("freeplayColor")), "[146,113,253]");
  stepFor(0.5);
  capture("week-editor-freeplay.png");
  clickButton("Copy Color");
  EXPECT_EQ(clipboard.contents, "20,200,40");

  // To the story tab and back: every edit is still there.
  clickButton("Story Mode");
  stepFor(2.0);
  auto* back = dynamic_cast<WeekEditorState*>(screen());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(kit::toJson(rec::songs(back->weekFile).at(1)), R"(["Sine Walk","bf",[20,200,40]])");
  clickButton("Freeplay");
  stepFor(2.0);
  f = dynamic_cast<WeekEditorFreeplayState*>(screen());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->iconArray[1]->getCharacter(), "bf");
  press(Key::DOWN);
  EXPECT_EQ(steppers(*f), (std::array<int, 3>{20, 200, 40}));
}

TEST_F(WeekEditorFreeplayTest, RowsStartAtTheirPlacesAndTheSelectionWraps) {
  auto f = freeplayTab();
  for (size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(f->grpSongs->members[i]->y, 30 + 70.0 * static_cast<double>(i));
  press(Key::UP);
  EXPECT_EQ(f->curSelected, 2);
  press(Key::DOWN);
  EXPECT_EQ(f->curSelected, 0);
  press(Key::UP);
  press(Key::UP);
  EXPECT_EQ(f->curSelected, 1);
  EXPECT_DOUBLE_EQ(f->grpSongs->members[1]->targetY, 0);
  EXPECT_DOUBLE_EQ(f->grpSongs->members[1]->alpha(), 1);
  EXPECT_DOUBLE_EQ(f->grpSongs->members[0]->alpha(), 0.6);
}

TEST_F(WeekEditorFreeplayTest, PasteColorTakesTheFirstThreeNumbers) {
  struct Case {
    const char* clipboard;
    std::array<int, 3> after;
  };
  const Case cases[] = {
      {"300,-20,x", {255, 20, 0}},
      {"1,2", {146, 113, 253}},
      {"", {146, 113, 253}},
      {" 7, 8 ,9 ,10", {7, 8, 9}},
      {"99999999999999999999,-99999999999999999999,5", {255, 255, 5}},
      {"12abc,+3,  4  ", {12, 3, 4}},
  };
  for (const Case& c : cases) {
    auto f = freeplayTab();
    testing_support::ScriptedClipboard clipboard(c.clipboard);
    clickButton("Paste Color");
    EXPECT_EQ(steppers(*f), c.after) << c.clipboard;
    EXPECT_EQ(tint(*f), c.after) << c.clipboard;
    EXPECT_EQ(kit::toJson(rec::songs(f->weekFile).at(0).at(2)),
              kit::toJson(kit::Value::array({c.after[0], c.after[1], c.after[2]})));
  }
}

TEST_F(WeekEditorFreeplayTest, TheIconIsTakenAsTypedAndAnUnknownOneFallsBack) {
  auto f = freeplayTab();
  typeInto(*f->iconInputText, " bf");
  EXPECT_EQ(rec::songIcon(rec::songs(f->weekFile).at(0)), " bf");
  typeInto(*f->iconInputText, "nobody-at-all");
  const brisko::HealthIcon fallback(brisko::HealthIcon::DEFAULT_CHARACTER);
  EXPECT_EQ(f->iconArray[0]->imageFile, fallback.imageFile);
  EXPECT_TRUE(f->iconArray[0]->visible);
}

TEST_F(WeekEditorFreeplayTest, AWeekWithoutSongsLeavesEveryControlIdle) {
  testing_support::ScriptedClipboard clipboard("1,2,3");
  for (const char* songs : {R"([])", R"("none")"}) {
    const kit::Value week = kit::parseJson(std::string(R"({"weekName": "x", "weekCharacters": [], "songs": )") + songs + "}");
    const std::string before = kit::toJson(week);
    auto f = freeplayTab(week);
    press(Key::DOWN);
    press(Key::UP);
    typeInto(*f->iconInputText, "bf");
    typeInto(*f->bgColorStepperR->text_field, "20");
    clickButton("Paste Color");
    clickButton("Copy Color");
    EXPECT_EQ(f->curSelected, 0);
    EXPECT_EQ(kit::toJson(f->weekFile), before) << songs;
    EXPECT_EQ(clipboard.contents, "255,255,255");
  }
}

TEST_F(WeekEditorFreeplayTest, TheHideBoxWritesHideFreeplay) {
  auto f = freeplayTab(kit::parseJson(R"({"weekName": "x", "weekCharacters": [], "hideFreeplay": true, "songs": []})"));
  EXPECT_TRUE(f->hideFreeplayCheckbox->checked);
  clickOn(*f->hideFreeplayCheckbox->box);
  EXPECT_EQ(kit::toJson(f->weekFile.get("hideFreeplay")), "false");
}

TEST_F(WeekEditorFreeplayTest, ALoadedWeekReplacesTheTabWithoutAFade) {
  testing_support::ScriptedFileDialog dialog;
  put("mods/bonus/weeks/two.json",
      R"({"weekCharacters": ["dad", "bf", "gf"], "weekName": "Two", "songs": [["A", "bf", [1, 2, 3]], ["B", "gf", [4, 5, 6]]]})");
  auto f = freeplayTab();
  dialog.answerPath(dir_ / "mods/bonus/weeks/two.json");
  clickButton("Load Week");
  step(1.0 / 60);
  auto* next = dynamic_cast<WeekEditorFreeplayState*>(screen());
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, f.get());
  EXPECT_TRUE(WeekEditorState::loadedWeek.isNull());
  EXPECT_EQ(WeekEditorState::weekFileName, "two");
  EXPECT_EQ(next->grpSongs->members.size(), 2u);
  EXPECT_EQ(next->iconInputText->text(), "bf");
  EXPECT_EQ(tint(*next), (std::array<int, 3>{1, 2, 3}));
  EXPECT_TRUE(next->subState == nullptr);  // no fade over it
}

TEST_F(WeekEditorFreeplayTest, WhileTheIconFieldHasTheFocusTheKeysAreItsAlone) {
  auto f = freeplayTab();
  f->iconInputText->setHasFocus(true);
  for (int key : {Key::ESCAPE, Key::ZERO, Key::MINUS, Key::PLUS, Key::DOWN, Key::UP}) press(key);
  stepFor(0.5);
  EXPECT_EQ(screen(), f.get());
  EXPECT_EQ(f->curSelected, 0);
  EXPECT_TRUE(kit::G::sound().muteKeys.empty());
  press(Key::ENTER);
  EXPECT_FALSE(f->iconInputText->hasFocus());
  press(Key::ESCAPE);
  stepFor(1.0);
  EXPECT_TRUE(shows("editors.MasterEditorMenu"));
}


// A long week: only the rows that can be on screen are updated and drawn. A row far down stays where
// it was made, a row that leaves keeps still and is no longer drawn, and a row that comes back glides
// in from where it would have come to rest, not from where it stopped.
TEST_F(WeekEditorFreeplayTest, OnlyTheRowsThatCanBeOnScreenAreUpdatedAndDrawn) {
  std::string songs;
  for (int i = 0; i < 40; ++i) songs += std::string(i ? "," : "") + R"(["Song )" + std::to_string(i) + R"(","dad",[1,2,3]])";
  kit::Value week = rec::newWeek();
  kit::Value list;
  kit::JsonError error;
  ASSERT_TRUE(kit::parseJson("[" + songs + "]", list, error));
  week.set("songs", list);
  auto f = freeplayTab(week);
  auto row = [&](int i) { return f->grpSongs->members.at(static_cast<size_t>(i)); };
  auto drawn = [&] {
    std::vector<int> out;
    for (const auto& m : screen()->members)
      if (auto g = std::dynamic_pointer_cast<kit::TypedGroup<brisko::Alphabet>>(m))
        for (const auto& r : g->members)
          for (int i = 0; i < 40; ++i)
            if (r == row(i)) out.push_back(i);
    return out;
  };
  const double farY = row(30)->y, farIconY = f->iconArray[30]->y;
  stepFor(1.5);
  EXPECT_EQ(drawn(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_NEAR(row(1)->y, row(1)->menuY(1), 0.5);
  EXPECT_DOUBLE_EQ(row(30)->y, farY);
  EXPECT_DOUBLE_EQ(f->iconArray[30]->y, farIconY);

  // UP wraps to the last song: the rows at the end come in, the first ones stop where they stand.
  press(Key::UP);
  const double leftY = row(0)->y;
  stepFor(1.5);
  EXPECT_EQ(drawn(), (std::vector<int>{35, 36, 37, 38, 39}));
  EXPECT_NEAR(row(39)->y, row(39)->menuY(0), 0.5);
  EXPECT_DOUBLE_EQ(row(0)->y, leftY);
  EXPECT_EQ(f->shownRows().first, 35);
  EXPECT_EQ(f->shownRows().end, 40);
  capture("week-editor-freeplay-long.png");

  // DOWN wraps back: row 0 starts far above the screen, where the last selection left it at rest.
  press(Key::DOWN);
  EXPECT_LT(row(0)->y, -1000);
  stepFor(1.5);
  EXPECT_NEAR(row(0)->y, row(0)->menuY(0), 0.5);
  EXPECT_DOUBLE_EQ(row(0)->alpha(), 1);
  EXPECT_DOUBLE_EQ(row(1)->alpha(), 0.6);
}

}  // namespace
}  // namespace editor_tests
