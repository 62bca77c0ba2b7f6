#pragma once
// The title screen: the program's late start-up (caches, first enabled mod, input, save data,
// settings, scores, week progress, presence), then the first screen the player sees. Until the
// menus exist it lists the songs of the built-in weeks: LEFT and RIGHT pick one, ENTER plays it.
#include <memory>
#include <string>
#include <vector>

#include "core/MusicBeatState.h"

namespace brisko {

class Alphabet;

class TitleState : public MusicBeatState {
 public:
  // Key codes: mute, quieter, louder.
  static std::vector<int> muteKeys;
  static std::vector<int> volumeDownKeys;
  static std::vector<int> volumeUpKeys;
  // Developer mode: false at start-up; only a script writing it by name turns it on.
  static inline bool isDebug = false;

  void create() override;
  void update(double elapsed) override;

  // The songs the screen offers, in week order (song name, week index).
  struct Entry {
    std::string song;
    int week = 0;
  };
  const std::vector<Entry>& entries() const { return entries_; }
  int selected() const { return selected_; }
  void changeSelection(int by);
  // Loads the chosen song's chart and goes to the play screen.
  void playSelected();

 private:
  void lateStartUp();
  std::vector<Entry> entries_;
  int selected_ = 0;
  bool leaving_ = false;
  std::shared_ptr<Alphabet> songText_;
};

}  // namespace brisko
