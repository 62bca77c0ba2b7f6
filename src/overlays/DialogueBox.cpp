/*
 * Plays a song's dialogue: a box opens, pages are typed out with the speaker's portrait, and a
 * callback takes over at the end. The constructor picks a role from the song title and builds the
 * sprites; for a title outside the table it stops early and creates no portraits, hand or texts.
 * After that update() drives everything: the finished opening animation starts the first page, and
 * accept completes a page, turns it or closes the box. The front of dialogueList is the page on
 * show. The timers' callbacks hold a bare pointer to the box, so they must be cancelled before it
 * goes.
 */
#include "overlays/DialogueBox.h"

#include <algorithm>
#include <cctype>

#include "core/CoolUtil.h"
#include "core/MusicBeatState.h"
#include "core/Paths.h"
#include "core/Song.h"
#include "kit/G.h"
#include "kit/Math.h"
#include "kit/Sound.h"
#include "core/PlayStatics.h"
#include "startup/Controls.h"

namespace brisko {

// Titles are in lower case because the constructor lowers the song's title before comparing. A
// null music entry starts no tune. The list is built once and stays for the whole run, so the
// pointers songFor() hands out remain valid.
const std::vector<DialogueBox::PixelSong>& DialogueBox::pixelSongs() {
  static const std::vector<PixelSong> songs = {
      {Role::Calm, "pixel-picnic", "pixelDialogue/calmBox", "calm box open", 4, "calmDialogue"},
      {Role::Angry, "pixel-tantrum", "pixelDialogue/angryBox", "angry box open", 4, nullptr},
      {Role::Evil, "pixel-hollow", "pixelDialogue/evilBox", "evil box open", 11, "evilDialogue"},
  };
  return songs;
}
const char* const DialogueBox::kLeftPortraitSheet = "pixelDialogue/opponentPortrait";
const char* const DialogueBox::kLeftPortraitPrefix = "opponent portrait enter";
const char* const DialogueBox::kRightPortraitSheet = "pixelDialogue/playerPortrait";
const char* const DialogueBox::kRightPortraitPrefix = "player portrait enter";
const char* const DialogueBox::kHandImage = "pixelDialogue/hand";
const char* const DialogueBox::kFaceImage = "pixelDialogue/evilFace";

namespace {

constexpr kit::Color kBackdrop = 0xFFB3DFD8;
constexpr kit::Color kShadow = 0xFFD89494;
constexpr kit::Color kInk = 0xFF3F2021;
constexpr const char* kFont = "Pixel Arial 11 Bold";

// Null for Role::Other, which the constructor uses to tell songs without a dialogue layout.
const DialogueBox::PixelSong* songFor(DialogueBox::Role role) {
  for (const auto& s : DialogueBox::pixelSongs())
    if (s.role == role) return &s;
  return nullptr;
}

// Start of each character (UTF-8 sequence) of `s`, plus s.size() at the end.
std::vector<size_t> characterStarts(const std::string& s) {
  std::vector<size_t> out;
  // Bytes of the form 10xxxxxx continue a character and are skipped. An "é" between two plain
  // letters takes two bytes, so the starts are 0, 1 and 3, followed by the end, 4. The result is
  // therefore one longer than the number of characters.
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) out.push_back(i);
  out.push_back(s.size());
  return out;
}

}  // namespace

DialogueBox::Role DialogueBox::roleOf(const std::string& title) {
  for (const auto& s : pixelSongs())
    if (title == s.title) return s.role;
  return Role::Other;
}

// Counts from the start of the line, so it fits lines that begin with a colon: ":dad:Hello" gives
// the speaker "dad", 3 characters long, and the text from character 3 + 2 = 5, "Hello". Without a
// colon the speaker stays unset, which matches neither portrait.
DialogueBox::Split DialogueBox::splitLine(const std::string& line) {
  Split out;
  const size_t first = line.find(':');
  size_t speakerLength = 0;
  if (first != std::string::npos) {
    const size_t second = line.find(':', first + 1);
    out.speaker = line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    speakerLength = characterStarts(*out.speaker).size() - 1;
  }
  // The text starts two characters past the speaker's length; a cut past the end is an empty page.
  const auto starts = characterStarts(line);
  // Counted in characters, not bytes, so a speaker's name with accents does not shift the cut into
  // the middle of a letter.
  const size_t from = speakerLength + 2;
  out.text = from < starts.size() ? CoolUtil::trim(std::string_view(line).substr(starts[from])) : std::string();
  return out;
}

DialogueBox::DialogueBox(bool talkingRight, std::shared_ptr<std::vector<std::string>> list)
    : kit::SpriteGroup(0, 0) {
  (void)talkingRight;
  std::string title = PlayStatics::SONG && PlayStatics::SONG->song ? *PlayStatics::SONG->song : std::string();
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char can hold.
  std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return std::tolower(c); });
  role_ = roleOf(title);
  const PixelSong* song = songFor(role_);

  if (song && song->music) {
    if (auto tune = Paths::musicSound(song->music)) {
      auto& sound = kit::G::sound();
      // Starts silent and looping, then rises to 0.8 within a second. If the tune cannot be
      // loaded, the current music is left alone.
      sound.playMusic(tune, 0, true);
      if (sound.music) sound.music->fadeIn(1, 0, 0.8);
    }
  }

  const int W = kit::G::width, H = kit::G::height;
  bgFade = std::make_shared<kit::Sprite>(-200, -200);
  bgFade->makeGraphic(kit::math::toIntChecked(W * 1.3), kit::math::toIntChecked(H * 1.3), kBackdrop);
  bgFade->scrollFactor.set(0, 0);
  bgFade->setAlpha(0);
  add(bgFade);
  // Five steps of 0.14, one every 0.83 seconds, bring the backdrop to 0.7 after about 4.2 seconds;
  // the min() keeps rounding from overshooting.
  fadeInTimer_ = kit::Timer::after(
      0.83,
      [this](kit::Timer&) {
        if (bgFade) bgFade->setAlpha(std::min(0.7, bgFade->alpha() + 1.0 / 5 * 0.7));
      },
      5);

  box = std::make_shared<kit::Sprite>(-20, 45);
  if (role_ == Role::Angry) playSound("ANGRY_TEXT_BOX", 1);
  if (song) {
    if (auto sheet = Paths::sparrowFrames(song->boxSheet)) box->setFrames(sheet);
    // Not looped, because update() waits for this animation to finish before it switches to the
    // single resting frame and lets the text begin.
    box->animation.addByPrefix("normalOpen", song->openPrefix, 24, false);
    box->animation.addByIndices("normal", std::string(song->openPrefix) + " instance 1", {song->normalFrame}, "", 24);
  }
  if (role_ == Role::Evil) {
    face_ = std::make_shared<kit::Sprite>(320, 170);
    if (auto g = Paths::returnGraphic(kFaceImage)) face_->loadGraphic(g);
    face_->setGraphicSize(kit::math::toIntChecked(face_->width * 6));
    face_->updateHitbox();
    // Added before the box, so it is drawn behind it.
    add(face_);
  }

  // A missing list becomes an empty one, so later code can dereference it freely. A given list is
  // shared, not copied: the caller sees its pages being rewritten and erased.
  dialogueList = list ? std::move(list) : std::make_shared<std::vector<std::string>>();
  if (!song) return;

  auto portrait = [this](double x, const char* sheet, const char* prefix) {
    auto p = std::make_shared<kit::Sprite>(x, 40);
    if (auto frames = Paths::sparrowFrames(sheet)) p->setFrames(frames);
    p->animation.addByPrefix("enter", prefix, 24, false);
    scaleToPixels(*p);
    p->scrollFactor.set(0, 0);
    add(p);
    // Hidden until its speaker's turn; startDialogue() reads this flag to decide whether the
    // entrance still has to play.
    p->visible = false;
    return p;
  };
  portraitLeft = portrait(-20, kLeftPortraitSheet, kLeftPortraitPrefix);
  portraitRight = portrait(0, kRightPortraitSheet, kRightPortraitPrefix);

  box->animation.play("normalOpen");
  scaleToPixels(*box);
  add(box);
  // Centring has to follow the scaling, since the width is the scaled one.
  box->x = (W - box->width) / 2;
  portraitLeft->x = (W - portraitLeft->width) / 2;

  handSelect = std::make_shared<kit::Sprite>(1042, 590);
  if (auto g = Paths::returnGraphic(kHandImage)) handSelect->loadGraphic(g);
  scaleToPixels(*handSelect);
  handSelect->visible = false;
  add(handSelect);

  const int fieldWidth = kit::math::toIntChecked(W * 0.6);
  // Two pixels right of and below the main text and added before it, so it shows as its shadow;
  // update() copies the wording across.
  dropText = std::make_shared<kit::Text>(242, 502, fieldWidth, "", 32);
  dropText->setFont(kFont);
  dropText->setColor(kShadow);
  add(dropText);

  swagDialogue = std::make_shared<kit::TypeText>(240, 500, fieldWidth, "", 32);
  swagDialogue->setFont(kFont);
  swagDialogue->setColor(kInk);
  if (auto click = Paths::sound("pixelText")) swagDialogue->sounds = {kit::G::sound().load(click, 0.6)};
  add(swagDialogue);
}

DialogueBox::~DialogueBox() { cancelTimers(); }

void DialogueBox::scaleToPixels(kit::Sprite& s) const {
  // Works from the frame's own width, so a second call does not scale twice. With a zoom of 6, a
  // frame 100 wide becomes 540.
  s.setGraphicSize(kit::math::toIntChecked(s.frameWidth * PlayStatics::daPixelZoom * 0.9));
  s.updateHitbox();
}

void DialogueBox::cancelTimers() {
  // The pointers are cleared as well, so the destructor can run this again after destroy().
  for (auto* t : {&fadeInTimer_, &closeTimer_, &finishTimer_}) {
    if (*t) (*t)->cancel();
    *t = nullptr;
  }
}

// Rewrites the front line in place, leaving only its text, so it must run just once per page: a
// second pass would cut into the text itself.
void DialogueBox::cleanDialog() {
  if (!dialogueList || dialogueList->empty()) return;
  Split split = splitLine(dialogueList->front());
  curCharacter = std::move(split.speaker);
  dialogueList->front() = std::move(split.text);
}

void DialogueBox::startDialogue() {
  if (!swagDialogue || dialogueList->empty()) return;
  cleanDialog();
  swagDialogue->resetText(dialogueList->front());
  // Types one character every 0.04 seconds. Until the callback sets dialogueEnded, accept
  // completes the page instead of turning it.
  swagDialogue->start(0.04, true, false, std::nullopt, [this] {
    if (handSelect) handSelect->visible = true;
    dialogueEnded = true;
  });
  handSelect->visible = false;
  dialogueEnded = false;

  if (curCharacter == "dad") {
    portraitRight->visible = false;
    // A portrait already showing keeps still, so several pages by one speaker play the entrance
    // once. The left one is shown only for Role::Calm; update() keeps it hidden for the other two
    // roles.
    if (!portraitLeft->visible) {
      if (role_ == Role::Calm) portraitLeft->visible = true;
      portraitLeft->animation.play("enter", true);
    }
  } else if (curCharacter == "bf") {
    portraitLeft->visible = false;
    if (!portraitRight->visible) {
      portraitRight->visible = true;
      portraitRight->animation.play("enter", true);
    }
  }
  if (nextDialogueThing) nextDialogueThing();
}

void DialogueBox::update(double elapsed) {
  if (!exists) return;
  if (role_ != Role::Other && dialogueList->empty() && !isEnding) {
    // Nothing to show: hand back at once.
    isEnding = true;
    // Copied first because the callback may release the box, and with it the member being called.
    auto done = finishThing;
    kill();
    if (done) done();
    return;
  }
  if (role_ == Role::Angry || role_ == Role::Evil) {
    if (portraitLeft) portraitLeft->visible = false;
  }
  if (role_ == Role::Evil && swagDialogue) {
    swagDialogue->setColor(0xFFFFFFFF);
    dropText->setColor(0xFF000000);
  }
  if (dropText && swagDialogue) dropText->setText(swagDialogue->text());

  // Playing "normal" changes the animation's name, so this passes only once.
  if (box->animation.curAnim() && box->animation.name() == "normalOpen" && box->animation.finished()) {
    box->animation.play("normal");
    dialogueOpened = true;
  }
  if (dialogueOpened && !dialogueStarted) {
    startDialogue();
    dialogueStarted = true;
  }

  if (swagDialogue && MusicBeatState::playerControls().ACCEPT()) {
    if (dialogueEnded) {
      // One page left means it is the last. With three pages, two presses on finished pages turn
      // them and the third closes; isEnding makes further presses do nothing.
      if (dialogueList->size() < 2 && !dialogueList->empty()) {
        if (!isEnding) startClosing();
      } else {
        dialogueList->erase(dialogueList->begin());
        startDialogue();
        playSound("clickText", 0.8);
      }
    } else if (dialogueStarted) {
      playSound("clickText", 0.8);
      swagDialogue->skip();
      if (skipDialogueThing) skipDialogueThing();
    }
  }

  kit::SpriteGroup::update(elapsed);
}

void DialogueBox::startClosing() {
  // Set before anything else, so that neither another accept nor an empty list can end the
  // dialogue a second time.
  isEnding = true;
  playSound("clickText", 0.8);
  if (role_ == Role::Calm || role_ == Role::Evil)
    if (auto& music = kit::G::sound().music) music->fadeOut(1.5, 0);

  // Five steps, 0.2 seconds apart, take the box and texts from 1 to 0 within a second, half a
  // second before finishTimer_ fires. The sprites are used unchecked: accept only gets here when
  // swagDialogue exists, and it is built last.
  closeTimer_ = kit::Timer::after(
      0.2,
      [this](kit::Timer&) {
        box->setAlpha(box->alpha() - 1.0 / 5);
        bgFade->setAlpha(bgFade->alpha() - 1.0 / 5 * 0.7);
        portraitLeft->visible = false;
        portraitRight->visible = false;
        swagDialogue->setAlpha(swagDialogue->alpha() - 1.0 / 5);
        handSelect->setAlpha(handSelect->alpha() - 1.0 / 5);
        dropText->setAlpha(swagDialogue->alpha());
      },
      5);
  finishTimer_ = kit::Timer::after(1.5, [this](kit::Timer&) {
    // The callback may let go of the box: nothing of it is touched afterwards.
    auto done = finishThing;
    kill();
    if (done) done();
  });
}

void DialogueBox::destroy() {
  // Comes before the group is torn down, since the callbacks use its sprites.
  cancelTimers();
  kit::SpriteGroup::destroy();
}

}  // namespace brisko
