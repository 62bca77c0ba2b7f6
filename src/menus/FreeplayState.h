#pragma once
// Freeplay, for now a plain list of the built-in weeks' songs: LEFT and RIGHT pick one, ENTER plays
// it through the loading screen, CONTROL opens the gameplay modifiers, the reset key the prompt
// that resets the song's score, back returns to the main menu.
//
// The preview voice track outlives the freeplay screen (it is persistent and looping), so freeplay,
// the story menus when a week starts and the editors menu all end it through the one function
// destroyFreeplayVocals.
#include <memory>
#include <string>
#include <vector>

#include "core/MusicBeatState.h"

namespace kit {
class Sound;
}

namespace brisko {

class Alphabet;

class FreeplayState : public MusicBeatState {
 public:
  // The preview voice track, or null when none plays.
  static std::shared_ptr<kit::Sound> vocals;

  // Stops and destroys the preview (taking it out of the game's sound list), then clears it.
  // Nothing happens without one.
  static void destroyFreeplayVocals();

  void create() override;
  void update(double elapsed) override;

  // The songs offered, in week order (song name, week index).
  struct Entry {
    std::string song;
    int week = 0;
    std::string character;  // whose icon the song shows
  };
  const std::vector<Entry>& entries() const { return entries_; }
  int selected() const { return selected_; }
  void changeSelection(int by);
  // Loads the chosen song's chart and goes to the play screen; a chart that cannot be read logs
  // a line and leaves the player here.
  void playSelected();

 private:
  // The default difficulty of the default list, made the current list; its index.
  static int useDefaultDifficulty();
  std::vector<Entry> entries_;
  int selected_ = 0;
  bool leaving_ = false;
  std::shared_ptr<Alphabet> songText_;
};

}  // namespace brisko
