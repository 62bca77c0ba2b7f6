#pragma once
// The game's root: fits the logical size to the window, keeps the default key bindings, makes
// graphics persistent, builds the game object with the title screen first and adds the frame-rate
// counter over it.
#include <functional>
#include <memory>

namespace platform {
class Window;
}

namespace kit {
class FpsCounter;
class Game;
class State;
}  // namespace kit

namespace brisko {

// Where the root lives: the window and its size in pixels (no window for headless runs).
struct Stage {
  platform::Window* window = nullptr;
  int width = 1280;
  int height = 720;
};

class Main {
 public:
  // The record the game object is built from.
  struct GameRecord {
    int width = 1280;  // logical size
    int height = 720;
    std::function<std::shared_ptr<kit::State>()> initialState;  // the title screen
    double zoom = -1.0;                                         // -1: computed from the stage size by setupGame
    int framerate = 60;                                         // update and draw rate
    bool skipSplash = true;
    bool startFullscreen = false;
  };

  // Sets the game record; on a stage already, sets the game up at once, else waits for
  // addedToStage().
  Main();
  virtual ~Main();
  Main(const Main&) = delete;
  Main& operator=(const Main&) = delete;

  GameRecord game;

  static std::shared_ptr<kit::FpsCounter> fpsVar;  // null until setupGame
  static double noteWidth;                         // 160: one note lane before scaling
  static double noteDefScale;                      // 0.7: default note and receptor scale

  // Creates the root on the current stage (once per process).
  static void main();
  // The stage the root is (or will be) on; set by the application before main().
  static Stage stage;
  static bool onStage;
  static Main* root();
  // Ends the root and its game object (before the window goes).
  static void shutdown();

  // The stage took the object: sets the game up when it was waiting for that.
  void addedToStage();
  void init();
  void setupGame();

  // The zoom and logical size for a stage of w × h pixels (only when the record's zoom is -1).
  static void fitToStage(GameRecord& game, int stageWidth, int stageHeight);

  kit::Game* gameObject() const { return gameObject_.get(); }

 private:
  bool waitingForStage_ = false;
  bool setUp_ = false;
  std::unique_ptr<kit::Game> gameObject_;
  static std::shared_ptr<Main> root_;
};

}  // namespace brisko
