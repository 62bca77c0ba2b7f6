/*
 * Setters add a line to the log and then update plain public fields, which the getters return
 * without logging. A test can therefore set a starting state directly in the fields, run the code
 * under test, and compare both the log and the final state.
 */
#pragma once
// A window double for tests: keeps the window's state as a real one would and writes every call
// into a log ("resize 1024x576", "maximized true", ...), in order.
#include <string>
#include <vector>

#include "kit/WindowControls.h"

namespace testing_support {

// Calls that change nothing are logged as well, so repeated requests show up.
class RecordingWindow : public kit::WindowControls {
 public:
  std::vector<std::string> calls;
  bool isFullscreen = false, isBorderless = false, isMaximized = false, isMinimized = false;
  bool cursorShown = true;
  int w = 1280, h = 720;
  // No method sets these; a test assigns them, and resize does not enforce them.
  int minW = 0, minH = 0;

  void setFullscreen(bool on) override {
    log("fullscreen", on);
    isFullscreen = on;
  }
  bool fullscreen() const override { return isFullscreen; }
  void setBorderless(bool on) override {
    log("borderless", on);
    isBorderless = on;
  }
  bool borderless() const override { return isBorderless; }
  void resize(int width, int height) override {
    calls.push_back("resize " + std::to_string(width) + "x" + std::to_string(height));
    w = width;
    h = height;
  }
  int width() const override { return w; }
  int height() const override { return h; }
  int minimumWidth() const override { return minW; }
  int minimumHeight() const override { return minH; }
  void setMaximized(bool on) override {
    log("maximized", on);
    // Maximizing ends the minimized state, but turning it off leaves that flag alone.
    if (on) {
      isMaximized = true;
      isMinimized = false;
    } else {
      isMaximized = false;
    }
  }
  bool maximized() const override { return isMaximized; }
  void setMinimized(bool on) override {
    log("minimized", on);
    // The maximized flag stays, so both can be true until restore clears them.
    isMinimized = on;
  }
  bool minimized() const override { return isMinimized; }
  void restore() override {
    calls.push_back("restore");
    isMaximized = isMinimized = false;
  }
  void setCursorVisible(bool on) override {
    log("cursor", on);
    cursorShown = on;
  }

 private:
  void log(const char* what, bool on) { calls.push_back(std::string(what) + (on ? " true" : " false")); }
};

}  // namespace testing_support
