/*
 * Turns key events into one button state per key code and answers questions about those states by
 * code, name or list. One sorted name table feeds the list of real keys, the mask of valid codes,
 * the name lookups and the script names, so a key added there appears in all of them. Between
 * steps handleEvent changes states and calls listeners at once; update then moves the states on
 * once a step. Queries by name are turned into codes and end in checkStatus.
 */
#include "kit/Keyboard.h"

#include <algorithm>
#include <cctype>

#include "kit/G.h"
#include "kit/Reflect.h"
#include "platform/Event.h"

namespace kit {

namespace {

// Spells out the irregular codes and fills the runs of consecutive codes with loops, which rely on
// the digits, letters, numpad digits and F keys each being numbered without gaps.
std::vector<std::pair<int, std::string>> buildTable() {
  std::vector<std::pair<int, std::string>> t = {
      {Key::ANY, "ANY"},
      {Key::NONE, "NONE"},
      {Key::BACKSPACE, "BACKSPACE"},
      {Key::TAB, "TAB"},
      {Key::ENTER, "ENTER"},
      {Key::SHIFT, "SHIFT"},
      {Key::CONTROL, "CONTROL"},
      {Key::ALT, "ALT"},
      {Key::CAPSLOCK, "CAPSLOCK"},
      {Key::ESCAPE, "ESCAPE"},
      {Key::SPACE, "SPACE"},
      {Key::PAGEUP, "PAGEUP"},
      {Key::PAGEDOWN, "PAGEDOWN"},
      {Key::END, "END"},
      {Key::HOME, "HOME"},
      {Key::LEFT, "LEFT"},
      {Key::UP, "UP"},
      {Key::RIGHT, "RIGHT"},
      {Key::DOWN, "DOWN"},
      {Key::INSERT, "INSERT"},
      {Key::DELETE, "DELETE"},
  };
  // Shared by the top row and the numpad: i = 3 gives "THREE" for 51 and "NUMPADTHREE" for 99.
  const char* digits[] = {"ZERO", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
  for (int i = 0; i < 10; ++i) t.emplace_back(Key::ZERO + i, digits[i]);
  for (int i = 0; i < 26; ++i) t.emplace_back(Key::A + i, std::string(1, static_cast<char>('A' + i)));
  for (int i = 0; i < 10; ++i) t.emplace_back(Key::NUMPADZERO + i, std::string("NUMPAD") + digits[i]);
  t.emplace_back(Key::NUMPADMULTIPLY, "NUMPADMULTIPLY");
  t.emplace_back(Key::NUMPADPLUS, "NUMPADPLUS");
  t.emplace_back(Key::NUMPADMINUS, "NUMPADMINUS");
  t.emplace_back(Key::NUMPADPERIOD, "NUMPADPERIOD");
  // The names count from 1 while i counts from 0: i = 11 gives code 123 and "F12".
  for (int i = 0; i < 12; ++i) t.emplace_back(Key::F1 + i, "F" + std::to_string(i + 1));
  t.insert(t.end(), {{Key::SEMICOLON, "SEMICOLON"},
                     {Key::PLUS, "PLUS"},
                     {Key::COMMA, "COMMA"},
                     {Key::MINUS, "MINUS"},
                     {Key::PERIOD, "PERIOD"},
                     {Key::SLASH, "SLASH"},
                     {Key::GRAVEACCENT, "GRAVEACCENT"},
                     {Key::LBRACKET, "LBRACKET"},
                     {Key::BACKSLASH, "BACKSLASH"},
                     {Key::RBRACKET, "RBRACKET"},
                     {Key::QUOTE, "QUOTE"},
                     {Key::PRINTSCREEN, "PRINTSCREEN"}});
  // keyName searches this table by halves and realKeys takes its order from it, so it has to be
  // ascending wherever a new entry is put above.
  std::stable_sort(t.begin(), t.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return t;
}

// The real keys, ascending (the order of the "first" queries and of ANY scans).
const std::vector<int>& realKeys() {
  // Built once, on the first call. Leaving out the negative codes drops ANY and NONE, so each
  // entry can index keys_ directly.
  static const std::vector<int> keys = [] {
    std::vector<int> k;
    for (auto& [code, name] : keyTable())
      if (code >= 0) k.push_back(code);
    return k;
  }();
  return keys;
}

// Makes isKeyCode a single array read instead of a search. Key::MAX_CODE must stay the highest
// code in the table, because a larger one would be written past the end of the mask.
const std::array<bool, Key::MAX_CODE + 1>& realKeyMask() {
  static const std::array<bool, Key::MAX_CODE + 1> mask = [] {
    std::array<bool, Key::MAX_CODE + 1> m{};
    for (int c : realKeys()) m[c] = true;
    return m;
  }();
  return mask;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // toupper is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the casts.
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

// Built on first use, so it is ready for a caller at any point of start-up, and the reference
// stays good afterwards.
const std::vector<std::pair<int, std::string>>& keyTable() {
  static const std::vector<std::pair<int, std::string>> table = buildTable();
  return table;
}

// A result of NONE has two meanings, the name "NONE" itself or an unknown name; named() tells them
// apart.
int keyFromName(std::string_view name) {
  for (auto& [code, n] : keyTable())
    if (equalsIgnoreCase(n, name)) return code;
  return Key::NONE;
}

std::string keyName(int code) {
  const auto& t = keyTable();
  // Finds the first entry not below the code, which need not be the code itself: 108 lands on 109
  // (NUMPADMINUS) and so gives an empty name, and 302 runs to the end.
  auto it = std::lower_bound(t.begin(), t.end(), code, [](const auto& e, int c) { return e.first < c; });
  return it != t.end() && it->first == code ? it->second : std::string();
}

// The range tests come first because they guard the array index. A code within the range can still
// be no key, such as 108.
bool isKeyCode(int code) { return code >= 0 && code <= Key::MAX_CODE && realKeyMask()[code]; }

// ------------------------------------------------------------------------------------------------

Keyboard& Keyboard::instance() {
  static Keyboard k;
  return k;
}

Keyboard& G::keys() { return Keyboard::instance(); }

namespace {
// Each new game object starts with a fresh keyboard.
ServiceRegistrar reg([] {
  Keyboard::instance().clearAll();
  return &Keyboard::instance();
});
}  // namespace

bool Keyboard::anyKeyIn(InputState state) const {
  for (int c : realKeys())
    if (keys_[c].hasState(state)) return true;
  return false;
}

// ANY and NONE must be handled before isKeyCode, which refuses negative codes. NONE is the exact
// opposite of ANY for the same state. A code without a key is false for every state, Released
// included.
bool Keyboard::checkStatus(int key, InputState state) const {
  if (key == Key::ANY) return anyKeyIn(state);
  if (key == Key::NONE) return !anyKeyIn(state);
  if (!isKeyCode(key)) return false;
  return keys_[key].hasState(state);
}

bool Keyboard::named(std::string_view name, InputState state) const {
  int code = keyFromName(name);
  // Without this test a misspelt name would be taken for NONE and read as true whenever no key is
  // in the state.
  if (code == Key::NONE && !equalsIgnoreCase(name, "NONE")) return false;
  return checkStatus(code, state);
}

bool Keyboard::anyCheck(const std::vector<int>& keys, InputState state) const {
  // Entries go through checkStatus, so a NONE in the list makes the answer true while no key is in
  // the state.
  for (int k : keys)
    if (checkStatus(k, state)) return true;
  return false;
}

// realKeys is ascending, so the first match is the lowest code: with LEFT (37) and A (65) both in
// the state the answer is 37.
int Keyboard::first(InputState state) const {
  for (int c : realKeys())
    if (keys_[c].hasState(state)) return c;
  return -1;
}

std::vector<int> Keyboard::getIsDown() const {
  std::vector<int> out;
  for (int c : realKeys())
    if (keys_[c].pressed()) out.push_back(c);
  return out;
}

void Keyboard::reset() {
  // Uses release() and not the button's reset(), so held keys still pass through just released;
  // clearAll is the variant that skips this.
  for (int c : realKeys()) keys_[c].release();
}

// The listener id counter is not restarted, so an id from before the call cannot match a listener
// added later.
void Keyboard::clearAll() {
  for (auto& k : keys_) k.reset();
  downListeners_.clear();
  upListeners_.clear();
  textListeners_.clear();
  enabled = true;
  resetOnStateSwitch = true;
}

int Keyboard::addKeyDownListener(std::function<void(const KeyEvent&)> fn) {
  // All three kinds of listener draw from one counter, so an id belongs to one list at most and
  // removeListener can try them in turn.
  int id = nextListenerId_++;
  downListeners_.add(id, std::move(fn));
  return id;
}

int Keyboard::addKeyUpListener(std::function<void(const KeyEvent&)> fn) {
  int id = nextListenerId_++;
  upListeners_.add(id, std::move(fn));
  return id;
}

int Keyboard::addTextInputListener(std::function<void(const std::string&)> fn) {
  int id = nextListenerId_++;
  textListeners_.add(id, std::move(fn));
  return id;
}

bool Keyboard::removeListener(int id) {
  return downListeners_.remove(id) || upListeners_.remove(id) || textListeners_.remove(id);
}

// States move on by steps, not by time, so the elapsed time is not used. This runs whether or not
// the keyboard is enabled.
void Keyboard::update(double) {
  for (int c : realKeys()) keys_[c].update();
}

// handleEvent passes the window's modifier flags on unchanged, so both sets of numbers have to
// agree; a mismatch stops the build.
static_assert(KeyMod::SHIFT == platform::ModShift && KeyMod::CONTROL == platform::ModControl &&
              KeyMod::ALT == platform::ModAlt && KeyMod::COMMAND == platform::ModCommand &&
              KeyMod::ALTGR == platform::ModAltGr);

void Keyboard::handleEvent(const platform::Event& e) {
  if (e.type == platform::EventType::TextInput) {
    if (!e.text.empty()) textListeners_.dispatch(e.text);
    return;
  }
  const bool down = e.type == platform::EventType::KeyDown;
  if (!down && e.type != platform::EventType::KeyUp) return;
  // Also guards the index into keys_ below. Listeners do not hear of such a key either.
  if (!isKeyCode(e.keyCode)) return;  // a key the table does not know
  if (enabled) {
    if (down) {
      // An auto-repeat is not a new press, so a held key does not become just pressed again.
      if (!e.repeat) keys_[e.keyCode].press();
    } else {
      keys_[e.keyCode].release();
    }
  }
  // Built after the state change, so a listener that queries the keyboard sees this event
  // included. The repeat flag is forced to false for key-ups.
  KeyEvent ev{e.keyCode, e.timeMs, down && e.repeat, e.mods};
  (down ? downListeners_ : upListeners_).dispatch(ev);
}

void Keyboard::onStateSwitch() {
  // A key held across the switch counts as up until it is pressed anew, since its auto-repeats do
  // not press it.
  if (resetOnStateSwitch) reset();
}

void Keyboard::onSubStateOpened() {
  if (resetOnStateSwitch) reset();
}

// ------------------------------------------------------------------------------------------------
// Script names: FlxG.keys.pressed.LEFT, FlxG.keys.anyJustPressed([...]), FlxKey.SPACE.

namespace {
// The four key lists of the keyboard ("pressed", "justPressed", ...), each answering by key name.
struct KeyList {
  InputState state;
};
// These live as long as the program, so the script getters below can hand out references to them.
KeyList kPressedList{InputState::Pressed}, kJustPressedList{InputState::JustPressed},
    kReleasedList{InputState::Released}, kJustReleasedList{InputState::JustReleased};
struct KeyNames {};
}  // namespace

// Every name in the table becomes a property, ANY and NONE included. The code is captured when the
// class is registered, so reading a property needs no name lookup.
KIT_REFLECT_CLASS(KeyList, "flixel.input.FlxKeyList") {
  for (const auto& [code, name] : keyTable()) {
    // A structured binding cannot be captured directly by a lambda before C++20, hence the plain
    // copy.
    int c = code;
    cls.readonly(name, [c](KeyList& l) { return Keyboard::instance().checkStatus(c, l.state); });
  }
}

KIT_REFLECT_CLASS(Keyboard, "flixel.input.keyboard.FlxKeyboard") {
  cls.field("enabled", &Keyboard::enabled);
  cls.field("preventDefaultKeys", &Keyboard::preventDefaultKeys);
  cls.readonly("pressed", [](Keyboard&) -> KeyList& { return kPressedList; });
  cls.readonly("justPressed", [](Keyboard&) -> KeyList& { return kJustPressedList; });
  cls.readonly("released", [](Keyboard&) -> KeyList& { return kReleasedList; });
  cls.readonly("justReleased", [](Keyboard&) -> KeyList& { return kJustReleasedList; });
  cls.method("anyPressed", [](Keyboard& k, std::vector<int> keys) { return k.anyPressed(keys); });
  cls.method("anyJustPressed", [](Keyboard& k, std::vector<int> keys) { return k.anyJustPressed(keys); });
  cls.method("anyJustReleased", [](Keyboard& k, std::vector<int> keys) { return k.anyJustReleased(keys); });
  cls.method("checkStatus", [](Keyboard& k, int key, int state) {
    // Scripts pass the state as a plain number. Anything outside -1 to 2 answers false before the
    // cast, so 3 never becomes an InputState.
    return state >= -1 && state <= 2 && k.checkStatus(key, static_cast<InputState>(state));
  });
  cls.method("firstPressed", [](Keyboard& k) { return k.firstPressed(); });
  cls.method("firstJustPressed", [](Keyboard& k) { return k.firstJustPressed(); });
  cls.method("firstJustReleased", [](Keyboard& k) { return k.firstJustReleased(); });
  cls.method("getIsDown", [](Keyboard& k) { return k.getIsDown(); });
  cls.method("reset", [](Keyboard& k) { k.reset(); });
}

// Gives scripts the codes as constants, so FlxKey.SPACE reads 32.
KIT_REFLECT_CLASS(KeyNames, "flixel.input.keyboard.FlxKey") {
  for (const auto& [code, name] : keyTable()) {
    int c = code;
    cls.staticReadonly(name, [c] { return c; });
  }
  cls.staticMethod("fromString", [](std::string name) { return keyFromName(name); });
  cls.staticMethod("toString", [](int code) { return keyName(code); });
}

namespace {
struct InputStateNames {};
}  // namespace

// The script's checkStatus casts these numbers straight to InputState, so they must match that
// enum's values.
KIT_REFLECT_CLASS(InputStateNames, "flixel.input.FlxInputState") {
  cls.staticReadonly("JUST_RELEASED", [] { return -1; });
  cls.staticReadonly("RELEASED", [] { return 0; });
  cls.staticReadonly("PRESSED", [] { return 1; });
  cls.staticReadonly("JUST_PRESSED", [] { return 2; });
}

}  // namespace kit
