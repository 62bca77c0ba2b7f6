/*
 * Turns a key code into a short label in stages: a table of fixed labels, then the two digit
 * ranges, then the kit's own key name with its capitals adjusted. The first stage that recognises
 * the code decides the text.
 */
#include "startup/InputFormatter.h"

#include <cctype>

#include "kit/Keyboard.h"
#include "kit/Reflect.h"

namespace brisko {

namespace {

// Null means the table has no label and the caller should go on; it is not the same as "---",
// which is a finished answer for -1.
const char* shortName(int key) {
  switch (key) {
    case -1:
      return "---";
    case 8:
      return "BckSpc";
    case 17:
      return "Ctrl";
    case 18:
      return "Alt";
    case 20:
      return "Caps";
    case 33:
      return "PgUp";
    case 34:
      return "PgDown";
    case 106:
      return "#*";
    case 107:
      return "#+";
    case 109:
      return "#-";
    case 110:
      return "#.";
    case 186:
      return ";";
    case 188:
      return ",";
    case 190:
      return ".";
    case 192:
      return "`";
    case 219:
      return "[";
    case 221:
      return "]";
    case 222:
      return "'";
    case 301:
      return "PrtScrn";
    default:
      return nullptr;
  }
}

}  // namespace

std::string InputFormatter::getKeyName(int key) {
  // Must come before the kit's names, so that these labels win for codes the kit may name
  // differently.
  if (const char* s = shortName(key)) return s;
  if (key >= kit::Key::ZERO && key <= kit::Key::NINE)
    return std::string(1, static_cast<char>('0' + key - kit::Key::ZERO));
  // The "#" sets numpad digits apart from the top row: NUMPADZERO + 3 gives "#3", while ZERO + 3
  // gives "3".
  if (key >= kit::Key::NUMPADZERO && key <= kit::Key::NUMPADNINE)
    return "#" + std::string(1, static_cast<char>('0' + key - kit::Key::NUMPADZERO));
  std::string name = kit::keyName(key);
  // Also protects the name[0] access below, which needs at least one character.
  if (name.empty()) return "---";
  // Lowers everything after the first character, so "SPACE" becomes "Space". The unsigned char
  // cast is needed because tolower is undefined for negative char values.
  for (size_t i = 1; i < name.size(); ++i)
    name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

KIT_REFLECT_CLASS(InputFormatter, "InputFormatter") {
  cls.staticMethod("getKeyName", [](int key) { return InputFormatter::getKeyName(key); });
}

}  // namespace brisko
