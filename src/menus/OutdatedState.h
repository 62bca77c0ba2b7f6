#pragma once
// The new-version notice: shown by the title in place of the main menu when the title was told a
// newer engine exists. ENTER or ESCAPE opens the engine's releases page in the browser and goes
// on to the main menu. Nothing in the game checks for versions; the notice waits for a setter.
#include <memory>
#include <string>

#include "core/MusicBeatState.h"

namespace kit {
class Text;
}

namespace brisko {

class OutdatedState : public MusicBeatState {
 public:
  // The notice was answered in this run.
  static inline bool leftState = false;
  // Where the engine's releases are downloaded.
  static constexpr const char* releasesPage = "https://vexto-engine.example.org/releases";
  // The five lines of the notice, with the running and the newest version in them.
  static std::string noticeText();

  std::shared_ptr<kit::Text> txt;

  void create() override;
  void update(double elapsed) override;

 private:
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace brisko
