#pragma once
// The button state machine shared by keys, mouse buttons and gamepad buttons, and a listener
// list that tolerates listeners removing themselves (or others) while it is being dispatched.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kit {

// State of one button. A just-state lasts exactly one input update.
enum class InputState : int { JustReleased = -1, Released = 0, Pressed = 1, JustPressed = 2 };

class InputButton {
 public:
  // A press from the window. A press while held (auto-repeat) does not make a new just-press.
  void press() {
    last_ = current_;
    current_ = pressed() ? InputState::Pressed : InputState::JustPressed;
  }
  // A release from the window.
  void release() {
    last_ = current_;
    current_ = pressed() ? InputState::JustReleased : InputState::Released;
  }
  // Once per step, before the screen updates: a just-state that was already there at the previous
  // update settles into its plain state.
  void update() {
    if (last_ == InputState::JustReleased && current_ == InputState::JustReleased) {
      current_ = InputState::Released;
    } else if (last_ == InputState::JustPressed && current_ == InputState::JustPressed) {
      current_ = InputState::Pressed;
    }
    last_ = current_;
  }
  // Straight to released, with no just-released (mouse and gamepad resets).
  void reset() { current_ = last_ = InputState::Released; }

  InputState state() const { return current_; }
  bool hasState(InputState s) const {
    switch (s) {
      case InputState::Pressed: return pressed();
      case InputState::Released: return released();
      case InputState::JustPressed: return justPressed();
      case InputState::JustReleased: return justReleased();
    }
    return false;
  }
  bool pressed() const { return current_ == InputState::Pressed || current_ == InputState::JustPressed; }
  bool released() const { return current_ == InputState::Released || current_ == InputState::JustReleased; }
  bool justPressed() const { return current_ == InputState::JustPressed; }
  bool justReleased() const { return current_ == InputState::JustReleased; }

 private:
  InputState current_ = InputState::Released;
  InputState last_ = InputState::Released;
};

// Listeners of one kind of event, called in the order they were added. Removing a listener while
// the list is dispatching (the listener itself or another one) is safe: it is not called again and
// is dropped once the dispatch ends. A listener added during a dispatch first hears the next event.
template <class Event>
class ListenerList {
 public:
  using Fn = std::function<void(const Event&)>;

  void add(int id, Fn fn) {
    if (!fn) return;
    entries_.push_back({id, std::make_shared<Fn>(std::move(fn))});
  }
  bool remove(int id) {
    for (auto& e : entries_) {
      if (e.id == id && e.fn) {
        e.fn = nullptr;
        compact();
        return true;
      }
    }
    return false;
  }
  void clear() {
    for (auto& e : entries_) e.fn = nullptr;
    compact();
  }
  void dispatch(const Event& event) {
    ++depth_;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
      if (!entries_[i].fn) continue;
      std::shared_ptr<Fn> keep = entries_[i].fn;  // stays alive even if removed while running
      (*keep)(event);
    }
    --depth_;
    compact();
  }
  size_t size() const {
    size_t n = 0;
    for (auto& e : entries_) n += e.fn ? 1 : 0;
    return n;
  }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Fn> fn;
  };
  void compact() {
    if (depth_ > 0) return;
    std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
  }
  std::vector<Entry> entries_;
  int depth_ = 0;
};

}  // namespace kit
