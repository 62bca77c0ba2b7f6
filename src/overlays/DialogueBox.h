#pragma once
// The plain dialogue box of the three pixel songs' story intros: a pixel text box, the opponent's
// portrait on the left and the player's on the right, each line typed letter by letter over a drop
// shadow with a click per letter, a hand once the line is complete, a tinted backdrop fading in
// behind it all, and a fade-out at the end, after which it hands back through finishThing.
//
// Lines come from data/<song>/<song>Dialogue.txt, one page a line, written ":speaker:text"; "dad"
// speaks on the left, "bf" on the right. The box works on its caller's list itself: it rewrites
// entry 0 in place and removes it when it moves on. The play screen builds the box for every song;
// the box knows the three pixel songs by their lower-cased titles (one table of names below) and,
// for any other song, holds its lines and backdrop only and is never shown.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/Group.h"
#include "kit/Text.h"
#include "kit/Timer.h"
#include "kit/TypeText.h"

namespace brisko {

class DialogueBox : public kit::SpriteGroup {
 public:
  enum class Role { Other, Calm, Angry, Evil };

  // The content of the pixel songs' boxes.
  struct PixelSong {
    Role role;
    const char* title;        // lower-cased song title
    const char* boxSheet;     // Sparrow sheet under images/
    const char* openPrefix;   // the opening; "normal" is one frame of `openPrefix` + " instance 1"
    int normalFrame;
    const char* music;        // dialogue tune under music/ (nullptr: none)
  };
  static const std::vector<PixelSong>& pixelSongs();
  static const char* const kLeftPortraitSheet;
  static const char* const kLeftPortraitPrefix;
  static const char* const kRightPortraitSheet;
  static const char* const kRightPortraitPrefix;
  static const char* const kHandImage;
  static const char* const kFaceImage;
  // The song the box is built for, from the play screen's chart.
  static Role roleOf(const std::string& lowerCasedTitle);

  // `talkingRight` has no effect. The list must outlive nothing: the box holds it.
  DialogueBox(bool talkingRight, std::shared_ptr<std::vector<std::string>> dialogueList);
  ~DialogueBox() override;

  kit::SpritePtr box;
  std::optional<std::string> curCharacter = std::string();  // none: the line has no speaker
  std::shared_ptr<std::vector<std::string>> dialogueList;
  kit::TypeTextPtr swagDialogue;
  std::shared_ptr<kit::Text> dropText;
  std::function<void()> finishThing;
  std::function<void()> nextDialogueThing;
  std::function<void()> skipDialogueThing;
  kit::SpritePtr portraitLeft;
  kit::SpritePtr portraitRight;
  kit::SpritePtr handSelect;
  kit::SpritePtr bgFade;
  bool dialogueOpened = false;
  bool dialogueStarted = false;
  bool dialogueEnded = false;
  bool isEnding = false;

  // A line split into its speaker and its text ("" when the cut lies past the end; whole letters
  // only: positions count characters, not bytes).
  struct Split {
    std::optional<std::string> speaker;
    std::string text;
  };
  static Split splitLine(const std::string& line);

  // Splits entry 0: its speaker into curCharacter, its text back into entry 0.
  void cleanDialog();
  // Shows entry 0 as the current line.
  void startDialogue();

  void update(double elapsed) override;
  // Cancels the box's timers too.
  void destroy() override;

  Role role() const { return role_; }

 private:
  void startClosing();
  void scaleToPixels(kit::Sprite& s) const;
  void cancelTimers();
  Role role_ = Role::Other;
  kit::SpritePtr face_;
  kit::TimerPtr fadeInTimer_, closeTimer_, finishTimer_;
};

using DialogueBoxPtr = std::shared_ptr<DialogueBox>;

}  // namespace brisko
