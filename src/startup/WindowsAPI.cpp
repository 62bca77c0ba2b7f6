/*
 * Requests a dark title bar and shows system message boxes, keeping the decisions apart from the
 * platform calls. Dark mode builds a set of callbacks around the Windows functions and passes them
 * to a routine that fixes their order. A message box code is first turned into a style number,
 * then given to the replaceable `show` function, whose default decodes the style into the
 * platform's icon and button values.
 */
#include "startup/WindowsAPI.h"

#include "kit/Reflect.h"
#include "platform/System.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace brisko {

// Each callback may be empty and its step is then skipped. Without activeWindow, the later calls
// receive a null window.
void WindowsAPI::requestDarkMode(const DarkModeCalls& calls) {
  void* window = calls.activeWindow ? calls.activeWindow() : nullptr;
  const int enabled = 1;
  // Attribute 20 is tried only after 19 returns nonzero, so a success with 19 ends the attempts.
  if (calls.setAttribute && calls.setAttribute(window, 19, enabled) != 0) calls.setAttribute(window, 20, enabled);
  if (calls.updateWindow) calls.updateWindow(window);
}

void WindowsAPI::setWindowToDarkMode() {
#ifdef _WIN32
  // dwmapi is looked up at run time, so the game starts on systems that lack it.
  using SetAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
  // Static, so the library and function are looked up once, on the first call, and the library
  // stays loaded for later ones.
  static HMODULE dwm = LoadLibraryA("dwmapi.dll");
  static auto setAttribute =
      dwm ? reinterpret_cast<SetAttribute>(reinterpret_cast<void*>(GetProcAddress(dwm, "DwmSetWindowAttribute")))
          : nullptr;
  DarkModeCalls calls;
  calls.activeWindow = [] { return static_cast<void*>(GetActiveWindow()); };
  calls.setAttribute = [](void* window, unsigned attribute, int value) -> long {
    // A nonzero result counts as failure, so without the function both attributes fail quietly and
    // the redraw still runs.
    if (!setAttribute) return -1;
    // The function reads the value through a pointer and a byte count, so the int is first copied
    // into a BOOL of the expected size.
    BOOL v = value;
    return static_cast<long>(setAttribute(static_cast<HWND>(window), attribute, &v, sizeof v));
  };
  calls.updateWindow = [](void* window) { UpdateWindow(static_cast<HWND>(window)); };
  requestDarkMode(calls);
#endif
}

void HeaderCompilationBypass::darkMode() { WindowsAPI::setWindowToDarkMode(); }

// Codes come in groups of six: the group picks the icon and the position within it picks the
// buttons. Code 27 is group 4, position 3, giving 0x10 + 3 = 0x13, an error box with Yes / No /
// Cancel. Groups 4 to 7 repeat icons, so codes 24 and 30 both give 0x10, the same as code 0.
std::optional<int> HeaderCompilationBypass::styleFor(int icon) {
  if (icon < 0 || icon > 47) return std::nullopt;
  static const int bases[8] = {0x10, 0x20, 0x30, 0x40, 0x10, 0x10, 0x30, 0x40};
  return bases[icon / 6] + icon % 6;
}

namespace {

void platformBox(const std::string& caption, const std::string& message, int style) {
  platform::MessageIcon icon = platform::MessageIcon::Error;
  // The high four bits select the icon; 0x10 and unlisted values keep the Error default.
  switch (style & 0xF0) {
    case 0x20:
      icon = platform::MessageIcon::Question;
      break;
    case 0x30:
      icon = platform::MessageIcon::Warning;
      break;
    case 0x40:
      icon = platform::MessageIcon::Information;
      break;
    default:
      break;
  }
  static const platform::MessageButtons buttons[6] = {platform::MessageButtons::Ok,
                                                      platform::MessageButtons::OkCancel,
                                                      platform::MessageButtons::AbortRetryIgnore,
                                                      platform::MessageButtons::YesNoCancel,
                                                      platform::MessageButtons::YesNo,
                                                      platform::MessageButtons::RetryCancel};
  // The remainder keeps the index inside the six-entry table even when a style's low four bits
  // hold 6 to 15, as 0x16 would give index 0.
  platform::messageBox(caption, message, icon, buttons[(style & 0x0F) % 6]);
}

}  // namespace

std::function<void(const std::string&, const std::string&, int)> HeaderCompilationBypass::show = platformBox;

void HeaderCompilationBypass::messageBox(const std::string& caption, const std::string& message, int icon) {
  auto style = styleFor(icon);
  if (!style) return;
  // Assigning an empty function to `show` suppresses boxes; the check avoids the exception that
  // calling it would throw.
  if (show) show(caption, message, *style);
}

KIT_REFLECT_CLASS(WindowsAPI, "WindowsAPI") {
  cls.staticMethod("setWindowToDarkMode", [](std::vector<kit::Value>&) { WindowsAPI::setWindowToDarkMode(); });
}

KIT_REFLECT_CLASS(HeaderCompilationBypass, "HeaderCompilationBypass") {
  cls.staticMethod("darkMode", [](std::vector<kit::Value>&) { HeaderCompilationBypass::darkMode(); });
  cls.staticMethod("messageBox", [](const std::string& caption, const std::string& message, int icon) {
    HeaderCompilationBypass::messageBox(caption, message, icon);
  });
}

}  // namespace brisko
