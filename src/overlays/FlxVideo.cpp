/*
 * Runs each cutscene as a VlcBitmap in the game's overlay list and steps it from a service. The
 * constructor enters the video in a list of live ones, shows its picture and starts the file, or
 * marks the failure for later. Each frame tickAll calls tick, which takes a share in the video so
 * that it outlives its creator's hold, then adjusts the volume, reads accept and steps the
 * picture. An ending, an error and a skip meet in end, which tears the picture down before it
 * calls back, while stopAll tears down silently. The focus functions act on the latest picture
 * through vlcBitmap.
 */
#include "overlays/FlxVideo.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/MusicBeatState.h"
#include "core/Paths.h"
#include "core/VideoFocusPort.h"
#include "kit/G.h"
#include "kit/Game.h"
#include "kit/Log.h"
#include "kit/Service.h"
#include "kit/Sound.h"
#include "startup/Controls.h"

namespace brisko {

namespace fs = std::filesystem;

std::shared_ptr<kit::VlcBitmap> FlxVideo::vlcBitmap;

namespace {

// These pointers own nothing: the constructor adds one and the destructor takes it out. Being a
// local static, the list exists from its first use, whatever order the statics are set up in.
std::vector<FlxVideo*>& live() {
  static std::vector<FlxVideo*> list;
  return list;
}
// Playing videos keep themselves alive until they are over.
std::vector<std::shared_ptr<FlxVideo>>& kept() {
  static std::vector<std::shared_ptr<FlxVideo>> list;
  return list;
}

void removeOverlay(const std::shared_ptr<kit::VlcBitmap>& bitmap) {
  if (!kit::G::game || !bitmap) return;
  auto& list = kit::G::game->overlays;
  list.erase(std::remove(list.begin(), list.end(), bitmap), list.end());
}

// Whether `path` lies inside `folder` (both resolved).
bool inside(const fs::path& path, const fs::path& folder) {
  // Compares whole path components, so /game/mods2/a.mp4 is not inside /game/mods, as a plain text
  // prefix would have it.
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *f) return false;
  }
  return p != path.end();
}

}  // namespace

// The stage width plays no part: a stage 720 high gives a picture 1280 wide.
kit::Point FlxVideo::pictureSize(double, double stageHeight) { return {stageHeight * 16 / 9, stageHeight}; }

// A game volume of 0.4 gives 0.7, so a video that is heard at all plays above half volume.
double FlxVideo::videoVolume() {
  const auto& sound = kit::G::sound();
  if (sound.muted() || sound.volume() <= 0.01) return 0;
  return sound.volume() * 0.5 + 0.5;
}

std::string FlxVideo::checkFile(const std::string& name, std::string* why) {
  auto refuse = [why](const char* reason) {
    if (why) *why = reason;
    return std::string();
  };
  if (name.empty()) return refuse("names no file");
  if (name.find("://") != std::string::npos) return refuse("is a web address; only local files are played");
  const fs::path given = fs::path(name).is_absolute() ? fs::path(name) : fs::path(Paths::diskPath(name));
  std::error_code ec;
  // Resolves links and ".." before the folders are compared; otherwise mods/../other.mp4 would
  // count as lying in mods/. It also fails for a file that does not exist.
  const fs::path real = fs::canonical(given, ec);
  if (ec) return refuse("does not exist");
  if (!fs::is_regular_file(real, ec)) return refuse("is not a file");
  for (const char* root : {"assets", "mods"}) {
    // A root that cannot be resolved sets ec and is passed over, and the other one is still tried.
    const fs::path folder = fs::canonical(fs::path(Paths::diskPath(std::string(root) + "/")), ec);
    if (!ec && inside(real, folder)) return real.string();
  }
  return refuse("lies outside assets/ and mods/");
}

FlxVideo::FlxVideo(const std::string& name) : name_(name) {
  live().push_back(this);
  bitmap_ = std::make_shared<kit::VlcBitmap>();
  vlcBitmap = bitmap_;
  const kit::Point size =
      pictureSize(kit::G::width * kit::G::initialZoom, kit::G::height * kit::G::initialZoom);
  bitmap_->setDisplaySize(size.x, size.y);
  bitmap_->onComplete = [this] { onVLCComplete(); };
  bitmap_->onError = [this] { onVLCError(); };
  listening_ = true;
  bitmap_->repeat = 0;
  bitmap_->inWindow = false;
  bitmap_->fullscreen = false;
  fixVolume();
  if (kit::G::game) kit::G::game->overlays.push_back(bitmap_);

  std::string why;
  const std::string path = checkFile(name, &why);
  if (path.empty()) {
    bitmap_->errorText = why;
    failPending_ = true;  // reported on the next frame, once the creator has set the callback
  } else {
    bitmap_->play(path);
  }
}

FlxVideo::~FlxVideo() {
  auto& list = live();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (bitmap_) {
    // Both callbacks hold a bare `this`, so they go before the bitmap is disposed of; others may
    // still share the bitmap after this video is gone.
    bitmap_->onComplete = nullptr;
    bitmap_->onError = nullptr;
    bitmap_->dispose();
    removeOverlay(bitmap_);
    // A newer video may have put its own picture here, and that one must stay.
    if (vlcBitmap == bitmap_) vlcBitmap = nullptr;
  }
}

void FlxVideo::fixVolume() {
  if (bitmap_) bitmap_->volume = videoVolume();
}

void FlxVideo::onVLCComplete() { end(false); }

void FlxVideo::onVLCError() { end(true); }

void FlxVideo::end(bool failed) {
  // Completion, error and skip can each get here; the first one wins, so finishCallback runs at
  // most once.
  if (over_) return;
  over_ = true;
  listening_ = false;
  if (failed) kit::logMessage("Video " + name_ + ": " + bitmap_->errorText);
  bitmap_->stop();
  bitmap_->dispose();
  removeOverlay(bitmap_);
  if (vlcBitmap == bitmap_) vlcBitmap = nullptr;
  // Held until the callback has run: it may drop the creator's hold on the video.
  std::shared_ptr<FlxVideo> self;
  auto& keep = kept();
  for (auto it = keep.begin(); it != keep.end(); ++it) {
    if (it->get() == this) {
      self = *it;
      keep.erase(it);
      break;
    }
  }
  // Runs a copy, since the callback may replace finishCallback or let go of the video while it is
  // running.
  auto done = finishCallback;
  if (done) done();
}

void FlxVideo::tick(double elapsed) {
  if (over_) return;
  // The video enters kept() here and not in the constructor, because weak_from_this gives nothing
  // until a shared_ptr owns the object.
  bool held = false;
  for (auto& k : kept())
    if (k.get() == this) held = true;
  if (!held)
    if (auto self = std::static_pointer_cast<FlxVideo>(weak_from_this().lock())) kept().push_back(self);
  if (failPending_) {
    failPending_ = false;
    end(true);
    return;
  }
  if (listening_) fixVolume();
  // Accept skips the video as if it had ended.
  if (bitmap_->playing() && MusicBeatState::playerControls().ACCEPT()) {
    // A skip is no failure, so nothing is logged. The return keeps the disposed bitmap from being
    // stepped.
    end(false);
    return;
  }
  bitmap_->tick(elapsed);
}

void FlxVideo::tickAll(double elapsed) {
  // Goes through a copy because a callback may create or destroy videos. Each pointer is looked up
  // in live() again before use, and a video made during this pass waits for the next frame.
  const std::vector<FlxVideo*> now = live();
  for (FlxVideo* v : now)
    if (std::find(live().begin(), live().end(), v) != live().end()) v->tick(elapsed);
}

void FlxVideo::stopAll() {
  const std::vector<FlxVideo*> now = live();
  for (FlxVideo* v : now) {
    if (v->over_) continue;
    v->over_ = true;
    v->listening_ = false;
    v->finishCallback = nullptr;
    v->bitmap_->dispose();
    removeOverlay(v->bitmap_);
  }
  vlcBitmap = nullptr;
  // Moved to a local first, so that the videos are released when this function returns and not
  // while kept() itself is being cleared.
  auto drop = std::move(kept());
  kept().clear();
}

void FlxVideo::onFocus() {
  if (vlcBitmap) vlcBitmap->resume();
}

void FlxVideo::onFocusLost() {
  if (vlcBitmap) vlcBitmap->pause();
}

namespace {

// Steps the videos every frame after the task pool; a screen switch or reset stops them.
class VideoService : public kit::Service {
 public:
  int order() const override { return 460; }
  void update(double elapsed) override { FlxVideo::tickAll(elapsed); }
  void onStateSwitch() override { FlxVideo::stopAll(); }
};

kit::ServiceRegistrar registrar([] {
  static VideoService service;
  return &service;
});

// The screens pause the video when the window loses focus and resume it when it comes back.
const bool focusPortInstalled = [] {
  // Pause comes first and resume second. The constant is there so that its initialiser makes this
  // assignment during static set-up.
  videoFocusPort() = {&FlxVideo::onFocusLost, &FlxVideo::onFocus};
  return true;
}();

}  // namespace

}  // namespace brisko
