// The week editor's story tab: a new week from the editors menu, the fields against the preview,
// the song-list rebuild, what a week writes, and loading and saving through the file dialogs.
#include <gtest/gtest.h>

#include "WeekEditorFixture.h"
#include "core/WeekData.h"
#include "editors/MasterEditorMenu.h"
#include "kit/G.h"
#include "kit/Json.h"
#include "kit/Sound.h"
#include "menus/TitleState.h"
#include "support/ScriptedFileDialog.h"

namespace editor_tests {
namespace {

namespace rec = brisko::weekRecord;

// The key order matters here: the tests compare this list with keys() as whole vectors, so a key
// that is added, dropped or moved in a new week's record fails them.
const std::vector<std::string> kNewWeekKeys{"songs",         "hideFreeplay", "weekBackground", "difficulties",
                                            "weekCharacters", "storyName",   "weekName",       "freeplayColor",
                                            "hideStoryMode", "weekBefore",   "startUnlocked"};

// Goes in through the editors menu instead of storyTab(), so it also covers the handover of the
// chosen mod and of the default record. The fixture has already made "bonus" current; clearing
// that first means the RIGHT press is what selects it.
TEST_F(WeekEditorTest, ANewWeekFromTheEditorsMenuShowsTheDefaultWeek) {
  brisko::Paths::setCurrentModDirectory("");
  open(std::make_shared<brisko::MasterEditorMenu>());
  press(Key::RIGHT);  // the mod folder "bonus"
  ASSERT_EQ(brisko::Paths::currentModDirectory(), "bonus");
  press(Key::ENTER);  // "Week Editor"
  // Gives the switch from the menu time to finish; the cast below needs the editor to be the
  // current screen.
  stepFor(1.5);
  auto* e = dynamic_cast<WeekEditorState*>(screen());
  ASSERT_NE(e, nullptr);

  ASSERT_TRUE(e->bgSprite->visible);
  EXPECT_NE(e->bgSprite->graphic()->key.find("menu_stage"), std::string::npos);
  ASSERT_TRUE(e->weekThing->visible);
  EXPECT_NE(e->weekThing->graphic()->key.find("storymenu/week1"), std::string::npos);
  // The title image is centred on x 640 whatever its width, hence the half width in the sum.
  EXPECT_NEAR(e->weekThing->x + e->weekThing->width / 2, 640, 1);
  EXPECT_FALSE(e->lock->visible);
  EXPECT_FALSE(e->missingFileText->visible);
  const char* chars[] = {"dad", "bf", "gf"};
  for (size_t i = 0; i < 3; ++i) {
    const auto& c = e->grpWeekCharacters->members.at(i);
    // value_or("?") turns an unset character into a plain mismatch instead of an access to an
    // empty optional.
    EXPECT_EQ(c->character.value_or("?"), chars[i]);
    // The three slots stand 320 apart: 170, 490 and 810.
    EXPECT_DOUBLE_EQ(c->x, 320.0 * static_cast<double>(1 + i) - 150);
    EXPECT_DOUBLE_EQ(c->y, 70);
    EXPECT_TRUE(c->visible);
  }
  // The preview upper-cases the names and ends each one with a newline, the last included. The
  // record itself keeps the case as typed.
  EXPECT_EQ(e->txtTracklist->text(), "TEST\nSINE WALK\nLAST STEP\n");
  EXPECT_EQ(e->txtTracklist->color(), 0xFFE55777u);
  EXPECT_EQ(e->txtWeekTitle->text(), "YOUR NEW WEEK");
  // The week title is aligned by its right edge, so its x moves with the text while x + width
  // stays at 1270.
  EXPECT_NEAR(e->txtWeekTitle->x + e->txtWeekTitle->width, 1270, 0.5);
  EXPECT_EQ(presence, (std::vector<std::string>{"Week Editor", "Editting: week1"}));
  EXPECT_EQ(WeekEditorState::weekFileName, "week1");
  capture("week-editor-story.png");
  // The girl and her boombox end short of the editor box in the lower right corner.
  auto& box = *e->UI_box;
  // The box covers the very corner being examined, so it is hidden for the check and shown again
  // afterwards. Its x and y still mark the corner while it is invisible.
  box.visible = false;
  EXPECT_FALSE(showsWithin(*e->grpWeekCharacters->members.at(2), box.x, box.y, kit::G::width, kit::G::height));
  box.visible = true;
}

// Calls rebuildSongs() on bare records, with no editor open. Names are split at commas and
// trimmed, then matched to the old rows by position, not by name: row i keeps its icon and colour
// under the new name, surplus rows are dropped, and new rows get "dad" and [146,113,253].
TEST_F(WeekEditorTest, TheSongsFieldRebuildsTheRows) {
  struct Case {
    const char* before;  // the week's songs as JSON
    const char* typed;
    const char* after;
  };
  // The edge cases: empty text still gives one row with an empty name, and "a,,b" gives an unnamed
  // middle row. A row whose icon is null or absent, or that is no list, is replaced whole, so
  // ["x",null,[1,2,3]] loses its colour too. Icons 0 and true count as present and stay, and
  // ["y","bf"] stays two items long, with no colour added.
  const Case cases[] = {
      {R"([])", "a , b,c", R"([["a","dad",[146,113,253]],["b","dad",[146,113,253]],["c","dad",[146,113,253]]])"},
      {R"([["x","bf",[1,2,3]],["y","gf",[4,5,6]],["z","dad",[7,8,9]]])", "a", R"([["a","bf",[1,2,3]]])"},
      {R"([["x","bf",[1,2,3]]])", "", R"([["","bf",[1,2,3]]])"},
      {R"([["x","bf",[1,2,3]]])", "a,,b", R"([["a","bf",[1,2,3]],["","dad",[146,113,253]],["b","dad",[146,113,253]]])"},
      {R"([["x",null,[1,2,3]],["y",0,[4,5,6]],["z",true,[7,8,9]]])", "a,b,c",
       R"([["a","dad",[146,113,253]],["b",0,[4,5,6]],["c",true,[7,8,9]]])"},
      {R"([["x"],"not a row",["y","bf"]])", "a,b,c",
       R"([["a","dad",[146,113,253]],["b","dad",[146,113,253]],["c","bf"]])"},
  };
  for (const Case& c : cases) {
    kit::Value week = kit::parseJson(std::string(R"({"songs":)") + c.before + "}");
    // The record is changed in place; the typed text is the only other input.
    rec::rebuildSongs(week, c.typed);
    EXPECT_EQ(kit::toJson(week.get("songs")), c.after) << c.before << " typed " << c.typed;
  }
  // A week whose "songs" is no list gets one.
  kit::Value week = kit::parseJson(R"({"songs": "none"})");
  rec::rebuildSongs(week, "a");
  EXPECT_EQ(kit::toJson(week.get("songs")), R"([["a","dad",[146,113,253]]])");
}

// One editor serves all the cases, so the edits pile up, and the checks after the loop see the
// preview with all of them applied.
TEST_F(WeekEditorTest, EachFieldWritesItsKeyTrimmedAndShowsAtOnce) {
  auto e = storyTab();
  struct Case {
    // A pointer to member lets the table name a field before there is an editor to read it from;
    // (*e).*c.field picks it out in the loop.
    std::shared_ptr<kit::InputText> WeekEditorState::*field;
    const char* typed;
    const char* key;
    const char* written;  // JSON
  };
  // Trimming touches only the ends of a value, so "Easy, Hard" keeps its inner space, while a lone
  // space becomes an empty string. A character field rewrites the whole weekCharacters list with
  // just its own slot changed.
  const Case cases[] = {
      {&WeekEditorState::displayNameInputText, "  Bonus Round ", "storyName", R"("Bonus Round")"},
      {&WeekEditorState::weekNameInputText, " Bonus ", "weekName", R"("Bonus")"},
      {&WeekEditorState::backgroundInputText, " ", "weekBackground", R"("")"},
      {&WeekEditorState::weekBeforeInputText, " week2 ", "weekBefore", R"("week2")"},
      {&WeekEditorState::difficultiesInputText, " Easy, Hard ", "difficulties", R"("Easy, Hard")"},
      {&WeekEditorState::boyfriendInputText, " pico ", "weekCharacters", R"(["dad","pico","gf"])"},
      {&WeekEditorState::songsInputText, "Sine Walk , Last Step,Dumpyard", "songs",
       R"([["Sine Walk","dad",[146,113,253]],["Last Step","dad",[146,113,253]],["Dumpyard","dad",[146,113,253]]])"},
  };
  for (const Case& c : cases) {
    typeInto(*((*e).*c.field), c.typed);
    EXPECT_EQ(kit::toJson(e->weekFile.get(c.key)), c.written) << c.key;
  }
  // The title shows storyName, not weekName: both were edited above, and "Bonus Round" is the one
  // that appears.
  EXPECT_EQ(e->txtWeekTitle->text(), "BONUS ROUND");
  EXPECT_NEAR(e->txtWeekTitle->x + e->txtWeekTitle->width, 1270, 0.5);
  EXPECT_EQ(e->txtTracklist->text(), "SINE WALK\nLAST STEP\nDUMPYARD\n");
  // An empty weekBackground hides the sprite instead of leaving the previous picture up.
  EXPECT_FALSE(e->bgSprite->visible);
  EXPECT_EQ(e->grpWeekCharacters->members.at(1)->character.value_or("?"), "pico");

  // The week file names the title image; a missing one says so at the title's place.
  typeInto(*e->weekFileInputText, "bonus");
  EXPECT_EQ(WeekEditorState::weekFileName, "bonus");
  ASSERT_TRUE(e->weekThing->visible);
  // The path, not just the key, shows that the image came from the mod's folder.
  EXPECT_NE(e->weekThing->graphic()->assetPath.find("mods/bonus/images/storymenu/bonus.png"), std::string::npos);
  EXPECT_EQ(presence.at(1), "Editting: bonus");
  for (const char* missing : {"bonus2", "", "../x"}) {
    typeInto(*e->weekFileInputText, missing);
    // Backspace over the selection empties the field, so the empty case does not depend on what a
    // text event with no characters does.
    if (!*missing) clearField(*e->weekFileInputText);
    EXPECT_FALSE(e->weekThing->visible) << missing;
    EXPECT_TRUE(e->missingFileText->visible) << missing;
    EXPECT_EQ(e->missingFileText->text(), std::string("MISSING FILE: images/storymenu/") + missing + ".png");
  }
  step(1.0 / 60);
  EXPECT_DOUBLE_EQ(e->missingFileText->y, e->weekThing->y + 36);
  capture("week-editor-story-edited.png");
}

// The checkbox and the key have opposite senses: ticking "locked" writes startUnlocked as false.
// The hide box writes its value straight.
TEST_F(WeekEditorTest, TheLockBoxLocksTheWeekAndTheHideBoxHidesIt) {
  auto e = storyTab();
  e->UI_box->showTabId("Other");
  // The lock box sits on the "Other" tab, so that tab is shown and given a frame before the click.
  // The same is done below on the way back to "Week".
  step(1.0 / 60);
  clickOn(*e->lockedCheckbox->box);
  EXPECT_TRUE(e->lockedCheckbox->checked);
  EXPECT_EQ(kit::toJson(e->weekFile.get("startUnlocked")), "false");
  ASSERT_TRUE(e->lock->visible);
  // The lock stands 10 to the right of the title image, level with its top, so it follows the
  // width of whichever image is shown.
  EXPECT_DOUBLE_EQ(e->lock->x, e->weekThing->x + e->weekThing->width + 10);
  EXPECT_DOUBLE_EQ(e->lock->y, e->weekThing->y);
  capture("week-editor-story-locked.png");
  e->UI_box->showTabId("Week");
  step(1.0 / 60);
  clickOn(*e->hideCheckbox->box);
  EXPECT_EQ(kit::toJson(e->weekFile.get("hideStoryMode")), "true");
}

// Parses the text that would be saved, so the keys and their order are checked as written out, not
// as held in memory.
TEST_F(WeekEditorTest, ANewWeekWritesItsElevenKeysInOrder) {
  auto e = storyTab();
  const kit::Value saved = kit::parseJson(WeekEditorState::weekText(e->weekFile));
  EXPECT_EQ(saved.keys(), kNewWeekKeys);
  EXPECT_EQ(kit::toJson(saved.get("startUnlocked")), "true");
  EXPECT_EQ(kit::toJson(saved.get("hideStoryMode")), "false");
  EXPECT_EQ(kit::toJson(saved.get("hideFreeplay")), "false");
  EXPECT_EQ(kit::toJson(saved.get("difficulties")), R"("")");
  EXPECT_EQ(kit::toJson(saved.get("freeplayColor")), "[146,113,253]");
  // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
  // expected text pins tab indentation with each nested item on a line of its own.
  EXPECT_EQ(WeekEditorState::weekText(e->weekFile).rfind("{\n\t\"songs\": [\n\t\t[\n\t\t\t\"Test\",", 0), 0u);
}

// An edit to an existing key leaves it in its place, a key that was absent is appended at the end,
// and unknown keys such as "author" survive. Nothing is filled in just because the week was
// opened.
TEST_F(WeekEditorTest, ALoadedWeekKeepsItsKeysAndGainsOnlyWhatIsEdited) {
  kit::Value week = kit::parseJson(
      R"({"author": "me", "weekCharacters": ["dad", "bf", "gf"], "weekName": "Old", "songs": [["Test", "bf", [1, 2, 3]]],
          "freeplayColor": [9, 9, 9], "startUnlocked": true})");
  auto e = storyTab(week);
  typeInto(*e->weekNameInputText, "New");
  typeInto(*e->songsInputText, "Test, Other");
  EXPECT_EQ(kit::parseJson(WeekEditorState::weekText(e->weekFile)).keys(),
            (std::vector<std::string>{"author", "weekCharacters", "weekName", "songs", "freeplayColor",
                                      "startUnlocked"}));
  typeInto(*e->displayNameInputText, "Story");
  const kit::Value saved = kit::parseJson(WeekEditorState::weekText(e->weekFile));
  EXPECT_EQ(saved.keys().back(), "storyName");
  EXPECT_EQ(saved.get("author").asString(), "me");
  EXPECT_EQ(kit::toJson(saved.get("freeplayColor")), "[9,9,9]");
  // The added song takes the fixed default colour, not the week's own freeplayColor of [9,9,9];
  // the first song keeps its row because its position is unchanged.
  EXPECT_EQ(kit::toJson(saved.get("songs")), R"([["Test","bf",[1,2,3]],["Other","dad",[146,113,253]]])");
}

// Wrong types are tolerated on reading and are not corrected in the record, so merely opening such
// a week does not alter what would be saved.
TEST_F(WeekEditorTest, RecordsOfTheWrongShapeReadAsDefaultsAndStayAsRead) {
  kit::Value week = kit::parseJson(
      R"({"weekCharacters": "dad", "weekName": 5, "songs": "none", "storyName": ["x"], "startUnlocked": "yes"})");
  const std::string before = WeekEditorState::weekText(week);
  auto e = storyTab(week);
  EXPECT_EQ(e->songsInputText->text(), "");
  EXPECT_EQ(e->txtTracklist->text(), "");
  EXPECT_EQ(e->displayNameInputText->text(), "");
  EXPECT_EQ(e->opponentInputText->text(), "");
  for (const auto& c : e->grpWeekCharacters->members) EXPECT_FALSE(c->visible);
  // Several frames pass without an edit, to catch a per-frame update that writes to the record.
  stepFor(0.2);
  EXPECT_EQ(WeekEditorState::weekText(e->weekFile), before);
  // An edit of one character slot makes the list whole.
  typeInto(*e->girlfriendInputText, "gf");
  // The list is built afresh with three slots; the old string "dad" is not carried into the first
  // one.
  EXPECT_EQ(kit::toJson(e->weekFile.get("weekCharacters")), R"(["","","gf"])");
}

// Just one trailing ".json" is removed, in either case: "a.json.json" gives "a.json", and "json"
// without the dot is left alone. The second argument of proposedName() is used when the name is
// empty.
TEST_F(WeekEditorTest, FileNamesAndProposedNames) {
  struct Case {
    const char* chosen;
    const char* name;
  };
  for (const Case& c : {Case{"foo.json", "foo"}, Case{"BONUS.JSON", "BONUS"}, Case{"a.json.json", "a.json"},
                        Case{"week.txt", "week.txt"}, Case{".json", ""}, Case{"json", "json"}})
    EXPECT_EQ(rec::fileNameOf(c.chosen), c.name) << c.chosen;
  EXPECT_EQ(rec::proposedName("", "week"), "week.json");
  EXPECT_EQ(rec::proposedName("bonus", "week"), "bonus.json");
}

// A rejected file comes first, so that the record, the file name and the static _file are seen to
// be unchanged or cleared before a valid file is loaded in the same editor.
TEST_F(WeekEditorTest, LoadingAWeekFileTakesItOverOnTheNextFrame) {
  testing_support::ScriptedFileDialog dialog;
  put("mods/bonus/weeks/foo.json",
      R"({"weekCharacters": ["bf", "", "gf"], "weekName": "Foo", "storyName": "Foo Week", "songs": [["Bopeebo", "dad", [1, 2, 3]]]})");
  put("mods/bonus/weeks/nope.json", R"({"weekCharacters": ["bf", "", "gf"], "songs": []})");
  auto e = storyTab();
  const kit::Value original = e->weekFile;

  dialog.answerPath(dir_ / "mods/bonus/weeks/nope.json");
  WeekEditorState::loadWeek();
  stepFor(0.1);
  EXPECT_TRUE(e->weekFile == original);
  EXPECT_EQ(WeekEditorState::weekFileName, "week1");
  EXPECT_EQ(kit::Notice::current(), "Not a week file: nope.json (no \"weekName\")");
  EXPECT_EQ(WeekEditorState::_file, nullptr);

  dialog.answerPath(dir_ / "mods/bonus/weeks/foo.json");
  WeekEditorState::loadWeek();
  // The count includes the rejected load, so the request for foo.json is at index 1.
  ASSERT_EQ(dialog.requests().size(), 2u);
  EXPECT_EQ(dialog.requests().at(1).filters.at(0).extension, "json");
  step(1.0 / 60);
  step(1.0 / 60);
  EXPECT_EQ(WeekEditorState::weekFileName, "foo");
  EXPECT_EQ(WeekEditorState::_file, nullptr);
  // loadedWeek is a static handover slot; it must be empty again once the editor has taken the
  // week, or it would still be there for a later screen.
  EXPECT_TRUE(WeekEditorState::loadedWeek.isNull());
  EXPECT_EQ(rec::text(e->weekFile, "weekName"), "Foo");
  EXPECT_EQ(e->displayNameInputText->text(), "Foo Week");
  EXPECT_EQ(e->weekFileInputText->text(), "foo");
  EXPECT_EQ(e->songsInputText->text(), "Bopeebo");
  // An empty name in weekCharacters hides that slot; the middle one is "" in foo.json.
  EXPECT_FALSE(e->grpWeekCharacters->members.at(1)->visible);
  EXPECT_EQ(e->missingFileText->text(), "MISSING FILE: images/storymenu/foo.png");

  WeekEditorState::saveWeek(e->weekFile);
  ASSERT_EQ(dialog.requests().size(), 3u);
  // The proposed name follows the loaded file, since weekFileName is now "foo".
  EXPECT_EQ(dialog.requests().at(2).proposedName, "foo.json");
}

// Saves, loads into a fresh editor and saves again under another name; equal bytes show that
// neither loading nor writing reorders or drops anything.
TEST_F(WeekEditorTest, SavedWeekLoadsBackToTheSameBytes) {
  testing_support::ScriptedFileDialog dialog;
  auto e = storyTab();
  typeInto(*e->songsInputText, "Sine Walk , Last Step,Dumpyard");
  typeInto(*e->displayNameInputText, "Bonus Round");
  typeInto(*e->weekFileInputText, "bonus");
  // The field must give up the focus, or it would keep the keys pressed later, ESCAPE among them.
  unfocus(*e->weekFileInputText);

  const std::filesystem::path file = dir_ / "mods/bonus/weeks/bonus.json";
  dialog.answerPath(file);
  clickButton("Save Week");
  ASSERT_FALSE(dialog.requests().empty());
  EXPECT_EQ(dialog.requests().back().proposedName, "bonus.json");
  const std::string text = dialog.requests().back().text;
  EXPECT_EQ(kit::parseJson(text).keys(), kNewWeekKeys);
  stepFor(0.1);
  EXPECT_EQ(readAll(file), text);

  press(Key::ESCAPE);
  stepFor(1.0);
  EXPECT_TRUE(shows("editors.MasterEditorMenu"));
  ASSERT_NE(kit::G::sound().music, nullptr);
  EXPECT_NE(kit::G::sound().music->asset()->path().find("freakyMenu"), std::string::npos);
  auto again = storyTab();
  // The new editor starts from "week1" again, so the "bonus" seen after loading comes from the
  // chosen file and not from the earlier typing.
  EXPECT_EQ(WeekEditorState::weekFileName, "week1");
  dialog.answerPath(file);
  clickButton("Load Week");
  EXPECT_EQ(WeekEditorState::weekFileName, "bonus");
  EXPECT_EQ(again->txtWeekTitle->text(), "BONUS ROUND");
  ASSERT_TRUE(again->weekThing->visible);
  dialog.answerPath(dir_ / "mods/bonus/weeks/again.json");
  WeekEditorState::saveWeek(again->weekFile);
  stepFor(0.1);
  EXPECT_EQ(readAll(dir_ / "mods/bonus/weeks/again.json"), text);
}

// Runs three saves that cannot succeed: a dialog error, a cancel and a path that cannot be
// written. The existing file holds plain "old", so any write to it would show.
TEST_F(WeekEditorTest, AFailedOrCancelledSaveKeepsTheOldFileAndTheEdits) {
  testing_support::ScriptedFileDialog dialog;
  put("mods/bonus/weeks/bonus.json", "old");
  auto e = storyTab();
  typeInto(*e->displayNameInputText, "Edited");
  dialog.answerError("the disk is full");
  clickButton("Save Week");
  dialog.answerCancel();
  clickButton("Save Week");
  // A folder that is not there cannot take the file.
  dialog.answerPath(dir_ / "mods/bonus/nowhere/bonus.json");
  clickButton("Save Week");
  stepFor(0.1);
  EXPECT_EQ(dialog.requests().size(), 3u);
  EXPECT_EQ(readAll(dir_ / "mods/bonus/weeks/bonus.json"), "old");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "mods/bonus/nowhere/bonus.json"));
  EXPECT_EQ(rec::text(e->weekFile, "storyName"), "Edited");
  // _file must be null after a failed save as well as after a completed one.
  EXPECT_EQ(WeekEditorState::_file, nullptr);
  EXPECT_EQ(screen(), e.get());
}

TEST_F(WeekEditorTest, WhileAFieldHasTheFocusTheKeysAreTheFieldsAlone) {
  auto e = storyTab();
  // The same editor is used for each field, so every pass after the first starts from the volume
  // keys the previous one restored.
  for (const auto& field : {e->songsInputText, e->displayNameInputText, e->difficultiesInputText}) {
    field->setHasFocus(true);
    for (int key : {Key::ESCAPE, Key::ZERO, Key::MINUS, Key::PLUS, Key::LEFT, Key::UP})
      press(key);
    // Half a second leaves time for an exit wrongly started by ESCAPE to show up as a change of
    // screen.
    stepFor(0.5);
    EXPECT_EQ(screen(), e.get());
    EXPECT_TRUE(kit::G::sound().muteKeys.empty());
    EXPECT_TRUE(kit::G::sound().volumeUpKeys.empty());
    press(Key::ENTER);
    EXPECT_FALSE(field->hasFocus());
    step(1.0 / 60);
    // The volume keys return on the frame after the focus is lost, not at the ENTER press itself,
    // hence the single step before this check.
    EXPECT_EQ(kit::G::sound().muteKeys, brisko::TitleState::muteKeys);
  }
}

}  // namespace
}  // namespace editor_tests
