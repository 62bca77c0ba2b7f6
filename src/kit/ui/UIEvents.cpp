/*
 * Finds the innermost open overlay of the current screen, hands it widget events at once, and
 * tells widgets whether another one holds the focus.
 */
#include "kit/ui/UIEvents.h"

#include "kit/G.h"

namespace kit::ui {

State* leafScreen() {
  State* s = G::state();
  while (s && s->subState) s = s->subState.get();
  return s;
}

bool event(const std::string& name, Basic* sender, const Value& data, const Value& params) {
  auto* target = dynamic_cast<UIScreen*>(leafScreen());
  if (!target) return false;
  target->getEvent(name, sender, data, params);
  return true;
}

bool raise(const UIWidget& widget, const std::string& name, Basic* sender, const Value& data) {
  if (!widget.broadcastToFlxUI) return false;
  return event(name, sender, data, widget.params);
}

bool inputAllowed(const Basic* widget) {
  // Checks each level, not just the leaf: focus held on the screen below also blocks an overlay's
  // widgets.
  for (State* s = G::state(); s; s = s->subState.get()) {
    auto* screen = dynamic_cast<UIScreen*>(s);
    if (screen && screen->focusHolder() && screen->focusHolder() != widget) return false;
  }
  return true;
}

}  // namespace kit::ui
