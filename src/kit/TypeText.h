#pragma once
// A text whose visible part grows one character at a time, with optional erasing, cursor, skip keys
// and typing sounds (the framework add-on's FlxTypeText).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/Text.h"

namespace kit {

class Sound;

class TypeText : public Text {
 public:
  // The shown text starts empty; `text` is the text to type.
  TypeText(double x, double y, int width, const std::string& text, int size = 8, bool embeddedFont = true);
  ~TypeText() override;

  double delay = 0.05;       // seconds per typed character
  double eraseDelay = 0.02;  // seconds per erased character
  bool showCursor = false;
  std::string cursorCharacter = "|";
  double cursorBlinkSpeed = 0.5;
  std::string prefix;        // always shown in front, never typed
  bool autoErase = false;
  double waitTime = 1.0;     // seconds between completion and auto-erase
  bool paused = false;
  std::vector<std::shared_ptr<Sound>> sounds;  // one random sound per update that typed
  bool useDefaultSound = false;
  bool finishSounds = false;
  std::vector<int> skipKeys;  // key codes
  std::function<void()> completeCallback;
  std::function<void()> eraseCallback;

  // The built-in typing click, used with `useDefaultSound`.
  static const char* const kDefaultSoundPath;

  // Starts typing. The callback always replaces `completeCallback` (none when omitted), and
  // `autoErase` always takes the argument.
  void start(std::optional<double> delay = std::nullopt, bool forceRestart = false, bool autoErase = false,
             std::optional<std::vector<int>> skipKeys = std::nullopt, std::function<void()> callback = nullptr);
  void erase(std::optional<double> delay = std::nullopt, bool forceRestart = false,
             std::optional<std::vector<int>> skipKeys = std::nullopt, std::function<void()> callback = nullptr);
  // Sets a new text to type, clears the shown one and stops (does not start typing).
  void resetText(const std::string& text);
  // Shows everything at the next update (or clears it while erasing or waiting).
  void skip();
  void setTypingVariation(double amount = 0.5, bool on = true);

  const std::string& finalText() const { return final_; }
  size_t typedLength() const { return length_; }
  bool isTyping() const { return typing_; }
  bool isErasing() const { return erasing_; }
  bool isWaiting() const { return waiting_; }

  void update(double elapsed) override;
  void destroy() override;
  Text& applyMarkup(const std::string& input, const std::vector<TextMarkupRule>& rules) override;

 private:
  void insertLineBreaks();
  void playTypeSound();
  void stopSounds();
  void loadDefaultSound();

  std::string final_;
  size_t finalLength_ = 0;  // characters
  size_t length_ = 0;
  double timer_ = 0;
  double waitTimer_ = 0;
  double cursorTimer_ = 0;
  bool typing_ = false, erasing_ = false, waiting_ = false;
  bool variation_ = false;
  double variationAmount_ = 0.5;
  std::string candidate_;
  std::shared_ptr<Sound> defaultSound_;
};

using TypeTextPtr = std::shared_ptr<TypeText>;

}  // namespace kit
