/*
 * Numbers objects as they are constructed and resolves the cameras an object draws on: its own
 * list first, then the shared defaults.
 */
#include "kit/Basic.h"

#include "kit/Camera.h"
#include "kit/G.h"

namespace kit {

int Basic::idCounter = 0;

Basic::Basic() : ID(idCounter++) {}

const CameraList& Basic::drawCameras() const {
  if (!cameras.empty()) return cameras;
  return G::cameras().defaults;
}

std::shared_ptr<Camera> Basic::camera() const {
  const auto& list = drawCameras();
  if (!list.empty()) return list.front();
  return G::cameras().list.empty() ? nullptr : G::cameras().list.front();
}

}  // namespace kit
