// Dialogue and video intros: the JSON dialogue box, cutscene videos and the pixel week's intro.
// Every cutscene ends in the closing dispatch (`startAndEnd`): the end of the song when it has
// ended, otherwise the countdown. Cutscene callbacks hold the screen weakly and do nothing once it
// is no longer the one playing.
#include "play/CutscenePort.h"

#include "core/CoolUtil.h"
#include "core/Paths.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Timer.h"
#include "overlays/DialogueBox.h"
#include "overlays/DialogueBoxVexto.h"
#include "overlays/FlxVideo.h"
#include "play/PlayContent.h"
#include "play/PlayState.h"

namespace brisko {

namespace content = play_content;

CutscenePort CutscenePort::standard() {
  CutscenePort port;
  port.readDialogue = [](const std::string& path) { return DialogueBoxVexto::parseDialogue(path); };
  port.playVideo = [](const std::string& path, std::function<void()> finished) {
    // A video keeps itself alive from its first frame on; until then (and after, up to the next
    // video) it is held here.
    static std::shared_ptr<FlxVideo> newest;
    newest = std::make_shared<FlxVideo>(path);
    newest->finishCallback = std::move(finished);
  };
  return port;
}

CutscenePort& cutscenePort() {
  static CutscenePort port = CutscenePort::standard();
  return port;
}

namespace {

// A screen still playing, or null: late cutscene callbacks of a screen that is gone do nothing.
std::shared_ptr<PlayState> live(const std::weak_ptr<PlayState>& weak) {
  auto p = weak.lock();
  return p && p->isLive() ? p : nullptr;
}

bool matches(const std::string& contentName, const std::string& key) { return !contentName.empty() && contentName == key; }

std::shared_ptr<kit::Sprite> backdrop(double x, double y, int width, int height, kit::Color color) {
  auto s = std::make_shared<kit::Sprite>(x, y);
  s->makeGraphic(width, height, color);
  s->scrollFactor.set(0, 0);
  return s;
}

}  // namespace

std::shared_ptr<DialogueFile> PlayState::loadDialogueFile(const std::string& path) {
  std::shared_ptr<DialogueFile> file = cutscenePort().readDialogue ? cutscenePort().readDialogue(path) : nullptr;
  if (!file) {
    // The reader has named the fault of a file it could not read.
    kit::logMessage("Dialogue file " + path + " was not opened");
    return nullptr;
  }
  if (file->nextLine(0) < 0) {
    const kit::Value* list = file->record.find("dialogue");
    kit::logMessage("Dialogue file " + path + ": " +
                    (list && list->isArray() ? "its \"dialogue\" list has no lines" : "it has no \"dialogue\" list"));
    return nullptr;
  }
  return file;
}

std::string PlayState::videoPath(const std::string& name) {
  const std::string relative = "videos/" + name + ".mp4";
  std::string path = Paths::modFolders(relative);
  if (!path.empty() && Paths::fileOnDisk(path)) return path;
  path = Paths::checkedJoin("assets", relative);
  return !path.empty() && Paths::fileOnDisk(path) ? path : std::string();
}

void PlayState::startDialogue(const std::shared_ptr<DialogueFile>& dialogueFile, const std::optional<std::string>& song) {
  if (vextoDialogue) return;
  if (!dialogueFile || dialogueFile->nextLine(0) < 0) {
    kit::logMessage("A dialogue without lines was not shown");
    startAndEnd();
    return;
  }
  inCutscene = true;
  CoolUtil::precacheSound("dialogue");
  CoolUtil::precacheSound("dialogueClose");
  auto box = std::make_shared<DialogueBoxVexto>(dialogueFile, song);
  box->scrollFactor.set(0, 0);
  std::weak_ptr<PlayState> weakSelf = std::static_pointer_cast<PlayState>(shared_from_this());
  // What follows is decided now: a dialogue opened once the song has ended leads back to its end.
  const bool ending = endingSong;
  box->finishThing = [weakSelf, ending] {
    auto p = live(weakSelf);
    if (!p) return;
    p->vextoDialogue = nullptr;
    if (ending)
      p->endSong();
    else
      p->startCountdown();
  };
  box->nextDialogueThing = [weakSelf] {
    if (auto p = live(weakSelf)) p->startNextDialogue();
  };
  box->skipDialogueThing = [weakSelf] {
    if (auto p = live(weakSelf)) p->skipDialogue();
  };
  box->cameras = {camHUD};
  vextoDialogue = box;
  add(box);
}

void PlayState::startNextDialogue() {
  ++dialogueCount;
  callOnLuas("onNextDialogue", {kit::Value(dialogueCount)});
  callOnHScript("onNextDialogue", {kit::Value(dialogueCount)});
}

void PlayState::skipDialogue() {
  callOnLuas("onSkipDialogue", {kit::Value(dialogueCount)});
  callOnHScript("onSkipDialogue", {kit::Value(dialogueCount)});
}

void PlayState::startVideo(const std::string& name) {
  const std::string path = videoPath(name);
  if (path.empty()) {
    startAndEnd();
    return;
  }
  inCutscene = true;
  const int W = kit::G::width, H = kit::G::height;
  auto bg = backdrop(-W, -H, 3 * W, 3 * H, kit::colors::BLACK);
  bg->cameras = {camHUD};
  add(bg);
  std::weak_ptr<PlayState> weakSelf = std::static_pointer_cast<PlayState>(shared_from_this());
  std::weak_ptr<kit::Sprite> weakBg = bg;
  auto finished = [weakSelf, weakBg] {
    auto p = live(weakSelf);
    if (!p) return;
    if (auto b = weakBg.lock()) p->remove(b);
    p->startAndEnd();
  };
  if (cutscenePort().playVideo)
    cutscenePort().playVideo(path, finished);
  else
    finished();
}

void PlayState::schoolIntro(const std::shared_ptr<DialogueBox>& dialogueBox) {
  inCutscene = true;
  const int W = kit::G::width, H = kit::G::height;
  auto black = backdrop(-100, -100, 2 * W, 2 * H, kit::colors::BLACK);
  add(black);
  auto red = backdrop(-100, -100, 2 * W, 2 * H, 0xFFFF1B31);

  // The opponent's transformation, for the third song.
  auto transformation = std::make_shared<kit::Sprite>();
  if (kit::FramesPtr frames = Paths::sparrowFrames(std::string(content::kTransformationSheet))) {
    transformation->setFrames(frames);
    transformation->animation.addByPrefix("idle", std::string(content::kTransformationPrefix), 24, false);
  }
  transformation->setGraphicSize(static_cast<int>(transformation->width * 6));
  transformation->scrollFactor.set(0, 0);
  transformation->updateHitbox();
  transformation->screenCenter();
  transformation->x += 300;

  const std::string key = Paths::songFolderName(SONG && SONG->song ? *SONG->song : std::string());
  const auto& pixel = content::pixelIntroSongs();
  const bool transforms = matches(pixel.third, key);
  if (matches(pixel.second, key) || transforms) remove(black);
  if (transforms) {
    add(red);
    camHUD->visible = false;
  }

  std::weak_ptr<PlayState> weakSelf = std::static_pointer_cast<PlayState>(shared_from_this());
  auto showBox = [weakSelf, dialogueBox] {
    if (auto p = live(weakSelf)) p->add(dialogueBox);
  };
  // The death sound's end: the transformation and the red backdrop go, a flash of white, the box.
  auto afterDeath = [weakSelf, transformation, red, dialogueBox] {
    auto p = live(weakSelf);
    if (!p) return;
    p->remove(transformation);
    p->remove(red);
    auto finish = [weakSelf, dialogueBox] {
      auto q = live(weakSelf);
      if (!q) return;
      q->add(dialogueBox);
      q->camHUD->visible = true;
    };
    if (kit::Camera* camera = kit::G::camera())
      camera->fade(kit::colors::WHITE, 0.01, true, finish, true);
    else
      finish();
  };
  auto transform = [weakSelf, transformation, afterDeath] {
    auto p = live(weakSelf);
    if (!p) return;
    kit::SoundAssetPtr death = Paths::sound(std::string(content::kTransformationDeathSound));
    if (!transformation->frames() || !death) {
      // Without the picture or the sound there is nothing to wait for.
      kit::logMessage("The transformation's picture or sound is missing: its dialogue starts at once");
      afterDeath();
      return;
    }
    p->add(transformation);
    transformation->setAlpha(0);
    kit::Timer::after(0.3, [weakSelf, transformation, afterDeath, death](kit::Timer& timer) {
      if (!live(weakSelf)) return;
      transformation->setAlpha(transformation->alpha() + 0.15);
      if (transformation->alpha() < 1) {
        timer.reset();
        return;
      }
      transformation->animation.play("idle");
      kit::G::sound().play(death, 1, false, nullptr, true, afterDeath);
      kit::Timer::after(3.2, [weakSelf](kit::Timer&) {
        if (!live(weakSelf)) return;
        if (kit::Camera* camera = kit::G::camera()) camera->fade(kit::colors::WHITE, 1.6, false);
      });
    });
  };

  kit::Timer::after(0.3, [weakSelf, black, dialogueBox, transforms, showBox, transform](kit::Timer& timer) {
    auto p = live(weakSelf);
    if (!p) return;
    black->setAlpha(black->alpha() - 0.15);
    if (black->alpha() > 0) {
      timer.reset(0.3);
      return;
    }
    if (!dialogueBox)
      p->startCountdown();
    else if (transforms)
      transform();
    else
      showBox();
    p->remove(black);
  });
}

}  // namespace brisko
