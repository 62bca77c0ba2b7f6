#pragma once
// The root of every game object: flags, camera list, update and draw (the framework's FlxBasic).
#include <memory>
#include <vector>

namespace kit {

class Camera;
using CameraList = std::vector<std::shared_ptr<Camera>>;

class Basic : public std::enable_shared_from_this<Basic> {
 public:
  Basic();
  virtual ~Basic() = default;
  Basic(const Basic&) = delete;
  Basic& operator=(const Basic&) = delete;

  int ID;
  bool active = true;
  bool visible = true;
  bool alive = true;
  bool exists = true;
  // The cameras this object draws on; empty = the current default draw targets.
  CameraList cameras;

  // The first of the cameras it draws on (the main camera when it has none of its own).
  std::shared_ptr<Camera> camera() const;
  // The cameras it is drawn on right now.
  const CameraList& drawCameras() const;

  virtual void update(double elapsed) { (void)elapsed; }
  virtual void draw() {}
  virtual void kill() {
    alive = false;
    exists = false;
  }
  virtual void revive() {
    alive = true;
    exists = true;
  }
  virtual void destroy() {
    exists = false;
    cameras.clear();
  }
  // True for groups (for recursive walks).
  virtual bool isGroup() const { return false; }

  static int idCounter;
};

using BasicPtr = std::shared_ptr<Basic>;

}  // namespace kit
