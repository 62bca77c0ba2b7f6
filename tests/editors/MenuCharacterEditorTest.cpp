// The menu-character editor: the three slots, the character type boxes, the fields that wait for
// "Reload Char", the offset keys, the confirm animation, and the file saved, met again as a menu
// character and loaded back.
#include <gtest/gtest.h>

#include "WeekEditorFixture.h"
#include "editors/MasterEditorMenu.h"
#include "editors/MenuCharacterEditorState.h"
#include "kit/G.h"
#include "kit/Json.h"
#include "kit/Sound.h"
#include "support/ScriptedFileDialog.h"

namespace editor_tests {
namespace {

using brisko::MenuCharacter;
using brisko::MenuCharacterEditorState;

// Adds a recorder for the presence texts to the week editor's fixture. The editor's sender is a
// static hook, swapped in SetUp and put back in TearDown.
class MenuCharacterEditorTest : public WeekEditorTest {
 protected:
  void SetUp() override {
    WeekEditorTest::SetUp();
    saved_ = MenuCharacterEditorState::sendPresence;
    // The lambda holds this fixture's address. Left in place after the test, it would write into a
    // destroyed object when the next editor sends its presence.
    MenuCharacterEditorState::sendPresence = [this](const std::string& d, const std::string& s) { presence = {d, s}; };
  }
  void TearDown() override {
    MenuCharacterEditorState::sendPresence = saved_;
    WeekEditorTest::TearDown();
  }
  std::shared_ptr<MenuCharacterEditorState> editor() { return open(std::make_shared<MenuCharacterEditorState>()); }
  // A sprite without a graphic gives an empty name, so a search in it fails the check instead of
  // following a null pointer.
  static std::string sheetOf(const kit::Sprite& s) { return s.graphic() ? s.graphic()->key : std::string(); }

 private:
  // Takes its type from the hook itself, so it keeps fitting if the hook's signature changes.
  decltype(MenuCharacterEditorState::sendPresence) saved_;
};

TEST_F(MenuCharacterEditorTest, TheEditorOpensOnTheOpponentSlot) {
  // Goes through the editors menu instead of editor(), so the route to the screen is tested too.
  open(std::make_shared<brisko::MasterEditorMenu>());
  press(Key::DOWN);   // "Menu Character Editor"
  press(Key::ENTER);
  stepFor(1.5);
  auto* e = dynamic_cast<MenuCharacterEditorState*>(screen());
  ASSERT_NE(e, nullptr);
  const auto& slots = e->grpWeekCharacters->members;
  EXPECT_DOUBLE_EQ(slots[0]->alpha(), 1);
  EXPECT_DOUBLE_EQ(slots[1]->alpha(), 0.2);
  EXPECT_DOUBLE_EQ(slots[2]->alpha(), 0.2);
  for (size_t i = 0; i < 3; ++i) {
    // The three slots stand 320 apart: x is 170, 490 and 810.
    EXPECT_DOUBLE_EQ(slots[i]->x, 320.0 * static_cast<double>(i + 1) - 150);
    EXPECT_DOUBLE_EQ(slots[i]->y, 70);
  }
  EXPECT_NE(sheetOf(*slots[0]).find("Menu_Dad"), std::string::npos);
  EXPECT_EQ(slots[0]->animation.name(), "idle");
  EXPECT_DOUBLE_EQ(slots[0]->scale.x, 0.7);  // a file scale of 1 is the menu's scale
  EXPECT_EQ(e->txtOffsets->text(), "[0,0]") << "the first reload writes the offset line";
  EXPECT_TRUE(e->opponentCheckbox->checked);
  EXPECT_FALSE(e->confirmInputText->visible);
  EXPECT_DOUBLE_EQ(button("Load Character")->y, 480);
  EXPECT_DOUBLE_EQ(button("Save Character")->y, 480);
  EXPECT_EQ(presence, (std::vector<std::string>{"Menu Character Editor", "Editting: Menu_Dad"}));
  // Compared as text, so the order of the keys counts as well as their values. The default confirm
  // animation is the same as the idle one.
  EXPECT_EQ(kit::toJson(e->characterFile),
            R"({"idle_anim":"M Dad Idle","image":"Menu_Dad","position":[0,0],"scale":1,"confirm_anim":"M Dad Idle"})");
  capture("menu-character-editor.png");
}

TEST_F(MenuCharacterEditorTest, ABoyfriendIsEditedSavedMetInTheMenuAndLoadedBack) {
  testing_support::ScriptedFileDialog dialog;
  auto e = editor();
  // The three boxes act as one choice: checking this one clears the opponent's, moves the full
  // opacity to slot 1 and brings up the confirm field.
  clickOn(*e->boyfriendCheckbox->box);
  EXPECT_EQ(e->curTypeSelected, 1);
  EXPECT_FALSE(e->opponentCheckbox->checked);
  EXPECT_TRUE(e->boyfriendCheckbox->checked);
  EXPECT_FALSE(e->girlfriendCheckbox->checked);
  EXPECT_TRUE(e->confirmInputText->visible);
  EXPECT_TRUE(e->confirmDescText->visible);
  const auto& slot = e->grpWeekCharacters->members[1];
  EXPECT_DOUBLE_EQ(slot->alpha(), 1);
  EXPECT_DOUBLE_EQ(e->grpWeekCharacters->members[0]->alpha(), 0.2);

  typeInto(*e->imageInputText, "Menu_BF");
  typeInto(*e->idleInputText, "M BF Idle");
  typeInto(*e->confirmInputText, "M BF Confirm");
  // Typing reaches the record at once, while the sprite keeps its old sheet until the button is
  // clicked.
  EXPECT_EQ(e->characterFile.get("image").asString(), "Menu_BF");
  EXPECT_NE(sheetOf(*slot).find("Menu_Dad"), std::string::npos);  // not before "Reload Char"
  clickButton("Reload Char");
  EXPECT_NE(sheetOf(*slot).find("Menu_BF"), std::string::npos);
  EXPECT_EQ(presence.at(1), "Editting: Menu_BF");

  // A press of RIGHT takes 1 from x, so five give -5. With SHIFT a step is 10, so one UP brings y
  // to 10. The sprite's offset takes the same numbers.
  for (int i = 0; i < 5; ++i) press(Key::RIGHT);
  pressWith(Key::SHIFT, Key::UP);
  EXPECT_EQ(e->txtOffsets->text(), "[-5,10]");
  EXPECT_EQ(kit::toJson(e->characterFile.get("position")), "[-5,10]");
  EXPECT_DOUBLE_EQ(slot->offset.x, -5);
  EXPECT_DOUBLE_EQ(slot->offset.y, 10);

  // "Reload Char" shows the record's offset, whatever changed it.
  e->characterFile.set("position", kit::Value::array({kit::Value(7), kit::Value(-3)}));
  clickButton("Reload Char");
  EXPECT_EQ(e->txtOffsets->text(), "[7,-3]");
  EXPECT_DOUBLE_EQ(slot->offset.x, 7);
  // Back to the earlier offset from [7,-3]: x is 7 - 12 = -5 and y is -3 + 10 + 3 = 10. The file
  // saved below relies on it.
  for (int i = 0; i < 12; ++i) press(Key::RIGHT);
  pressWith(Key::SHIFT, Key::UP);
  for (int i = 0; i < 3; ++i) press(Key::UP);
  EXPECT_EQ(e->txtOffsets->text(), "[-5,10]");

  press(Key::SPACE);
  // Read right after the key, because the slot is back on its idle animation two seconds later.
  EXPECT_EQ(slot->animation.name(), "confirm");
  stepFor(2.0);
  EXPECT_EQ(slot->animation.name(), "idle");
  capture("menu-character-editor-bf.png");

  std::filesystem::create_directories(dir_ / "mods/bonus/images/menucharacters");
  // The answer is laid down before the click that asks for it. Its name, bonus.json, differs on
  // purpose from the proposed one, which comes from the image name.
  dialog.answerPath(dir_ / "mods/bonus/images/menucharacters/bonus.json");
  clickButton("Save Character");
  ASSERT_EQ(dialog.requests().size(), 1u);
  EXPECT_EQ(dialog.requests()[0].proposedName, "bf.json");
  const kit::Value saved = kit::parseJson(dialog.requests()[0].text);
  // keys() lists them in file order, so this fixes the order in which the record is written.
  EXPECT_EQ(saved.keys(), (std::vector<std::string>{"idle_anim", "image", "position", "scale", "confirm_anim"}));
  // rfind from position 0 can match only at the very start, so this tests how the text begins: one
  // key to a line, indented with a tab.
  EXPECT_EQ(dialog.requests()[0].text.rfind("{\n\t\"idle_anim\": \"M BF Idle\",", 0), 0u);
  stepFor(0.1);
  ASSERT_TRUE(std::filesystem::exists(dir_ / "mods/bonus/images/menucharacters/bonus.json"));

  // The story menu's own sprite shows the saved file as the slot did.
  MenuCharacter menu(0, "bonus");
  // The sprite finds the record by its file name, "bonus", and the record then leads it to the
  // Menu_BF sheet.
  EXPECT_EQ(sheetOf(menu), sheetOf(*slot));
  EXPECT_DOUBLE_EQ(menu.scale.x, slot->scale.x);
  EXPECT_DOUBLE_EQ(menu.offset.x, -5);
  EXPECT_DOUBLE_EQ(menu.offset.y, 10);
  EXPECT_EQ(menu.animation.name(), "idle");

  // A fresh editor loads it back: fields, stepper and offsets.
  auto again = editor();
  // A fresh editor starts on the opponent. The slot is chosen before loading, so the file lands in
  // slot 1, where the last checks look.
  clickOn(*again->boyfriendCheckbox->box);
  dialog.answerPath(dir_ / "mods/bonus/images/menucharacters/bonus.json");
  clickButton("Load Character");
  EXPECT_EQ(again->imageInputText->text(), "Menu_BF");
  EXPECT_EQ(again->idleInputText->text(), "M BF Idle");
  EXPECT_EQ(again->confirmInputText->text(), "M BF Confirm");
  // The stepper shows the file's scale of 1, not the 0.7 the sprite is drawn with.
  EXPECT_DOUBLE_EQ(again->scaleStepper->value(), 1);
  EXPECT_EQ(again->txtOffsets->text(), "[-5,10]");
  EXPECT_DOUBLE_EQ(again->grpWeekCharacters->members[1]->offset.x, -5);
  EXPECT_NE(sheetOf(*again->grpWeekCharacters->members[1]).find("Menu_BF"), std::string::npos);
}

TEST_F(MenuCharacterEditorTest, SaveNamesComeFromTheImageName) {
  struct Case {
    const char* image;
    const char* name;
  };
  // " Menu_Big Guy " loses its prefix and its spaces and goes to lower case: "bigguy". When
  // nothing is left, as with "Menu_", the name is "menucharacter".
  for (const Case& c : {Case{"Menu_Dad", "dad.json"}, Case{" Menu_Big Guy ", "bigguy.json"}, Case{"BF", "bf.json"},
                        Case{"Menu_", "menucharacter.json"}, Case{"", "menucharacter.json"}})
    EXPECT_EQ(MenuCharacterEditorState::proposedName(c.image), c.name) << c.image;
}

TEST_F(MenuCharacterEditorTest, SpacePlaysTheConfirmOnlyForTheBoyfriend) {
  auto e = editor();
  for (int type : {0, 2}) {
    // Sets the type directly and then refreshes the boxes and slots, in place of a click on the
    // box.
    e->curTypeSelected = type;
    e->updateCharTypeBox();
    press(Key::SPACE);
    EXPECT_NE(e->grpWeekCharacters->members[1]->animation.name(), "confirm") << type;
  }
}

TEST_F(MenuCharacterEditorTest, TheScaleStepperWritesTheScaleAndShowsIt) {
  auto e = editor();
  typeInto(*e->scaleStepper->text_field, "1.5");
  EXPECT_DOUBLE_EQ(e->characterFile.get("scale").asNumber(), 1.5);
  // A scale other than 1 is shown as it is: 1.5 stays 1.5 and is not multiplied by 0.7 to 1.05.
  // Just the 1 below turns into 0.7.
  EXPECT_DOUBLE_EQ(e->selected()->scale.x, 1.5);
  typeInto(*e->scaleStepper->text_field, "1");
  EXPECT_DOUBLE_EQ(e->selected()->scale.x, 0.7);
}

TEST_F(MenuCharacterEditorTest, RefusedFilesAndMissingSheetsChangeNothing) {
  testing_support::ScriptedFileDialog dialog;
  // Lacks "confirm_anim", which is enough for a refusal. The second file has that key, so it loads
  // in spite of its malformed position and scale.
  put("mods/bonus/images/menucharacters/half.json", R"({"image": "Menu_BF", "idle_anim": "M BF Idle"})");
  put("mods/bonus/images/menucharacters/shape.json",
      R"({"image": "Menu_BF", "idle_anim": "M BF Idle", "confirm_anim": "M BF Confirm", "position": [3], "scale": "big"})");
  auto e = editor();
  // A snapshot of the whole record, to show that a refused file leaves no part of itself behind.
  const std::string before = kit::toJson(e->characterFile);
  dialog.answerPath(dir_ / "mods/bonus/images/menucharacters/half.json");
  clickButton("Load Character");
  EXPECT_EQ(kit::toJson(e->characterFile), before);
  EXPECT_EQ(e->imageInputText->text(), "Menu_Dad");
  EXPECT_EQ(kit::Notice::current(), "Not a menu character file: half.json (no \"confirm_anim\")");

  // A record of the wrong shape: a short position reads 0, a scale that is no number reads 1.
  dialog.answerPath(dir_ / "mods/bonus/images/menucharacters/shape.json");
  clickButton("Load Character");
  EXPECT_EQ(e->txtOffsets->text(), "[3,0]");
  EXPECT_DOUBLE_EQ(e->scaleStepper->value(), 1);
  EXPECT_DOUBLE_EQ(e->selected()->scale.x, 0.7);
  press(Key::DOWN);
  // The position loaded as [3] gets its second number on the first move: y goes from 0 to -1.
  EXPECT_EQ(kit::toJson(e->characterFile.get("position")), "[3,-1]");

  // Sheets that are not there, or names that are no file name: the slot hides and the notice says
  // which picture; what was typed stays.
  put("mods/bonus/images/menucharacters/OnlyPicture.png", "");
  put("mods/bonus/images/menucharacters/OnlyXml.xml", "<TextureAtlas/>");
  // In turn: neither file, a picture without its XML, an XML without its picture, and a name that
  // climbs out of the folder. The notice names the .png in each case, even where it is the XML
  // that is absent.
  for (const char* image : {"Nobody", "OnlyPicture", "OnlyXml", "../Menu_BF"}) {
    typeInto(*e->imageInputText, image);
    clickButton("Reload Char");
    EXPECT_FALSE(e->selected()->visible) << image;
    EXPECT_NE(kit::Notice::current().find(std::string("images/menucharacters/") + image + ".png"), std::string::npos)
        << kit::Notice::current();
    EXPECT_EQ(e->imageInputText->text(), image);
  }
  // A hidden slot is not lost: the next reload that finds its sheet shows it again.
  typeInto(*e->imageInputText, "Menu_Dad");
  clickButton("Reload Char");
  EXPECT_TRUE(e->selected()->visible);
}

TEST_F(MenuCharacterEditorTest, WhileAFieldHasTheFocusTheKeysAreItsAlone) {
  auto e = editor();
  // With the boyfriend selected SPACE would play the confirm, so a key that slipped past the field
  // would show up below.
  e->curTypeSelected = 1;
  e->updateCharTypeBox();
  for (const auto& field : e->blockPressWhileTypingOn) {
    field->setHasFocus(true);
    for (int key : {Key::ESCAPE, Key::ZERO, Key::MINUS, Key::PLUS, Key::LEFT, Key::UP, Key::SPACE}) press(key);
    // Leaves time for a screen change, so an ESCAPE that got through would be noticed by the next
    // check.
    stepFor(0.5);
    EXPECT_EQ(screen(), e.get());
    EXPECT_EQ(kit::toJson(e->characterFile.get("position")), "[0,0]");
    EXPECT_NE(e->selected()->animation.name(), "confirm");
    EXPECT_TRUE(kit::G::sound().volumeDownKeys.empty());
    // Enter gives up the focus, so the next round starts with its own field as the only one
    // focused.
    press(Key::ENTER);
    EXPECT_FALSE(field->hasFocus());
  }
  // No field has the focus now, so the same key that did nothing in the loop leaves the editor.
  press(Key::ESCAPE);
  stepFor(1.0);
  EXPECT_TRUE(shows("editors.MasterEditorMenu"));
  // An assert, since the next line goes through the pointer.
  ASSERT_NE(kit::G::sound().music, nullptr);
  EXPECT_NE(kit::G::sound().music->asset()->path().find("freakyMenu"), std::string::npos);
}

}  // namespace
}  // namespace editor_tests
