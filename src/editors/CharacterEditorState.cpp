/*
 * Runs the character editor's screen. On creation it stacks three cameras, loads a character with
 * its ghost, and adds the HUD and the tab boxes; the order matters, since later parts read the
 * character and earlier layers. On each update it labels the current animation, then turns keys
 * into zoom, camera, animation and offset changes unless a text field or the character list has
 * them. An offset edit goes into the animation entry, which is what gets saved, and into the
 * offset tables of both figures, from which the on-screen list is redrawn.
 */
#include "editors/CharacterEditorState.h"

#include <algorithm>
#include <cmath>

#include "core/Paths.h"
#include "editors/MasterEditorMenu.h"
#include "editors/TypingGuard.h"
#include "kit/CursorGraphics.h"
#include "kit/G.h"
#include "kit/Keyboard.h"
#include "kit/Mouse.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"
#include "objects/BGSprite.h"
#include "play/PlayState.h"
#include "startup/DiscordClient.h"

namespace brisko {

const std::string CharacterEditorState::DEFAULT_NAME = "dad";

// Held in a variable so that it can be replaced or emptied; updatePresence tests it before
// calling.
std::function<void(const std::string&, const std::string&, const std::string&)> CharacterEditorState::sendPresence =
    [](const std::string& details, const std::string& state, const std::string& smallImage) {
      DiscordClient::changePresence(details, state, smallImage);
    };

namespace {

constexpr const char* kHelp =
    "E/Q - Camera Zoom In/Out\r\n\t\t\nR - Reset Camera Zoom\r\n\t\t\nJKLI - Move Camera\r\n\t\t\n"
    "W/S - Previous/Next Animation\r\n\t\t\nSpace - Play Animation\r\n\t\t\nArrow Keys - Move Character Offset\r\n"
    "\t\t\nT - Reset Current Offset\r\n\t\t\nHold Shift to Move 10x faster\n";

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The hitbox is refreshed after the resize because the stored width does not follow the drawn size
// by itself; the width is cut to whole pixels.
void scaleToWidth(kit::Sprite& s, double width) {
  s.setGraphicSize(static_cast<int>(width));
  s.updateHitbox();
}

}  // namespace

// Sets plain values and the template text only; the screen's objects are made in create. An empty
// name becomes the default one.
CharacterEditorState::CharacterEditorState(const std::string& name, bool toPlay) {
  TemplateCharacter = templateText();
  onPixelBG = false;
  OFFSET_X = 300;
  characterList.clear();
  goToPlayState = true;
  daAnim = DEFAULT_NAME;
  curAnim = 0;
  daAnim = name.empty() ? DEFAULT_NAME : name;
  goToPlayState = toPlay;
}

// ---------------------------------------------------------------------------------------------------
// The screen

void CharacterEditorState::create() {
  const double W = kit::G::width, H = kit::G::height;

  // 1. Three cameras: the preview, the HUD over it, the boxes over both.
  camEditor = std::make_shared<kit::Camera>();
  camHUD = std::make_shared<kit::Camera>();
  camMenu = std::make_shared<kit::Camera>();
  // The upper two cameras need a clear background, or they would cover the preview beneath them.
  camHUD->bgColor = 0;
  camMenu->bgColor = 0;
  kit::G::cameras().reset(camEditor);
  kit::G::cameras().add(camHUD, false);
  kit::G::cameras().add(camMenu, false);
  // Sprites that name no camera are drawn by camEditor and so move and zoom with the preview; HUD
  // and box parts set their own.
  kit::G::cameras().setDefaultDrawTarget(camEditor, true);

  // 2. The backdrop under the characters.
  bgLayer = std::make_shared<kit::TypedGroup<kit::Sprite>>();
  add(bgLayer);
  // Both layers start empty. They must exist before loadChar, which fills this one and, through
  // reloadBGs, the backdrop.
  charLayer = std::make_shared<kit::TypedGroup<Character>>();
  add(charLayer);

  // 3. The cross on the character's camera point.
  cameraFollowPointer = std::make_shared<kit::Sprite>(0, 0);
  cameraFollowPointer->loadGraphic(
      kit::G::bitmap().addBitmap(std::make_shared<kit::GraphicCursorCross>(), false, "GraphicCursorCross"));
  cameraFollowPointer->setGraphicSize(40, 40);
  cameraFollowPointer->updateHitbox();
  cameraFollowPointer->setColor(kit::colors::WHITE);
  add(cameraFollowPointer);

  // 4. The backdrop switch (its label is set by reloadBGs).
  changeBGbutton = std::make_shared<kit::Button>(W - 360, 25, "", [this] {
    onPixelBG = !onPixelBG;
    reloadBGs();
  });
  changeBGbutton->cameras = {camMenu};

  // 5. The character and its ghost.
  loadChar(!startsWith(daAnim, "bf"), false);

  // 6-8. The health bar, the icon and the offsets list on the HUD.
  healthBarBG = std::make_shared<kit::Sprite>(30, H - 75);
  if (auto g = Paths::returnGraphic("healthBar")) healthBarBG->loadGraphic(g);
  healthBarBG->scrollFactor.set(0, 0);
  healthBarBG->cameras = {camHUD};
  add(healthBarBG);

  // Reads char_, so it has to come after loadChar.
  leHealthIcon = std::make_shared<HealthIcon>(char_->healthIcon, false);
  leHealthIcon->y = H - 150;
  leHealthIcon->cameras = {camHUD};
  add(leHealthIcon);

  dumbTexts = std::make_shared<kit::TypedGroup<kit::Text>>();
  dumbTexts->cameras = {camHUD};
  add(dumbTexts);

  // 9. The animation label.
  textAnim = std::make_shared<kit::Text>(300, 16);
  textAnim->setFormat(Paths::fontPath("vcr.ttf"), 16, kit::colors::WHITE, kit::TextAlign::Right,
                      kit::BorderStyle::Outline, kit::colors::BLACK);
  textAnim->setBorderSize(1);
  textAnim->setSize(32);
  textAnim->scrollFactor.set(0, 0);
  textAnim->cameras = {camHUD};
  add(textAnim);

  // 10. The offsets list.
  genBoyOffsets();

  // 11. The point the camera follows, and the key help at the bottom right.
  camFollow = std::make_shared<kit::Object>(0, 0, 2, 2);
  camFollow->screenCenter();
  add(camFollow);

  std::vector<std::string> pieces;
  {
    // Cuts the help at every line feed. Its eight entries with their spacer lines give 16 pieces,
    // the last one empty because the text ends in a line feed.
    std::string help = kHelp;
    size_t start = 0;
    for (size_t at; (at = help.find('\n', start)) != std::string::npos; start = at + 1)
      pieces.push_back(help.substr(start, at - start));
    pieces.push_back(help.substr(start));
  }
  const size_t n = pieces.size();
  // Leaves out the final empty piece. With n = 16 the first line sits at H - 271 and the last
  // drawn one at H - 47, 16 pixels apart, so the block grows upward when help is added.
  for (size_t i = 0; i + 1 < n; ++i) {
    auto text = std::make_shared<kit::Text>(W - 320, H - 15 - 16.0 * static_cast<double>(n - i), 300, pieces[i], 12);
    text->cameras = {camHUD};
    text->setFormat("", 12, kit::colors::WHITE, kit::TextAlign::Right, kit::BorderStyle::OutlineFast,
                    kit::colors::BLACK);
    text->scrollFactor.set(0, 0);
    text->setBorderSize(1);
    add(text);
  }
  camEditor->follow(camFollow);

  // 12-13. The tab boxes and their controls.
  addTabs();
  add(changeBGbutton);
  addSettingsUI();
  addCharacterUI();
  addAnimationsUI();

  // 14.
  selectFirstTab();
  kit::G::mouse().visible = true;
  // The call made inside loadChar came before the controls existed; this one fills them.
  reloadCharacterOptions();
  MusicBeatState::create();
}

// Empties the backdrop layer and builds the chosen set again. It depends on the character's side,
// so it runs after each load as well as on the button.
void CharacterEditorState::reloadBGs() {
  if (!bgLayer || !char_) return;
  emptyLayer(*bgLayer);
  // Moves the scenery left for a player character. With OFFSET_X at 300, stageback starts at x =
  // -300 for an opponent and at -970 for a player.
  const double dx = char_->isPlayer ? 670 : 0;

  if (!onPixelBG) {
    bgLayer->add(std::make_shared<BGSprite>("stageback", "", OFFSET_X - 600 - dx, -300, 0.9, 0.9));
    auto front = std::make_shared<BGSprite>("stagefront", "", OFFSET_X - 650 - dx, 500, 0.9, 0.9);
    scaleToWidth(*front, static_cast<int>(front->width * 1.1));
    bgLayer->add(front);
    if (changeBGbutton) changeBGbutton->setText("Pixel BG");
    return;
  }

  // On top of dx the pixel set shifts 200 more for a player: px is 870, so rx is -770 against 100
  // for an opponent.
  const double px = char_->isPlayer ? dx + 200 : 0;
  const double py = char_->isPlayer ? 220 : 0;
  const double rx = OFFSET_X - 200 - px;
  auto sky = std::make_shared<BGSprite>("weeb/weebSky", "", OFFSET_X - px / 2 - 300, -py, 0.1, 0.1);
  auto school = std::make_shared<BGSprite>("weeb/weebSchool", "", rx, 6 - py, 0.6, 0.9);
  auto street = std::make_shared<BGSprite>("weeb/weebStreet", "", rx, -py, 0.95, 0.95);
  auto trees = std::make_shared<kit::Sprite>(rx - 380, -800 - py);
  if (auto frames = Paths::packerFrames("weeb/weebTrees")) trees->setFrames(frames);
  // Frames 0 to 18 at 12 a second make a loop of about 1.6 seconds.
  std::vector<int> loop(19);
  for (int i = 0; i < 19; ++i) loop[static_cast<size_t>(i)] = i;
  trees->animation.add("treeLoop", loop, 12, true);
  trees->animation.play("treeLoop");
  trees->scrollFactor.set(0.85, 0.85);
  for (const std::shared_ptr<kit::Sprite>& s : {std::shared_ptr<kit::Sprite>(sky), std::shared_ptr<kit::Sprite>(school),
                                                std::shared_ptr<kit::Sprite>(street), trees}) {
    s->antialiasing = false;
    bgLayer->add(s);
  }
  // Taken before the loop below, which resizes the sky itself. Sky, school and street share this
  // width, and the trees are made 1.4 times as wide.
  const int w = static_cast<int>(sky->width * 6);
  for (kit::Sprite* s : {static_cast<kit::Sprite*>(sky.get()), static_cast<kit::Sprite*>(school.get()),
                         static_cast<kit::Sprite*>(street.get())})
    scaleToWidth(*s, w);
  scaleToWidth(*trees, static_cast<int>(w * 1.4));
  if (changeBGbutton) changeBGbutton->setText("Regular BG");
}

// Gives the first entry with that name, or null. The pointer leads into animationsArray, so it
// must not be kept across adding, removing or loading.
CharacterAnimation* CharacterEditorState::findAnimationByName(const std::string& name) {
  if (!char_) return nullptr;
  for (auto& a : char_->animationsArray)
    if (a.anim == name) return &a;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// The key loop

bool CharacterEditorState::currentValid() const {
  // loadChar does not reset curAnim and scripts can set it, so it may point outside the current
  // list; test it before indexing.
  return char_ && curAnim >= 0 && static_cast<size_t>(curAnim) < char_->animationsArray.size();
}

// Handles keys before the base update, so the screen's objects are updated with this frame's
// changes already made. The branch that leaves the editor returns without reaching the base
// update.
void CharacterEditorState::update(double elapsed) {
  MusicBeatState::camBeat = camEditor;

  // The label: the current animation, marked when the sheet has no frames for it.
  if (currentValid()) {
    const std::string& name = char_->animationsArray[static_cast<size_t>(curAnim)].anim;
    const kit::Animation* a = char_->animation.getByName(name);
    textAnim->setText(!a || a->numFrames() < 1 ? name + " (ERROR!)" : name);
  } else {
    textAnim->setText("");
  }

  // While a field has the focus the keys are the field's, the volume keys included.
  if (typingGuard(blockPressWhileTypingOn)) {
    MusicBeatState::update(elapsed);
    return;
  }

  // With the list open the shortcuts rest, but the ghost is still placed and the base update still
  // runs.
  if (!characterListOpen()) {
    kit::Keyboard& keys = kit::G::keys();
    if (keys.justPressed(kit::Key::ESCAPE)) {
      // Goes back to where the editor was opened from; the menu route also starts the menu music
      // again.
      if (goToPlayState) {
        MusicBeatState::switchState(std::make_shared<PlayState>());
      } else {
        MusicBeatState::switchState(std::make_shared<MasterEditorMenu>());
        if (auto music = Paths::musicSound("freakyMenu")) kit::G::sound().playMusic(music, 1, true);
      }
      kit::G::mouse().visible = false;
      return;
    }

    if (keys.justPressed(kit::Key::R)) camEditor->setZoom(1);
    if (keys.pressed(kit::Key::E) && camEditor->zoom() < 3) {
      // The step grows with the zoom, so the speed looks even at any size: from 1, a frame of 0.02
      // s gives 1.02. The limits are 3 and 0.1.
      camEditor->setZoom(std::min(3.0, camEditor->zoom() + elapsed * camEditor->zoom()));
    }
    if (keys.pressed(kit::Key::Q) && camEditor->zoom() > 0.1) {
      camEditor->setZoom(std::max(0.1, camEditor->zoom() - elapsed * camEditor->zoom()));
    }

    if (keys.pressed(kit::Key::I) || keys.pressed(kit::Key::J) || keys.pressed(kit::Key::K) ||
        keys.pressed(kit::Key::L)) {
      // That is 500 units a second, or 2000 with Shift: 10 or 40 in a frame of 0.02 s.
      const double step = elapsed * 500 * (keys.pressed(kit::Key::SHIFT) ? 4 : 1);
      if (keys.pressed(kit::Key::I))
        camFollow->y -= step;
      else if (keys.pressed(kit::Key::K))
        camFollow->y += step;
      if (keys.pressed(kit::Key::J))
        camFollow->x -= step;
      else if (keys.pressed(kit::Key::L))
        camFollow->x += step;
    }

    auto& anims = char_->animationsArray;
    if (!anims.empty()) {
      const int count = static_cast<int>(anims.size());
      const bool w = keys.justPressed(kit::Key::W), s = keys.justPressed(kit::Key::S);
      if (w) --curAnim;
      if (s) ++curAnim;
      if (w || s) {
        // Wraps at both ends: with five animations, W at 0 goes to 4 and S at 4 goes to 0. An
        // index left too high by a longer list also lands on 0, once it is still past the end
        // after the step.
        if (curAnim < 0) curAnim = count - 1;
        if (curAnim >= count) curAnim = 0;
      }
      // Past the list (after a removal or a smaller character) nothing below acts until W or S.
      const bool valid = currentValid();

      if (valid && (s || w || keys.justPressed(kit::Key::SPACE))) {
        char_->playAnim(anims[static_cast<size_t>(curAnim)].anim, true);
        genBoyOffsets();
      }

      // Three places hold an offset and are reset together: the entry that is saved, and the
      // tables of the character and the ghost.
      if (valid && keys.justPressed(kit::Key::T)) {
        CharacterAnimation& a = anims[static_cast<size_t>(curAnim)];
        a.offsets = {0, 0};
        char_->addOffset(a.anim, 0, 0);
        ghostChar->addOffset(a.anim, 0, 0);
        genBoyOffsets();
      }

      // The order gives the direction numbers nudgeOffset expects: 0 left, 1 right, 2 up, 3 down.
      // One press is one step, however long the key is held.
      const bool arrows[] = {keys.justPressed(kit::Key::LEFT), keys.justPressed(kit::Key::RIGHT),
                             keys.justPressed(kit::Key::UP), keys.justPressed(kit::Key::DOWN)};
      if (valid && (arrows[0] || arrows[1] || arrows[2] || arrows[3])) {
        const double step = keys.pressed(kit::Key::SHIFT) ? 10 : 1;
        for (int i = 0; i < 4; ++i)
          if (arrows[i]) nudgeOffset(i, step);
      }
    }
  }

  // Keeps the ghost on the character's position, so that any difference seen between them comes
  // from the animations and their offsets.
  ghostChar->setPosition(char_->x, char_->y);
  MusicBeatState::update(elapsed);
}

// Changes the current entry and copies the result into both offset tables. Offsets count against
// the position, so left and up add: from [0, 0], Left with Shift gives [10, 0].
void CharacterEditorState::nudgeOffset(int direction, double step) {
  if (!currentValid()) return;
  CharacterAnimation& a = char_->animationsArray[static_cast<size_t>(curAnim)];
  // An entry from a file may have fewer than two numbers; the missing ones become 0 before being
  // indexed.
  if (a.offsets.size() < 2) a.offsets.resize(2, 0);
  switch (direction) {
    case 0: a.offsets[0] += step; break;  // left: the sprite further left
    case 1: a.offsets[0] -= step; break;
    case 2: a.offsets[1] += step; break;  // up: the sprite further up
    default: a.offsets[1] -= step; break;
  }
  char_->addOffset(a.anim, a.offsets[0], a.offsets[1]);
  ghostChar->addOffset(a.anim, a.offsets[0], a.offsets[1]);
  // Played again so that the new offset is applied, without forcing a restart as W, S and Space
  // do.
  char_->playAnim(a.anim, false);
  const kit::Animation* mine = char_->animation.curAnim();
  const kit::Animation* ghosts = ghostChar->animation.curAnim();
  // The ghost may be showing another animation, which this offset does not concern, so it is
  // replayed just when the names agree.
  if (mine && ghosts && mine->name == ghosts->name) ghostChar->playAnim(ghosts->name, false);
  genBoyOffsets();
}

// Redraws the whole list from the character's animOffsets, not from animationsArray, so an edit
// must reach that table before this is called. It does nothing until create has made the text
// group.
void CharacterEditorState::genBoyOffsets() {
  if (!dumbTexts || !char_) return;
  emptyLayer(*dumbTexts);
  // Rows are 18 apart: 20, 38, 56 and so on.
  double y = 20;
  for (const auto& [name, pair] : char_->animOffsets) {
    kit::Value list = kit::Value::array();
    for (double d : pair) list.push(kit::Value(d));
    auto text = std::make_shared<kit::Text>(10, y, 0, name + ": " + list.toString(), 15);
    text->setFormat("", 16, kit::colors::WHITE, kit::TextAlign::Center, kit::BorderStyle::Outline,
                    kit::colors::BLACK);
    text->setBorderSize(1);
    text->scrollFactor.set(0, 0);
    text->cameras = {camHUD};
    dumbTexts->add(text);
    y += 18;
  }
  // Turned on first because an earlier call with an empty list may have hidden the label.
  if (textAnim) textAnim->visible = true;
  if (dumbTexts->members.empty()) {
    auto text = std::make_shared<kit::Text>(10, 38, 0, "ERROR! No animations found.", 15);
    text->scrollFactor.set(0, 0);
    text->setBorderSize(1);
    dumbTexts->add(text);
    if (textAnim) textAnim->visible = false;
  }
}

// Puts the cross at the character's camera point, and needs the character's position to be set
// already. With the midpoint at (500, 400) and no camera offset, an opponent gives (650, 300) and
// a player (400, 300).
void CharacterEditorState::updatePointerPos() {
  if (!char_ || !cameraFollowPointer) return;
  const kit::Point mid = char_->getMidpoint();
  const auto entry = [](const std::vector<double>& v, size_t i) { return i < v.size() ? v[i] : 0.0; };
  double x = mid.x, y = mid.y;
  // The sides mirror each other: a positive horizontal camera offset moves the point right for an
  // opponent and left for a player.
  if (!char_->isPlayer)
    x += entry(char_->cameraPosition, 0) + 150;
  else
    x -= entry(char_->cameraPosition, 0) + 100;
  y -= 100 - entry(char_->cameraPosition, 1);
  // Moves back by half the cross, so that its centre, not its corner, marks the point.
  x -= cameraFollowPointer->width / 2;
  y -= cameraFollowPointer->height / 2;
  cameraFollowPointer->setPosition(x, y);
}

void CharacterEditorState::updatePresence() {
  if (sendPresence)
    sendPresence("Character Editor", "Character: " + daAnim, leHealthIcon ? leHealthIcon->getCharacter() : "");
}

// ---------------------------------------------------------------------------------------------------
// Script names

KIT_REFLECT_CLASS(CharacterEditorState, "editors.CharacterEditorState") {
  using S = CharacterEditorState;
  cls.base<MusicBeatState>();
  cls.constructor([](std::vector<kit::Value>& args) {
    // A missing or wrongly typed argument takes the default: the name "dad", and a return to play.
    const std::string name = !args.empty() && args[0].isString() ? args[0].asString() : S::DEFAULT_NAME;
    const bool toPlay = args.size() > 1 && args[1].isBool() ? args[1].asBool() : true;
    return std::make_shared<S>(name, toPlay);
  });
  // Scripts get the objects themselves. loadChar replaces both, so a script that keeps one across
  // a load holds the former character and should read the name again.
  cls.readonly("char", [](S& s) { return kit::Value::object(s.char_); });
  cls.readonly("ghostChar", [](S& s) { return kit::Value::object(s.ghostChar); });
  cls.field("curAnim", &S::curAnim);
  cls.field("daAnim", &S::daAnim);
  cls.field("goToPlayState", &S::goToPlayState);
  cls.field("onPixelBG", &S::onPixelBG);
  cls.field("OFFSET_X", &S::OFFSET_X);
  cls.field("characterList", &S::characterList);
  cls.method("reloadBGs", [](S& s) { s.reloadBGs(); });
  cls.method("genBoyOffsets", [](S& s) { s.genBoyOffsets(); });
  cls.method("updatePointerPos", [](S& s) { s.updatePointerPos(); });
}

}  // namespace brisko
