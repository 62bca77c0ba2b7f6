#pragma once
// A one-line text field of the editors (the UI kit's input text): a white box with a black rim, the
// text, and a blinking caret while it has the focus.
//
// Focus: each field on its own, at every update that sees a fresh left press: a press over it gives
// it the focus (the caret goes to the end; a press on a field that has it already puts the caret at
// the character pressed), a press anywhere else takes it away. A field that is not updated (on a
// hidden page) keeps what it had.
//
// Typing reaches the focused field from the window as it comes, before the next update, even when
// the field is hidden or inactive: characters from the window's text input (so they follow the
// keyboard layout and input method), the editing keys from key-downs (auto-repeat included). Left,
// Right, Home and End move the caret, with Shift they select; a mouse drag and Control+A select too.
// Typing, pasting, Backspace and Delete replace or remove the selection. Control+V pastes the
// clipboard's text at the caret as one line, once per stroke. Control (Command on macOS) chords type
// nothing; AltGr, which some systems report as Control with Alt, types as usual. Keys still reach the
// keyboard's states, so screens test hasFocus() before acting on their own keys.
//
// After every action the field calls `callback(text, action)` (action "input", "backspace",
// "delete" or "enter"), then raises its events: "input_input_text" or "delete_input_text" followed
// by "change_input_text", or "enter_input_text" alone; each with the text as data. The callback may
// end the screen or drop the field: the field stays alive through it and reads nothing of itself
// after it. Setting the text from code raises nothing.
//
// The field must be owned by a shared pointer (as everything added to a group is).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/Sprite.h"
#include "kit/Text.h"
#include "kit/ui/UIEvents.h"

namespace kit {

struct KeyEvent;

class InputText : public Sprite, public UIWidget {
 public:
  enum class Case { None, Upper, Lower };
  enum class Filter { None, OnlyAlpha, OnlyNumeric, OnlyAlphanumeric, Custom };

  InputText(double x = 0, double y = 0, double width = 150, const std::string& text = "", int size = 8,
            Color textColor = colors::BLACK, Color backgroundColor = colors::WHITE, bool embeddedFont = true);
  ~InputText() override;
  InputText(const InputText&) = delete;
  InputText& operator=(const InputText&) = delete;

  // Called after every action with the text and the action's name.
  std::function<void(const std::string& text, const std::string& action)> callback;
  std::function<void()> focusGained, focusLost;

  const std::string& text() const { return text_; }
  // Raises nothing; the caret and selection stay where they were (kept inside the text).
  void setText(const std::string& text);

  bool hasFocus() const { return hasFocus_; }
  // From code: gaining the focus puts the caret at the end; no focus callbacks.
  void setHasFocus(bool focus);
  // The caret, in characters from the start (0 … length).
  int caretIndex() const;
  void setCaretIndex(int index);
  // The selected characters [selectionBegin, selectionEnd); equal when nothing is selected.
  int selectionBegin() const;
  int selectionEnd() const;
  bool hasSelection() const { return selectionBegin() != selectionEnd(); }
  // Selects characters [from, to) and puts the caret at `to`.
  void select(int from, int to);
  int length() const { return static_cast<int>(chars_.size()); }

  // Applied to what is typed or pasted; setting one applies it to the text at once (raising nothing).
  Case forceCase() const { return forceCase_; }
  void setForceCase(Case c);
  Filter filterMode() const { return filterMode_; }
  void setFilterMode(Filter f);
  // With Filter::Custom, every match of this pattern is removed from what is typed (a pattern that
  // does not compile removes nothing).
  const std::string& customFilterPattern() const { return customPattern_; }
  void setCustomFilterPattern(const std::string& pattern);
  // 0: no limit. With a limit m, a character is typed only while the text stays below m characters
  // (so m − 1 can be typed), yet setting the limit cuts the text to m characters (0 empties it).
  int maxLength() const { return maxLength_; }
  void setMaxLength(int m);

  bool passwordMode() const { return passwordMode_; }
  void setPasswordMode(bool on);
  Color textColor() const { return textField_->color(); }
  void setTextColor(Color c) { textField_->setColor(c); }
  int size() const { return textField_->size(); }
  // The box behind the text (with `background` false nothing is drawn behind it).
  bool background = true;
  Color backgroundColor = colors::WHITE;
  Color fieldBorderColor = colors::BLACK;
  int fieldBorderThickness = 1;
  Color caretColor;
  int caretWidth = 1;
  // Appends {name: "value", value: the current text} to `list` and hands it with every event.
  void setParams(const Value& list);

  // The first of `fields` that has the focus (null when none): what the editors' typing guard asks.
  static InputText* firstFocused(const std::vector<std::shared_ptr<InputText>>& fields);
  // True while any field of the game has the focus.
  static bool anyFocused();

  // The text as drawn (its picture; inside the box, scrolled when the text is wider than the box).
  const std::shared_ptr<Text>& textField() const { return textField_; }
  // Whether the blinking caret shows right now (focused and in the visible half of the blink).
  bool caretShown() const { return hasFocus_ && blinkOn_; }

  void update(double elapsed) override;
  void draw() override;
  void destroy() override;

 private:
  void keyDown(const KeyEvent& e);
  void textTyped(const std::string& typed);
  // The clipboard's text at the caret, one line, replacing the selection.
  void paste();
  // Replaces the selection with `typed` after the case rule, the filter and the length limit; false
  // when nothing would change.
  bool insert(const std::u32string& typed);
  bool eraseSelection();
  void moveCaret(int to, bool extend);
  // Calls the callback and raises the action's events, touching nothing of the field after the
  // callback began.
  void finish(const char* action);
  void changed();
  void setFocus(bool focus, bool fromPress);
  void listen();
  void unlisten();
  int characterAtPointer() const;
  bool pointerOver() const;
  std::u32string filtered(std::u32string s) const;
  void placeParts();

  std::string text_;
  std::u32string chars_;
  int caret_ = 0;
  int anchor_ = -1;  // the other end of the selection, -1 when none
  bool hasFocus_ = false;
  Case forceCase_ = Case::None;
  Filter filterMode_ = Filter::None;
  std::string customPattern_;
  int maxLength_ = 0;
  bool passwordMode_ = false;

  double fieldWidth_ = 150;
  double scrollX_ = 0;
  double blinkTimer_ = 0;
  bool blinkOn_ = true;
  bool chordStroke_ = false;  // the latest key-down was a Control/Command chord
  int dragFrom_ = -1;         // character under a press inside the field while the button is held
  std::shared_ptr<Text> textField_;
  std::shared_ptr<Sprite> box_;
  int keyListener_ = 0, textListener_ = 0;
};

}  // namespace kit
