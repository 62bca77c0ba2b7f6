#pragma once
// Global access to the running game (the framework's FlxG).
#include <functional>
#include <memory>

#include "kit/Camera.h"
#include "kit/Graphic.h"
#include "kit/Math.h"

namespace kit {

class Game;
class State;
class Keyboard;
class Mouse;
class GamepadManager;
class SoundFrontEnd;
class Random;
class Save;
class WindowControls;

class G {
 public:
  static Game* game;
  static int width, height;
  static double elapsed;
  static double timeScale;
  static bool fixedTimestep;
  static double maxElapsed;
  static bool autoPause;
  static Rect worldBounds;
  static int worldDivisions;
  static double initialZoom;

  static CameraFrontEnd& cameras();
  static Camera* camera();  // the main camera (may be null before the first screen)
  static BitmapCache& bitmap();
  static State* state();
  // Whether the game's window is shown full screen (false without a window).
  static bool fullscreen();
  static void setFullscreen(bool on);
  // The game's window controls (null without a window): border, maximize, minimize, restore.
  static WindowControls* window();
  // Resizes the window (sizes outside 1 … 16384 pixels are ignored).
  static void resizeWindow(int w, int h);
  // Fits the game picture to a window of w × h pixels again (the framework's scale mode).
  static void measureGameArea(int w, int h);

  // Services defined in their own files.
  static Keyboard& keys();
  static Mouse& mouse();
  static GamepadManager& gamepads();
  static SoundFrontEnd& sound();
  static Random& random();
  // The framework's default save object (FlxG.save); unbound until the game binds it.
  static Save& save();

  static void switchState(std::shared_ptr<State> next);
  static void resetState();
  static void resetGame();

  static int updateFramerate();
  static void setUpdateFramerate(int fps);
  static int drawFramerate();
  static void setDrawFramerate(int fps);

  // Milliseconds on the game's clock (real time, or the simulated time of a stepped test).
  static double ticks();
  // Restores the globals of a fresh game object.
  static void resetGlobals();
};

}  // namespace kit
