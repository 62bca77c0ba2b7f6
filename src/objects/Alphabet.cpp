/*
 * Turns a string into glyph sprites in two stages: the string is cut into characters, then each
 * character that has a glyph becomes a letter with a face and joins the sprite group. The layout
 * at once and the typed layout share the running state (lastSprite, consecutiveSpaces) but measure
 * differently, the first from the last letter's real position, the second from xPos. A letter gets
 * its face before it joins the group, because the face sets positions in the text's own
 * coordinates. Replacing a text stops the timer, takes the letters out and resets that state
 * before laying out again. The end of the file exposes both classes to scripts.
 */
#include "objects/Alphabet.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "core/Paths.h"
#include "kit/Assets.h"
#include "kit/G.h"
#include "kit/Log.h"
#include "kit/Reflect.h"
#include "startup/ClientPrefs.h"

namespace brisko {

// ---------------------------------------------------------------------------------------------------
// Letters

std::string AlphaCharacter::alphabet = "abcdefghijklmnopqrstuvwxyz";
std::string AlphaCharacter::numbers = "1234567890";
std::string AlphaCharacter::symbols = "|~#$%()*+-:;<=>@[]^_.,'!?";

namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes of
// UTF-8 sequences can be where char is signed.
std::string lowerAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
std::string upperAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The alphabet atlas: the image through the graphic cache (mods first), the description from the
// asset libraries. The frames parsed for the image are reused by every later letter.
kit::FramesPtr alphabetFrames() {
  // Runs for each new letter, so a missing atlas is logged once per run and not once per
  // character.
  kit::GraphicPtr graphic = Paths::returnGraphic("alphabet");
  if (!graphic) {
    static bool reported = false;
    if (!reported) kit::logMessage("The alphabet atlas \"images/alphabet.png\" is missing: texts show no letters");
    reported = true;
    return nullptr;
  }
  if (auto cached = graphic->findFrames("sparrow")) return cached;
  std::string id = Paths::getPath("images/alphabet.xml", kit::AssetType::Text);
  std::string xml;
  // The asset libraries are asked first; the disk copy is read only when they do not have the
  // description.
  if (!kit::Assets::getText(id, xml)) {
    auto disk = Paths::readDiskText(id);
    if (disk) xml = *disk;
  }
  return kit::FrameCollection::fromSparrow(graphic, xml, "images/alphabet.xml");
}

}  // namespace

// The frames must be set first, as the width scaled here comes from them. The target width is cut
// to whole pixels: a 45 px frame at size 0.5 becomes 22 px wide.
AlphaCharacter::AlphaCharacter(double x_, double y_, double size) : kit::Sprite(x_, y_) {
  if (auto frames = alphabetFrames()) setFrames(frames);
  setGraphicSize(static_cast<int>(width * size));
  updateHitbox();
  textSize = size;
  antialiasing = ClientPrefs::globalAntialiasing;
}

// The bold face has one glyph per letter: "a" and "A" both give "A bold".
std::string AlphaCharacter::boldLetterPrefix(const std::string& letter) { return upperAscii(letter) + " bold"; }
std::string AlphaCharacter::boldNumberPrefix(const std::string& letter) { return "bold" + letter; }

std::string AlphaCharacter::boldSymbolPrefix(const std::string& letter) {
  if (letter == ".") return "PERIOD bold";
  if (letter == "'") return "APOSTRAPHIE bold";
  if (letter == "?") return "QUESTION MARK bold";
  if (letter == "!") return "EXCLAMATION POINT bold";
  if (letter == "(") return "bold (";
  if (letter == ")") return "bold )";
  return "bold " + letter;
}

// A letter that changes when lowered is a capital: "A" gives "A capital", "a" gives "a lowercase".
std::string AlphaCharacter::letterPrefix(const std::string& letter) {
  return letter + " " + (lowerAscii(letter) != letter ? "capital" : "lowercase");
}

// Symbols without a name of their own here use the character itself as prefix.
std::string AlphaCharacter::symbolPrefix(const std::string& letter) {
  if (letter == "#") return "hashtag";
  if (letter == ".") return "period";
  if (letter == "'") return "apostraphie";
  if (letter == "?") return "question mark";
  if (letter == "!") return "exclamation point";
  if (letter == ",") return "comma";
  return letter;
}

// The hit box is updated after play so that width and height are those of the glyph now shown; the
// base line and the spacing of the next letter are computed from them.
void AlphaCharacter::playGlyph(const std::string& name, const std::string& prefix) {
  animation.addByPrefix(name, prefix, 24);
  animation.play(name);
  updateHitbox();
}

// Bottom-aligns the glyph and replaces the y given to the constructor. A glyph 70 px high on row 1
// lands at 110 - 70 + 60 = 100, and one 50 px high at 120, so both end at 170. Neither 110 nor 60
// scales with textSize.
void AlphaCharacter::standOnBaseLine() {
  y = 110 - height;
  y += row * 60;
}

void AlphaCharacter::createBoldLetter(const std::string& letter) { playGlyph(letter, boldLetterPrefix(letter)); }

void AlphaCharacter::createBoldNumber(const std::string& letter) { playGlyph(letter, boldNumberPrefix(letter)); }

// The shifts scale with the text size: "-" drops 20 px at size 1 and 10 px at size 0.5. A change
// of x also moves the letters after it in addText, which continues from the last letter's x; typed
// text advances by width alone and is not affected.
void AlphaCharacter::createBoldSymbol(const std::string& letter) {
  playGlyph(letter, boldSymbolPrefix(letter));
  const double ts = textSize;
  if (letter == "'") {
    y -= 20 * ts;
  } else if (letter == "-") {
    y += 20 * ts;
  } else if (letter == "(") {
    x -= 65 * ts;
    y -= 5 * ts;
    offset.x = -58 * ts;
  } else if (letter == ")") {
    x -= 20 * ts;
    y -= 5 * ts;
    offset.x = 12 * ts;
  } else if (letter == ".") {
    x += 5 * ts;
    y += 45 * ts;
    offset.x += 3 * ts;
  }
}

void AlphaCharacter::createLetter(const std::string& letter) {
  playGlyph(letter, letterPrefix(letter));
  standOnBaseLine();
}

void AlphaCharacter::createNumber(const std::string& letter) {
  playGlyph(letter, letter);
  standOnBaseLine();
}

void AlphaCharacter::createSymbol(const std::string& letter) {
  playGlyph(letter, symbolPrefix(letter));
  standOnBaseLine();
  // These shifts must follow standOnBaseLine, which overwrites y. They are fixed pixels, whatever
  // the text size.
  if (letter == "'")
    y -= 20;
  else if (letter == "-")
    y -= 16;
}

// ---------------------------------------------------------------------------------------------------
// Text

namespace {

// The empty check is needed because find reports an empty string as present in any set.
bool inSet(const std::string& set, const std::string& character) {
  return !character.empty() && set.find(character) != std::string::npos;
}

}  // namespace

// An empty text counts as finished at once. Otherwise finishedText is set only by typing, so a
// text laid out at once leaves it false.
Alphabet::Alphabet(double x_, double y_, const std::string& text_, bool bold, bool typed_, double speed, double size)
    : kit::TypedSpriteGroup<AlphaCharacter>(x_, y_) {
  textSize = size;
  _finalText = text = text_;
  typed = typed_;
  isBold = bold;
  if (text.empty()) {
    finishedText = true;
  } else if (typed) {
    startTypedText(speed);
  } else {
    addText();
  }
}

// The timer callbacks hold a raw pointer to this text, so typing must end with it.
Alphabet::~Alphabet() { killTheTimer(); }

void Alphabet::doSplitWords() {
  splitWords.clear();
  const std::string& s = _finalText;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length of the sequence: 0xC3 shifted right by 5 is 0x6, so two
    // bytes. A sequence that is cut short or has a wrong continuation byte is taken as a single
    // byte, so the loop still advances and never reads past the end.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + n > s.size()) n = 1;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
        n = 1;
        break;
      }
    }
    splitWords.push_back(s.substr(i, n));
    i += n;
  }
}

// Call it once per character, since it also counts spaces. Bold text treats "_" as a space, while
// plain text draws it as a symbol. A character outside the sets gets no letter and no width, and
// does not end a run of spaces; the caller resets the count once it has used it.
bool Alphabet::takesLetter(const std::string& character) {
  bool spaceChar = character == " " || (isBold && character == "_");
  if (spaceChar) ++consecutiveSpaces;
  bool isNumber = inSet(AlphaCharacter::numbers, character);
  bool isSymbol = inSet(AlphaCharacter::symbols, character);
  bool isLetter = character.size() == 1 && inSet(AlphaCharacter::alphabet, lowerAscii(character));
  return (isNumber || isSymbol || isLetter) && !spaceChar;
}

// Sorts the character again by the same sets as takesLetter. Whatever is neither digit nor symbol
// is drawn as a letter, so only characters that takesLetter accepted belong here.
void Alphabet::giveFace(AlphaCharacter& letter, const std::string& character) const {
  bool isNumber = inSet(AlphaCharacter::numbers, character);
  bool isSymbol = inSet(AlphaCharacter::symbols, character);
  if (isBold) {
    if (isNumber)
      letter.createBoldNumber(character);
    else if (isSymbol)
      letter.createBoldSymbol(character);
    else
      letter.createBoldLetter(character);
  } else {
    if (isNumber)
      letter.createNumber(character);
    else if (isSymbol)
      letter.createSymbol(character);
    else
      letter.createLetter(character);
  }
}

void Alphabet::beginLetters() {
  // Appending straight to the members is add's own path only for a group with no size limit and
  // no free slot (a removal without splice leaves one, which add would fill first).
  const auto& list = group->members;
  appending_ = exists && group->maxSize() <= 0 && std::find(list.begin(), list.end(), nullptr) == list.end();
  appendedLast_ = nullptr;
}

// Outside a beginLetters/endLetters pair this is plain add, which is how letters typed by the
// timer arrive.
void Alphabet::appendLetter(const AlphaCharacterPtr& letter) {
  if (!appending_) {
    add(letter);
    return;
  }
  // add syncs first: the walk over the members is needed only when the group's own fields changed.
  if (!inSync()) {
    sync();
    appendedLast_ = nullptr;
  }
  group->members.push_back(letter);
  group->onMemberAdded(letter);
  appendedLast_ = letter.get();
}

void Alphabet::endLetters() {
  if (appending_ && appendedLast_) {
    // The size add's last sync measured: the members' bounds before the newest letter.
    bool any = false;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    // Positions are in the world, but only differences count. With letters at 0 to 40 and 40 to 85
    // and a newest one from 85 to 120, the width becomes 85; a lone letter gives 0.
    for (const auto& m : group->members) {
      if (!m || m.get() == appendedLast_) continue;
      if (!any) {
        minX = m->x, maxX = m->x + m->width, minY = m->y, maxY = m->y + m->height;
        any = true;
      } else {
        minX = std::min(minX, m->x), maxX = std::max(maxX, m->x + m->width);
        minY = std::min(minY, m->y), maxY = std::max(maxY, m->y + m->height);
      }
    }
    width = any ? maxX - minX : 0;
    height = any ? maxY - minY : 0;
  }
  appending_ = false;
  appendedLast_ = nullptr;
}

// Knows no line breaks: a backslash is in none of the sets and is skipped, and an "n" after it is
// drawn like any other.
void Alphabet::addText() {
  doSplitWords();
  beginLetters();
  double localX = 0;
  for (const std::string& character : splitWords) {
    if (!takesLetter(character)) continue;
    // lastSprite is a member, so its x is in the world; the layout is in the text's coordinates.
    if (lastSprite) localX = (lastSprite->x - x) + lastSprite->width;
    // After a letter that ends at 40, two spaces at size 1 put the next one at 40 + 2 * 40 = 120.
    // Leading spaces indent the first letter the same way.
    if (consecutiveSpaces > 0) localX += 40 * consecutiveSpaces * textSize;
    consecutiveSpaces = 0;
    auto letter = std::make_shared<AlphaCharacter>(localX, 0, textSize);
    giveFace(*letter, character);
    appendLetter(letter);
    lettersArray.push_back(letter);
    lastSprite = letter;
  }
  endLetters();
}

void Alphabet::playTypingSound() {
  // The previous sound is stopped first, so fast typing does not pile up sounds.
  if (dialogueSound) dialogueSound->stop();
  dialogueSound = nullptr;
  if (auto asset = Paths::sound("dialogue")) dialogueSound = kit::G::sound().play(asset);
}

void Alphabet::startTypedText(double speed) {
  // Typing follows the public `text`, so a value assigned to it before this call is the one typed.
  _finalText = text;
  doSplitWords();
  // The loop ends because every timerCheck call moves loopNum forward until it sets finishedText.
  // Passing no timer keeps the single letters silent, hence the one sound afterwards.
  if (speed <= 0) {
    beginLetters();
    while (!finishedText) timerCheck(nullptr);
    endLetters();
    playTypingSound();
    return;
  }
  std::weak_ptr<int> life = life_;
  // A first timer gives the pause and then puts the repeating one in typeTimer, so killTheTimer
  // can reach whichever is running. Both callbacks check the token before touching `this`. The
  // repeating timer is stopped by timerCheck at the end of the text.
  typeTimer = kit::Timer::after(0.1, [this, life, speed](kit::Timer&) {
    if (life.expired()) return;
    typeTimer = kit::Timer::create();
    typeTimer->start(speed, [this, life](kit::Timer& t) {
      if (!life.expired()) timerCheck(&t);
    }, 0);
  });
}

void Alphabet::timerCheck(kit::Timer* timer) {
  const int count = static_cast<int>(splitWords.size());
  bool newLine = false;
  // A written break takes two characters, so the test needs one more after the current one. Both
  // are skipped, and the character behind them is handled in this same call.
  if (loopNum <= count - 2 && splitWords[static_cast<size_t>(loopNum)] == "\\" &&
      splitWords[static_cast<size_t>(loopNum) + 1] == "n") {
    // If the text ends with the break, loopNum now equals count; the letter step below is skipped
    // and the text finishes.
    loopNum += 2;
    newLine = true;
  } else if (loopNum < count && xPos >= kit::G::width * 0.65 && splitWords[static_cast<size_t>(loopNum)] == " ") {
    // Wrapping happens only at a space, which is dropped, so words stay whole. On a screen 1280 px
    // wide the limit is 832.
    loopNum += 1;
    newLine = true;
  }
  if (newLine) {
    yMulti += 1;
    curRow += 1;
    // Tells the next letter to start at xPos 0 and not after the last letter of the line above. It
    // stays set until a letter is really placed.
    xPosResetted = true;
    xPos = 0;
    // Reaching the third line shifts the whole text once, by -24 unless LONG_TEXT_ADD was changed;
    // further lines do not shift it again.
    if (curRow == 2) {
      setY(y + LONG_TEXT_ADD);
      appendedLast_ = nullptr;  // that sync measured every letter so far
    }
  }

  if (loopNum < count) {
    const std::string character = splitWords[static_cast<size_t>(loopNum)];
    if (takesLetter(character)) {
      if (lastSprite && !xPosResetted) {
        lastSprite->updateHitbox();
        // xPos holds the start of the last letter. From 0, a letter 40 px wide puts the next at
        // 43, or at 63 with one space between at size 1.
        xPos += lastSprite->width + 3;
      } else {
        xPosResetted = false;
      }
      if (consecutiveSpaces > 0) xPos += 20 * consecutiveSpaces * textSize;
      consecutiveSpaces = 0;
      // The row height of 55 * yMulti lasts only in bold text, since the plain faces replace y
      // using `row`, which therefore has to be set before giveFace.
      auto letter = std::make_shared<AlphaCharacter>(xPos, 55 * yMulti, textSize);
      letter->row = curRow;
      giveFace(*letter, character);
      // The 90 px margin goes on the letter alone; xPos stays without it, so it does not add up
      // along the line.
      letter->x += 90;
      if (timer) playTypingSound();
      appendLetter(letter);
      lettersArray.push_back(letter);
      lastSprite = letter;
    }
  }

  // Spaces and skipped characters use up a tick too: "a b" takes three. The text finishes in the
  // call that handles its last character, not one tick later.
  loopNum += 1;
  if (loopNum >= count) {
    if (timer) {
      typeTimer = nullptr;
      timer->cancel();
      timer->destroy();
    }
    finishedText = true;
  }
}

void Alphabet::killTheTimer() {
  if (typeTimer) {
    // Moved out first, so typeTimer is already empty while the timer is being torn down. Calling
    // this with no timer does nothing.
    kit::TimerPtr t = std::move(typeTimer);
    typeTimer = nullptr;
    t->cancel();
    t->destroy();
  }
}

void Alphabet::removeLetters() {
  // As a run of `remove(letter, true)` calls leaves the group, in one pass over the members: only
  // the first of those calls' syncs had changes to push (the group's size is measured again by the
  // setX that follows in changeText).
  bool any = false;
  for (auto& letter : lettersArray) {
    if (!letter) continue;
    letter->destroy();
    if (!any) sync();
    any = true;
  }
  if (!any) return;
  // Each letter's first place among the members goes, in the letters' order.
  std::unordered_map<const AlphaCharacter*, size_t> pending;
  pending.reserve(lettersArray.size());
  // Counts how often each letter is listed, so a letter listed twice gives up two places among the
  // members.
  for (const auto& letter : lettersArray)
    if (letter) ++pending[letter.get()];
  std::vector<AlphaCharacterPtr> removed;
  auto& list = group->members;
  size_t kept = 0;
  // Closes the gaps in place and keeps the order: from A, M, B with A and B listed, M moves to the
  // front and the list shrinks to one. Empty slots that were there before are kept.
  for (size_t i = 0; i < list.size(); ++i) {
    auto it = list[i] ? pending.find(list[i].get()) : pending.end();
    if (it != pending.end() && it->second > 0) {
      --it->second;
      removed.push_back(std::move(list[i]));
      continue;
    }
    if (kept != i) list[kept] = std::move(list[i]);
    ++kept;
  }
  list.resize(kept);
  // The removal hooks run once the list is final; `removed` keeps the letters alive until then.
  for (const auto& letter : removed) group->onMemberRemoved(letter);
}

void Alphabet::changeText(const std::string& newText, double newTypingSpeed) {
  killTheTimer();
  // Must come before lettersArray is cleared, as that list says which members to take out.
  removeLetters();
  lettersArray.clear();
  splitWords.clear();

  const double oldX = x;
  finishedText = false;
  lastSprite = nullptr;
  loopNum = 0;
  xPos = 0;
  curRow = 0;
  consecutiveSpaces = 0;
  xPosResetted = false;
  // The new text is laid out with the group at x 0 and moved back at the end. Letters that the
  // timer types later join after that move.
  setX(0);

  _finalText = text = newText;
  // Any value except -1 is kept for later changes too; 0 or less makes typed text appear at once.
  if (newTypingSpeed != -1) typingSpeed = newTypingSpeed;

  if (text.empty()) {
    finishedText = true;
  } else if (typed) {
    startTypedText(typingSpeed);
  } else {
    addText();
  }
  setX(oldX);
}

// With the default yMult and a height of 720, slot 0 rests at 345.6 and slot 1 at 501.6, so rows
// are 156 px apart.
double Alphabet::menuY(double target) const { return target * 1.3 * yMult + kit::G::height * 0.48 + yAdd; }
// Each slot is 20 px further right: 90, 110, 130.
double Alphabet::menuX(double target) const { return target * 20 + 90 + xAdd; }

// Minus infinity in forceX means "not forced". targetY is not touched here: if it differs from
// `target`, the next update of a menu row glides away again.
void Alphabet::settleAt(double target) {
  setY(menuY(target));
  if (forceX != -std::numeric_limits<double>::infinity()) {
    setX(forceX);
  } else {
    // A centred text 400 px wide on a 1280 px screen goes to 440 - 50 = 390, the same place update
    // gives it.
    setX(isCentered ? (kit::G::width - groupWidth()) / 2 - 50 : menuX(target));
  }
}

void Alphabet::update(double elapsed) {
  if (isMenuItem) {
    // The share of the remaining way covered in this frame: at 1/60 s it is 0.16, so 100 px
    // becomes 84. The clamp makes a long frame land on the target and not beyond it.
    const double factor = std::clamp(elapsed * 9.6, 0.0, 1.0);
    setY(y + (menuY(targetY) - y) * factor);
    if (forceX != -std::numeric_limits<double>::infinity()) {
      setX(forceX);
    } else {
      setX(x + (menuX(targetY) - x) * factor);
      if (isCentered) {
        // Centring replaces the x glide just made, so a centred row glides only vertically.
        setX((kit::G::width - groupWidth()) / 2);
        setX(x - 50);
      }
    }
  }
  kit::TypedSpriteGroup<AlphaCharacter>::update(elapsed);
}

void Alphabet::destroy() {
  // Typing stops first, so no tick can add letters to a text being torn down.
  killTheTimer();
  lettersArray.clear();
  lastSprite = nullptr;
  dialogueSound = nullptr;
  kit::TypedSpriteGroup<AlphaCharacter>::destroy();
}

// ---------------------------------------------------------------------------------------------------
// Script names

KIT_REFLECT_CLASS(AlphaCharacter, "AlphaCharacter") {
  cls.base<kit::Sprite>();
  cls.field("row", &AlphaCharacter::row);
  cls.field("textSize", &AlphaCharacter::textSize);
  cls.staticVar("alphabet", &AlphaCharacter::alphabet);
  cls.staticVar("numbers", &AlphaCharacter::numbers);
  cls.staticVar("symbols", &AlphaCharacter::symbols);
  cls.method("createBoldLetter", &AlphaCharacter::createBoldLetter);
  cls.method("createBoldNumber", &AlphaCharacter::createBoldNumber);
  cls.method("createBoldSymbol", &AlphaCharacter::createBoldSymbol);
  cls.method("createLetter", &AlphaCharacter::createLetter);
  cls.method("createNumber", &AlphaCharacter::createNumber);
  cls.method("createSymbol", &AlphaCharacter::createSymbol);
  // A size that is missing or not a number becomes 1.
  cls.constructor([](double x, double y, kit::Value size) {
    return std::make_shared<AlphaCharacter>(x, y, size.isNumber() ? size.asNumber() : 1);
  });
}

KIT_REFLECT_CLASS(Alphabet, "Alphabet") {
  cls.base<kit::Sprite>();
  cls.field("forceX", &Alphabet::forceX);
  cls.field("targetY", &Alphabet::targetY);
  cls.field("yMult", &Alphabet::yMult);
  cls.field("xAdd", &Alphabet::xAdd);
  cls.field("yAdd", &Alphabet::yAdd);
  cls.field("isMenuItem", &Alphabet::isMenuItem);
  cls.field("textSize", &Alphabet::textSize);
  cls.field("isCentered", &Alphabet::isCentered);
  cls.field("text", &Alphabet::text);
  cls.field("_finalText", &Alphabet::_finalText);
  cls.field("yMulti", &Alphabet::yMulti);
  cls.field("lastSprite", &Alphabet::lastSprite).nullable();
  cls.field("xPosResetted", &Alphabet::xPosResetted);
  cls.field("splitWords", &Alphabet::splitWords);
  cls.field("isBold", &Alphabet::isBold);
  // Read-only because removeLetters relies on this list to find the text's members.
  cls.field("lettersArray", &Alphabet::lettersArray).readonly();
  cls.field("finishedText", &Alphabet::finishedText);
  cls.field("typed", &Alphabet::typed);
  cls.field("typingSpeed", &Alphabet::typingSpeed);
  cls.field("loopNum", &Alphabet::loopNum);
  cls.field("xPos", &Alphabet::xPos);
  cls.field("curRow", &Alphabet::curRow);
  cls.field("dialogueSound", &Alphabet::dialogueSound).nullable();
  cls.field("consecutiveSpaces", &Alphabet::consecutiveSpaces);
  cls.field("typeTimer", &Alphabet::typeTimer).nullable();
  cls.field("LONG_TEXT_ADD", &Alphabet::LONG_TEXT_ADD);
  // Each read builds a new array, so changing it in a script does not change the group. Empty
  // slots come out as empty values.
  cls.readonly("members", [](Alphabet& a) {
    kit::Value out = kit::Value::array();
    for (auto& m : a.members()) out.push(m ? kit::Value::object(m) : kit::Value());
    return out;
  });
  cls.readonly("length", [](Alphabet& a) { return a.length(); });
  cls.method("addText", [](Alphabet& a) { a.addText(); });
  cls.method("doSplitWords", [](Alphabet& a) { a.doSplitWords(); });
  cls.method("startTypedText", [](Alphabet& a, double speed) { a.startTypedText(speed); });
  // Without a timer argument the step runs silently and cancels no timer, even when it finishes
  // the text.
  cls.method("timerCheck", [](Alphabet& a, std::vector<kit::Value>& args) {
    auto t = args.empty() ? nullptr : args[0].as<kit::Timer>();
    a.timerCheck(t.get());
  });
  cls.method("killTheTimer", [](Alphabet& a) { a.killTheTimer(); });
  // A first argument that is not a string clears the text; a missing or non-numeric speed keeps
  // the current one.
  cls.method("changeText", [](Alphabet& a, std::vector<kit::Value>& args) {
    std::string t = !args.empty() && args[0].isString() ? args[0].asString() : std::string();
    a.changeText(t, args.size() > 1 && args[1].isNumber() ? args[1].asNumber() : -1);
  });
  // Arguments are x, y, text, bold, typed, speed and size. Missing ones, and numbers or text of
  // the wrong type, fall back to the C++ constructor's defaults.
  cls.constructor([](std::vector<kit::Value>& a) {
    auto num = [&](size_t i, double d) { return a.size() > i && a[i].isNumber() ? a[i].asNumber() : d; };
    auto flag = [&](size_t i) { return a.size() > i && a[i].asBool(); };
    std::string t = a.size() > 2 && a[2].isString() ? a[2].asString() : std::string();
    return kit::Value::object(
        std::make_shared<Alphabet>(num(0, 0), num(1, 0), t, flag(3), flag(4), num(5, 0.05), num(6, 1)));
  });
}

}  // namespace brisko
