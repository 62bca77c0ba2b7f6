// The dialogue editor: opened from the editors menu, its lines and keys, the preview (portrait slot,
// bubble, typing speed, portrait rate), the typing guard of its two fields, presence, and its files
// through the scripted dialog (loads of every shape, the round trip through the dialogue box, the
// game's own dialogue saved back unchanged).
#include <gtest/gtest.h>

#include <cmath>

#include "editors/MasterEditorMenu.h"
#include "kit/G.h"
#include "kit/Sound.h"
#include "overlays/DialogueBoxVexto.h"
#include "support/ScriptedClipboard.h"
#include "support/FilePermissions.h"
#include "support/ScriptedFileDialog.h"
#include "editors/DialogueEditorFixture.h"

namespace editor_tests {
namespace {

using brisko::DialogueBoxVexto;

// Adds to the shared fixture what every test here leans on: reading lines out of the editor's
// document, carrying a load or a save through the scripted file dialog to its end, and writing
// portrait files for the editor to find. The tests act on the editor's public widgets and then
// check the document, the widgets and the preview together, since one edit has to reach all three.
class DialogueEditor : public DialogueEditorsTest {
 protected:
  std::string json(const kit::Value& v) { return kit::toJson(v); }
  // Looks the line up in the current document on each call. A load or an added or removed line
  // changes that document, so ask again after one instead of keeping the reference.
  const kit::Value& line(DialogueEditorState& e, size_t i) { return e.dialogueFile.get("dialogue").at(i); }
  size_t lineCount(DialogueEditorState& e) { return e.dialogueFile.get("dialogue").size(); }

  // Loads `text` as the chosen file through the scripted dialog.
  void load(DialogueEditorState& e, const std::string& name, const std::string& text) {
    put("picked/" + name, text);
    // The dialog has to exist before loadDialogue() runs, because it is what receives the request.
    // The answer comes afterwards, and one frame passes before the caller looks at the result.
    testing_support::ScriptedFileDialog dialog;
    e.loadDialogue();
    dialog.answerPath(dir_ / "picked" / name);
    step(1.0 / 60);
  }
  // Saves through the scripted dialog into `path`; the text written.
  std::string save(DialogueEditorState& e, const std::filesystem::path& path) {
    testing_support::ScriptedFileDialog dialog;
    e.saveDialogue();
    // Exactly one request with the proposed name must be pending before it is answered. The name
    // is read only if a request is there, so a missing one fails the test instead of indexing an
    // empty list.
    EXPECT_EQ(dialog.requests().size(), 1u);
    if (!dialog.requests().empty()) EXPECT_EQ(dialog.requests()[0].proposedName, "dialogue.json");
    // The target folder may not exist yet, as with "out" in the tests below, so it is made before
    // the path is given as the answer.
    std::filesystem::create_directories(path.parent_path());
    dialog.answerPath(path);
    step(1.0 / 60);
    // The editor must have let go of its file object once the save is over, whichever path was
    // chosen.
    EXPECT_EQ(e._file, nullptr);
    return readAll(path);
  }
  // A portrait file in the test's mods/ over bf's sheet.
  void portrait(const std::string& name, const std::string& pos, const std::string& position,
                const std::string& animations) {
    // `position` and `animations` are pasted in as raw JSON, so they must already be valid: "[20,
    // 30]" for the one, objects joined by commas for the other. An empty `animations` gives an
    // empty list, which is how a portrait without animations is made.
    put("mods/images/dialogue/" + name + ".json",
        R"({"image": "bf_portrait", "dialogue_pos": ")" + pos + R"(", "scale": 1, "position": )" + position +
            R"(, "animations": [)" + animations + "]}");
  }
  static std::string expression(const std::string& name) {
    // Each entry uses the same talking and idle frames of bf's sheet and differs only in its name,
    // so a portrait can have as many expressions as a test needs without new art.
    return R"({"anim": ")" + name +
           R"(", "loop_name": "bf portrait talking", "loop_offsets": [0, 0], "idle_name": "bf portrait idle", "idle_offsets": [0, 0]})";
  }
};

TEST_F(DialogueEditor, FromTheMenuItTypesTheDefaultLineWhileBfTalksThenIdles) {
  auto menu = open(std::make_shared<brisko::MasterEditorMenu>());
  while (menu->options[static_cast<size_t>(menu->curSelected)] != "Dialogue Editor") press(Key::DOWN);
  press(Key::ENTER);
  stepFor(3);
  // The menu has replaced the screen by now, so the editor is fetched from it; the cast also
  // proves that the entry opened the right state.
  auto* e = dynamic_cast<DialogueEditorState*>(screen());
  ASSERT_NE(e, nullptr);
  e->reloadText(e->speedStepper->value());  // type from the start again, from here on

  EXPECT_EQ(json(e->dialogueFile),
            R"({"dialogue":[{"speed":0.05,"portrait":"bf","boxState":"normal","expression":"talk","text":"coolswag"}]})");
  EXPECT_EQ(e->selectedText->text(), "Line: (1 / 1) - Press A or D to scroll");
  EXPECT_EQ(e->animText->text(), "Animation: talk (1 / 1) - Press W or S to scroll");
  EXPECT_EQ(presence, (std::vector<std::string>{"Dialogue Editor", "coolswag"}));
  EXPECT_EQ(kit::G::camera()->bgColor, 0xFF808080u);

  // The first letter 0.15 s in, one more every 0.05 s; the portrait talks until the last.
  stepFor(0.3);
  const size_t early = e->daText->lettersArray.size();
  // With letters at 0.15, 0.20, 0.25 and 0.30 s, the fourth falls right on the edge of the 0.3 s
  // stepped, so three and four are both correct.
  EXPECT_GE(early, 3u);
  EXPECT_LE(early, 4u);
  EXPECT_FALSE(e->daText->finishedText);
  EXPECT_EQ(e->character->animation.curAnim()->name, "talk");
  // The eighth and last letter of "coolswag" is due at 0.15 + 7 * 0.05 = 0.5 s, so one second in
  // all is well past the end.
  stepFor(0.7);
  EXPECT_TRUE(e->daText->finishedText);
  EXPECT_EQ(e->daText->lettersArray.size(), 8u);
  stepFor(1);
  // The idle version of an expression goes by the same name with "-IDLE" added; the other tests
  // rely on this too.
  EXPECT_EQ(e->character->animation.curAnim()->name, "talk-IDLE");

  e->reloadText(e->speedStepper->value());
  stepFor(1);
  capture("dialogue-editor.png");
  // The portrait's head stays below the "Dialogue Line" box.
  e->UI_box->visible = false;
  EXPECT_FALSE(showsWithin(*e->character, e->UI_box->x, e->UI_box->y, e->UI_box->x + e->UI_box->width,
                           e->UI_box->y + e->UI_box->height));
  e->UI_box->visible = true;
  // Its bust ends inside the picture: nothing of it on the picture's last rows, no straight cut.
  // (The picture is scaled about its middle and its animation's offsets replace the hit box's.)
  const auto& c = *e->character;
  // Scaling about the middle moves the lower edge to half the height plus half the scaled height.
  // A frame 100 high at scale 0.5 ends at 100 * 1.5 / 2 = 75, not at 100 or 50.
  const double bottom = c.y - c.offset.y + c.frameHeight * (1 + c.scale.y) / 2;
  // The two checks need each other: something must show in the last 40 rows, or the empty last 3
  // rows would also pass for a portrait that is not drawn there at all.
  EXPECT_TRUE(showsWithin(*e->character, 0, bottom - 40, kit::G::width, bottom));
  EXPECT_FALSE(showsWithin(*e->character, 0, bottom - 3, kit::G::width, bottom + 1));

  press(Key::ESCAPE);
  // Leaving is marked at once, while the menu itself only takes over during the second stepped
  // below.
  EXPECT_TRUE(e->transitioning);
  EXPECT_TRUE(kit::G::sound().music && kit::G::sound().music->playing());
  stepFor(1);
  EXPECT_NE(dynamic_cast<brisko::MasterEditorMenu*>(screen()), nullptr);
}

TEST_F(DialogueEditor, LinesAreAddedRemovedAndScrolledWithWrapAround) {
  auto e = lineEditor();
  press(Key::O);  // the only line: a default one takes its place
  ASSERT_EQ(lineCount(*e), 1u);
  EXPECT_EQ(json(line(*e, 0)), json(e->copyDefaultLine()));
  EXPECT_EQ(e->lineInputText->text(), "coolswag");
  EXPECT_EQ(e->characterInputText->text(), "bf");
  EXPECT_EQ(e->speedStepper->value(), 0.05);
  EXPECT_FALSE(e->angryCheckbox->checked);

  // Each P adds a line after the current one and selects it, so two presses lead from index 0 to
  // index 2. The label counts from 1, which is why index 1 reads "2 / 3" after A.
  press(Key::P);
  press(Key::P);
  EXPECT_EQ(e->curSelected, 2);
  press(Key::A);
  EXPECT_EQ(e->selectedText->text(), "Line: (2 / 3) - Press A or D to scroll");
  press(Key::P);  // after line 2 of 3: the new line 3 of 4
  EXPECT_EQ(e->selectedText->text(), "Line: (3 / 4) - Press A or D to scroll");
  EXPECT_EQ(lineCount(*e), 4u);

  struct Case {
    int key, from, to;
  };
  // There are four lines here, so index 0 wraps back to 3 and index 3 wraps on to 0; the last row
  // is a plain step without a wrap.
  for (const Case& c : {Case{Key::A, 0, 3}, Case{Key::D, 3, 0}, Case{Key::D, 1, 2}}) {
    e->curSelected = c.from;
    // Setting curSelected alone does not show the line; changeText() brings the fields and the
    // preview in step with it before the key is pressed.
    e->changeText();
    press(c.key);
    EXPECT_EQ(e->curSelected, c.to) << c.from;
  }
  e->curSelected = 3;
  e->changeText();
  press(Key::O);  // the last line goes: the first is shown
  EXPECT_EQ(lineCount(*e), 3u);
  EXPECT_EQ(e->curSelected, 0);
}

TEST_F(DialogueEditor, AFocusedFieldTakesTheKeysAsText) {
  auto e = lineEditor();
  e->lineInputText->setHasFocus(true);
  e->lineInputText->select(0, e->lineInputText->length());
  // These are key presses without any text, so each one shows that its shortcut is off while the
  // field has the focus. The characters come separately as a text event in the next step and
  // replace the selection.
  for (int key : {Key::W, Key::S, Key::A, Key::D, Key::O, Key::P, Key::SPACE, Key::ESCAPE}) press(key);
  typeText("wsadop ");
  EXPECT_EQ(lineCount(*e), 1u);
  EXPECT_EQ(e->curSelected, 0);
  EXPECT_FALSE(e->transitioning);
  EXPECT_EQ(e->lineInputText->text(), "wsadop ");
  // The line takes the text while it is typed; the field need not lose its focus first.
  EXPECT_EQ(line(*e, 0).get("text").asString(), "wsadop ");
  EXPECT_EQ(presence[1], "wsadop ");

  // Enter in the line field puts a break at the caret and keeps the focus; the line has it.
  e->lineInputText->setCaretIndex(2);
  press(Key::ENTER);
  EXPECT_TRUE(e->lineInputText->hasFocus());
  // The break is stored as two characters, a backslash and an n, not as a real newline. That is
  // why the caret moves from 2 to 4.
  EXPECT_EQ(e->lineInputText->text(), "ws\\nadop ");
  EXPECT_EQ(e->lineInputText->caretIndex(), 4);
  EXPECT_EQ(line(*e, 0).get("text").asString(), "ws\\nadop ");

  // Control+V pastes at the caret as one line.
  testing_support::ScriptedClipboard clip("mo\nre");
  pressWith(Key::CONTROL, Key::V);
  EXPECT_EQ(e->lineInputText->text(), "ws\\nmoreadop ");
  EXPECT_EQ(line(*e, 0).get("text").asString(), "ws\\nmoreadop ");
  e->lineInputText->setHasFocus(false);

  // Enter in the character field only drops its focus.
  e->characterInputText->setHasFocus(true);
  press(Key::ENTER);
  EXPECT_FALSE(e->characterInputText->hasFocus());
  EXPECT_EQ(e->characterInputText->text(), "bf");
  press(Key::P);  // keys are back
  EXPECT_EQ(lineCount(*e), 2u);
}

TEST_F(DialogueEditor, SpeedSetsTypingStorageAndThePortraitRate) {
  auto e = lineEditor();
  // The stepper stops at 0.5.
  for (int i = 0; i < 100; ++i) e->speedStepper->setValue(e->speedStepper->value() + 0.005);
  // One hundred steps of 0.005 from 0.05 would end at 0.55, so the value is held back by the limit
  // and not just by the number of steps.
  EXPECT_EQ(e->speedStepper->value(), 0.5);

  struct Case {
    double value, stored, rate;
  };
  // The rates fit 28.8 - 96 * speed with a floor of 12: 0.05 gives 24, 0.175 gives 12, and 0.5
  // stays at 12. The 0.0005 row shows that the rate follows the exact value (28.8 - 0.048 =
  // 28.752) while the line stores it rounded to 0.
  for (const Case& c : {Case{0.05, 0.05, 24}, Case{0, 0, 28.8}, Case{0.0005, 0, 28.752}, Case{0.175, 0.175, 12},
                        Case{0.5, 0.5, 12}}) {
    SCOPED_TRACE(c.value);
    e->speedStepper->setValue(c.value);
    // The change event is handed to the editor directly, with the new value, in place of a click
    // on the stepper.
    e->getEvent(kit::NumericStepper::CHANGE_EVENT, e->speedStepper.get(), kit::Value(c.value), kit::Value());
    EXPECT_DOUBLE_EQ(line(*e, 0).get("speed").asNumber(), c.stored);
    ASSERT_NE(e->character->animation.curAnim(), nullptr);
    EXPECT_NEAR(e->character->animation.curAnim()->frameRate(), c.rate, 1e-9);
  }
  // Speed 0: the whole text at once, and the portrait goes idle.
  e->speedStepper->setValue(0);
  e->getEvent(kit::NumericStepper::CHANGE_EVENT, e->speedStepper.get(), kit::Value(0.0), kit::Value());
  // A single frame is enough for all eight letters at speed 0.
  step(1.0 / 60);
  EXPECT_TRUE(e->daText->finishedText);
  EXPECT_EQ(e->daText->lettersArray.size(), 8u);
  stepFor(0.5);
  EXPECT_EQ(e->character->animation.curAnim()->name, "talk-IDLE");
}

TEST_F(DialogueEditor, TheBubbleFollowsSlotAndMood) {
  portrait("lefty", "left", "[0, 0]", expression("talk"));
  portrait("middle", "center", "[0, 0]", expression("talk"));
  struct Case {
    const char* who;
    bool angry;
    const char* anim;
    bool flipped;
    double ox, oy;
  };
  auto e = lineEditor();
  // Only the left slot mirrors the bubble, and the center slot has animations of its own. The
  // offsets change with both slot and mood, so a new animation needs its own pair.
  for (const Case& c : {Case{"bf", true, "angry", false, 50, 75}, Case{"lefty", false, "normal", true, 10, 0},
                        Case{"middle", true, "center-angry", false, 50, 40},
                        Case{"middle", false, "center", false, 10, 10}}) {
    SCOPED_TRACE(std::string(c.who) + (c.angry ? " angry" : ""));
    typeInto(*e->characterInputText, c.who);
    // Setting `checked` does not run the callback, so it is called by hand when the mood changes.
    // The name is typed first, so the bubble is then chosen for the new portrait's slot.
    if (e->angryCheckbox->checked != c.angry) {
      e->angryCheckbox->checked = c.angry;
      e->angryCheckbox->callback();
    }
    EXPECT_EQ(e->box->animation.curAnim()->name, c.anim);
    EXPECT_EQ(e->box->flipX, c.flipped);
    EXPECT_DOUBLE_EQ(e->box->offset.x, c.ox);
    EXPECT_DOUBLE_EQ(e->box->offset.y, c.oy);
    EXPECT_EQ(line(*e, 0).get("boxState").asString(), c.angry ? "angry" : "normal");
  }
}

TEST_F(DialogueEditor, TheCharacterFieldReloadsAndPlacesThePortrait) {
  portrait("dadish", "left", "[20, 30]", expression("talk"));
  portrait("mute", "right", "[0, 0]", "");
  portrait("three", "right", "[0, 0]", expression("a") + "," + expression("b") + "," + expression("c"));
  auto e = lineEditor();
  const double bfWidth = e->character->width;

  typeInto(*e->characterInputText, "dad");
  EXPECT_EQ(e->character->x, -60);
  EXPECT_EQ(e->character->y, 60);
  typeInto(*e->characterInputText, "dadish");
  // The portrait's own position is added to the place of its slot: -60 + 20 = -40 across and 60 +
  // 30 = 90 down.
  EXPECT_EQ(e->character->x, -40);
  EXPECT_EQ(e->character->y, 90);
  EXPECT_EQ(line(*e, 0).get("portrait").asString(), "dadish");

  // No file, or a name that leaves the folder: bf's art, the line keeps the name.
  for (const char* name : {"nobody", "../x"}) {
    typeInto(*e->characterInputText, name);
    EXPECT_EQ(e->character->jsonFile.image(), "bf_portrait") << name;
    EXPECT_EQ(e->character->width, bfWidth);
    EXPECT_EQ(line(*e, 0).get("portrait").asString(), name);
  }

  typeInto(*e->characterInputText, "mute");
  EXPECT_EQ(e->animText->text(), "ERROR! NO ANIMATIONS FOUND");
  // With no animations there is nothing to scroll to, so both keys must leave the index at 0 and
  // must not touch the expression already stored in the line.
  press(Key::W);
  press(Key::S);
  EXPECT_EQ(e->curAnim, 0);
  EXPECT_EQ(e->animText->text(), "ERROR! NO ANIMATIONS FOUND");
  EXPECT_EQ(line(*e, 0).get("expression").asString(), "talk");

  typeInto(*e->characterInputText, "three");
  // S goes backwards, so from the first of three it wraps to the last, and W then wraps forward to
  // the first. Three more presses of W make a full circle.
  press(Key::S);
  EXPECT_EQ(e->animText->text(), "Animation: c (3 / 3) - Press W or S to scroll");
  EXPECT_EQ(line(*e, 0).get("expression").asString(), "c");
  press(Key::W);
  EXPECT_EQ(e->curAnim, 0);
  press(Key::W);
  press(Key::W);
  press(Key::W);
  EXPECT_EQ(e->curAnim, 0);
  // Only the first letter is compared, because the portrait may be talking ("a") or already idle
  // ("a-IDLE") at this point.
  EXPECT_EQ(e->character->animation.curAnim()->name.substr(0, 1), "a");
}

TEST_F(DialogueEditor, PresenceShowsTheLineText) {
  auto e = lineEditor();
  struct Case {
    const char* text;
    const char* state;
  };
  // Texts shorter than three characters are filled up with spaces to three, so "a" gets two; an
  // empty text is replaced by a word instead, and three characters pass unchanged.
  for (const Case& c : {Case{"a", "a  "}, Case{"", "(Empty)"}, Case{"abc", "abc"}}) {
    if (*c.text)
      typeInto(*e->lineInputText, c.text);
    else {
      // Typing cannot produce an empty text here, so the field is cleared directly and the editor
      // is told through the event.
      e->lineInputText->setText("");
      e->getEvent("change_input_text", e->lineInputText.get(), kit::Value(""), kit::Value());
    }
    EXPECT_EQ(presence, (std::vector<std::string>{"Dialogue Editor", c.state})) << c.text;
  }
}

TEST_F(DialogueEditor, LoadsOfEveryShape) {
  const std::string before = R"({"dialogue":[{"speed":0.05,"portrait":"bf","boxState":"normal","expression":"talk","text":"coolswag"}]})";
  struct Case {
    const char* name;
    const char* text;
    const char* document;  // after the load ("" = unchanged)
    const char* shown;     // the line field after the load
    double speed;          // the stepper after the load
    const char* logged;    // a line the log must hold once ("" = none)
  };
  // Keys the editor does not know, such as "mine" and "extra", must survive a load. Entries that
  // are no objects are dropped as long as one line remains; if none does, or the file cannot be
  // parsed, the document already open stays as it was.
  const Case cases[] = {
      {"good.json", R"({"dialogue": [{"portrait": "dad", "text": "hi", "speed": 0.1, "mine": 1}], "extra": true})",
       R"({"dialogue":[{"portrait":"dad","text":"hi","speed":0.1,"mine":1}],"extra":true})", "hi", 0.1, ""},
      {"empty.json", R"({"dialogue": []})", "", "coolswag", 0.05, "empty.json was not loaded"},
      {"nulls.json", R"({"dialogue": [null, "x", {"text": "kept"}]})", R"({"dialogue":[{"text":"kept"}]})", "kept",
       0.05, "nulls.json: 2 entries of \"dialogue\" that are no line dropped (at 0, 1)"},
      {"nolines.json", R"({"dialogue": [null, 3]})", "", "coolswag", 0.05, "holds no object"},
      {"stringspeed.json", R"({"dialogue": [{"speed": "fast", "portrait": 7}]})",
       R"({"dialogue":[{"speed":"fast","portrait":7}]})", "", 0.05, ""},
      {"broken.json", R"({"dialogue": [)", "", "coolswag", 0.05, "broken.json was not loaded: it is not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row gets a new editor, so "unchanged" always means the default document and not the
    // result of the row before. The log starts after it opens, which keeps the count to messages
    // of the load.
    auto e = lineEditor();
    actors_tests::Messages log;
    load(*e, c.name, c.text);
    EXPECT_EQ(json(e->dialogueFile), *c.document ? c.document : before);
    EXPECT_EQ(e->lineInputText->text(), c.shown);
    EXPECT_DOUBLE_EQ(e->speedStepper->value(), c.speed);
    EXPECT_EQ(e->_file, nullptr);
    if (*c.logged) EXPECT_EQ(log.count(c.logged), 1);
  }
  // Values of the wrong type are shown as defaults and not written: the file saves back as loaded.
  auto e = lineEditor();
  load(*e, "odd.json", R"({"dialogue": [{"speed": "fast", "portrait": 7, "boxState": 1}]})");
  EXPECT_EQ(e->characterInputText->text(), "bf");
  EXPECT_FALSE(e->angryCheckbox->checked);
  const kit::Value saved = kit::parseJson(save(*e, dir_ / "out" / "dialogue.json"));
  EXPECT_EQ(json(saved), R"({"dialogue":[{"speed":"fast","portrait":7,"boxState":1}]})");
}

TEST_F(DialogueEditor, EditedLinesRoundTripThroughTheDialogueBox) {
  auto e = lineEditor();
  typeInto(*e->characterInputText, "dad");
  e->angryCheckbox->checked = true;
  e->angryCheckbox->callback();
  e->speedStepper->setValue(0.1);
  e->getEvent(kit::NumericStepper::CHANGE_EVENT, e->speedStepper.get(), kit::Value(0.1), kit::Value());
  typeInto(*e->lineInputText, "Hey there");
  // The new line starts from the defaults, not from the edited line before it; the expected second
  // entry below, with bf, normal and 0.05, depends on this.
  press(Key::P);
  e->lineInputText->setHasFocus(true);
  e->lineInputText->setCaretIndex(4);
  press(Key::ENTER);
  e->lineInputText->setHasFocus(false);

  const std::filesystem::path file = dir_ / "out" / "dialogue.json";
  const std::string text = save(*e, file);
  // Pins the layout of the written file, indented with tabs, which the comparisons of parsed
  // values cannot see.
  EXPECT_NE(text.find("\n\t\"dialogue\": [\n\t\t{"), std::string::npos) << text;
  // The file is read back by the game's own dialogue box code, so the test covers what the game
  // will make of it and not only what the editor wrote.
  auto parsed = DialogueBoxVexto::parseDialogue(file.string());
  ASSERT_NE(parsed, nullptr);
  EXPECT_EQ(json(parsed->record), json(e->dialogueFile));

  struct Want {
    const char* portrait;
    const char* expression;
    const char* text;
    const char* mood;
    double speed;
  };
  const Want want[] = {{"dad", "talk", "Hey there", "angry", 0.1}, {"bf", "talk", "cool\\nswag", "normal", 0.05}};
  auto box = std::make_shared<DialogueBoxVexto>(parsed);
  box->finishThing = [] {};
  screen()->add(box);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const auto l = parsed->line(i);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->portrait(), want[i].portrait);
    EXPECT_EQ(l->expression().value_or(""), want[i].expression);
    EXPECT_EQ(l->text(), want[i].text);
    EXPECT_EQ(l->boxState(), want[i].mood);
    EXPECT_DOUBLE_EQ(l->speed(), want[i].speed);
    EXPECT_EQ(box->textToType, want[i].text);
    EXPECT_EQ(box->lastBoxType, want[i].mood);
    // lastCharacter is an index into the box's portraits, so this finds whoever speaks the current
    // line.
    const auto& speaker = box->arrayCharacters[static_cast<size_t>(box->lastCharacter)];
    EXPECT_EQ(speaker->curCharacter, want[i].portrait);
    ASSERT_NE(speaker->animation.curAnim(), nullptr);
    EXPECT_EQ(speaker->animation.curAnim()->name, want[i].expression);
    EXPECT_DOUBLE_EQ(speaker->animation.curAnim()->frameRate(), DialogueBoxVexto::talkingFrameRate(want[i].speed));
    // Moves on only after the first line; after the second there is none left, and another call
    // would go past the end of the dialogue.
    if (i == 0) {
      box->startNextDialog();
    }
  }
}

TEST_F(DialogueEditor, TheGamesOwnDialogueSavesBackAsTheSameValue) {
  auto e = lineEditor();
  const std::string original = readAll(gameRoot() + "assets/data/sine-walk/dialogue.json");
  load(*e, "dialogue.json", original);
  EXPECT_EQ(e->characterInputText->text(), "dad");
  const std::string text = save(*e, dir_ / "out" / "dialogue.json");
  // Both texts are parsed and written again by the same writer, so differences in spacing or
  // layout do not count, only differences in the values.
  EXPECT_EQ(json(kit::parseJson(text)), json(kit::parseJson(original)));
}

TEST_F(DialogueEditor, AFailedSaveKeepsTheOldFile) {
  testing_support::PermissionsEnforced enforced;
  // Some users, root for example, are not bound by permission bits; the save would then succeed
  // and the test would prove nothing.
  if (!enforced.active()) GTEST_SKIP() << "permissions cannot be enforced here";
  auto e = lineEditor();
  const std::filesystem::path folder = dir_ / "locked";
  put("locked/dialogue.json", "old");
  // Without the write right no file can be created or renamed in the folder, though it can still
  // be entered and read. The old file keeps its own rights, so the test depends on the save
  // needing to create something beside it instead of writing over it in place.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  testing_support::ScriptedFileDialog dialog;
  actors_tests::Messages log;
  e->saveDialogue();
  dialog.answerPath(folder / "dialogue.json");
  step(1.0 / 60);
  // The rights come back before the checks, so that the folder can be removed with the rest of the
  // content root even when a check fails.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  EXPECT_EQ(readAll(folder / "dialogue.json"), "old");
  EXPECT_EQ(e->_file, nullptr);
  // The failure is reported once, and the document in the editor is still there to be saved again.
  EXPECT_EQ(log.list.size(), 1u);
  EXPECT_EQ(lineCount(*e), 1u);
}

}  // namespace
}  // namespace editor_tests
