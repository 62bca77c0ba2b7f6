#pragma once
// Video cutscenes. For now only the focus handling the base screens call: a playing video pauses
// while the window is in the background and resumes when it comes back. Until the video player
// exists no video is ever playing, so both do nothing.
namespace brisko {

class FlxVideo {
 public:
  // Resumes the playing video, if there is one.
  static void onFocus();
  // Pauses the playing video, if there is one.
  static void onFocusLost();
};

}  // namespace brisko
