#pragma once
// The JSON dialogue box: one conversation from a dialogue file over the play screen. A white
// backdrop fades in to half opacity, the speakers' portraits wait off screen, and a speech bubble
// opens at the bottom. Each line is typed into the bubble while its speaker slides in and talks and
// the others slide away and fade. Accept completes the typing of a line or goes to the next one;
// after the last line the bubble closes (its opening played backwards), backdrop and portraits fade
// out, and the box hands back through finishThing and kills itself.
//
// Its openers (the play screen, the dialogue function of the Lua scripts) set the three callbacks,
// scroll factor 0 and the camera. A file without a line to show opens nothing: finishThing runs in
// the box's first update.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/Group.h"
#include "objects/Alphabet.h"
#include "overlays/DialogueCharacter.h"
#include "overlays/DialogueFile.h"

namespace brisko {

class DialogueBoxVexto : public kit::SpriteGroup {
 public:
  static constexpr double LEFT_CHAR_X = -60;
  static constexpr double RIGHT_CHAR_X = -100;
  static constexpr double DEFAULT_CHAR_Y = 60;
  static constexpr int DEFAULT_TEXT_X = 90;
  static constexpr int DEFAULT_TEXT_Y = 430;

  // `song`: a music track (music/<name>.ogg) that fades in while the box is open.
  explicit DialogueBoxVexto(std::shared_ptr<DialogueFile> dialogueList,
                            const std::optional<std::string>& song = std::nullopt);

  std::shared_ptr<DialogueFile> dialogueList;
  std::function<void()> finishThing;
  std::function<void()> nextDialogueThing;
  std::function<void()> skipDialogueThing;
  kit::SpritePtr bgFade;
  kit::SpritePtr box;
  std::string textToType;
  std::vector<DialogueCharacterPtr> arrayCharacters;
  int currentText = 0;
  double offsetPos = -600;
  std::vector<std::string> textBoxTypes{"normal", "angry"};
  bool dialogueEnded = false;
  int scrollSpeed = 4500;
  AlphabetPtr daText;
  bool ignoreThisFrame = true;
  int lastCharacter = -1;
  std::string lastBoxType;

  // Reads a dialogue file: from disk when a file is at `path` (under the content root), else from
  // the asset libraries. Null when there is none (silently) or when it cannot be read or parsed
  // (one logged line with the file and the reader's message); it never throws.
  static std::shared_ptr<DialogueFile> parseDialogue(const std::string& path);

  // Creates one portrait per distinct speaker and puts each at its waiting place.
  void spawnCharacters();
  // Shows the next line (null entries are skipped).
  void startNextDialog();
  // Fits a speech bubble with the eight bubble animations to its current animation and flip.
  static void updateBoxOffsets(kit::Sprite& box);

  void update(double elapsed) override;

  // The portrait frame rate for a typing interval: 24 at 0.05 s, faster for quicker text, between
  // 12 and 48.
  static double talkingFrameRate(double speed);

 private:
  enum class Slot { Left, Center, Right, Other };
  static Slot slotOf(const DialogueCharacter& c);
  DialogueCharacterPtr speaker() const;
  void newText(double speed);
  void dropText();
  void closeBox();
  void updateRunning(double elapsed);
  void updateClosing(double elapsed);
  void handBack();
  bool nothingToShow_ = false;
  bool handedBack_ = false;
};

using DialogueBoxVextoPtr = std::shared_ptr<DialogueBoxVexto>;

}  // namespace brisko
