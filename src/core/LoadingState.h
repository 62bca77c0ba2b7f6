#pragma once
// The screen between a menu and the screen it opens (above all the song play screen).
// getNextState picks the asset library of the coming stage, makes it the current level and gives
// either the target itself (everything it needs is loaded) or a loading screen, which loads the
// song's audio and the libraries behind a picture of the week and a progress bar, then switches.
//
// Loads run on the main thread, one per frame, so the screen keeps drawing between them; each
// reports its completion to a MultiCallback.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MusicBeatState.h"
#include "kit/Sound.h"
#include "kit/Sprite.h"
#include "kit/Timer.h"

namespace brisko {

// Counts started loads: every add() gives a function to call when that load completes; when the
// last outstanding one is called, `callback` runs (again each time the count comes back to 0).
class MultiCallback : public std::enable_shared_from_this<MultiCallback> {
 public:
  explicit MultiCallback(std::function<void()> callback, std::optional<std::string> logId = std::nullopt);

  std::function<void()> callback;
  std::optional<std::string> logId;
  int length = 0;
  int numRemaining = 0;
  std::map<std::string, std::function<void()>> unfired;  // by full id "<n>:<id>"
  std::vector<std::string> fired;                         // full ids, in firing order

  // The function for one more load, under the full id "<length>:<id>". Calling it a second time
  // does nothing. (The functions of a shared MultiCallback do nothing once it is gone.)
  std::function<void()> add(const std::string& id = "untitled");
  std::vector<std::string> getFired() const { return fired; }
  std::vector<std::string> getUnfired() const;

 private:
  void fire(const std::string& fullId);
};

// The outcome of loading the "songs" library, delivered on the main thread.
class LibraryFuture {
 public:
  enum class Status { Pending, Complete, Failed };

  explicit LibraryFuture(std::string library) : library(std::move(library)) {}

  std::string library;
  Status status = Status::Pending;
  std::string error;

  bool isComplete() const { return status == Status::Complete; }
  bool isFailed() const { return status == Status::Failed; }
  // Runs `done` on completion and `failed` with the message on failure (at once when settled).
  void onSettled(std::function<void()> done, std::function<void(const std::string&)> failed);
  // Performs the pending work, if any (the loading screen does this in its update).
  void poll();

  void complete();
  void fail(const std::string& message);
  std::function<void(LibraryFuture&)> work;

 private:
  std::function<void()> done_;
  std::function<void(const std::string&)> failed_;
};

class LoadingState : public MusicBeatState {
 public:
  LoadingState(std::shared_ptr<kit::State> target, bool stopMusic, std::string directory, bool hasLoad = true);
  ~LoadingState() override;

  std::shared_ptr<kit::State> target;
  bool stopMusic = false;
  std::string directory;
  std::shared_ptr<MultiCallback> callbacks;
  double targetShit = 0;
  kit::SpritePtr logo;     // animated on beats, never shown
  kit::SpritePtr gfDance;  // animated on beats, never shown
  bool danceLeft = false;
  bool hasLoad = true;
  kit::SpritePtr bg;
  kit::SpritePtr loadBar;

  // Rich presence, the backdrop, the week's picture, the bar; then the loads start once the "songs"
  // library is there. It does not run the base create: no fade-in here.
  void create() override;
  void update(double elapsed) override;
  void beatHit() override;
  void destroy() override;

  // A library load counted by `callbacks` (nothing when the library is loaded already). A library
  // without a manifest is reported and counts as loaded with nothing in it.
  void checkLibrary(const std::string& library);
  // A song-track load counted by `callbacks`, unless `path` (the track's cache key) is loaded.
  // `load` reads the track into the sound cache and tells whether it worked.
  void checkLoadSong(const std::string& path, std::function<bool()> load);
  // All counted loads completed: stop the music when asked, then switch to the target.
  void onLoad();

  // Loads still waiting for their frame.
  size_t pendingLoads() const { return pending_.size(); }
  bool leaving() const { return leaving_; }

  // --- Statics -----------------------------------------------------------------------------------
  // The target when the song's tracks and the libraries are loaded, else a loading screen for it.
  static std::shared_ptr<kit::State> getNextState(std::shared_ptr<kit::State> target, bool stopMusic = false,
                                                  bool hasLoad = true);
  // The library choice of getNextState, then the target itself, without any check.
  static std::shared_ptr<kit::State> getNextState2(std::shared_ptr<kit::State> target, bool stopMusic = false);
  static void loadAndSwitchState(std::shared_ptr<kit::State> target, bool stopMusic = false, bool hasLoad = true);
  static void loadAndSwitchState2(std::shared_ptr<kit::State> target, bool stopMusic = false);

  // The instrumental and voice tracks of PlayState::SONG, loaded and cached (null without a chart
  // or a track).
  static kit::SoundAssetPtr getSongPath();
  static kit::SoundAssetPtr getVocalPath();
  // The sound-cache keys of those tracks ("" without a chart or a usable song name).
  static std::string songInstKey();
  static std::string songVoicesKey();
  // Whether the sound cache holds a sound under that key.
  static bool isSoundLoaded(const std::string& path);
  static bool isLibraryLoaded(const std::string& library);
  // The "songs" library: settled at once when it is loaded, else loaded at the next poll.
  static std::shared_ptr<LibraryFuture> initSongsManifest();

 private:
  struct PendingLoad {
    std::function<bool()> work;
    std::function<void()> done;
  };
  void startLoading();
  void leave(const std::function<std::shared_ptr<kit::State>()>& next);
  static void stopMusicIfPlaying(bool stop);

  std::shared_ptr<LibraryFuture> songsLibrary_;
  std::deque<PendingLoad> pending_;
  kit::TimerPtr leaveTimer_;
  kit::TimerPtr introTimer_;
  bool leaving_ = false;
};

}  // namespace brisko
