/*
 * Types a text out character by character and erases it again, with sounds, a blinking cursor and
 * callbacks. The full text is kept apart from the shown text, and a count of visible characters
 * links the two. start, erase and skip mostly set state, while update moves the count by the
 * elapsed time, rebuilds the shown string and detects completion when that string changes. Counts
 * are in characters and string offsets in bytes, so the two must be converted before they are
 * mixed.
 */
#include "kit/TypeText.h"

#include <algorithm>
#include <cmath>

#include "kit/G.h"
#include "kit/Keyboard.h"
#include "kit/Log.h"
#include "kit/Random.h"
#include "kit/Reflect.h"
#include "kit/Sound.h"

namespace kit {

const char* const TypeText::kDefaultSoundPath = "flixel/sounds/type.ogg";

namespace {
// Byte length of the first `count` characters of `s`.
size_t prefixBytes(const std::string& s, size_t count) {
  // The lead byte of a UTF-8 character tells its length. For "éa" and a count of 1 the result is
  // 2, as "é" takes two bytes.
  size_t i = 0;
  for (size_t k = 0; k < count && i < s.size(); ++k) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // A byte that cannot start a character counts as 1, so the loop moves on even through
    // malformed text.
    i += c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
  }
  // A character cut off at the end of the string would push i past it.
  return std::min(i, s.size());
}
}  // namespace

// The base gets an empty string, so nothing shows before typing starts. The real text waits in
// final_.
TypeText::TypeText(double x_, double y_, int width, const std::string& text, int size, bool embeddedFont)
    : Text(x_, y_, width, "", size, embeddedFont), final_(text), finalLength_(utf8Length(text)) {}

TypeText::~TypeText() = default;

void TypeText::start(std::optional<double> d, bool forceRestart, bool autoEraseArg,
                     std::optional<std::vector<int>> keys, std::function<void()> callback) {
  if (d) delay = *d;
  typing_ = true;
  erasing_ = false;
  paused = false;
  waiting_ = false;
  // Without a forced restart the visible count stays, and typing goes on from there.
  if (forceRestart) {
    setText("");
    length_ = 0;
  }
  autoErase = autoEraseArg;
  if (keys) skipKeys = std::move(*keys);
  completeCallback = std::move(callback);
  insertLineBreaks();
  if (useDefaultSound) loadDefaultSound();
}

// Turns the spaces where the layout wraps into real line breaks. Otherwise a word could begin on
// one line and jump to the next once it grew too long. Each swap is one byte for one byte, so
// finalLength_ stays correct.
void TypeText::insertLineBreaks() {
  if (!wordWrap() || final_.empty()) return;
  int lines = countLines(prefix + final_);
  for (size_t i = final_.size(); i-- > 0;) {
    if (final_[i] != ' ') continue;
    final_[i] = '\n';
    // If "aaa bbb" already wraps into two lines, a break at the space keeps the count at 2 and
    // stays. If it fits on one line, the break would make 2, so the space is put back.
    if (countLines(prefix + final_) != lines) final_[i] = ' ';
  }
}

void TypeText::erase(std::optional<double> d, bool forceRestart, std::optional<std::vector<int>> keys,
                     std::function<void()> callback) {
  erasing_ = true;
  typing_ = false;
  if (d) eraseDelay = *d;
  // Shows the complete text at once and erases from its end. Otherwise erasing begins at the
  // characters visible now.
  if (forceRestart) {
    length_ = finalLength_;
    candidate_ = prefix;
    candidate_ += final_;
    setText(candidate_);
  }
  if (keys) skipKeys = std::move(*keys);
  eraseCallback = std::move(callback);
}

// Replaces the text and stops all activity without calling either callback. Typing begins only
// with the next start.
void TypeText::resetText(const std::string& text) {
  setText("");
  final_ = text;
  finalLength_ = utf8Length(text);
  typing_ = erasing_ = waiting_ = paused = false;
  length_ = 0;
}

void TypeText::skip() {
  if (erasing_ || waiting_) {
    length_ = 0;
    waiting_ = false;
  } else if (typing_) {
    // Only the count moves. update rebuilds the text from it, and completion then runs as it does
    // for normal typing.
    length_ = finalLength_;
  }
}

void TypeText::setTypingVariation(double amount, bool on) {
  variation_ = on;
  // NaN is tested first, because clamp would let it through.
  variationAmount_ = std::isnan(amount) ? 0.5 : std::clamp(amount, 0.0, 1.0);
}

Text& TypeText::applyMarkup(const std::string& input, const std::vector<TextMarkupRule>& rules) {
  Text::applyMarkup(input, rules);
  // A copy is needed, since resetText blanks the shown text before it stores its argument. The
  // result stays hidden until start is called.
  std::string marked = text();
  resetText(marked);
  return *this;
}

void TypeText::loadDefaultSound() {
  if (defaultSound_) return;
  std::string error;
  auto asset = SoundAsset::fromFile(kDefaultSoundPath, SoundAsset::Mode::Decoded, &error);
  if (!asset) {
    // Shared by all instances, so a missing file is logged once, though each later start tries to
    // load it again.
    static bool reported = false;
    if (!reported) {
      reported = true;
      logMessage(std::string("The typing sound \"") + kDefaultSoundPath + "\" could not be loaded: " + error);
    }
    return;
  }
  // Through the front end, so the sound is in the sound list and gets updated like any other.
  defaultSound_ = G::sound().load(asset);
}

void TypeText::stopSounds() {
  for (auto& s : sounds)
    if (s) s->stop();
  if (defaultSound_) defaultSound_->stop();
}

void TypeText::playTypeSound() {
  // Custom sounds take precedence over the default one. One entry is picked at random, and null
  // entries are allowed and stay silent.
  if (!sounds.empty()) {
    if (!finishSounds) stopSounds();
    auto& s = sounds[static_cast<size_t>(G::random().intRange(0, static_cast<int>(sounds.size()) - 1))];
    if (s) s->play(!finishSounds);
  } else if (useDefaultSound && defaultSound_) {
    defaultSound_->play(!finishSounds);
  }
}

// The order matters: skipping comes first, so its new count is shown in this same update, and the
// text is rebuilt only after the count has moved.
void TypeText::update(double elapsed) {
  // 1. Skip keys.
  if (!skipKeys.empty() && G::keys().anyJustPressed(skipKeys)) skip();
  // 2. Waiting before an automatic erase.
  if (waiting_ && !paused) {
    waitTimer_ -= elapsed;
    if (waitTimer_ <= 0) {
      waiting_ = false;
      erasing_ = true;
    }
  }
  // 3. The typing clock.
  if (!waiting_ && !paused) {
    // The clock runs only while characters are left to type or erase, so no time builds up on a
    // finished text.
    if ((typing_ && length_ < finalLength_) || (erasing_ && length_ > 0)) timer_ += elapsed;
  }
  // 4. Characters typed or erased (several in one long frame).
  bool stepped = false;
  if (typing_ && timer_ >= delay) {
    // A delay of zero or less shows everything at once, which also avoids a division by zero.
    // Otherwise a timer of 0.12 with a delay of 0.05 types two characters.
    if (delay <= 0)
      length_ = finalLength_;
    else
      length_ = std::min(finalLength_, length_ + static_cast<size_t>(std::trunc(timer_ / delay)));
    stepped = true;
  }
  if (erasing_ && timer_ >= eraseDelay) {
    if (eraseDelay <= 0) {
      length_ = 0;
    } else {
      auto n = static_cast<size_t>(std::trunc(timer_ / eraseDelay));
      // The count is unsigned, so it is compared before subtracting. Going below zero would wrap
      // to a huge value.
      length_ = n >= length_ ? 0 : length_ - n;
    }
    stepped = true;
  }
  // 5. Timer remainder and one sound.
  if (stepped) {
    if (variation_) {
      double base = typing_ ? delay : eraseDelay;
      // With a delay of 0.1 and an amount of 0.5 the span is 0.025. The timer restarts between
      // -0.025 and 0.025, so the next character comes after 0.075 to 0.125.
      double span = base * variationAmount_ / 2;
      timer_ = G::random().floatRange(-span, span);
    } else {
      timer_ = delay > 0 ? std::fmod(timer_, delay) : 0;
    }
    playTypeSound();
  }
  // 6. What to show.
  candidate_ = prefix;
  // length_ counts characters but append wants bytes.
  candidate_.append(final_, 0, prefixBytes(final_, length_));
  if (showCursor) {
    cursorTimer_ += elapsed;
    size_t at = prefixBytes(final_, length_);
    bool lineBreakNext = at < final_.size() && final_[at] == '\n';
    // The cursor is off in the first half of each period and on in the second: with 0.5 it appears
    // after 0.25. Only the first character of the cursor string is used.
    if (cursorTimer_ > cursorBlinkSpeed / 2 && !lineBreakNext) candidate_ += utf8Prefix(cursorCharacter, 1);
    if (cursorTimer_ > cursorBlinkSpeed) cursorTimer_ = 0;
  }
  // 7. Completion is seen on the update that changes the shown text.
  if (candidate_ != text()) {
    setText(candidate_);
    if (length_ >= finalLength_ && typing_ && !waiting_ && !erasing_) {
      // The typing state is cleared before the callback, so that a start made inside it is not
      // undone by these lines.
      timer_ = 0;
      typing_ = false;
      stopSounds();
      if (completeCallback) {
        auto cb = completeCallback;  // the callback may start another line
        cb();
      }
      if (autoErase) {
        if (waitTime <= 0) {
          erasing_ = true;
        } else {
          waitTimer_ = waitTime;
          waiting_ = true;
        }
      }
    }
    if (length_ == 0 && erasing_ && !typing_ && !waiting_) {
      // As with typing, the state is reset first, so the callback can begin a new line.
      timer_ = 0;
      erasing_ = false;
      if (eraseCallback) {
        auto cb = eraseCallback;
        cb();
      }
    }
  }
  // 8. The ordinary update.
  Text::update(elapsed);
}

void TypeText::destroy() {
  // Must come before the lists are emptied, or the sounds could no longer be reached to stop them.
  stopSounds();
  sounds.clear();
  defaultSound_ = nullptr;
  completeCallback = nullptr;
  eraseCallback = nullptr;
  Text::destroy();
}

// ---- script names ----

namespace {
std::function<void()> callbackOf(const Value& v) {
  if (!v.isFunction()) return nullptr;
  return [v] { Reflect::callFunction(v, {}); };
}
std::optional<std::vector<int>> keysOf(const Value& v) {
  // No array means the current skip keys stay, while an empty array replaces them with none.
  if (!v.isArray()) return std::nullopt;
  std::vector<int> keys;
  for (const Value& k : *v.arrayItems())
    if (k.isNumber()) keys.push_back(static_cast<int>(k.asInt()));
  return keys;
}
}  // namespace

KIT_REFLECT_CLASS(TypeText, "flixel.addons.text.FlxTypeText") {
  cls.base<Text>();
  cls.field("delay", &TypeText::delay);
  cls.field("eraseDelay", &TypeText::eraseDelay);
  cls.field("showCursor", &TypeText::showCursor);
  cls.field("cursorCharacter", &TypeText::cursorCharacter);
  cls.field("cursorBlinkSpeed", &TypeText::cursorBlinkSpeed);
  cls.field("prefix", &TypeText::prefix);
  cls.field("autoErase", &TypeText::autoErase);
  cls.field("waitTime", &TypeText::waitTime);
  cls.field("paused", &TypeText::paused);
  cls.field("useDefaultSound", &TypeText::useDefaultSound);
  cls.field("finishSounds", &TypeText::finishSounds);
  cls.field("sounds", &TypeText::sounds);
  cls.field("skipKeys", &TypeText::skipKeys);
  // Reading gives an empty Value, as only the wrapped C++ function is stored.
  cls.property("completeCallback", [](TypeText&) { return Value(); },
               [](TypeText& t, const Value& v) { t.completeCallback = callbackOf(v); });
  cls.property("eraseCallback", [](TypeText&) { return Value(); },
               [](TypeText& t, const Value& v) { t.eraseCallback = callbackOf(v); });
  cls.method("start", [](TypeText& t, std::vector<Value>& a) {
    auto at = [&](size_t i) -> const Value& { return i < a.size() ? a[i] : Value::nullValue(); };
    std::optional<double> d;
    // A null or non-numeric delay leaves d empty, and start then keeps the current delay.
    if (at(0).isNumber()) d = at(0).asNumber();
    t.start(d, at(1).asBool(), at(2).asBool(), keysOf(at(3)), callbackOf(at(4)));
  });
  cls.method("erase", [](TypeText& t, std::vector<Value>& a) {
    auto at = [&](size_t i) -> const Value& { return i < a.size() ? a[i] : Value::nullValue(); };
    std::optional<double> d;
    if (at(0).isNumber()) d = at(0).asNumber();
    t.erase(d, at(1).asBool(), keysOf(at(2)), callbackOf(at(3)));
  });
  cls.method("resetText", [](TypeText& t, std::string s) { t.resetText(s); });
  cls.method("skip", [](TypeText& t) { t.skip(); });
  cls.method("setTypingVariation", [](TypeText& t, std::vector<Value>& a) {
    // Called without arguments, this turns variation on with an amount of 0.5.
    t.setTypingVariation(a.size() > 0 ? a[0].asNumber(0.5) : 0.5, a.size() > 1 ? a[1].asBool(true) : true);
  });
  // Missing arguments fall back one by one. The size defaults to 8 and the embedded font flag to
  // true.
  cls.constructor([](std::vector<Value>& a) {
    auto at = [&](size_t i) -> const Value& { return i < a.size() ? a[i] : Value::nullValue(); };
    return std::make_shared<TypeText>(at(0).asNumber(), at(1).asNumber(), static_cast<int>(at(2).asInt()),
                                      at(3).asString(), at(4).isNumber() ? static_cast<int>(at(4).asInt()) : 8,
                                      at(5).asBool(true));
  });
}

}  // namespace kit
