#include "kit/System.h"

#include "kit/Log.h"
#include "platform/System.h"

namespace kit {

namespace {
std::function<void(const std::string&, const std::string&)>& alertHook() {
  static std::function<void(const std::string&, const std::string&)> hook;
  return hook;
}
}  // namespace

bool openUrl(const std::string& url) { return platform::openUrl(url); }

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
