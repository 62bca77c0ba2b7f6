/*
 * Decides whether a state change can go straight to its target or must pass through a loading
 * screen, and runs that screen. create asks for the "songs" library, and once it is there
 * startLoading queues the missing tracks and libraries, of which update runs one per frame. A
 * MultiCallback counts the finished jobs and calls onLoad after the last one, while a separate
 * timer started by the first update also leads out. Both exits meet in leave, which lets only the
 * first one switch.
 */
#include "core/LoadingState.h"

#include <filesystem>
#include <utility>

#include "core/Paths.h"
#include "core/PlayStatics.h"
#include "core/StageData.h"
#include "core/WeekData.h"
#include "kit/Assets.h"
#include "kit/Camera.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Reflect.h"
#include "startup/ClientPrefs.h"
#include "startup/DiscordClient.h"

namespace brisko {

// -------------------------------------------------------------------------------------------------
// MultiCallback

MultiCallback::MultiCallback(std::function<void()> cb, std::optional<std::string> id)
    : callback(std::move(cb)), logId(std::move(id)) {}

std::function<void()> MultiCallback::add(const std::string& id) {
  // The running number keeps two adds with the same id apart: the first "x" becomes "0:x" and the
  // next "1:x". length never goes down, so a number is not reused after its function has fired.
  std::string fullId = std::to_string(length) + ":" + id;
  ++length;
  ++numRemaining;
  std::function<void()> fn;
  // The function is also stored in unfired, so a strong pointer inside it would make the counter
  // own itself and never be freed. With the weak one, a call after the counter is gone does
  // nothing.
  std::weak_ptr<MultiCallback> weak = weak_from_this();
  if (!weak.expired()) {
    fn = [weak, fullId] {
      if (auto self = weak.lock()) self->fire(fullId);
    };
  } else {
    // Not shared: the owner keeps it alive for as long as its functions may be called.
    fn = [this, fullId] { fire(fullId); };
  }
  unfired[fullId] = fn;
  return fn;
}

void MultiCallback::fire(const std::string& fullId) {
  auto it = unfired.find(fullId);
  // An id that has already fired is no longer in unfired, so calling its function twice lowers the
  // count once.
  if (it == unfired.end()) return;
  unfired.erase(it);
  fired.push_back(fullId);
  --numRemaining;
  // The callback runs as soon as the count reaches 0, even if more adds were planned, so a caller
  // must keep one function unfired until it has added all the others.
  if (numRemaining == 0 && callback) {
    auto cb = callback;  // the callback may drop this counter
    cb();
  }
}

std::vector<std::string> MultiCallback::getUnfired() const {
  std::vector<std::string> out;
  out.reserve(unfired.size());
  for (const auto& [id, fn] : unfired) out.push_back(id);
  return out;
}

// -------------------------------------------------------------------------------------------------
// LibraryFuture

void LibraryFuture::onSettled(std::function<void()> done, std::function<void(const std::string&)> failed) {
  // Works in either order: a future that has already settled calls the matching function right
  // here, before onSettled returns, and a pending one calls it later from complete or fail. A
  // second call replaces the earlier functions.
  done_ = std::move(done);
  failed_ = std::move(failed);
  if (status == Status::Complete && done_) done_();
  if (status == Status::Failed && failed_) failed_(error);
}

void LibraryFuture::poll() {
  if (status != Status::Pending || !work) return;
  // The job is taken out before it runs, so it runs at most once however often poll is called. It
  // has to settle the future itself through the reference it receives.
  auto job = std::move(work);
  work = nullptr;
  job(*this);
}

void LibraryFuture::complete() {
  // The first result wins: once settled, later calls of complete or fail change nothing and notify
  // nobody.
  if (status != Status::Pending) return;
  status = Status::Complete;
  if (done_) done_();
}

void LibraryFuture::fail(const std::string& message) {
  if (status != Status::Pending) return;
  status = Status::Failed;
  error = message;
  if (failed_) failed_(error);
}

// -------------------------------------------------------------------------------------------------
// LoadingState statics

namespace {
std::optional<std::string> songName() {
  if (!PlayStatics::SONG || !PlayStatics::SONG->song) return std::nullopt;
  return *PlayStatics::SONG->song;
}

std::string trackKey(const char* track) {
  auto song = songName();
  // Without a song the key is empty, which isSoundLoaded reports as not loaded. Otherwise the key
  // must have the same form as the keys of Paths::currentTrackedSounds, where it is looked up.
  if (!song) return "";
  return Paths::soundPath("songs", Paths::songFolderName(*song) + "/" + track);
}

// The library choice shared by both getNextState forms.
std::string takeDirectory() {
  std::string directory = "shared";
  // The forced directory counts for one change only: it is copied, then cleared before use, so the
  // next call falls back to "shared" unless it is set again. An empty one counts as none.
  std::optional<std::string> forced = StageData::forceNextDirectory;
  StageData::forceNextDirectory = std::nullopt;
  if (forced && !forced->empty()) directory = *forced;
  Paths::setCurrentLevel(directory);
  return directory;
}
}  // namespace

void LoadingState::stopMusicIfPlaying(bool stop) {
  if (!stop) return;
  auto& music = kit::G::sound().music;
  if (music && music->playing()) music->stop();
}

std::string LoadingState::songInstKey() { return trackKey("Inst"); }
std::string LoadingState::songVoicesKey() { return trackKey("Voices"); }

kit::SoundAssetPtr LoadingState::getSongPath() {
  auto song = songName();
  return song ? Paths::songInstSound(*song) : nullptr;
}

kit::SoundAssetPtr LoadingState::getVocalPath() {
  auto song = songName();
  return song ? Paths::songVoicesSound(*song) : nullptr;
}

bool LoadingState::isSoundLoaded(const std::string& path) {
  if (path.empty()) return false;
  auto it = Paths::currentTrackedSounds.find(path);
  // A tracked entry that holds a null sound counts as not loaded.
  return it != Paths::currentTrackedSounds.end() && it->second != nullptr;
}

bool LoadingState::isLibraryLoaded(const std::string& library) { return kit::Assets::hasLibrary(library); }

// Returns the target itself only when a song is set and its instrumental, its voices if needed,
// and both libraries are present. Without a song it always returns a loading screen. The music is
// stopped here only on the direct way; otherwise the screen receives the flag and applies it when
// it leaves.
std::shared_ptr<kit::State> LoadingState::getNextState(std::shared_ptr<kit::State> target, bool stopMusic,
                                                       bool hasLoad) {
  std::string directory = takeDirectory();
  if (PlayStatics::SONG) {
    bool loaded = isSoundLoaded(songInstKey());
    if (loaded && PlayStatics::SONG->needsVoices) loaded = isSoundLoaded(songVoicesKey());
    loaded = loaded && isLibraryLoaded("shared") && isLibraryLoaded(directory);
    if (loaded) {
      stopMusicIfPlaying(stopMusic);
      return target;
    }
  }
  return std::make_shared<LoadingState>(std::move(target), stopMusic, directory, hasLoad);
}

std::shared_ptr<kit::State> LoadingState::getNextState2(std::shared_ptr<kit::State> target, bool stopMusic) {
  // Called for its effects, setting the current level and using up the forced directory; the
  // returned name is not needed because nothing is checked or loaded on this way.
  takeDirectory();
  stopMusicIfPlaying(stopMusic);
  return target;
}

void LoadingState::loadAndSwitchState(std::shared_ptr<kit::State> target, bool stopMusic, bool hasLoad) {
  kit::G::switchState(getNextState(std::move(target), stopMusic, hasLoad));
}

void LoadingState::loadAndSwitchState2(std::shared_ptr<kit::State> target, bool stopMusic) {
  kit::G::switchState(getNextState2(std::move(target), stopMusic));
}

std::shared_ptr<LibraryFuture> LoadingState::initSongsManifest() {
  const std::string id = "songs";
  auto future = std::make_shared<LibraryFuture>(id);
  // With the library already present the future is returned complete and without work, so
  // onSettled will call its function immediately. Otherwise the work waits for the first poll and
  // the screen can be built before the load blocks a frame.
  if (kit::Assets::hasLibrary(id)) {
    future->complete();
    return future;
  }
  future->work = [id](LibraryFuture& f) {
    const auto& table = kit::Assets::manifestPaths();
    auto entry = table.find(id);
    if (entry == table.end()) {
      f.fail("There is no asset library with an ID of \"" + id + "\"");
      return;
    }
    std::error_code ec;
    // The error_code form does not throw on a file system error; such a path simply counts as no
    // regular file and ends in fail.
    if (!std::filesystem::is_regular_file(entry->second, ec)) {
      f.fail("Cannot parse asset manifest for library \"" + id + "\"");
      return;
    }
    std::string error;
    if (!kit::Assets::loadLibrary(id, &error)) {
      f.fail("Cannot open library \"" + id + "\"");
      return;
    }
    f.complete();
  };
  return future;
}

// -------------------------------------------------------------------------------------------------
// The screen

LoadingState::LoadingState(std::shared_ptr<kit::State> t, bool stop, std::string dir, bool load)
    : target(std::move(t)), stopMusic(stop), directory(std::move(dir)), hasLoad(load) {}

LoadingState::~LoadingState() = default;

void LoadingState::create() {
  DiscordClient::changePresence("Loading Song", std::nullopt);

  const int w = kit::G::width, h = kit::G::height;
  auto backdrop = std::make_shared<kit::Sprite>(0, 0);
  backdrop->makeGraphic(w * 2, h * 2, 0xFF83FF00);
  // hasLoad decides only whether the backdrop and the week's picture are shown; bg is created
  // either way, and the loads and the bar do not depend on it.
  if (hasLoad) add(backdrop);

  bg = std::make_shared<kit::Sprite>(0, 0);
  if (auto week = WeekData::getWeekFileName()) {
    if (auto picture = Paths::returnGraphic("loading/" + *week)) {
      bg->loadGraphic(picture);
      bg->setGraphicSize(w, h);
      bg->updateHitbox();
    }
  }
  bg->antialiasing = ClientPrefs::globalAntialiasing;
  if (hasLoad) add(bg);
  bg->scrollFactor = {0, 0};

  loadBar = std::make_shared<kit::Sprite>(0, h - 20);
  loadBar->makeGraphic(w, 10, 0xFFFF16D2);
  loadBar->screenCenter(kit::Axes::X);
  add(loadBar);

  logo = std::make_shared<kit::Sprite>(-150, -100);
  if (auto frames = Paths::sparrowFrames("logoBumpin")) logo->setFrames(frames);
  logo->antialiasing = ClientPrefs::globalAntialiasing;
  logo->animation.addByPrefix("bump", "logo bumpin", 24);
  logo->animation.play("bump");
  logo->updateHitbox();

  gfDance = std::make_shared<kit::Sprite>(w * 0.4, h * 0.07);
  if (auto frames = Paths::sparrowFrames("gfDanceTitle")) gfDance->setFrames(frames);
  // The left dance starts on index 30 and goes on with 0 to 14, making 16 steps; the right one
  // takes 15 to 29, making 15.
  std::vector<int> left{30}, right;
  for (int i = 0; i <= 14; ++i) left.push_back(i);
  for (int i = 15; i <= 29; ++i) right.push_back(i);
  gfDance->animation.addByIndices("danceLeft", "gfDance", left, "", 24, false);
  gfDance->animation.addByIndices("danceRight", "gfDance", right, "", 24, false);
  gfDance->antialiasing = true;

  songsLibrary_ = initSongsManifest();
  // If the library is already loaded, startLoading runs inside this call, otherwise from the poll
  // in update. On failure only the message is logged: startLoading never runs, callbacks stays
  // null, and the timer set in update is what ends the screen.
  songsLibrary_->onSettled([this] { startLoading(); },
                           [](const std::string& message) { kit::logMessage("Loading screen: " + message); });
}

void LoadingState::startLoading() {
  callbacks = std::make_shared<MultiCallback>([this] { onLoad(); });
  // Added before the loads and fired only by the timer below, so the count cannot reach 0 while
  // they are still being added, and onLoad cannot run before the 1.5 seconds are over even when
  // there is nothing to load.
  auto introComplete = callbacks->add("introComplete");

  if (auto song = songName()) {
    // The jobs run in later frames, so they carry their own copy of the name and do not depend on
    // PlayStatics::SONG still being the same.
    std::string name = *song;
    checkLoadSong(songInstKey(), [name] { return Paths::songInstSound(name) != nullptr; });
    if (PlayStatics::SONG->needsVoices)
      checkLoadSong(songVoicesKey(), [name] { return Paths::songVoicesSound(name) != nullptr; });
  }
  checkLibrary("shared");
  // "shared" was handled one line above; as its load is only queued and not done yet, a second
  // check would queue it again.
  if (!directory.empty() && directory != "shared") checkLibrary(directory);

  if (kit::Camera* cam = kit::G::camera()) cam->fade(cam->bgColor, 0.5, true);
  introTimer_ = kit::Timer::after(1.5, [introComplete](kit::Timer&) { introComplete(); });
}

void LoadingState::checkLibrary(const std::string& library) {
  // What is already loaded is neither counted nor queued, so it does not hold up the screen.
  if (!callbacks || kit::Assets::hasLibrary(library)) return;
  if (!kit::Assets::manifestPaths().count(library)) {
    // Nothing to load: report it and go on as if the library were loaded and empty.
    kit::logMessage("Missing library: " + library);
    return;
  }
  // Counted at once but reported only on success: a job that returns false leaves its entry in
  // unfired, so onLoad is not reached and the leave timer has to end the screen. checkLoadSong
  // follows the same rule.
  auto done = callbacks->add("library:" + library);
  pending_.push_back({[library] {
                        std::string error;
                        if (kit::Assets::loadLibrary(library, &error)) return true;
                        kit::logMessage("Could not load the library \"" + library + "\": " + error);
                        return false;
                      },
                      std::move(done)});
}

void LoadingState::checkLoadSong(const std::string& path, std::function<bool()> load) {
  if (!callbacks || isSoundLoaded(path)) return;
  auto done = callbacks->add("song:" + path);
  pending_.push_back({[path, load = std::move(load)] {
                        if (load && load()) return true;
                        kit::logMessage("Could not load the song track \"" + path + "\"");
                        return false;
                      },
                      std::move(done)});
}

void LoadingState::onLoad() {
  leave([this] {
    // stopMusic and target are read when the screen leaves, not when loading began.
    stopMusicIfPlaying(stopMusic);
    return target;
  });
}

void LoadingState::leave(const std::function<std::shared_ptr<kit::State>()>& next) {
  if (leaving_) return;  // a second request: the switch is already on its way
  leaving_ = true;
  // next is called only after the guard, so its side effects, such as stopping the music, happen
  // for the request that wins and not for a later one.
  kit::G::switchState(next());
}

void LoadingState::update(double elapsed) {
  // Completions of the started loads arrive here, on the main thread, one load per frame.
  if (songsLibrary_ && songsLibrary_->status == LibraryFuture::Status::Pending) {
    songsLibrary_->poll();
  } else if (!pending_.empty()) {
    // The job is moved out and removed before it runs, because its done function may fire the last
    // count and start the switch; the queue is then already consistent and the job does not live
    // inside it.
    PendingLoad job = std::move(pending_.front());
    pending_.pop_front();
    if (job.work && job.work() && job.done) job.done();
  }

  MusicBeatState::update(elapsed);

  if (callbacks && loadBar) {
    double firedCount = static_cast<double>(callbacks->fired.size());
    double unfiredCount = static_cast<double>(callbacks->unfired.size());
    loadBar->scale.x = unfiredCount > 0 ? firedCount / unfiredCount : 1.0;
  }

  Paths::setCurrentLevel("shared");

  if (!leaveTimer_) {
    // The timer holds only a weak pointer, so it does not keep the screen alive and does nothing
    // if the screen is gone. Being created once, in the first update, it counts its second from
    // there and not from create.
    std::weak_ptr<kit::Basic> weak = weak_from_this();
    leaveTimer_ = kit::Timer::after(1.0, [weak](kit::Timer&) {
      auto self = std::static_pointer_cast<LoadingState>(weak.lock());
      if (!self) return;
      // leave runs this function before it returns, so capturing the local self by reference is
      // valid.
      self->leave([&self] { return getNextState2(self->target, self->stopMusic); });
    });
  }
}

void LoadingState::beatHit() {
  MusicBeatState::beatHit();
  if (logo) logo->animation.play("bump");
  // The flag is flipped before it is read, so the new value true plays "danceRight" and false
  // plays "danceLeft", alternating with each beat.
  danceLeft = !danceLeft;
  if (gfDance) gfDance->animation.play(danceLeft ? "danceRight" : "danceLeft");
}

void LoadingState::destroy() {
  // The timers, the queued jobs and the future's functions can all lead back into this object,
  // some through a raw this, so they are cut off before the base class tears it down.
  if (leaveTimer_) leaveTimer_->cancel();
  if (introTimer_) introTimer_->cancel();
  pending_.clear();
  // Passing empty functions drops the stored ones, and a future that has already settled finds
  // nothing to call.
  if (songsLibrary_) songsLibrary_->onSettled(nullptr, nullptr);
  MusicBeatState::destroy();
  callbacks = nullptr;
}

KIT_REFLECT_CLASS(LoadingState, "LoadingState") {
  cls.base<MusicBeatState>();
  cls.field("stopMusic", &LoadingState::stopMusic);
  cls.field("directory", &LoadingState::directory);
  cls.field("targetShit", &LoadingState::targetShit);
  cls.field("danceLeft", &LoadingState::danceLeft);
  cls.field("hasLoad", &LoadingState::hasLoad);
  cls.readonly("target", [](LoadingState& s) { return kit::Value::object(s.target); });
  cls.readonly("logo", [](LoadingState& s) { return kit::Value::object(s.logo); });
  cls.readonly("gfDance", [](LoadingState& s) { return kit::Value::object(s.gfDance); });
  cls.readonly("bg", [](LoadingState& s) { return kit::Value::object(s.bg); });
  cls.readonly("loadBar", [](LoadingState& s) { return kit::Value::object(s.loadBar); });
  cls.staticMethod("loadAndSwitchState", [](std::vector<kit::Value>& a) {
    auto target = a.empty() ? nullptr : a[0].as<kit::State>();
    // An argument that yields no state ends the call silently, so the current screen stays.
    if (!target) return;
    bool stop = a.size() > 1 && a[1].isBool() && a[1].asBool();
    // A missing or non-boolean value means true here, whereas stopMusic above falls back to false.
    bool hasLoad = a.size() > 2 && a[2].isBool() ? a[2].asBool() : true;
    LoadingState::loadAndSwitchState(std::move(target), stop, hasLoad);
  });
  cls.staticMethod("loadAndSwitchState2", [](std::vector<kit::Value>& a) {
    auto target = a.empty() ? nullptr : a[0].as<kit::State>();
    if (!target) return;
    bool stop = a.size() > 1 && a[1].isBool() && a[1].asBool();
    LoadingState::loadAndSwitchState2(std::move(target), stop);
  });
  cls.staticMethod("isLibraryLoaded", [](std::vector<kit::Value>& a) {
    return !a.empty() && a[0].isString() && LoadingState::isLibraryLoaded(a[0].asString());
  });
}

}  // namespace brisko
