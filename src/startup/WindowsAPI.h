#pragma once
// Window calls the kit does not offer: a dark title bar (Windows only; nothing elsewhere) and a
// system message box chosen by an icon code.
#include <functional>
#include <optional>
#include <string>

namespace brisko {

class WindowsAPI {
 public:
  WindowsAPI() = delete;

  // Asks for a dark title bar on the active window (Windows 10 and 11); does nothing elsewhere.
  static void setWindowToDarkMode();

  // The system calls the request is made of, so the order of the calls can be followed anywhere.
  struct DarkModeCalls {
    std::function<void*()> activeWindow;
    // (window, attribute number, value) → 0 on success.
    std::function<long(void* window, unsigned attribute, int value)> setAttribute;
    std::function<void(void* window)> updateWindow;
  };
  // Attribute 19 first, 20 when that one fails; then a redraw. Results are ignored.
  static void requestDarkMode(const DarkModeCalls& calls);
};

class HeaderCompilationBypass {
 public:
  HeaderCompilationBypass() = delete;

  static void darkMode();
  // Shows a message box for icon codes 0 to 47 (blocking until it is closed); other codes show
  // nothing.
  static void messageBox(const std::string& caption, const std::string& message, int icon);

  // The box style of an icon code: an icon (0x10 error, 0x20 question, 0x30 warning, 0x40
  // information) plus the buttons (0 OK, 1 OK / Cancel, 2 Abort / Retry / Ignore, 3 Yes / No /
  // Cancel, 4 Yes / No, 5 Retry / Cancel); none outside 0 to 47.
  static std::optional<int> styleFor(int icon);

  // Where boxes go: the platform's message box unless replaced (tests look at the boxes here).
  static std::function<void(const std::string& caption, const std::string& message, int style)> show;
};

}  // namespace brisko
