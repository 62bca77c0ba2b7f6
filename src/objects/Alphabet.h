#pragma once
// The game's display text, cut letter by letter from the alphabet atlas (images/alphabet.png with
// images/alphabet.xml), in a bold or a plain face. A text is laid out at once, or typed one
// character per tick of a timer with a typing sound and line breaks ("\n" written as a backslash and
// an n, or a space past 65 % of the screen width). A menu row (`isMenuItem`) glides every frame
// toward the slot of its `targetY`.
//
// Letters are members of the text's sprite group: they are placed in the text's own coordinates
// (the first letter's left edge at 0) and move with the text.
//
// It lives with the game objects, under the screens, because objects (AttachedText) and the menus,
// overlays, options and editors all build on it.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "kit/Group.h"
#include "kit/Sound.h"
#include "kit/Sprite.h"
#include "kit/Timer.h"

namespace brisko {

// One letter: a looping animation of one glyph of the alphabet atlas.
class AlphaCharacter : public kit::Sprite {
 public:
  // The character sets: letters (compared in lower case), digits and symbols.
  static std::string alphabet;
  static std::string numbers;
  static std::string symbols;

  // A letter at (x, y) scaled by `textSize` (the scale comes from the atlas's first frame, so every
  // glyph of a text gets the same one). It shows no glyph until one of the create operations runs.
  AlphaCharacter(double x = 0, double y = 0, double textSize = 1);

  // The line of a typed text the letter belongs to (0 = the first); set before the face is chosen.
  int row = 0;
  double textSize = 1;

  // The six faces: each adds the animation named after the character from its frame prefix, plays
  // it and updates the hit box; the plain faces then stand on their base line, the bold symbols
  // get their adjustments.
  void createBoldLetter(const std::string& letter);
  void createBoldNumber(const std::string& letter);
  void createBoldSymbol(const std::string& letter);
  void createLetter(const std::string& letter);
  void createNumber(const std::string& letter);
  void createSymbol(const std::string& letter);

  // The frame prefixes of the faces (exposed for tests and tools).
  static std::string boldLetterPrefix(const std::string& letter);
  static std::string boldNumberPrefix(const std::string& letter);
  static std::string boldSymbolPrefix(const std::string& letter);
  static std::string letterPrefix(const std::string& letter);
  static std::string symbolPrefix(const std::string& letter);

 private:
  void playGlyph(const std::string& name, const std::string& prefix);
  void standOnBaseLine();
};

using AlphaCharacterPtr = std::shared_ptr<AlphaCharacter>;

class Alphabet : public kit::TypedSpriteGroup<AlphaCharacter> {
 public:
  Alphabet(double x = 0, double y = 0, const std::string& text = "", bool bold = false, bool typed = false,
           double typingSpeed = 0.05, double textSize = 1);
  ~Alphabet() override;

  // Menu-row motion.
  double forceX = -std::numeric_limits<double>::infinity();
  double targetY = 0;
  double yMult = 120;
  double xAdd = 0;
  double yAdd = 0;
  bool isMenuItem = false;
  double textSize = 1;
  bool isCentered = false;

  std::string text;
  std::string _finalText;
  double yMulti = 1;
  AlphaCharacterPtr lastSprite;
  bool xPosResetted = false;
  std::vector<std::string> splitWords;
  bool isBold = false;
  std::vector<AlphaCharacterPtr> lettersArray;
  bool finishedText = false;
  bool typed = false;
  double typingSpeed = 0.05;
  int loopNum = 0;
  double xPos = 0;
  int curRow = 0;
  kit::SoundPtr dialogueSound;
  int consecutiveSpaces = 0;
  kit::TimerPtr typeTimer;
  double LONG_TEXT_ADD = -24;

  // Lays out `_finalText` at once, on one line.
  void addText();
  // `splitWords` = `_finalText` cut into characters (whole UTF-8 sequences).
  void doSplitWords();
  // Starts typing `text`: everything at once (and one typing sound) when `speed` <= 0, otherwise
  // the first character 0.1 s + speed from now and one more every `speed` seconds.
  void startTypedText(double speed);
  // Handles the next character of a typed text; `timer` is the typing timer when it drives the call.
  void timerCheck(kit::Timer* timer = nullptr);
  // Stops typing at once; the letters placed so far stay.
  void killTheTimer();
  // Replaces the text (any typing in progress is stopped first). A `newTypingSpeed` of -1 keeps
  // `typingSpeed`.
  void changeText(const std::string& newText, double newTypingSpeed = -1);

  // Where a menu row comes to rest for a `target` slot (targetY): its y, and its x unless forceX or
  // isCentered place it.
  double menuY(double target) const;
  double menuX(double target) const;
  // Puts a menu row at once where it rests for `target`, as the glide would leave it.
  void settleAt(double target);

  void update(double elapsed) override;
  void destroy() override;

 private:
  // Gives the letter its face by the character's class (numbers first).
  void giveFace(AlphaCharacter& letter, const std::string& character) const;
  // Adds a new letter as `add` would, without add's walks over every member (a long text would cost
  // the square of its length): used between beginLetters and endLetters, which leave the group
  // synced and sized exactly as a run of `add` calls does.
  void beginLetters();
  void appendLetter(const AlphaCharacterPtr& letter);
  void endLetters();
  // Takes every letter of lettersArray out of the group as `remove(letter, true)` one by one would,
  // in one pass over the members (one by one, each removal walks them all).
  void removeLetters();
  bool appending_ = false;
  AlphaCharacter* appendedLast_ = nullptr;
  // The space rule; true when the character gets a letter.
  bool takesLetter(const std::string& character);
  void playTypingSound();
  // Alive while the text is: the typing timers check it before they touch the text.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

using AlphabetPtr = std::shared_ptr<Alphabet>;

}  // namespace brisko
