#pragma once
// The two files of the JSON dialogue. A dialogue file lists the lines of one conversation: who
// speaks, with which expression, the text, the mood of the speech bubble and the typing speed. A
// portrait file describes one speaking portrait: its atlas under images/dialogue/, its screen slot,
// size and position, and its expressions (a talking and an idle animation each, with offsets).
//
// Both stay the JSON objects they were read as: every key is looked up by name when it is used, so
// keys the game does not know stay in the object for the dialogue editors to write back. A value of
// the wrong type counts as missing and reads as the key's default; a short number pair reads 0 for
// each missing number.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/Math.h"
#include "kit/Value.h"

namespace brisko {

// One line of a dialogue file: a view of its object inside the file (changes reach the file).
struct DialogueLine {
  kit::Value record;

  // "portrait" when it is a string, else "bf".
  std::string portrait() const;
  // "expression" when it is a string.
  std::optional<std::string> expression() const;
  // The three values the box fills in before it shows the line (see fillDefaults).
  std::string text() const;
  std::string boxState() const;
  double speed() const;
  // Writes the defaults into the line: "text" " " when it is missing, no string or empty;
  // "boxState" "normal" when it is missing or no string; "speed" 0.05 when it is missing, no number
  // or NaN.
  void fillDefaults();
};

// A dialogue file: its object with the "dialogue" array of lines.
struct DialogueFile {
  kit::Value record;

  // The number of entries of "dialogue" (0 when it is missing or no array), lines or not.
  size_t size() const;
  // Entry `i` when it is a line (an object); null entries and other values are no lines.
  std::optional<DialogueLine> line(size_t i) const;
  // The index of the first line at `from` or after it; -1 when none is left.
  int nextLine(size_t from) const;
};

// One expression of a portrait file.
struct DialogueCharacterAnimation {
  kit::Value record;

  std::string anim() const;
  std::string loopName() const;  // "loop_name"
  std::string idleName() const;  // "idle_name"
  kit::Point loopOffsets() const;  // "loop_offsets"
  kit::Point idleOffsets() const;  // "idle_offsets"
};

// A portrait file.
struct DialogueCharacterFile {
  kit::Value record;

  std::string image() const;  // "" when missing: the portrait shows no picture
  // "dialogue_pos" ("left", "center", "right"; anything else is an unknown slot); empty when missing.
  std::string_view dialoguePos() const;
  double scale() const;  // 0 when missing: the natural size
  kit::Point position() const;
  // The entries of "animations" that are objects, in file order.
  std::vector<DialogueCharacterAnimation> animations() const;
};

// Reads a JSON object from a file on disk under the content root. False with the reason ("cannot be
// read", the JSON reader's message, ...) when it cannot be read, is too large, is not JSON or is no
// object. Files come from mods: one past the data-file size is refused before any of it is read.
bool readDialogueJson(const std::string& path, kit::Value& out, std::string& reason);
// The same for a text already in hand (from the asset libraries).
bool parseDialogueJson(const std::string& text, kit::Value& out, std::string& reason);

}  // namespace brisko
