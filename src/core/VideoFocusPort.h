#pragma once
// What a screen does with the cutscene video when the window loses or regains focus: pause it and
// resume it. The video player (`FlxVideo`, src/overlays/FlxVideo.cpp) fills this in at start-up,
// so the screens' base (MusicBeatState) needs nothing of src/overlays/; until it does, focus
// changes leave videos alone.
namespace brisko {

struct VideoFocusPort {
  void (*focusLost)() = [] {};
  void (*focus)() = [] {};
};

// The one port, filled by the video player.
inline VideoFocusPort& videoFocusPort() {
  static VideoFocusPort port;
  return port;
}

}  // namespace brisko
