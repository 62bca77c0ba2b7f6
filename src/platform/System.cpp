/*
 * Wraps SDL and the standard library for time, message boxes, web addresses, the clipboard and
 * folders. The functions share SDL's video system rather than state of their own: hasDisplay(),
 * and so messageBox(), starts it when needed, while the clipboard and text input calls do nothing
 * until it runs. Strings that SDL allocates are copied and freed here.
 */
#include "platform/System.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace platform {

namespace {
// A steady clock, so a change of the system's time cannot make nowMs() jump or run backwards.
const auto kStart = std::chrono::steady_clock::now();
}

double nowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kStart).count();
}

void sleepMs(double ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

bool hasDisplay() {
  const char* forced = SDL_getenv("SDL_VIDEODRIVER");
  // Answered from the environment first, so a headless run does not start the video system just to
  // ask.
  if (forced && (std::strcmp(forced, "offscreen") == 0 || std::strcmp(forced, "dummy") == 0)) return false;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    // The video system stays running after this question.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  // SDL may have picked a driver by itself, so the one really in use is checked too.
  return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

int messageBox(const std::string& title, const std::string& text, MessageIcon icon, MessageButtons buttons) {
  if (!hasDisplay()) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    return -1;
  }
  // Rows stand in the order of MessageButtons, whose value is the index, and null ends a short
  // row. YesNo is 4, giving "Yes" and "No": two buttons, with "No" returning 1.
  static const char* const kLabels[][3] = {
      {"OK", nullptr, nullptr},          {"OK", "Cancel", nullptr},      {"Abort", "Retry", "Ignore"},
      {"Yes", "No", "Cancel"},           {"Yes", "No", nullptr},         {"Retry", "Cancel", nullptr},
      {"Cancel", "Try Again", "Continue"}};
  const auto& labels = kLabels[static_cast<int>(buttons)];
  SDL_MessageBoxButtonData data[3];
  int count = 0;
  for (int i = 0; i < 3 && labels[i]; ++i) {
    data[count].flags = i == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
    data[count].buttonid = i;
    data[count].text = labels[i];
    ++count;
  }
  Uint32 flags = 0;
  switch (icon) {
    case MessageIcon::Error: flags = SDL_MESSAGEBOX_ERROR; break;
    case MessageIcon::Warning: flags = SDL_MESSAGEBOX_WARNING; break;
    case MessageIcon::Information:
    // SDL has no question icon, so a question shows the information one.
    case MessageIcon::Question: flags = SDL_MESSAGEBOX_INFORMATION; break;
    case MessageIcon::None: break;
  }
  SDL_MessageBoxData box{};
  box.flags = flags;
  box.title = title.c_str();
  box.message = text.c_str();
  box.numbuttons = count;
  box.buttons = data;
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    return -1;
  }
  return pressed;
}

bool openUrl(const std::string& url) {
  // Only web addresses; SDL hands the address to the desktop's opener directly (no shell).
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
  // Control characters are refused. The cast keeps UTF-8 bytes, negative in a signed char, from
  // counting as below 0x20.
  for (char c : url) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
  }
  return SDL_OpenURL(url.c_str()) == 0;
}

std::string clipboardText() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return "";
  char* t = SDL_GetClipboardText();
  std::string s = t ? t : "";
  // SDL's buffer has to go back through SDL_free, which accepts null, once the copy is made.
  SDL_free(t);
  return s;
}

void setClipboardText(const std::string& text) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  SDL_SetClipboardText(text.c_str());
}

void setTextInput(bool on) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (on) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

std::string executableFolder() {
  char* p = SDL_GetBasePath();
  std::string s = p ? p : "";
  SDL_free(p);
  return s;
}

std::string userDataFolder(const std::string& company, const std::string& file) {
  char* p = SDL_GetPrefPath(company.c_str(), file.c_str());
  std::string s = p ? p : "";
  SDL_free(p);
  return s;
}

}  // namespace platform
