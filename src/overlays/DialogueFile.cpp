/*
 * Gives typed access to dialogue and portrait files that stay stored as parsed JSON records. The
 * getters check the type of a field on each read and substitute a default, so a file with missing
 * or mistyped fields still works. readDialogueJson loads both kinds of file: it reads the text,
 * has parseDialogueJson check that the top level is an object, then caps the names.
 */
#include "overlays/DialogueFile.h"

#include <cmath>

#include "core/NameCaps.h"
#include "core/Paths.h"
#include "kit/Frames.h"
#include "kit/Json.h"

namespace brisko {

using kit::Value;

namespace {

std::string stringOr(const Value& v, const char* def) { return v.isString() ? v.asString() : std::string(def); }

// A number pair; each missing or non-number entry reads 0.
kit::Point pairOf(const Value& v) {
  // A one-entry list [10] gives (10, 0), and anything but an array gives (0, 0).
  const Value& a = v.isArray() ? v.at(0) : Value::nullValue();
  const Value& b = v.isArray() ? v.at(1) : Value::nullValue();
  return {a.asNumber(0), b.asNumber(0)};
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Dialogue file

std::string DialogueLine::portrait() const { return stringOr(record.get("portrait"), "bf"); }

// No default here: the empty optional makes the portrait's playAnim pick a random expression.
std::optional<std::string> DialogueLine::expression() const {
  const Value& v = record.get("expression");
  if (!v.isString()) return std::nullopt;
  return v.asString();
}

std::string DialogueLine::text() const { return stringOr(record.get("text"), " "); }
std::string DialogueLine::boxState() const { return stringOr(record.get("boxState"), "normal"); }

// Only a missing, non-numeric or NaN speed becomes 0.05; zero and negative numbers are returned as
// written.
double DialogueLine::speed() const {
  const Value& v = record.get("speed");
  return v.isNumber() && !std::isnan(v.asNumber()) ? v.asNumber() : 0.05;
}

// Unlike text(), which returns an empty string unchanged, this also turns "" into a single space.
// Portrait and expression are not filled in.
void DialogueLine::fillDefaults() {
  if (!record.isMap()) return;
  const Value& text = record.get("text");
  if (!text.isString() || text.stringView().empty()) record.set("text", Value(" "));
  if (!record.get("boxState").isString()) record.set("boxState", Value("normal"));
  const Value& speed = record.get("speed");
  if (!speed.isNumber() || std::isnan(speed.asNumber())) record.set("speed", Value(0.05));
}

// Counts all entries, including those that are no lines, so an index below it may still give
// nothing from line().
size_t DialogueFile::size() const {
  const Value& list = record.get("dialogue");
  return list.isArray() ? list.size() : 0;
}

std::optional<DialogueLine> DialogueFile::line(size_t i) const {
  const Value& entry = record.get("dialogue").at(i);
  if (!entry.isMap()) return std::nullopt;
  return DialogueLine{entry};
}

// For [null, {...}, 5, {...}] a start of 0 gives 1, a start of 2 gives 3 and a start of 4 gives
// -1. A start past the end is allowed.
int DialogueFile::nextLine(size_t from) const {
  const Value& list = record.get("dialogue");
  if (!list.isArray()) return -1;
  for (size_t i = from; i < list.size(); ++i)
    if (list.at(i).isMap()) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------------------------------------------
// Portrait file

std::string DialogueCharacterAnimation::anim() const { return stringOr(record.get("anim"), ""); }
std::string DialogueCharacterAnimation::loopName() const { return stringOr(record.get("loop_name"), ""); }
std::string DialogueCharacterAnimation::idleName() const { return stringOr(record.get("idle_name"), ""); }
kit::Point DialogueCharacterAnimation::loopOffsets() const { return pairOf(record.get("loop_offsets")); }
kit::Point DialogueCharacterAnimation::idleOffsets() const { return pairOf(record.get("idle_offsets")); }

std::string DialogueCharacterFile::image() const { return stringOr(record.get("image"), ""); }
// The view owns no characters, so it must not be kept beyond a change to the record.
std::string_view DialogueCharacterFile::dialoguePos() const { return record.get("dialogue_pos").stringView(); }
double DialogueCharacterFile::scale() const { return record.get("scale").asNumber(0); }
kit::Point DialogueCharacterFile::position() const { return pairOf(record.get("position")); }

// Entries that are not objects are dropped, so positions in the result can differ from those in
// the file.
std::vector<DialogueCharacterAnimation> DialogueCharacterFile::animations() const {
  std::vector<DialogueCharacterAnimation> out;
  const Value& list = record.get("animations");
  for (size_t i = 0; i < list.size() && list.isArray(); ++i)
    if (list.at(i).isMap()) out.push_back({list.at(i)});
  return out;
}

// ---------------------------------------------------------------------------------------------------
// Reading

bool parseDialogueJson(const std::string& text, Value& out, std::string& reason) {
  kit::JsonError error;
  Value doc;
  if (!kit::parseJson(text, doc, error)) {
    reason = error.message;
    return false;
  }
  if (!doc.isMap()) {
    reason = "is not a JSON object";
    return false;
  }
  out = std::move(doc);
  return true;
}

bool readDialogueJson(const std::string& path, Value& out, std::string& reason) {
  // The bounded reader refuses a file past the data-file size before reading any of it.
  std::string text, error;
  // The reader's own message is preferred; the general wording covers an empty path and a failure
  // without a message.
  if (path.empty() || !kit::readTextFile(Paths::diskPath(path), text, &error)) {
    reason = error.empty() ? "cannot be read" : error;
    return false;
  }
  if (!parseDialogueJson(text, out, reason)) return false;
  // Names as a screen shows them at most: a portrait's image and animations, a line's portrait,
  // expression and box (the lines' own text is kept whole).
  NameCaps caps(path);
  // Runs after parsing because it changes the values inside out. One reader serves both file
  // kinds, so the keys of portrait and dialogue files are handled together.
  caps.capKey(out, "image");
  for (const char* key : {"anim", "loop_name", "idle_name"}) caps.capKeyInList(out, "animations", key);
  for (const char* key : {"portrait", "expression", "boxState", "sound"}) caps.capKeyInList(out, "dialogue", key);
  return true;
}

}  // namespace brisko
