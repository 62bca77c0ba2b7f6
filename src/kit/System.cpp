/*
 * Checks web addresses and passes them, like alerts, to the desktop, unless a hook set by the
 * program takes the platform's place.
 */
#include "kit/System.h"

#include "kit/Log.h"
#include "platform/System.h"

namespace kit {

namespace {
// Built on first use, so a hook can be set even during static initialisation.
std::function<void(const std::string&, const std::string&)>& alertHook() {
  static std::function<void(const std::string&, const std::string&)> hook;
  return hook;
}

UrlOpener& urlOpener() {
  static UrlOpener opener;
  return opener;
}

}  // namespace

bool isOpenableUrl(const std::string& url) {
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
  if (url.size() > kMaxUrlLength) return false;
  for (char c : url) {
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and would
    // fail the test for control characters.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return false;
  }
  return true;
}

bool openUrl(const std::string& url) {
  if (!isOpenableUrl(url)) return false;
  if (const UrlOpener& opener = urlOpener()) return opener(url);
  return platform::openUrl(url);
}

void setUrlOpener(UrlOpener opener) { urlOpener() = std::move(opener); }

void windowAlert(const std::string& title, const std::string& message) {
  logMessage(title + ": " + message);
  if (alertHook()) {
    // A copy: the hook may replace itself while it runs.
    auto hook = alertHook();
    hook(title, message);
    return;
  }
  if (platform::hasDisplay()) platform::messageBox(title, message, platform::MessageIcon::Error);
}

void setAlertHook(std::function<void(const std::string&, const std::string&)> hook) {
  alertHook() = std::move(hook);
}

}  // namespace kit
