/*
 * Runs a screen with at most one overlay on top, which is a screen itself and may carry its own.
 * Opening and closing only leave a request; tryUpdate carries it out after the screen's update and
 * before the overlay's, so an overlay that closes itself is not destroyed in the middle of its own
 * update.
 */
#include "kit/State.h"

#include "kit/G.h"
#include "kit/Service.h"

namespace kit {

State::~State() = default;

void State::openSubState(std::shared_ptr<SubState> sub) {
  requestSubStateReset_ = true;
  requestedSubState_ = std::move(sub);
}

void State::closeSubState() { requestSubStateReset_ = true; }

void State::resetSubState() {
  if (subState) {
    // Keeps the overlay alive while its callback and destroy run.
    auto old = subState;
    if (old->closeCallback) old->closeCallback();
    if (destroySubStates) old->destroy();
  }
  subState = requestedSubState_;
  requestedSubState_ = nullptr;
  if (subState) {
    if (!persistentUpdate) {
      for (Service* s : services()) s->onSubStateOpened();
    }
    subState->parentState = this;
    // An overlay kept alive by destroySubStates = false and opened again skips create but still
    // gets openCallback.
    if (!subState->created) {
      subState->created = true;
      subState->create();
    }
    if (subState->openCallback) subState->openCallback();
  }
}

void State::tryUpdate(double elapsed) {
  if (persistentUpdate || !subState) update(elapsed);
  if (requestSubStateReset_) {
    requestSubStateReset_ = false;
    resetSubState();
  }
  if (subState) subState->tryUpdate(elapsed);
}

void State::draw() {
  if (persistentDraw || !subState) Group::draw();
  if (subState) subState->draw();
}

void State::destroy() {
  // Detached before it is destroyed; its closeCallback does not run on this path.
  if (subState) {
    auto sub = subState;
    subState = nullptr;
    sub->destroy();
  }
  requestedSubState_ = nullptr;
  Group::destroy();
}

Color State::bgColor() const { return G::cameras().bgColor(); }
void State::setBgColor(Color c) { G::cameras().setBgColor(c); }

void SubState::close() {
  if (parentState && parentState->subState.get() == this) parentState->closeSubState();
}

void SubState::draw() {
  // The dimming colour covers the whole visible view of each camera it draws on.
  if (alphaOf(subBgColor) > 0) {
    const CameraList& cams = cameras.empty() ? G::cameras().defaults : cameras;
    for (auto& cam : cams) {
      if (cam && cam->visible && cam->exists) cam->fill(subBgColor, true, 1);
    }
  }
  State::draw();
}

}  // namespace kit
