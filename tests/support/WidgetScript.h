#pragma once
// Scripted mouse for widget tests, and a UI screen that writes down every widget event it hears.
#include <string>
#include <vector>

#include "kit/Basic.h"
#include "kit/Value.h"
#include "kit/ui/UIEvents.h"
#include "platform/Event.h"
#include "support/TestGame.h"

namespace testing_support {

struct HeardEvent {
  std::string name;
  kit::Basic* sender;
  kit::Value data;
};

// A UI screen keeping the events it hears (and, when set, a note pushed by callbacks in between).
class RecordingUIState : public kit::UIState {
 public:
  std::vector<HeardEvent> heard;
  void getEvent(const std::string& name, kit::Basic* sender, const kit::Value& data, const kit::Value&) override {
    heard.push_back({name, sender, data});
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& h : heard) out.push_back(h.name);
    return out;
  }
};

// Drives the window's mouse of a test game. Every call steps one frame unless it says otherwise.
class ScriptedMouse {
 public:
  explicit ScriptedMouse(TestGame& game) : game_(game) {}
  void moveTo(int x, int y) {
    send(platform::EventType::MouseMove, x, y);
    game_.step();
  }
  void pressAt(int x, int y) {
    send(platform::EventType::MouseMove, x, y);
    send(platform::EventType::MouseDown, x, y);
    game_.step();
  }
  void releaseAt(int x, int y) {
    send(platform::EventType::MouseMove, x, y);
    send(platform::EventType::MouseUp, x, y);
    game_.step();
  }
  void clickAt(int x, int y) {
    pressAt(x, y);
    releaseAt(x, y);
  }

 private:
  void send(platform::EventType type, int x, int y) {
    platform::Event e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.button = platform::MouseLeft;
    game_.game->injectEvent(e);
  }
  TestGame& game_;
};

}  // namespace testing_support
