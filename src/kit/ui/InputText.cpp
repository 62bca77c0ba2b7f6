/*
 * Edits one line of text held as code points in chars_; the UTF-8 text_ and the drawn Text are
 * both rebuilt from it by changed(). Gaining the focus registers the keyboard listeners, and
 * losing it removes them. Keys, typed characters and pastes end in insert() or eraseSelection(),
 * and finish() then reports the action. The mouse is read in update(), which moves the focus, the
 * caret and the selection. Drawing first settles the horizontal scroll from the caret, then paints
 * the box, selection, text and caret in that order.
 */
#include "kit/ui/InputText.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "kit/Camera.h"
#include "kit/Clipboard.h"
#include "kit/G.h"
#include "kit/Keyboard.h"
#include "kit/Mouse.h"
#include "kit/Reflect.h"
#include "platform/System.h"

namespace kit {

namespace {

// Fields that have the focus; the window's text input is on while there is one.
int focusedFields = 0;

// The platform is told only when the count leaves or reaches zero. If a second field gains the
// focus before the first loses it, the count goes 1, 2, 1 and text input stays on without a call.
void countFocus(bool gained) {
  const int before = focusedFields;
  focusedFields = std::max(0, focusedFields + (gained ? 1 : -1));
  if ((before == 0) != (focusedFields == 0)) platform::setTextInput(focusedFields > 0);
}

// One element per code point, so caret, selection and length limit count characters and not bytes:
// "é" is two bytes in the string but one position here.
std::u32string decode(const std::string& s) {
  std::vector<uint32_t> cps;
  decodeUtf8(s, cps);
  return std::u32string(cps.begin(), cps.end());
}

std::string encode(const std::u32string& s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) appendUtf8(out, c);
  return out;
}

// ASCII only, so the alphabetic and alphanumeric filters remove accented letters.
bool asciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool asciiDigit(char32_t c) { return c >= '0' && c <= '9'; }

constexpr double kBlinkSeconds = 0.5;
constexpr Color kSelectionColor = 0xFF99C2F0;

}  // namespace

InputText::InputText(double x, double y, double width, const std::string& text, int size, Color textColor,
                     Color bgColor, bool embeddedFont)
    : Sprite(x, y), backgroundColor(bgColor), caretColor(textColor), fieldWidth_(width > 0 ? width : 150) {
  // A fully transparent colour also drops the border, since draw() paints both only while
  // `background` is set.
  background = alphaOf(bgColor) != 0;
  textField_ = std::make_shared<Text>(x, y, 0, "", size, embeddedFont);
  textField_->setColor(textColor);
  // One white pixel that draw() stretches and tints for every rectangle. The origin at its corner
  // makes scaling grow right and down from the position set.
  box_ = std::make_shared<Sprite>();
  box_->makeGraphic(1, 1, colors::WHITE);
  box_->origin.set(0, 0);
  scrollFactor.set(0, 0);
  moves = false;
  setText(text);
}

// A field that went through destroy() has hasFocus_ cleared already, so the focus is not counted
// off twice.
InputText::~InputText() {
  unlisten();
  if (hasFocus_) countFocus(false);
}

// The text is taken as given: case rule, filter and length limit are not run here.
void InputText::setText(const std::string& text) {
  chars_ = decode(text);
  changed();
}

// Must follow every edit of chars_. Password mode draws one asterisk per character, so character
// indices mean the same in the drawn text. Caret and anchor are pulled inside the new length; if
// both land on the same index, hasSelection() reads that as no selection.
void InputText::changed() {
  text_ = encode(chars_);
  textField_->setText(passwordMode_ ? std::string(chars_.size(), '*') : text_);
  width = fieldWidth_;
  height = textField_->height;
  caret_ = std::clamp(caret_, 0, length());
  if (anchor_ > length()) anchor_ = length();
}

void InputText::setPasswordMode(bool on) {
  passwordMode_ = on;
  changed();
}

int InputText::caretIndex() const { return std::clamp(caret_, 0, length()); }

void InputText::setCaretIndex(int index) {
  caret_ = std::clamp(index, 0, length());
  anchor_ = -1;
}

// The anchor may lie on either side of the caret: anchor 5 with caret 2 gives the range [2, 5).
int InputText::selectionBegin() const {
  const int c = caretIndex();
  return anchor_ < 0 ? c : std::min(c, std::min(anchor_, length()));
}

int InputText::selectionEnd() const {
  const int c = caretIndex();
  return anchor_ < 0 ? c : std::max(c, std::min(anchor_, length()));
}

// `from` becomes the anchor, so a backward selection works: select(4, 1) covers [1, 4) and leaves
// the caret at 1.
void InputText::select(int from, int to) {
  anchor_ = std::clamp(from, 0, length());
  caret_ = std::clamp(to, 0, length());
  if (anchor_ == caret_) anchor_ = -1;
}

void InputText::setForceCase(Case c) {
  forceCase_ = c;
  chars_ = filtered(chars_);
  changed();
}

// The filter edits the stored text itself, so characters it removes do not come back when the mode
// is relaxed later.
void InputText::setFilterMode(Filter f) {
  filterMode_ = f;
  chars_ = filtered(chars_);
  changed();
}

void InputText::setCustomFilterPattern(const std::string& pattern) {
  customPattern_ = pattern;
  chars_ = filtered(chars_);
  changed();
}

void InputText::setMaxLength(int m) {
  maxLength_ = std::max(0, m);
  if (length() > maxLength_) {
    chars_.resize(static_cast<size_t>(maxLength_));
    changed();
  }
}

void InputText::setParams(const Value& list) {
  Value p = list.isArray() ? list : Value::array({});
  Value entry = Value::map();
  entry.set("name", Value("value"));
  entry.set("value", Value(text_));
  p.push(entry);
  params = p;
}

InputText* InputText::firstFocused(const std::vector<std::shared_ptr<InputText>>& fields) {
  for (const auto& f : fields) {
    if (f && f->hasFocus()) return f.get();
  }
  return nullptr;
}

bool InputText::anyFocused() { return focusedFields > 0; }

// Case comes before the filter, so a custom pattern sees converted letters: with Case::Upper,
// "ab1" is "AB1" by the time it is matched, and [a-z] removes nothing.
std::u32string InputText::filtered(std::u32string s) const {
  for (char32_t& c : s) {
    if (forceCase_ == Case::Upper && c >= 'a' && c <= 'z') c = c - 'a' + 'A';
    if (forceCase_ == Case::Lower && c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
  }
  switch (filterMode_) {
    case Filter::None: break;
    case Filter::OnlyAlpha: std::erase_if(s, [](char32_t c) { return !asciiLetter(c); }); break;
    case Filter::OnlyNumeric: std::erase_if(s, [](char32_t c) { return !asciiDigit(c); }); break;
    case Filter::OnlyAlphanumeric:
      std::erase_if(s, [](char32_t c) { return !asciiLetter(c) && !asciiDigit(c); });
      break;
    case Filter::Custom:
      if (!customPattern_.empty()) {
        // `s` is assigned only after compiling and replacing both succeed, so an exception leaves
        // the text with just its case changed.
        try {
          const std::regex pattern(customPattern_);
          s = decode(std::regex_replace(encode(s), pattern, ""));
        } catch (const std::regex_error&) {
          // A pattern that does not compile filters nothing.
        }
      }
      break;
  }
  return s;
}

// ---- Focus and the listeners that feed a focused field ----

void InputText::setHasFocus(bool focus) { setFocus(focus, false); }

// The early return keeps focusedFields balanced: each real change counts once. Focus callbacks run
// only for mouse presses, last, and from a copy, so they may replace the std::function or drop the
// field.
void InputText::setFocus(bool focus, bool fromPress) {
  if (focus == hasFocus_) return;
  hasFocus_ = focus;
  countFocus(focus);
  if (focus) {
    caret_ = length();
    anchor_ = -1;
    blinkTimer_ = 0;
    blinkOn_ = true;
    // A chord remembered from an earlier focus would otherwise make textTyped() discard input.
    chordStroke_ = false;
    listen();
  } else {
    anchor_ = -1;
    dragFrom_ = -1;
    unlisten();
  }
  auto& cb = focus ? focusGained : focusLost;
  if (fromPress && cb) {
    auto run = cb;
    run();
  }
}

// The listeners hold a weak pointer and lock it for the length of each event, so a field released
// by its own callback lives until the handler returns. The field must already be owned by a shared
// pointer here, or the lock fails and no key arrives.
void InputText::listen() {
  if (keyListener_) return;
  std::weak_ptr<Basic> self = weak_from_this();
  keyListener_ = G::keys().addKeyDownListener([self](const KeyEvent& e) {
    if (auto alive = self.lock()) static_cast<InputText&>(*alive).keyDown(e);
  });
  textListener_ = G::keys().addTextInputListener([self](const std::string& typed) {
    if (auto alive = self.lock()) static_cast<InputText&>(*alive).textTyped(typed);
  });
}

// Zeroed ids mean "not registered", which lets destroy() and the destructor both call this.
void InputText::unlisten() {
  if (keyListener_) G::keys().removeListener(keyListener_);
  if (textListener_) G::keys().removeListener(textListener_);
  keyListener_ = textListener_ = 0;
}

// ---- Typing ----

void InputText::keyDown(const KeyEvent& e) {
  if (!hasFocus_ || !ui::inputAllowed(this)) return;
  const Keyboard& keys = G::keys();
  const bool shift = (e.mods & KeyMod::SHIFT) || keys.pressed(Key::SHIFT);
  const bool control = (e.mods & KeyMod::CONTROL) || keys.pressed(Key::CONTROL);
  const bool alt = (e.mods & (KeyMod::ALT | KeyMod::ALTGR)) || keys.pressed(Key::ALT);
  // Control with Alt is AltGr on some systems: that one types.
  chordStroke_ = (control && !alt) || (e.mods & KeyMod::COMMAND);
  blinkTimer_ = 0;
  blinkOn_ = true;
  switch (e.keyCode) {
    case Key::LEFT:
      // Without Shift an arrow collapses the selection to its edge instead of stepping: from [2,
      // 5), Left goes to 2 and Right to 5.
      if (!shift && hasSelection()) return moveCaret(selectionBegin(), false);
      return moveCaret(caretIndex() - 1, shift);
    case Key::RIGHT:
      if (!shift && hasSelection()) return moveCaret(selectionEnd(), false);
      return moveCaret(caretIndex() + 1, shift);
    case Key::HOME: return moveCaret(0, shift);
    case Key::END: return moveCaret(length(), shift);
    case Key::BACKSPACE:
      // With nothing selected, the character before the caret is selected and erased the same way.
      // At index 0 nothing gets selected, so no event is raised.
      if (!hasSelection() && caretIndex() > 0) select(caretIndex() - 1, caretIndex());
      if (eraseSelection()) finish("backspace");
      return;
    case Key::DELETE:
      // The caret end is given last so that it stays in place: in "abc" with the caret at 1,
      // select(2, 1) marks "b".
      if (!hasSelection() && caretIndex() < length()) select(caretIndex() + 1, caretIndex());
      if (eraseSelection()) finish("delete");
      return;
    case Key::ENTER: return finish("enter");
    case Key::TAB:
      if (!chordStroke_ && insert(U"\t")) finish("input");
      return;
    default: break;
  }
  if (!chordStroke_) return;
  if (e.keyCode == Key::V && !e.repeat) return paste();
  if (e.keyCode == Key::A) select(0, length());
}

// chordStroke_ comes from the latest key-down, so text arriving after a Control chord is dropped:
// Control+V does not also type a "v".
void InputText::textTyped(const std::string& typed) {
  if (!hasFocus_ || chordStroke_ || !ui::inputAllowed(this)) return;
  if (insert(decode(typed))) finish("input");
}

void InputText::paste() {
  if (!clipboard().hasText()) return;
  if (insert(decode(withoutLineBreaks(clipboard().text())))) finish("input");
}

bool InputText::insert(const std::u32string& typed) {
  std::u32string add = filtered(typed);
  std::erase_if(add, [](char32_t c) { return c == '\n' || c == '\r'; });
  if (add.empty()) return false;
  const int from = selectionBegin(), to = selectionEnd();
  // The selection's characters free their room. With limit 5, text "abc" and "b" selected, 2 are
  // kept and room is 5 - 1 - 2 = 2, so typing "xyz" gives "axyc".
  const int kept = length() - (to - from);
  if (maxLength_ > 0) {
    // The text stays below the limit (as the field always did).
    const int room = maxLength_ - 1 - kept;
    if (room <= 0) return false;
    if (static_cast<int>(add.size()) > room) add.resize(static_cast<size_t>(room));
  }
  chars_.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), add);
  caret_ = from + static_cast<int>(add.size());
  anchor_ = -1;
  changed();
  return true;
}

bool InputText::eraseSelection() {
  if (!hasSelection()) {
    anchor_ = -1;
    return false;
  }
  const int from = selectionBegin(), to = selectionEnd();
  chars_.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
  caret_ = from;
  anchor_ = -1;
  changed();
  return true;
}

// The first extending move plants the anchor at the old caret, and later ones keep it: from 3,
// Shift+Right twice selects [3, 5). Coming back to the anchor ends the selection.
void InputText::moveCaret(int to, bool extend) {
  const int c = caretIndex();
  if (extend && anchor_ < 0) anchor_ = c;
  if (!extend) anchor_ = -1;
  caret_ = std::clamp(to, 0, length());
  if (anchor_ == caret_) anchor_ = -1;
}

void InputText::finish(const char* action) {
  // Everything the events need is taken now: the callback may drop the field or end the screen.
  const std::string text = text_;
  const std::string what = action;
  const UIWidget widget = *this;
  Basic* sender = this;
  // Held to the end of the function, so `sender` still points to a live object while the events
  // are raised.
  auto keep = weak_from_this().lock();
  if (callback) {
    auto run = callback;
    run(text, what);
  }
  // The text from before the callback, even if the callback has set another one.
  const Value data(text);
  if (what == "input" || what == "backspace" || what == "delete") {
    ui::raise(widget, what == "input" ? "input_input_text" : "delete_input_text", sender, data);
    ui::raise(widget, "change_input_text", sender, data);
  } else if (what == "enter") {
    ui::raise(widget, "enter_input_text", sender, data);
  }
}

// ---- Mouse ----

bool InputText::pointerOver() const {
  // Pointer and field are compared per camera, because both positions depend on it. The border
  // lies outside this area and does not count as a hit.
  for (const auto& cam : drawCameras()) {
    if (!cam) continue;
    const Point p = G::mouse().getScreenPosition(cam.get());
    const Point s = getScreenPosition(cam.get());
    if (p.x >= s.x && p.x < s.x + width && p.y >= s.y && p.y < s.y + height) return true;
  }
  return false;
}

int InputText::characterAtPointer() const {
  const CameraList& cams = drawCameras();
  const Camera* cam = cams.empty() ? nullptr : cams.front().get();
  // Undoes what draw() adds: the 2-pixel inset and the scroll.
  const double px = G::mouse().getScreenPosition(cam).x - getScreenPosition(cam).x - 2 + scrollX_;
  // The boundary nearest to the pointer.
  int best = 0;
  double bestDistance = std::abs(px);
  // With boundaries at 0, 6 and 12, a pointer at 8 gives index 1. On a tie the earlier boundary
  // wins.
  for (int i = 1; i <= length(); ++i) {
    const double d = std::abs(px - textField_->characterX(i));
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

void InputText::update(double elapsed) {
  Sprite::update(elapsed);
  if (hasFocus_) {
    blinkTimer_ += elapsed;
    // A long frame may toggle several times: 1.2 seconds toggles twice and leaves 0.2 on the
    // timer.
    while (blinkTimer_ >= kBlinkSeconds) {
      blinkTimer_ -= kBlinkSeconds;
      blinkOn_ = !blinkOn_;
    }
  }
  Mouse& mouse = G::mouse();
  if (!mouse.enabled || !ui::inputAllowed(this)) return;
  if (mouse.justPressed()) {
    const bool over = pointerOver();
    if (over && hasFocus_) {
      setCaretIndex(characterAtPointer());
      blinkTimer_ = 0;
      blinkOn_ = true;
    } else if (over != hasFocus_) {
      auto keep = weak_from_this().lock();  // a focus callback may drop the field
      setFocus(over, true);
      if (!exists) return;
    }
    dragFrom_ = over ? characterAtPointer() : -1;
  } else if (dragFrom_ >= 0 && mouse.pressed() && hasFocus_) {
    const int at = characterAtPointer();
    // A press that has not moved selects nothing, which leaves the caret at the end after a
    // focusing press. Once a selection exists, dragging back to the start must still call select()
    // to collapse it.
    if (at != dragFrom_ || hasSelection()) select(dragFrom_, at);
  } else if (!mouse.pressed()) {
    dragFrom_ = -1;
  }
}

// ---- Drawing ----

void InputText::placeParts() {
  // Keep the caret inside the box: the text scrolls when it is wider than the box.
  const double inner = std::max(1.0, fieldWidth_ - 4);
  const double caretX = textField_->characterX(caretIndex());
  // At width 150, inner is 146: a caret at 160 scrolls by 14. If the text then shrinks to end at
  // 120, the clamp below brings the scroll back to 0.
  if (caretX - scrollX_ > inner) scrollX_ = caretX - inner;
  if (caretX < scrollX_) scrollX_ = caretX;
  const double textEnd = textField_->characterX(length());
  scrollX_ = std::clamp(scrollX_, 0.0, std::max(0.0, textEnd - inner));
  textField_->setPosition(x - scrollX_, y);
  textField_->scrollFactor = scrollFactor;
  textField_->cameras = cameras;
  textField_->setAlpha(alpha());
  // The clip moves right by as much as the text moved left, so the visible window stays on the
  // box.
  textField_->setClipRect(Rect(scrollX_, 0, fieldWidth_, textField_->height));
  box_->scrollFactor = scrollFactor;
  box_->cameras = cameras;
}

void InputText::draw() {
  placeParts();
  auto rect = [this](double rx, double ry, double rw, double rh, Color c) {
    if (rw <= 0 || rh <= 0) return;
    box_->setPosition(rx, ry);
    box_->scale.set(rw, rh);
    box_->setColor(c);
    // The field's opacity and the colour's own alpha multiply: 0.5 with a colour alpha of 128
    // draws at about 0.25.
    box_->setAlpha(alpha() * alphaOf(c) / 255.0);
    box_->draw();
  };
  if (background) {
    const double t = fieldBorderThickness;
    // The border is a larger filled rectangle under the background, so a translucent background
    // lets its colour show through.
    if (t > 0) rect(x - t, y - t, fieldWidth_ + 2 * t, height + 2 * t, fieldBorderColor);
    rect(x, y, fieldWidth_, height, backgroundColor);
  }
  if (hasFocus_ && hasSelection()) {
    // Both ends are cut to the visible part; a selection scrolled out of view gets no positive
    // width and rect() skips it.
    const double l = std::max(0.0, textField_->characterX(selectionBegin()) - scrollX_);
    const double r = std::min(fieldWidth_ - 2, textField_->characterX(selectionEnd()) - scrollX_);
    rect(x + 2 + l, y + 2, r - l, size() + 2, kSelectionColor);
  }
  textField_->draw();
  if (caretShown()) {
    const double cx = std::min(fieldWidth_ - 1, 2 + textField_->characterX(caretIndex()) - scrollX_);
    rect(x + cx, y + 1, caretWidth, size() + 2, caretColor);
  }
}

// Drops the focus without calling focusLost, and clears hasFocus_ so that the destructor does not
// count it again.
void InputText::destroy() {
  unlisten();
  if (hasFocus_) {
    hasFocus_ = false;
    countFocus(false);
  }
  Sprite::destroy();
}

// Properties go through the setters, so writes by name get the same clamping, focus counting and
// text rebuilding as calls from code.
KIT_REFLECT_CLASS(kit::InputText, "flixel.addons.ui.FlxUIInputText") {
  cls.base<kit::Sprite>();
  cls.property("text", [](kit::InputText& t) { return t.text(); }, [](kit::InputText& t, std::string v) { t.setText(v); });
  cls.property("hasFocus", [](kit::InputText& t) { return t.hasFocus(); },
               [](kit::InputText& t, bool on) { t.setHasFocus(on); });
  cls.property("caretIndex", [](kit::InputText& t) { return t.caretIndex(); },
               [](kit::InputText& t, int i) { t.setCaretIndex(i); });
  cls.property("maxLength", [](kit::InputText& t) { return t.maxLength(); },
               [](kit::InputText& t, int m) { t.setMaxLength(m); });
  cls.property("passwordMode", [](kit::InputText& t) { return t.passwordMode(); },
               [](kit::InputText& t, bool on) { t.setPasswordMode(on); });
  cls.field("broadcastToFlxUI", &kit::InputText::broadcastToFlxUI);
}

}  // namespace kit
