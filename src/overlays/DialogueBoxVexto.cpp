/*
 * Runs one conversation as a small state machine driven by update. The constructor spawns the
 * portraits, builds the bubble and shows the first line; startNextDialog leaves currentText just
 * past the line it shows, so the same index later tells whether another line waits. While
 * dialogueEnded is false, updateRunning reads Accept and slides the portraits; closeBox sets the
 * flag, and updateClosing then removes the bubble and the backdrop and calls handBack once both
 * are gone. lastCharacter and lastBoxType hold the previous line's choice, which decides between
 * opening the bubble anew and only switching its loop.
 */
#include "overlays/DialogueBoxVexto.h"

#include <algorithm>
#include <cmath>

#include "core/MusicBeatState.h"
#include "core/Paths.h"
#include "kit/Assets.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Sound.h"
#include "startup/ClientPrefs.h"
#include "startup/Controls.h"

namespace brisko {

namespace {

// The speech bubble's animations: name, atlas prefix, looping.
struct BubbleAnimation {
  const char* name;
  const char* prefix;
  bool loops;
};
// The methods below build these names from a slot prefix, an entry of textBoxTypes and, for the
// opening, "Open": a centre speaker in an angry box gets "center-angryOpen", then "center-angry".
// A new mood needs its four rows here.
constexpr BubbleAnimation kBubbleAnimations[] = {
    {"normal", "speech bubble normal", true},
    {"normalOpen", "Speech Bubble Normal Open", false},
    {"angry", "AHH speech bubble", true},
    {"angryOpen", "speech bubble loud open", false},
    {"center-normal", "speech bubble middle", true},
    {"center-normalOpen", "Speech Bubble Middle Open", false},
    {"center-angry", "AHH Speech Bubble middle", true},
    {"center-angryOpen", "speech bubble Middle loud open", false},
};
constexpr const char* kSlotPrefixes[] = {"", "center-"};

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

void playSound(const std::string& name) {
  if (auto asset = Paths::sound(name)) kit::G::sound().play(asset);
}

}  // namespace

DialogueBoxVexto::DialogueBoxVexto(std::shared_ptr<DialogueFile> file, const std::optional<std::string>& song)
    : kit::SpriteGroup(0, 0) {
  // Without a song name the current music is left alone. A found track starts at volume 0 and
  // rises to 1 over two seconds.
  if (song && !song->empty()) {
    if (auto track = Paths::returnSound("music", *song)) {
      auto& sound = kit::G::sound();
      sound.playMusic(track, 0, true);
      if (sound.music) sound.music->fadeIn(2, 0, 1);
    } else {
      kit::logMessage("Dialogue music \"" + *song + "\" was not found");
    }
  }

  // Twice the screen size from (-500, -500): on a 1280 by 720 screen it covers x from -500 to 2060
  // and y from -500 to 940.
  bgFade = std::make_shared<kit::Sprite>(-500, -500);
  bgFade->makeGraphic(kit::G::width * 2, kit::G::height * 2, kit::colors::WHITE);
  bgFade->scrollFactor.set(0, 0);
  bgFade->visible = true;
  bgFade->setAlpha(0);
  add(bgFade);

  // A null file becomes an empty one, so the other methods can use dialogueList unchecked.
  dialogueList = file ? std::move(file) : std::make_shared<DialogueFile>();
  spawnCharacters();

  box = std::make_shared<kit::Sprite>(70, 370);
  if (auto sheet = Paths::sparrowFrames("speech_bubble")) box->setFrames(sheet);
  box->antialiasing = ClientPrefs::globalAntialiasing;
  box->scrollFactor.set(0, 0);
  for (const auto& a : kBubbleAnimations) box->animation.addByPrefix(a.name, a.prefix, 24, a.loops);
  box->animation.play("normal", true);
  box->visible = false;
  box->setGraphicSize(kit::math::toIntChecked(box->width * 0.9));
  box->updateHitbox();
  add(box);

  // The callbacks are still unset inside the constructor, so an empty conversation is only noted
  // here and handed back by the first update. For the same reason the first line, shown by the
  // next call, never reaches nextDialogueThing.
  nothingToShow_ = dialogueList->nextLine(0) < 0;
  startNextDialog();
}

// A file present on disk that fails to read or parse gives null; the asset libraries are not tried
// after it.
std::shared_ptr<DialogueFile> DialogueBoxVexto::parseDialogue(const std::string& path) {
  if (path.empty()) return nullptr;
  kit::Value doc;
  std::string reason;
  bool ok = false;
  if (Paths::fileOnDisk(path)) {
    ok = readDialogueJson(path, doc, reason);
  } else {
    std::string text;
    if (!kit::Assets::exists(path, kit::AssetType::Text)) return nullptr;
    if (kit::Assets::getText(path, text))
      ok = parseDialogueJson(text, doc, reason);
    else
      reason = "cannot be read";
  }
  if (!ok) {
    kit::logMessage("Dialogue file " + path + ": " + reason);
    return nullptr;
  }
  auto out = std::make_shared<DialogueFile>();
  out->record = doc;
  return out;
}

// The match is exact, so "Left" with a capital gives Other: such a portrait is parked where the
// left slot waits, and updateRunning fades it without moving it.
DialogueBoxVexto::Slot DialogueBoxVexto::slotOf(const DialogueCharacter& c) {
  const std::string_view pos = c.jsonFile.dialoguePos();
  if (pos == "left") return Slot::Left;
  if (pos == "center") return Slot::Center;
  if (pos == "right") return Slot::Right;
  return Slot::Other;
}

void DialogueBoxVexto::spawnCharacters() {
  // Each speaker once, in the order of first appearance.
  std::vector<std::string> names;
  for (size_t i = 0; i < dialogueList->size(); ++i) {
    auto line = dialogueList->line(i);
    if (!line) continue;
    std::string name = line->portrait();
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  }

  const double W = kit::G::width, H = kit::G::height;
  for (const auto& name : names) {
    auto c = std::make_shared<DialogueCharacter>(LEFT_CHAR_X + offsetPos, DEFAULT_CHAR_Y, name);
    c->setGraphicSize(kit::math::toIntChecked(c->width * DialogueCharacter::DEFAULT_SCALE * c->jsonFile.scale()));
    // The centre and right slots are placed by c->width below, so the hitbox has to follow the
    // scaling first.
    c->updateHitbox();
    c->antialiasing = ClientPrefs::globalAntialiasing;
    c->scrollFactor.set(0, 0);
    c->setAlpha(0.00001);
    add(c);

    double restX = c->x, restY = c->y;
    const Slot slot = slotOf(*c);
    if (slot == Slot::Center) {
      c->x = restX = W / 2 - c->width / 2;
      c->y = H + 50;
    } else if (slot == Slot::Right) {
      // offsetPos is negative, so subtracting it moves the portrait right. With a 1280 wide screen
      // and a 400 wide portrait it rests at x 780 and waits at 1380, past the edge.
      restX = W - c->width + RIGHT_CHAR_X;
      c->x = restX - offsetPos;
    } else {
      restX = LEFT_CHAR_X;
    }
    // The file's own shift goes to both the resting and the waiting place, so the length of the
    // slide stays the same.
    const kit::Point shift = c->jsonFile.position();
    restX += shift.x;
    restY += shift.y;
    c->x += shift.x;
    c->y += shift.y;
    // One coordinate is enough because a portrait slides along one axis: y in the centre slot, x
    // in the side slots.
    c->startingPos = slot == Slot::Center ? restY : restX;
    arrayCharacters.push_back(c);
  }
}

// The rate drops by 96 for each second of interval: 0.05 gives 24, 0.1 gives 19.2, and 0.175 or
// more stays at 12. NaN is caught first, since clamp would pass it through.
double DialogueBoxVexto::talkingFrameRate(double speed) {
  if (std::isnan(speed)) return 24;
  return std::clamp(24 - (speed - 0.05) / 5 * 480, 12.0, 48.0);
}

DialogueCharacterPtr DialogueBoxVexto::speaker() const {
  if (lastCharacter < 0 || lastCharacter >= static_cast<int>(arrayCharacters.size())) return nullptr;
  return arrayCharacters[static_cast<size_t>(lastCharacter)];
}

// Types whatever textToType holds. It overwrites daText without removing the old text, so dropText
// has to run before it.
void DialogueBoxVexto::newText(double speed) {
  daText = std::make_shared<Alphabet>(DEFAULT_TEXT_X, DEFAULT_TEXT_Y, textToType, false, true, speed, 0.7);
  add(daText);
}

void DialogueBoxVexto::dropText() {
  if (!daText) return;
  daText->killTheTimer();
  daText->kill();
  remove(daText, true);
  daText->destroy();
  daText = nullptr;
}

void DialogueBoxVexto::startNextDialog() {
  // Entries that are no lines (null, numbers, ...) are passed over.
  const int index = dialogueList->nextLine(static_cast<size_t>(std::max(0, currentText)));
  if (index < 0) return;
  currentText = index;
  // The dereference holds because nextLine returns only indices of map entries, the very entries
  // for which line() gives a value.
  DialogueLine line = *dialogueList->line(static_cast<size_t>(index));
  line.fillDefaults();

  const std::string boxState = line.boxState();
  std::string mood = textBoxTypes.empty() ? "normal" : textBoxTypes.front();
  for (const auto& t : textBoxTypes)
    if (t == boxState) mood = t;
  box->visible = true;

  const std::string portrait = line.portrait();
  // A portrait name that matches no spawned character falls back to the first one.
  int character = 0;
  for (size_t i = 0; i < arrayCharacters.size(); ++i) {
    if (arrayCharacters[i] && arrayCharacters[i]->curCharacter == portrait) {
      character = static_cast<int>(i);
      break;
    }
  }
  const DialogueCharacterPtr talker =
      character < static_cast<int>(arrayCharacters.size()) ? arrayCharacters[static_cast<size_t>(character)] : nullptr;
  const std::string prefix = talker && slotOf(*talker) == Slot::Center ? "center-" : "";
  // lastCharacter starts at -1, so the first line always counts as a change of speaker and plays
  // the opening. The same speaker in a new mood goes straight to that mood's loop.
  if (character != lastCharacter) {
    box->animation.play(prefix + mood + "Open", true);
    updateBoxOffsets(*box);
    box->flipX = talker && slotOf(*talker) == Slot::Left;
  } else if (mood != lastBoxType) {
    box->animation.play(prefix + mood, true);
    updateBoxOffsets(*box);
  }
  lastCharacter = character;
  lastBoxType = mood;

  dropText();
  textToType = line.text();
  const double speed = line.speed();
  newText(speed);

  if (talker) {
    // Has to follow newText, as it reads the new text's finishedText: a line already complete
    // starts idle. The frame rate is then set on the animation this call selected.
    talker->playAnim(line.expression(), daText->finishedText);
    if (kit::Animation* a = talker->animation.curAnim()) a->setFrameRate(talkingFrameRate(speed));
  }
  currentText += 1;
  if (nextDialogueThing) nextDialogueThing();
}

void DialogueBoxVexto::updateBoxOffsets(kit::Sprite& bubble) {
  bubble.centerOffsets();
  bubble.updateHitbox();
  const kit::Animation* a = bubble.animation.curAnim();
  const std::string name = a ? a->name : std::string();
  // The test looks at the start of the name only, so "center-angry" does not fall into the first
  // case, while each case covers both the loop and its "Open" form. An unflipped "angryOpen" ends
  // at (50, 75), a flipped one at (50, 65).
  if (startsWith(name, "angry"))
    bubble.offset.set(50, 65);
  else if (startsWith(name, "center-angry"))
    bubble.offset.set(50, 30);
  else
    bubble.offset.set(10, 0);
  if (!bubble.flipX) bubble.offset.y += 10;
}

void DialogueBoxVexto::update(double elapsed) {
  if (!exists) return;
  if (nothingToShow_) {
    handBack();
    return;
  }
  // The first update reads no input and moves nothing, so an Accept pressed in that frame does not
  // act on the first line.
  if (ignoreThisFrame) {
    ignoreThisFrame = false;
  } else if (!dialogueEnded) {
    updateRunning(elapsed);
  } else {
    updateClosing(elapsed);
    if (handedBack_) return;
  }
  kit::SpriteGroup::update(elapsed);
}

void DialogueBoxVexto::updateRunning(double elapsed) {
  // Takes one second to reach 0.5.
  bgFade->setAlpha(std::min(0.5, bgFade->alpha() + 0.5 * elapsed));

  if (MusicBeatState::playerControls().ACCEPT()) {
    const bool complete = !daText || daText->finishedText;
    if (complete && dialogueList->nextLine(static_cast<size_t>(currentText)) >= 0) {
      startNextDialog();
    } else if (complete) {
      closeBox();
    } else {
      // The same textToType is built again with interval 0, in place of the half-typed one;
      // currentText stays, so the line is not skipped.
      dropText();
      newText(0);
      if (skipDialogueThing) skipDialogueThing();
    }
    playSound("dialogueClose");
  } else if (auto talker = speaker()) {
    kit::Animation* a = talker->animation.curAnim();
    if (daText && daText->finishedText) {
      // The talking animation gives way to the idle one.
      if (a && talker->animationIsLoop() && a->finished) talker->playAnim(a->name, true);
    } else if (a && a->finished) {
      // Outside the ghost previews a talking animation plays once, so it has to be restarted for
      // as long as the line is being typed.
      a->restart();  // the mouth keeps moving while letters appear
    }
  }

  if (box->animation.curAnim() && box->animation.finished()) {
    // The opening gives way to its loop.
    const std::string name = box->animation.name();
    // Whole names are compared against a copy, so a play inside the loops cannot cause a second
    // match: "center-angryOpen" matches only "center-angry".
    for (const auto& t : textBoxTypes)
      for (const char* p : kSlotPrefixes)
        if (name == p + t || name == p + t + "Open") box->animation.play(p + t, true);
    updateBoxOffsets(*box);
  }

  if (lastCharacter == -1) return;
  // At 4500 pixels a second a side portrait covers its 600 pixels in about 0.13 seconds; the min
  // and max calls stop it exactly at its resting or waiting place.
  const double d = scrollSpeed * elapsed;
  for (size_t i = 0; i < arrayCharacters.size(); ++i) {
    DialogueCharacter* c = arrayCharacters[i].get();
    if (!c) continue;
    const Slot slot = slotOf(*c);
    if (static_cast<int>(i) == lastCharacter) {
      if (slot == Slot::Left) c->x = std::min(c->x + d, c->startingPos);
      if (slot == Slot::Center) c->y = std::max(c->y - d, c->startingPos);
      if (slot == Slot::Right) c->x = std::max(c->x - d, c->startingPos);
      c->setAlpha(std::min(1.0, c->alpha() + 3 * elapsed));
    } else {
      if (slot == Slot::Left) c->x = std::max(c->x - d, c->startingPos + offsetPos);
      if (slot == Slot::Center) c->y = std::min(c->y + d, c->startingPos + kit::G::height);
      if (slot == Slot::Right) c->x = std::min(c->x + d, c->startingPos - offsetPos);
      c->setAlpha(std::max(0.00001, c->alpha() - 3 * elapsed));
    }
  }
}

// A bubble still in its loop is first switched to the matching opening, because updateClosing
// waits for that animation to run back to frame 0.
void DialogueBoxVexto::closeBox() {
  dialogueEnded = true;
  if (box->animation.curAnim()) {
    const std::string name = box->animation.name();
    for (const auto& t : textBoxTypes)
      for (const char* p : kSlotPrefixes)
        if (name == p + t || name == p + t + "Open") box->animation.play(p + t + "Open", true);
    // The opening, played backwards from its last frame.
    kit::Animation* a = box->animation.curAnim();
    // Must come before the reversal: updateClosing treats frame 0 as closed and would remove the
    // bubble at once. With five frames it starts at 4.
    a->setCurFrame(a->numFrames() - 1);
    a->reverse();
  }
  dropText();
  updateBoxOffsets(*box);
  if (auto& music = kit::G::sound().music) music->fadeOut(1, 0);
}

void DialogueBoxVexto::updateClosing(double elapsed) {
  if (box) {
    const kit::Animation* a = box->animation.curAnim();
    // A bubble without an animation, as when its sheet was not found, is removed on the first
    // closing update.
    if (!a || a->curFrame() <= 0) {
      box->kill();
      remove(box, true);
      box->destroy();
      box = nullptr;
    }
  }
  // Falls at the speed it rose, so closing early at alpha 0.2 takes 0.4 seconds instead of a full
  // one. The null pointer marks it as done.
  if (bgFade) {
    bgFade->setAlpha(bgFade->alpha() - 0.5 * elapsed);
    if (bgFade->alpha() <= 0) {
      bgFade->kill();
      remove(bgFade, true);
      bgFade->destroy();
      bgFade = nullptr;
    }
  }
  const double d = scrollSpeed * elapsed;
  for (const auto& c : arrayCharacters) {
    if (!c) continue;
    const Slot slot = slotOf(*c);
    if (slot == Slot::Left) c->x -= d;
    if (slot == Slot::Center) c->y += d;
    if (slot == Slot::Right) c->x += d;
    c->setAlpha(c->alpha() - 10 * elapsed);
  }
  if (!box && !bgFade) handBack();
}

void DialogueBoxVexto::handBack() {
  // The count is taken beforehand because the vector shrinks with each pass.
  const size_t count = arrayCharacters.size();
  for (size_t i = 0; i < count; ++i) {
    DialogueCharacterPtr c = arrayCharacters.front();
    arrayCharacters.erase(arrayCharacters.begin());
    if (!c) continue;
    c->kill();
    remove(c, true);
    c->destroy();
  }
  handedBack_ = true;
  // The callback may drop the owner's last hold on the box: nothing of the box is touched after it.
  auto done = finishThing;
  kill();
  if (done) done();
}

}  // namespace brisko
