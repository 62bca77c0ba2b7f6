#pragma once
// The title screen. Its creation is also the program's late start-up: caches, first enabled mod,
// input, save data, the saved window settings at the first title of a run, settings, scores and
// week progress. Then either the flashing-lights warning (while the save holds no answer to it) or,
// one second later, the title: on the first visit of a run a short intro plays to the menu music
// over a black screen, beat by beat, until a white flash uncovers the title; later visits show the
// title at once. ENTER skips the intro, then flashes, flickers "press enter" and opens the main menu.
#include <memory>
#include <string>
#include <vector>

#include "core/MenuStatics.h"
#include "core/MusicBeatState.h"
#include "kit/Group.h"

namespace kit {
class Sprite;
class Text;
class Value;
class WindowControls;
}  // namespace kit

namespace brisko {

class TitleState : public MusicBeatState, public TitleStatics {
 public:
  // muteKeys, volumeDownKeys and volumeUpKeys come from TitleStatics (src/core/MenuStatics.h).
  // The first title of the run was built (the intro played or was skipped).
  static inline bool initialized = false;
  // The title was left through confirm: later visits play no intro beats.
  static inline bool closedState = false;
  // Developer switch, flipped with SHIFT+D on this screen; the play screen reads it.
  static inline bool isDebug = false;
  // The newest engine version, shown by the new-version notice. Nothing in the game sets it.
  static inline std::string updateVersion = "";
  // The web portal the intro credits (our own name), and its logo's image key.
  static constexpr const char* portalName = "Tunebarn";
  static constexpr const char* portalLogoKey = "title/portal_logo";

  // Layers and intro pieces, made by startIntro.
  std::shared_ptr<kit::Sprite> blackScreen;
  std::shared_ptr<kit::Group> credGroup;  // on the screen: the black screen and the intro texts
  std::shared_ptr<kit::Group> textGroup;  // the intro texts only, in order; not on the screen
  std::vector<std::string> curWacky;      // the intro line of this visit, in its parts
  // Confirm opens the new-version notice instead of the main menu. Nothing in the game sets it.
  bool mustUpdate = false;
  std::shared_ptr<kit::Sprite> logoBl;
  std::shared_ptr<kit::Sprite> bfDance;
  std::shared_ptr<kit::Sprite> circulo;
  std::shared_ptr<kit::Sprite> titleText;
  std::shared_ptr<kit::Text> presentationTxt;
  std::shared_ptr<kit::Sprite> crewLogo;
  std::shared_ptr<kit::Sprite> portalLogo;
  bool transitioning = false;
  int sickBeats = 0;
  bool skippedIntro = false;

  void create() override;
  void update(double elapsed) override;
  void beatHit() override;

  // Builds the title's layers and the intro's pieces (one second after create).
  void startIntro();
  // The intro text file as lines, each split at "--" into its parts. A missing file reads as one
  // empty line.
  static std::vector<std::vector<std::string>> getIntroTextShit();
  // One intro text per entry, rows 0, 1, ...; offset moves them down.
  void createCoolText(const std::vector<std::string>& textArray, double offset = 0);
  // One more intro text below those shown.
  void addMoreText(const std::string& text, double offset = 0);
  // Removes every intro text.
  void deleteCoolText();
  // Ends the intro: a 4 s flash uncovers the title.
  void skipIntro();

  // The saved window settings (the main save's data) applied to a window: full screen, border and
  // one of the offered resolutions. Nothing for values outside them.
  static void applySavedWindow(const kit::Value& data, kit::WindowControls& window);

 private:
  void confirm();
  // An intro text at its row.
  std::shared_ptr<kit::Text> introText(const std::string& text, int row, double offset) const;
  // Callbacks of timers, tweens and flickers hold this token weakly.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace brisko
