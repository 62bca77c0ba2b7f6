// The dialogue portrait editor: its screen (cameras, groups, ghosts sharing one record, help texts),
// every key of its frame loop, its three tabs, and its file through the scripted dialog (loads of
// every shape, proposed names, the round trip through a mod and the dialogue box).
#include <gtest/gtest.h>

#include <cmath>

#include "editors/MasterEditorMenu.h"
#include "kit/G.h"
#include "kit/Sound.h"
#include "overlays/DialogueBoxVexto.h"
#include "support/ScriptedFileDialog.h"
#include "editors/DialogueEditorFixture.h"

namespace editor_tests {
namespace {

using brisko::DialogueBoxVexto;
using Editor = DialogueCharacterEditorState;

// Operates the portrait editor as a user would, with keys, clicks and typed fields, and compares
// its controls, sprites and JSON record after each action. The main portrait and the two ghosts
// read one shared record, so an edit made through any control must show in all of them and in the
// saved file. Input and dialog answers take effect on a frame, which is why the helpers step after
// sending them. The last test carries an edited portrait through a save into a mod, into the
// dialogue box and back into a second editor.
class DialogueCharacterEditor : public DialogueEditorsTest {
 protected:
  static std::string json(const kit::Value& v) { return kit::toJson(v); }
  // Returns a reference into the editor's live record, so ask again after an edit or a load
  // instead of keeping it.
  static const kit::Value& entry(Editor& e, size_t i) { return e.record().get("animations").at(i); }

  void load(Editor& e, const std::string& name, const std::string& text) {
    put("picked/" + name, text);
    // The dialog has to exist before loadCharacter() opens it. It lives for this one call only, so
    // each load starts with an empty list of requests.
    testing_support::ScriptedFileDialog dialog;
    e.loadCharacter();
    dialog.answerPath(dir_ / "picked" / name);
    // The answer is delivered on this frame, which has to run before the dialog goes out of scope.
    step(1.0 / 60);
  }
  // Saves to `path` and returns the file's text, and also hands out the proposed name if asked.
  // The checks are EXPECTs because GoogleTest's ASSERTs can only be used in functions returning
  // void, so the request list is tested for being empty before its first entry is read.
  std::string save(Editor& e, const std::filesystem::path& path, std::string* proposed = nullptr) {
    testing_support::ScriptedFileDialog dialog;
    e.saveCharacter();
    EXPECT_EQ(dialog.requests().size(), 1u);
    if (proposed && !dialog.requests().empty()) *proposed = dialog.requests()[0].proposedName;
    // The chosen folder has to be there before the answer, since the file is written during the
    // step.
    std::filesystem::create_directories(path.parent_path());
    dialog.answerPath(path);
    step(1.0 / 60);
    EXPECT_EQ(e._file, nullptr);
    return readAll(path);
  }
  // One entry for the "animations" list, as JSON text. The name is put in quotes here, while the
  // offsets go in as they are and must be valid JSON themselves.
  static std::string expression(const std::string& name, const std::string& loopOffsets = "[0, 0]") {
    return R"({"anim": ")" + name + R"(", "loop_name": "bf portrait talking", "loop_offsets": )" + loopOffsets +
           R"(, "idle_name": "bf portrait idle", "idle_offsets": [0, 0]})";
  }
  // Joins a whole portrait file. `animations` is the inside of the list, with commas between
  // entries, and may be empty. `more` replaces the default scale and position as a whole, so a
  // caller who passes it has to repeat those it still wants.
  static std::string portraitFile(const std::string& pos, const std::string& animations,
                                  const std::string& more = R"("scale": 1, "position": [0, 0])") {
    return R"({"image": "bf_portrait", "dialogue_pos": ")" + pos + R"(", )" + more + R"(, "animations": [)" +
           animations + "]}";
  }
  void showTab(Editor& e, const std::string& tab) {
    e.UI_mainbox->showTabId(tab);
    step(1.0 / 60);
  }
  // A left click where `s` is drawn by the preview camera at its zoom.
  void clickDrawn(Editor& e, const kit::Sprite& s) {
    // The camera zooms around the middle of the screen, so the sprite's centre is scaled by its
    // distance from there: at zoom 0.5, a centre 200 px left of the middle is clicked 100 px left
    // of it.
    const double z = e.camGame->zoom(), W = kit::G::width, H = kit::G::height;
    const double x = W / 2 + (s.x + s.width / 2 - W / 2) * z, y = H / 2 + (s.y + s.height / 2 - H / 2) * z;
    mouse(platform::EventType::MouseMove, x, y);
    // Press and release fall on separate frames, so the editor sees the button go down and then
    // up.
    mouse(platform::EventType::MouseDown, x, y);
    step(1.0 / 60);
    mouse(platform::EventType::MouseUp, x, y);
    step(1.0 / 60);
  }
};

TEST_F(DialogueCharacterEditor, FromTheMenuItShowsThePortraitItsBubbleAndTheCharacterTab) {
  // The entry is looked for by its label, so its place in the menu does not matter, but the text
  // must match the menu's exactly.
  auto menu = open(std::make_shared<brisko::MasterEditorMenu>());
  while (menu->options[static_cast<size_t>(menu->curSelected)] != "Dialogue Portrait Editor") press(Key::DOWN);
  press(Key::ENTER);
  // Long enough for the change of screen to finish before the new one is looked at.
  stepFor(3);
  auto* e = dynamic_cast<Editor*>(screen());
  ASSERT_NE(e, nullptr);

  // The lengths pin both help texts, so a changed or lost character shows up here.
  EXPECT_EQ(Editor::TIP_TEXT_MAIN.size(), 140u);
  EXPECT_EQ(Editor::TIP_TEXT_OFFSET.size(), 257u);
  EXPECT_EQ(e->tipText->text(), Editor::TIP_TEXT_MAIN);
  EXPECT_EQ(e->camGame->bgColor, 0xFF808080u);
  EXPECT_EQ(e->UI_mainbox->selected_tab_id(), "Character");
  // The type box is drawn by the camera that Q and E zoom, the help text by another one that keeps
  // its size.
  EXPECT_EQ(e->UI_typebox->cameras, kit::CameraList{e->camGame});
  EXPECT_EQ(e->tipText->cameras, kit::CameraList{e->camOther});
  EXPECT_FALSE(e->offsetLoopText->visible);
  // On this tab the ghosts are hidden through alpha. Their `visible` flag is left to the H key.
  EXPECT_EQ(e->ghostLoop->alpha(), 0);
  EXPECT_EQ(e->ghostIdle->alpha(), 0);
  // One record, three portraits.
  EXPECT_TRUE(e->ghostLoop->jsonFile.record == e->record());
  EXPECT_TRUE(e->ghostIdle->jsonFile.record == e->record());
  // The mask drops the alpha byte, so only red and blue are compared.
  EXPECT_EQ(e->ghostLoop->color() & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(e->ghostIdle->color() & 0xFFFFFFu, 0x0000FFu);
  EXPECT_TRUE(e->rightCheckbox->checked);
  EXPECT_FALSE(e->leftCheckbox->checked || e->centerCheckbox->checked);
  EXPECT_EQ(e->imageInputText->text(), "bf_portrait");
  EXPECT_EQ(e->curSelectedAnim.value_or(""), "talk");
  EXPECT_EQ(presence, (std::vector<std::string>{"Dialogue Character Editor", "Editting: bf_portrait"}));
  EXPECT_EQ(e->box->animation.curAnim()->name, "normal");
  EXPECT_FALSE(e->box->flipX);
  // On the right the portrait keeps 100 px from the screen's edge, measured from its scaled width.
  EXPECT_EQ(e->character->x, kit::G::width - e->character->width - 100);
  EXPECT_EQ(e->character->y, 60);
  stepFor(1);
  EXPECT_EQ(e->character->animation.curAnim()->name, "talk-IDLE");  // the sample text is typed
  capture("dialogue-portrait-editor.png");
  // The key help's last line ("Space - Reset text") stays above the portrait.
  EXPECT_FALSE(showsWithin(*e->character, 0, 0, kit::G::width, e->tipText->y + e->tipText->height));

  showTab(*e, "Animations");
  EXPECT_EQ(e->tipText->text(), Editor::TIP_TEXT_OFFSET);
  EXPECT_EQ(e->ghostLoop->alpha(), 0.6);
  EXPECT_EQ(e->ghostIdle->alpha(), 0.6);
  // The portrait and the bubble are faded out rather than removed, and the ghosts stand at the
  // portrait's place.
  EXPECT_EQ(e->character->alpha(), 0);
  EXPECT_EQ(e->box->alpha(), 0);
  EXPECT_TRUE(e->offsetLoopText->visible);
  EXPECT_EQ(e->offsetLoopText->text(), "Loop: [0,0]");
  EXPECT_EQ(e->offsetIdleText->text(), "Idle: [0,0]");
  EXPECT_EQ(e->ghostLoop->x, e->character->x);
  stepFor(0.5);
  capture("dialogue-portrait-editor-animations.png");

  press(Key::ESCAPE);
  // Leaving starts at once, with the music playing again, but the menu is only the current screen
  // after the transition.
  EXPECT_TRUE(e->transitioning);
  EXPECT_TRUE(kit::G::sound().music && kit::G::sound().music->playing());
  stepFor(1);
  EXPECT_NE(dynamic_cast<brisko::MasterEditorMenu*>(screen()), nullptr);
}

// The letter keys move the loop offset and the arrows the idle one: left adds to x, right takes
// away, up adds to y, down takes away, by 1 or by 10 with Shift. The cases build on each other:
// the loop's x goes 0, 1, 11 and with D to 10, the idle's x goes 0, 1 and then 1 - 10 = -9. Their
// order therefore matters.
TEST_F(DialogueCharacterEditor, OffsetViewAndZoomKeys) {
  auto e = portraitEditor();
  showTab(*e, "Animations");
  struct Case {
    std::vector<int> keys;  // the last one pressed, the others held
    const char* loop;
    const char* idle;
  };
  const Case cases[] = {
      {{Key::A}, "[1,0]", "[0,0]"},
      {{Key::S}, "[1,-1]", "[0,0]"},
      {{Key::SHIFT, Key::A}, "[11,-1]", "[0,0]"},
      {{Key::W}, "[11,0]", "[0,0]"},
      {{Key::D}, "[10,0]", "[0,0]"},
      {{Key::LEFT}, "[10,0]", "[1,0]"},
      {{Key::UP}, "[10,0]", "[1,1]"},
      {{Key::SHIFT, Key::RIGHT}, "[10,0]", "[-9,1]"},
      {{Key::DOWN}, "[10,0]", "[-9,0]"},
  };
  for (const Case& c : cases) {
    // Holds down all keys but the last. Writing i + 1 < size avoids subtracting from an unsigned
    // size.
    for (size_t i = 0; i + 1 < c.keys.size(); ++i) down(c.keys[i]);
    press(c.keys.back());
    for (size_t i = 0; i + 1 < c.keys.size(); ++i) up(c.keys[i]);
    SCOPED_TRACE(c.loop);
    EXPECT_EQ(json(entry(*e, 0).get("loop_offsets")), c.loop);
    EXPECT_EQ(json(entry(*e, 0).get("idle_offsets")), c.idle);
    EXPECT_EQ(e->offsetLoopText->text(), std::string("Loop: ") + c.loop);
    EXPECT_EQ(e->offsetIdleText->text(), std::string("Idle: ") + c.idle);
  }
  // The numbers in the record must also have reached the sprites, not just the two text lines.
  EXPECT_EQ(e->ghostLoop->offset.x, 10);
  EXPECT_EQ(e->ghostIdle->offset.x, -9);

  // The view: 300 px a second, 1200 with Shift; the ghosts follow the portrait.
  const double x0 = e->character->x;
  hold({Key::L}, 1);
  EXPECT_NEAR(e->mainGroup->x, -300, 1);
  EXPECT_NEAR(e->character->x, x0 - 300, 1);
  hold({Key::SHIFT, Key::I}, 0.5);
  EXPECT_NEAR(e->mainGroup->y, 600, 1);
  EXPECT_EQ(e->ghostLoop->x, e->character->x);
  EXPECT_EQ(e->hudGroup->x, e->mainGroup->x);
  // Five seconds are enough to run into each end of the zoom range, 0.1 and 1.
  hold({Key::Q}, 5);
  EXPECT_DOUBLE_EQ(e->camGame->zoom(), 0.1);
  hold({Key::E}, 5);
  EXPECT_DOUBLE_EQ(e->camGame->zoom(), 1);
  hold({Key::Q}, 0.5);
  // One press of R resets both the zoom and the view, and the portrait is back at its starting x.
  press(Key::R);
  EXPECT_EQ(e->camGame->zoom(), 1);
  EXPECT_EQ(e->mainGroup->x, 0);
  EXPECT_EQ(e->mainGroup->y, 0);
  EXPECT_NEAR(e->character->x, x0, 1e-9);

  // Nothing to move without an expression; nothing at all on the other tab.
  load(*e, "mute.json", portraitFile("right", ""));
  showTab(*e, "Animations");
  // With nothing selected the key has no entry to write to, so the line still shows the [10,0]
  // from before.
  e->curSelectedAnim.reset();
  press(Key::A);
  EXPECT_EQ(e->offsetLoopText->text(), "Loop: [10,0]");
}

// H goes through modes 1, 2 and 0. Mode 1 shows the idle ghost alone at full alpha, mode 2 the
// loop ghost alone, mode 0 both at 0.6. The table ends on mode 1, which leaves the loop ghost
// invisible for the check further down.
TEST_F(DialogueCharacterEditor, GhostModesTabsAndHeldKeys) {
  auto e = portraitEditor();
  showTab(*e, "Animations");
  struct Mode {
    int mode;
    bool loopVisible, idleVisible;
    double loopAlpha, idleAlpha;
  };
  for (const Mode& m : {Mode{1, false, true, 0.6, 1}, Mode{2, true, false, 1, 0.6}, Mode{0, true, true, 0.6, 0.6},
                        Mode{1, false, true, 0.6, 1}}) {
    press(Key::H);
    EXPECT_EQ(e->currentGhosts, m.mode);
    EXPECT_EQ(e->ghostLoop->visible, m.loopVisible);
    EXPECT_EQ(e->ghostIdle->visible, m.idleVisible);
    EXPECT_EQ(e->ghostLoop->alpha(), m.loopAlpha);
    EXPECT_EQ(e->ghostIdle->alpha(), m.idleAlpha);
  }
  // Back on "Character": the text types again and an expression plays; H toggles the bubble.
  stepFor(1);
  showTab(*e, "Character");
  EXPECT_FALSE(e->daText->finishedText);
  stepFor(2);
  EXPECT_TRUE(e->daText->finishedText);
  press(Key::SPACE);  // types the sample again
  EXPECT_FALSE(e->daText->finishedText);
  EXPECT_EQ(e->daText->text, Editor::DEFAULT_TEXT);
  // The bare name is the talking pose, played while the text is being typed; "-IDLE" follows when
  // it is done.
  EXPECT_EQ(e->character->animation.curAnim()->name, "talk");
  EXPECT_EQ(e->ghostLoop->alpha(), 0);
  press(Key::H);
  EXPECT_FALSE(e->hudGroup->visible);
  press(Key::H);
  EXPECT_TRUE(e->hudGroup->visible);
  // Entering "Animations" again: mode 0, both at 0.6, H's visibility kept.
  showTab(*e, "Animations");
  // The mode is reset but the visibility is not, so mode 0 is shown here with the loop ghost still
  // hidden from mode 1.
  EXPECT_EQ(e->currentGhosts, 0);
  EXPECT_EQ(e->ghostLoop->alpha(), 0.6);
  EXPECT_EQ(e->ghostIdle->alpha(), 0.6);
  EXPECT_FALSE(e->ghostLoop->visible);

  // A focused field, or the open dropdown, holds every key off.
  e->animationInputText->setHasFocus(true);
  for (int key : {Key::H, Key::A, Key::R, Key::ESCAPE}) press(key);
  hold({Key::J, Key::Q}, 0.2);
  EXPECT_EQ(e->currentGhosts, 0);
  EXPECT_EQ(json(entry(*e, 0).get("loop_offsets")), "[0,0]");
  EXPECT_EQ(e->mainGroup->x, 0);
  EXPECT_EQ(e->camGame->zoom(), 1);
  EXPECT_FALSE(e->transitioning);
  e->animationInputText->setHasFocus(false);
  e->animationDropDown->showList(true);
  press(Key::H);
  press(Key::A);
  EXPECT_EQ(e->currentGhosts, 0);
  EXPECT_EQ(json(entry(*e, 0).get("loop_offsets")), "[0,0]");
  e->animationDropDown->showList(false);
  // With the list closed the keys work again, and the mode goes on from 0 to 1.
  press(Key::H);
  EXPECT_EQ(e->currentGhosts, 1);
}

TEST_F(DialogueCharacterEditor, TypeBoxesAndCharacterControls) {
  auto e = portraitEditor();
  // One check box at a time; the slot moves the portrait and flips the bubble.
  struct Case {
    // A pointer to a member, so one table can name the check box to click and the loop can find it
    // in the editor.
    std::shared_ptr<kit::CheckBox> Editor::*box;
    const char* pos;
    bool flipped;
    const char* anim;
  };
  // The right box is clicked twice in a row: a click on the checked box must leave it checked, so
  // that one slot is always chosen.
  for (const Case& c : {Case{&Editor::leftCheckbox, "left", true, "normal"},
                        Case{&Editor::centerCheckbox, "center", false, "center"},
                        Case{&Editor::rightCheckbox, "right", false, "normal"},
                        Case{&Editor::rightCheckbox, "right", false, "normal"}}) {
    SCOPED_TRACE(c.pos);
    clickOn(*((*e).*c.box)->button);
    EXPECT_EQ(e->record().get("dialogue_pos").asString(), c.pos);
    EXPECT_EQ(static_cast<int>(e->leftCheckbox->checked) + e->centerCheckbox->checked + e->rightCheckbox->checked, 1);
    EXPECT_TRUE(((*e).*c.box)->checked);
    EXPECT_EQ(e->box->flipX, c.flipped);
    EXPECT_EQ(e->box->animation.curAnim()->name, c.anim);
  }
  // At zoom 0.5 the boxes are drawn smaller; a click where one is drawn still reaches it.
  e->camGame->setZoom(0.5);
  clickDrawn(*e, *e->leftCheckbox->button);
  EXPECT_TRUE(e->leftCheckbox->checked);
  EXPECT_EQ(e->record().get("dialogue_pos").asString(), "left");
  // Back to full size, because the clicks below go to the places where the controls stand
  // unzoomed.
  e->camGame->setZoom(1);

  // A typed image shows on "Reload Image" only, and is saved as typed.
  const auto sheet = e->character->frames();
  typeInto(*e->imageInputText, "dad_portrait");
  EXPECT_EQ(e->record().get("image").asString(), "dad_portrait");
  EXPECT_EQ(e->character->frames(), sheet);
  clickOn(*findButton(*e->UI_mainbox, "Reload Image"));
  EXPECT_NE(e->character->frames(), sheet);
  // The ghosts must take over the new sheet along with the portrait.
  EXPECT_EQ(e->ghostIdle->frames(), e->character->frames());

  // One x step moves the portrait 10 px and writes the position.
  const double x = e->character->x;
  clickOn(*e->xStepper->button_plus);
  EXPECT_EQ(e->character->x, x + 10);
  EXPECT_EQ(json(e->record().get("position")), "[10,0]");
  // Scale 2 then 1: sized from the natural width each time.
  const double natural = e->character->frameWidth;
  for (double scale : {2.0, 1.0}) {
    e->scaleStepper->setValue(scale);
    // The change event is sent by hand after the value is set, as the stepper would do on a click.
    e->getEvent(kit::NumericStepper::CHANGE_EVENT, e->scaleStepper.get(), kit::Value(scale), kit::Value());
    EXPECT_EQ(e->character->width, std::floor(natural * 0.7 * scale)) << scale;
  }
}

TEST_F(DialogueCharacterEditor, ExpressionsAreAddedUpdatedAndRemoved) {
  auto e = portraitEditor();
  // The third entry's name is a number, not text, so it is listed under an empty label instead of
  // being dropped.
  load(*e, "three.json", portraitFile("right", expression("a", "[3, 4]") + "," + expression("b") + "," +
                                                   R"({"anim": 5, "loop_name": "x"})"));
  EXPECT_EQ(e->animationArray, (std::vector<std::string>{"a", "b", ""}));
  showTab(*e, "Animations");  // its buttons take clicks while it shows

  // Choosing "b" in the dropdown: ghosts, selection, offsets and the three inputs follow.
  e->animationDropDown->callback("1");
  EXPECT_EQ(e->curSelectedAnim.value_or(""), "b");
  EXPECT_EQ(e->loopInputText->text(), "bf portrait talking");
  e->animationDropDown->callback("9");  // out of range: nothing
  EXPECT_EQ(e->curSelectedAnim.value_or(""), "b");

  // Add/Update on an existing name: only the two names change.
  e->animationInputText->setText(" a ");
  e->loopInputText->setText("bf portrait idle");
  e->idleInputText->setText("bf portrait talking");
  clickOn(*findButton(*e->UI_mainbox, "Add/Update"));
  EXPECT_EQ(json(entry(*e, 0)),
            R"({"anim":"a","loop_name":"bf portrait idle","loop_offsets":[3,4],"idle_name":"bf portrait talking","idle_offsets":[0,0]})");
  EXPECT_EQ(e->record().get("animations").size(), 3u);

  // A new name: appended with exactly the five keys.
  e->animationInputText->setText("new");
  e->loopInputText->setText("l");
  e->idleInputText->setText("i");
  clickOn(*findButton(*e->UI_mainbox, "Add/Update"));
  // The text comparison pins the order of the keys as well as their values, and new offsets start
  // at 0.
  EXPECT_EQ(json(e->record().get("animations").at(3)),
            R"({"loop_name":"l","idle_offsets":[0,0],"idle_name":"i","anim":"new","loop_offsets":[0,0]})");
  EXPECT_EQ(e->animationArray, (std::vector<std::string>{"a", "b", "", "new"}));

  // Removing the selected expression: the ghosts, the selection and the offset lines move on.
  e->animationDropDown->callback("1");
  e->animationInputText->setText("b");
  clickOn(*findButton(*e->UI_mainbox, "Remove"));
  EXPECT_EQ(e->curSelectedAnim.value_or(""), "a");
  EXPECT_EQ(e->offsetLoopText->text(), "Loop: [3,4]");
  EXPECT_EQ(e->ghostLoop->animation.curAnim()->name, "a");
  EXPECT_EQ(e->animationInputText->text(), "");
  // Moves the entry now selected, from [3,4] to [4,4].
  press(Key::A);
  EXPECT_EQ(json(entry(*e, 0).get("loop_offsets")), "[4,4]");

  // Removing everything: one empty label, choosing it does nothing, selection cleared.
  load(*e, "one.json", portraitFile("right", expression("only")));
  e->animationInputText->setText("only");
  clickOn(*findButton(*e->UI_mainbox, "Remove"));
  // The dropdown keeps one empty label when there is nothing to list, so choosing index 0 is
  // possible and must be harmless.
  EXPECT_EQ(e->animationArray, (std::vector<std::string>{""}));
  EXPECT_FALSE(e->curSelectedAnim);
  EXPECT_EQ(e->offsetLoopText->text(), "");
  e->animationDropDown->callback("0");
  EXPECT_FALSE(e->curSelectedAnim);
  e->animationInputText->setText("gone");
  clickOn(*findButton(*e->UI_mainbox, "Remove"));  // no match: nothing
  EXPECT_EQ(e->record().get("animations").size(), 0u);

  // An empty name is added too (the nameless entry of the first file counted as the empty name).
  e->animationInputText->setText("");
  clickOn(*findButton(*e->UI_mainbox, "Add/Update"));
  EXPECT_EQ(json(e->record().get("animations")),
            R"([{"loop_name":"","idle_offsets":[0,0],"idle_name":"","anim":"","loop_offsets":[0,0]}])");
  EXPECT_EQ(e->animationArray, (std::vector<std::string>{""}));
}

// A file without "dialogue_pos" or with broken JSON is refused: the record and steppers stay as
// they were. Anything else is taken, and the record keeps the file's own values even where the
// steppers cannot show them. A position of 5000 shows as 2000, text as 0, and a scale of 0 or none
// as 0.1.
TEST_F(DialogueCharacterEditor, LoadsOfEveryShape) {
  struct Case {
    const char* name;
    std::string text;
    bool taken;
    double x, y, scale;  // the steppers after the load
    const char* logged;
  };
  const Case cases[] = {
      {"good.json", portraitFile("left", expression("a"), R"("scale": 2, "position": [20, -30], "mine": [1])"), true,
       20, -30, 2, ""},
      {"nopos.json", R"({"image": "bf_portrait", "scale": 1})", false, 0, 0, 1, "(no \"dialogue_pos\")"},
      {"noposition.json", R"({"image": "bf_portrait", "dialogue_pos": "right"})", true, 0, 0, 0.1, ""},
      {"clamped.json", portraitFile("right", "", R"("scale": 0, "position": [5000, "x"])"), true, 2000, 0, 0.1, ""},
      {"broken.json", "{\"dialogue_pos\": ", false, 0, 0, 1, "not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new editor for each file, so that a refused load is compared with untouched starting
    // values.
    auto e = portraitEditor();
    const std::string before = json(e->record());
    // Has to be in place before the load to catch what it logs.
    actors_tests::Messages log;
    load(*e, c.name, c.text);
    if (c.taken)
      EXPECT_EQ(json(e->record()), json(kit::parseJson(c.text)));
    else
      EXPECT_EQ(json(e->record()), before);
    EXPECT_EQ(e->xStepper->value(), c.x);
    EXPECT_EQ(e->yStepper->value(), c.y);
    EXPECT_DOUBLE_EQ(e->scaleStepper->value(), c.scale);
    EXPECT_EQ(e->_file, nullptr);
    if (*c.logged) EXPECT_EQ(log.count(c.logged), 1);
  }
  // An unknown slot: no box checked, the left place, an unflipped "normal" bubble.
  auto e = portraitEditor();
  load(*e, "odd.json", portraitFile("up", expression("a")));
  EXPECT_FALSE(e->leftCheckbox->checked || e->centerCheckbox->checked || e->rightCheckbox->checked);
  // The same x as the left slot, which an unknown slot falls back to, although no box is checked
  // for it.
  EXPECT_EQ(e->character->x, -60);
  EXPECT_FALSE(e->box->flipX);
  EXPECT_EQ(e->box->animation.curAnim()->name, "normal");

  // Controls writing into a missing, short or non-list position grow it to two numbers.
  struct Grow {
    // A piece of JSON with its own trailing comma, or nothing at all, so it can be set in front of
    // the scale.
    const char* position;
    bool x;
    const char* after;
  };
  for (const Grow& g : {Grow{"", true, "[10,0]"}, Grow{R"("position": [7],)", false, "[7,10]"},
                        Grow{R"("position": "far",)", true, "[10,0]"}, Grow{R"("position": [1, 2, 3],)", true, "[11,2,3]"}}) {
    load(*e, "grow.json", std::string(R"({"image": "bf_portrait", "dialogue_pos": "left", )") + g.position +
                              R"( "scale": 1})");
    auto& stepper = g.x ? e->xStepper : e->yStepper;
    // One click adds 10 to one coordinate and leaves the rest: [7] with a y step becomes [7,10],
    // and in [1,2,3] the third number stays.
    clickOn(*stepper->button_plus);
    EXPECT_EQ(json(e->record().get("position")), g.after) << g.position;
  }
}

// The name is the part of the image name before the underscore, lower-cased and without spaces. "
// Big Face_x " gives "bigface". If nothing is left, as for "_x", the name is "portrait".
TEST_F(DialogueCharacterEditor, ProposedNames) {
  struct Case {
    const char* field;
    const char* name;
  };
  for (const Case& c : {Case{"mouth_open", "mouth.json"}, Case{" Big Face_x ", "bigface.json"},
                        Case{"", "portrait.json"}, Case{"_x", "portrait.json"}})
    EXPECT_EQ(Editor::proposedName(c.field), c.name) << c.field;
}

TEST_F(DialogueCharacterEditor, AnEditedPortraitPlaysInTheDialogueBoxAsShown) {
  // A mod folder of the test's own, with the sheet and its frame list copied under a new name.
  // Finding "face_sheet" therefore shows that the mod is being read.
  const std::filesystem::path folder = dir_ / "mods" / "faces" / "images" / "dialogue";
  std::filesystem::create_directories(folder);
  for (const char* ext : {".png", ".xml"})
    std::filesystem::copy_file(std::filesystem::path(gameRoot()) / (std::string("assets/images/dialogue/bf_portrait") + ext),
                               folder / (std::string("face_sheet") + ext));
  ASSERT_TRUE(brisko::Paths::setCurrentModDirectory("faces"));

  auto e = portraitEditor();
  // "author" is a key the editor does not use; it is there to see whether it survives the save.
  load(*e, "start.json", portraitFile("right", expression("talk"), R"("scale": 1, "position": [0, 0], "author": "me")"));
  typeInto(*e->imageInputText, "face_sheet");
  clickOn(*findButton(*e->UI_mainbox, "Reload Image"));
  clickOn(*e->leftCheckbox->button);
  // Two steps right and one step up, 10 px each, make the position [20,-10].
  clickOn(*e->xStepper->button_plus);
  clickOn(*e->xStepper->button_plus);
  clickOn(*e->yStepper->button_minus);
  e->scaleStepper->setValue(1.5);
  e->getEvent(kit::NumericStepper::CHANGE_EVENT, e->scaleStepper.get(), kit::Value(1.5), kit::Value());
  showTab(*e, "Animations");
  e->animationInputText->setText("grin");
  e->loopInputText->setText("bf portrait talking");
  e->idleInputText->setText("bf portrait idle");
  clickOn(*findButton(*e->UI_mainbox, "Add/Update"));
  // Index 1 is the new "grin", behind the "talk" from the file, so the keys below change its
  // offsets: the loop's x by 2 and the idle's y by 1.
  e->animationDropDown->callback("1");
  press(Key::A);
  press(Key::A);
  press(Key::UP);
  EXPECT_EQ(json(entry(*e, 1).get("loop_offsets")), "[2,0]");
  EXPECT_EQ(e->ghostIdle->offset.y, 1);
  showTab(*e, "Character");

  std::string proposed;
  // Saved into the mod's dialogue folder as face.json, where the dialogue box looks up the
  // portrait "face".
  const std::string text = save(*e, folder / "face.json", &proposed);
  EXPECT_EQ(proposed, "face.json");
  const kit::Value saved = kit::parseJson(text);
  EXPECT_EQ(saved.get("author").asString(), "me");
  EXPECT_EQ(json(saved.get("position")), "[20,-10]");
  EXPECT_EQ(json(saved), json(e->record()));

  // The dialogue box rests, sizes and offsets it as the editor showed it.
  auto file = std::make_shared<brisko::DialogueFile>();
  file->record = kit::parseJson(R"({"dialogue": [{"portrait": "face", "expression": "grin", "text": "hi", "speed": 0}]})");
  auto box = std::make_shared<DialogueBoxVexto>(file);
  // An empty callback, so that the box has something to call should it finish.
  box->finishThing = [] {};
  ASSERT_EQ(box->arrayCharacters.size(), 1u);
  const auto& face = box->arrayCharacters[0];
  EXPECT_EQ(face->jsonFile.image(), "face_sheet");
  // The resting place is compared, as the box keeps it in startingPos.
  EXPECT_EQ(face->startingPos, e->character->x);
  EXPECT_EQ(face->y, e->character->y);
  EXPECT_EQ(face->width, e->character->width);
  // The line has speed 0, and its portrait stands in the idle pose. That is why the offsets are
  // compared with the idle ghost's.
  EXPECT_EQ(face->animation.curAnim()->name, "grin-IDLE");
  EXPECT_EQ(face->offset.x, e->ghostIdle->offset.x);
  EXPECT_EQ(face->offset.y, e->ghostIdle->offset.y);

  // Loading it back restores every control.
  auto again = portraitEditor();
  load(*again, "face.json", text);
  EXPECT_EQ(again->imageInputText->text(), "face_sheet");
  EXPECT_EQ(again->xStepper->value(), 20);
  EXPECT_EQ(again->yStepper->value(), -10);
  EXPECT_DOUBLE_EQ(again->scaleStepper->value(), 1.5);
  EXPECT_TRUE(again->leftCheckbox->checked);
  EXPECT_EQ(again->animationArray, (std::vector<std::string>{"talk", "grin"}));
  EXPECT_EQ(again->character->x, e->character->x);
  EXPECT_EQ(again->character->width, e->character->width);
}

}  // namespace
}  // namespace editor_tests
