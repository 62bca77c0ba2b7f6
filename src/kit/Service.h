#pragma once
// Global services the game object steps in a fixed order each step: inputs, then sound, then
// the timer manager, then the tween manager. Each service registers itself from its own file, so
// the game object needs to know none of them.
#include <functional>
#include <vector>

namespace platform {
struct Event;
}

namespace kit {

class Service {
 public:
  virtual ~Service() = default;
  // Step order: inputs 100-199, sound 200, timers 300, tweens 400, task pool 450, others after.
  virtual int order() const = 0;
  virtual void update(double elapsed) { (void)elapsed; }
  // An event from the window; called before the step that follows it.
  virtual void handleEvent(const platform::Event& event) { (void)event; }
  // A service that holds the input for itself (a file dialog over the screen) takes an event here:
  // true means no service hears it (so neither does any screen).
  virtual bool takesEvent(const platform::Event& event) {
    (void)event;
    return false;
  }
  // At the start of every window frame and every test step, after the window's events and before
  // the pause for lost focus: dialogs are pumped and their answers delivered here.
  virtual void beginFrame() {}
  // At a screen switch, before the old screen is destroyed (inputs reset, sounds stopped, tweens dropped).
  virtual void onStateSwitch() {}
  // At a game reset (everything dropped, forced).
  virtual void onGameReset() { onStateSwitch(); }
  virtual void onFocusLost() {}
  virtual void onFocusGained() {}
  // When a substate opens without persistentUpdate below it (inputs reset).
  virtual void onSubStateOpened() {}
};

// The registered services, sorted by order. Creating the game object instantiates them.
std::vector<Service*>& services();
void addServiceFactory(std::function<Service*()> factory);
void instantiateServices();

// Registers a service factory at static-initialisation time.
struct ServiceRegistrar {
  explicit ServiceRegistrar(std::function<Service*()> factory) { addServiceFactory(std::move(factory)); }
};

}  // namespace kit
